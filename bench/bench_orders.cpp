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
    HttpClient::shared().setTransport(std::make_shared<SilentTransport>());
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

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
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", order } }).dump();
}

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

NetWebServiceRequest::Pointer requestWithTag(const char* action, std::int64_t tag)
{
    auto request = NetWebServiceRequest::requestActionURL(action, Value::object());
    request->setTag(tag);
    return request;
}

}

static void BM_OrderDetailWith50ProductsBuildLayoutDraw(benchmark::State& state)
{
    auto window = makeWindow();
    std::string reply = orderReply(50);
    auto request = requestWithTag(OrderDetailVC::kOrderAction, OrderDetailVC::kOrderTag);
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        auto page = std::make_shared<OrderDetailVC>();
        page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P20151201000123" } }));
        auto navigation = NavigationController::create(page);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        page->netRequestFinished(*request, reply, std::string());
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        window->setRootViewController(nullptr);
    }
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_OrderDetailWith50ProductsBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_OrderListPageBuildLayoutDraw(benchmark::State& state)
{
    auto window = makeWindow();
    std::string reply = listReply(10);
    auto request = requestWithTag(S_CenterThingsIBuyVC::kListAction, S_CenterThingsIBuyVC::kListTag);
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        auto page = std::make_shared<S_CenterThingsIBuyVC>();
        auto navigation = NavigationController::create(page);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        page->netRequestFinished(*request, reply, std::string());
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        window->setRootViewController(nullptr);
    }
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_OrderListPageBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_OrderDetailHandles50Products(benchmark::State& state)
{
    auto window = makeWindow();
    auto page = std::make_shared<OrderDetailVC>();
    page->orderModel = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "P20151201000123" } }));
    auto navigation = NavigationController::create(page);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    DisplayPass::run();
    std::string reply = orderReply(50);
    auto request = requestWithTag(OrderDetailVC::kOrderAction, OrderDetailVC::kOrderTag);
    for (auto _ : state) {
        page->netRequestFinished(*request, reply, std::string());
        benchmark::DoNotOptimize(page->products().size());
    }
    window->setRootViewController(nullptr);
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_OrderDetailHandles50Products)->Unit(benchmark::kMicrosecond);

static void BM_OrderListHandlesAPage(benchmark::State& state)
{
    auto window = makeWindow();
    auto page = std::make_shared<S_CenterThingsIBuyVC>();
    auto navigation = NavigationController::create(page);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    DisplayPass::run();
    std::string reply = listReply(10);
    auto request = requestWithTag(S_CenterThingsIBuyVC::kListAction, S_CenterThingsIBuyVC::kListTag);
    for (auto _ : state) {
        page->netRequestFinished(*request, reply, std::string());
        benchmark::DoNotOptimize(page->orderArr().size());
    }
    window->setRootViewController(nullptr);
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_OrderListHandlesAPage)->Unit(benchmark::kMicrosecond);
