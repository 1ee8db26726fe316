// The buyer's order pages: the order detail with 50 products built, laid out and drawn at 2x, the order
// list with a full page of rows likewise, and the handling of the largest replies (the detail's 50
// products, a list page). Requests go to a transport that never answers, so nothing leaves the process.

#include "frame_surface.h"

#include "core/NetWebServiceRequest.h"
#include "core/OrderBaseModel.h"
#include "orders/OrderDetailVC.h"
#include "orders/S_CenterThingsIBuyVC.h"
#include "platform/foundation/http_client.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr Size kDevice { 375, 667 };

// start ignores the callbacks it is given, so no reply ever arrives through the transport. The
// only replies a page sees are the ones handed to netRequestFinished directly.
class SilentTransport : public HttpTransport {
public:
    std::shared_ptr<HttpTransfer> start(HttpRequest, HttpCallbacks) override
    {
        return HttpTransfer::make([] { return true; }, [] { });
    }
};

std::shared_ptr<Window> makeWindow()
{
    Screen::main().setSize(kDevice);
    // The silent transport is installed whenever a window is made; both helpers below set the
    // transport back to nullptr when they finish.
    HttpClient::shared().setTransport(std::make_shared<SilentTransport>());
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

// Products are numbered from 1 in their names ("第1款"), their ids run from 2000, and isCanJudge
// alternates 0, 1, 0, and so on.
std::string orderReply(int products)
{
    Value list = Value::array();
    for (int i = 0; i < products; ++i)
        list.push_back(Value::object({ { "productImage", "" }, { "productName", "春季新款连衣裙 第" + std::to_string(i + 1) + "款" },
            { "specs", "玫红 M" }, { "productPrice", "59.90" }, { "quantity", "2" }, { "isCanJudge", i % 2 },
            { "previewUrl", "http://shop.example/p/" + std::to_string(i) }, { "id", std::to_string(2000 + i) } }));
    Value order = Value::object({ { "orderStatusName", "已完成" }, { "orderNo", "P20151201000123" },
        { "orderedTime", "2015-12-01 10:20:30" }, { "paymentTime", "2015-12-01 10:25:00" },
        { "customer", Value::object({ { "consignee", "王小贝" }, { "deliveryAddress", "北京市市辖区东城区东四北大街107号" }, { "buyerRemark", "请尽快发货" } }) },
        { "productList", list }, { "ordersOffers", "20.00" }, { "card_purchase_amount", "10.00" }, { "tuneoDou_amount", "5.00" },
        { "shippingRates", "8.00" }, { "RealAmount", "92.80" }, { "isCanDrawback", 1 }, { "RefundAmount", "92.80" },
        { "RefundOrderTitle", "退款金额\n最多可退92.80元" } });
    // The reply is dumped to text, so the page parses the whole text in every round just as it
    // would for a reply from a server.
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", order } }).dump();
}

// Order numbers append 100 + i, so row 0's is "P2015120100100".
std::string listReply(int rows)
{
    Value list = Value::array();
    for (int i = 0; i < rows; ++i)
        list.push_back(Value::object({ { "orderNo", "P2015120100" + std::to_string(100 + i) }, { "product", "春季新款连衣裙" },
            { "productImage_300_300", "" }, { "productImage", "" }, { "productId", std::to_string(2000 + i) }, { "specs", "玫红 M" },
            { "productPrice", "59.90" }, { "quantity", "2" }, { "paymentid", "14" }, { "isCanDrawback", "1" }, { "isCanShow", "1" },
            { "orderStatusName", "" }, { "orderStatusUrl", "" }, { "consignee", "王小贝" }, { "phoneNumber", "13800138000" },
            { "deliveryAddress", "北京市市辖区东城区东四北大街107号" } }));
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", list } }).dump();
}

// The request carries a page's action and tag constant, and the same request object is passed to
// netRequestFinished in every round.
NetWebServiceRequest::Pointer requestWithTag(const char* action, std::int64_t tag)
{
    auto request = NetWebServiceRequest::requestActionURL(action, Value::object());
    request->setTag(tag);
    return request;
}

}

