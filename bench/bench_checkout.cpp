// The checkout's heaviest page and its largest reply: the confirm-order page with 50 cart lines built,
// laid out and drawn at 2x, and the address book's handling of a 50-address reply. Requests go to a
// transport that never answers, so nothing leaves the process.

#include "frame_surface.h"

#include "checkout/ConfirmOrderViewController.h"
#include "checkout/ShippingAddrListVC.h"
#include "core/NetWebServiceRequest.h"
#include "platform/foundation/http_client.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/display_pass.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// Ignores the callbacks it is given, so no request ever gets a reply and pages stay in their
// waiting state.
class SilentTransport : public HttpTransport {
public:
    std::shared_ptr<HttpTransfer> start(HttpRequest, HttpCallbacks) override
    {
        return HttpTransfer::make([] { return true; }, [] { });
    }
};

// Each line gets goodsid 3000 + i, a warehouse_id cycling 0, 1, 2 and a title numbered from 1. So
// 50 lines span three warehouses.
Value cartLines(int count)
{
    Value lines = Value::array();
    for (int i = 0; i < count; ++i)
        lines.push_back(Value::object({ { "goodsid", std::to_string(3000 + i) }, { "skuid", "7" }, { "currentPrice", "59.90" },
            { "goodsnum", "2" }, { "fromtype", "" }, { "fromid", "" }, { "warehouse_id", std::to_string(i % 3) },
            { "postage", "8.00" }, { "Gifts", Value::array() }, { "img_url", "" }, { "title", "春季新款连衣裙 修身显瘦 第" + std::to_string(i + 1) + "款" },
            { "type", "1" }, { "color_id", 1 }, { "color_basetitle", "颜色" }, { "color_title", "玫红" }, { "unit_id", 2 },
            { "unit_basetitle", "尺码" }, { "unit_title", "M" } }));
    return lines;
}

// Each address gets consignee_id 500 + i and a street number of 100 + i. The list is wrapped in
// the ResultCode 1000 envelope and dumped to text, as a server reply would arrive.
std::string addressReply(int count)
{
    Value list = Value::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Value::object({ { "consignee_id", std::to_string(500 + i) }, { "receiveUserName", "王小贝" },
            { "receiveUserTel", "13800138000" }, { "provice", "北京市" }, { "provicecode", "110000" }, { "city", "市辖区" },
            { "citycode", "110100" }, { "deliveryArea", "东城区" }, { "deliveryAreacode", "110101" },
            { "deliveryAddress", "东四北大街" + std::to_string(100 + i) + "号" }, { "deliveryZip", "100007" }, { "isdefult", "0" },
            { "pay_username", "王小贝" }, { "pay_usertel", "13800138000" } }));
    return Value::object({ { "ResultCode", 1000 }, { "Message", "" }, { "Data", list } }).dump();
}

constexpr Size kDevice { 375, 667 };

// The transport is swapped in and the screen sized before any page exists, so every request they
// send goes to SilentTransport.
std::shared_ptr<Window> makeWindow()
{
    HttpClient::shared().setTransport(std::make_shared<SilentTransport>());
    Screen::main().setSize(kDevice);
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}


}

static void BM_ConfirmOrderWith50LinesBuildLayoutDraw(benchmark::State& state)
{
    auto window = makeWindow();
    Value lines = cartLines(50);
    FrameSurface surface(kDevice);
    for (auto _ : state) {
        // A new page each iteration, given its cart fields before initCommodityInfo reads them.
        auto page = std::make_shared<ConfirmOrderViewController>();
        page->m_nType = 1;
        page->m_shoppingcartArr = lines;
        page->m_shoppingcarTotalPrice = 599000;
        page->initCommodityInfo();
        auto navigation = NavigationController::create(page);
        navigation->setNavigationBarHidden(true, false);
        window->setRootViewController(navigation);
        surface.draw();
        benchmark::DoNotOptimize(surface.pixels.data());
        // Detaching the root frees this iteration's page tree, so the next iteration builds from
        // nothing.
        window->setRootViewController(nullptr);
    }
    // Puts the shared client back to no transport for the benchmarks that follow.
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_ConfirmOrderWith50LinesBuildLayoutDraw)->Unit(benchmark::kMillisecond);

static void BM_AddressBookHandles50Addresses(benchmark::State& state)
{
    auto window = makeWindow();
    auto book = std::make_shared<ShippingAddrListVC>();
    auto navigation = NavigationController::create(book);
    navigation->setNavigationBarHidden(true, false);
    window->setRootViewController(navigation);
    // One display pass lays the book out before timing, so the loop measures only reply handling.
    DisplayPass::run();
    std::string reply = addressReply(50);
    // The request is built but never sent. Its tag alone makes netRequestFinished read the text as
    // the address-book reply.
    auto request = NetWebServiceRequest::requestActionURL("StoreServer/Store/GainBook", Value::object());
    request->setTag(ShippingAddrListVC::kGainBookTag);
    for (auto _ : state) {
        book->netRequestFinished(*request, reply, std::string());
        benchmark::DoNotOptimize(book->addresses().size());
    }
    window->setRootViewController(nullptr);
    HttpClient::shared().setTransport(nullptr);
}
BENCHMARK(BM_AddressBookHandles50Addresses)->Unit(benchmark::kMicrosecond);
