// The sample server answers every address that its replies and pages name, and every page address the app
// builds from its settings, so no web page of the running app (or of a tour) ends on "not found".

#include "tools/loopback_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace tools;

namespace {

const std::filesystem::path kReplies = std::filesystem::path(PB_SOURCE_DIR) / "tools/sample-replies";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path and query of every "${BASE}..." address in a text, without its fragment.
std::set<std::string> baseAddresses(const std::string& text)
{
    std::set<std::string> found;
    static const std::regex address(R"(\$\{BASE\}(/[^"\\\s#]*))");
    for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

// The addresses on this server that a page links to or loads: href and src values starting with "/".
std::set<std::string> pageAddresses(const std::string& html)
{
    std::set<std::string> found;
    static const std::regex link(R"((?:href|src)\s*=\s*"(/[^"#]*))");
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

class SamplePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        auto replies = replyFilesProvider(kReplies, "/api/1.0/", server.baseUrl());
        auto files = staticFilesProvider(kReplies / "files");
        server.setReplyProvider([replies, files](const LoopbackRequest& request) {
            auto reply = replies(request);
            return reply ? reply : files(request);
        });
    }

    // The status and content type of a GET, as the web view sends it.
    std::pair<int, std::string> get(const std::string& address)
    {
        httplib::Client c("127.0.0.1", server.port());
        auto result = c.Get(address.c_str());
        if (!result)
            return { 0, {} };
        return { result->status, result->get_header_value("Content-Type") };
    }

    LoopbackServer server;
};

}

TEST_F(SamplePagesTest, EveryAddressInTheRepliesAndPagesIsServed)
{
    // The server's notification address for payment services: posted to by them, never opened by the app.
    const std::set<std::string> notPages { "/pay/notify" };

    std::set<std::string> fromReplies;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kReplies)) {
        if (entry.path().extension() == ".json" && entry.path().string().find("/files/") == std::string::npos) {
            for (auto& address : baseAddresses(readFile(entry.path())))
                fromReplies.insert(address);
        }
    }
    ASSERT_GT(fromReplies.size(), 20u);

    std::set<std::string> pages;
    for (const auto& address : fromReplies) {
        if (notPages.count(address))
            continue;
        auto [status, type] = get(address);
        EXPECT_EQ(status, 200) << address << " is named in a reply but not served";
        if (type.starts_with("text/html"))
            pages.insert(address.substr(0, address.find('?')));
    }

    // Every page's links, pictures and style sheet, and the pages those links lead to.
    std::set<std::string> seen;
    while (!pages.empty()) {
        auto page = *pages.begin();
        pages.erase(pages.begin());
        if (!seen.insert(page).second)
            continue;
        httplib::Client c("127.0.0.1", server.port());
        auto result = c.Get(page.c_str());
        ASSERT_TRUE(result) << page;
        for (const auto& address : pageAddresses(result->body)) {
            auto [status, type] = get(address);
            EXPECT_EQ(status, 200) << page << " links to " << address << ", which is not served";
            if (type.starts_with("text/html"))
                pages.insert(address.substr(0, address.find('?')));
        }
    }
    EXPECT_GT(seen.size(), 15u);
}

TEST_F(SamplePagesTest, PageAddressesTheAppBuildsAreServed)
{
    // Built from the web, merchant and API base addresses (all the sample server's in runs and tours):
    // the two terms pages of the registration, the join description of the feedback page, the postage
    // notice of the confirm-order page and the e-voucher recharge cashier.
    for (const char* address : { "/html/rua.html", "/html/lcm.html", "/html/JoinDescription.html", "/postage/message",
             "/Vexpay/Index?appkey=100200300&v=210&origin=ios&digest=AB12&token=t&rechargeId=2&payamount=50" }) {
        auto [status, type] = get(address);
        EXPECT_EQ(status, 200) << address;
        EXPECT_EQ(type, "text/html; charset=utf-8") << address;
    }
}

TEST_F(SamplePagesTest, CashierPagesLeadToTheAddressesThePagesWatch)
{
    // The wallet cashier's "确认支付" goes to the success address the paying page watches, its cancel to the
    // failure address; the e-voucher cashier returns to the address that closes the recharge page; the
    // phone-bill page to the micro-payment return.
    struct Case {
        const char* page;
        std::vector<const char*> leadsTo;
    };
    for (const Case& c : {
             Case { "/cashier/pay.html", { "/paysuccees/succeed", "/payfailurer/failed" } },
             Case { "/Vexpay/Index", { "/api/payment/qelpay/recharge_return_url_back.aspx" } },
             Case { "/html/micropay.html", { "/MicroPayment/Return" } },
             Case { "/unionpay/front.html", { "/unionpay/return" } },
         }) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Get(c.page);
        ASSERT_TRUE(result) << c.page;
        EXPECT_NE(result->body.find("确认支付"), std::string::npos) << c.page;
        for (const char* address : c.leadsTo)
            EXPECT_NE(result->body.find(std::string("href=\"") + address), std::string::npos) << c.page << " " << address;
    }
}