namespace {

std::shared_ptr<OrderDetailVC> makeDetail()
{
    auto page = std::make_shared<OrderDetailVC>();
    // The detail page is given a model holding only the order number before it is shown.
    page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P20151201000123" } }));
    return page;
}

std::shared_ptr<S_CenterThingsIBuyVC> makeList()
{
    return std::make_shared<S_CenterThingsIBuyVC>();
}

// Setting the new root replaces whatever was shown before. The bar is hidden here as it is in the
// display benchmarks.
void showPage(Window& window, const std::shared_ptr<ViewController>& page)
{
    auto navigation = NavigationController::create(page);
    navigation->setNavigationBarHidden(true, false);
    window.setRootViewController(navigation);
}

// A new page each round, shown, given the reply, laid out and drawn.
template<typename Page>
void buildLayoutDraw(benchmark::State& state, std::shared_ptr<Page> (*make)(), const std::string& reply,
    const NetWebServiceRequest::Pointer& request)
{
    // makeWindow also installs the silent transport, so any request the page starts while it loads
    // stays in flight.
    auto window = makeWindow();
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        // A fresh page each round means building, loading, handling the reply and drawing are all
        // timed together.
        auto page = make();
        showPage(*window, page);
        page->netRequestFinished(*request, reply, std::string());
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        // The root is cleared inside the loop, so the page's teardown is timed along with it
        // before the next round builds a new one.
        window->setRootViewController(nullptr);
    }
    // Removes the silent transport installed by makeWindow.
    HttpClient::shared().setTransport(nullptr);
}

// One page on screen, handling the same reply each round.
template<typename Page, typename Count>
void handleReply(benchmark::State& state, std::shared_ptr<Page> (*make)(), const std::string& reply,
    const NetWebServiceRequest::Pointer& request, Count count)
{
    auto window = makeWindow();
    auto page = make();
    showPage(*window, page);
    // One display pass runs before timing starts, so the page's first layout is not counted as
    // part of reply handling.
    DisplayPass::run();
    for (auto _ : state) {
        page->netRequestFinished(*request, reply, std::string());
        // The page's own count of rows is passed to DoNotOptimize, so the result of the handling
        // is used in every round.
        benchmark::DoNotOptimize(count(*page));
    }
    window->setRootViewController(nullptr);
    HttpClient::shared().setTransport(nullptr);
}

}

static void BM_OrderDetailWith50ProductsBuildLayoutDraw(benchmark::State& state)
{
    buildLayoutDraw(state, makeDetail, orderReply(50), requestWithTag(OrderDetailVC::kOrderAction, OrderDetailVC::kOrderTag));
}
BENCHMARK(BM_OrderDetailWith50ProductsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_OrderListPageBuildLayoutDraw(benchmark::State& state)
{
    // Ten rows make the full list page this benchmark measures.
    buildLayoutDraw(state, makeList, listReply(10),
        requestWithTag(S_CenterThingsIBuyVC::kListAction, S_CenterThingsIBuyVC::kListTag));
}
BENCHMARK(BM_OrderListPageBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_OrderDetailHandles50Products(benchmark::State& state)
{
    // The count for this page is expected to be 50 after every round.
    handleReply(state, makeDetail, orderReply(50), requestWithTag(OrderDetailVC::kOrderAction, OrderDetailVC::kOrderTag),
        [](OrderDetailVC& page) { return page.products().size(); });
}
BENCHMARK(BM_OrderDetailHandles50Products)->Unit(benchmark::kMicrosecond);

static void BM_OrderListHandlesAPage(benchmark::State& state)
{
    handleReply(state, makeList, listReply(10), requestWithTag(S_CenterThingsIBuyVC::kListAction, S_CenterThingsIBuyVC::kListTag),
        [](S_CenterThingsIBuyVC& page) { return page.orderArr().size(); });
}
BENCHMARK(BM_OrderListHandlesAPage)->Unit(benchmark::kMicrosecond);
