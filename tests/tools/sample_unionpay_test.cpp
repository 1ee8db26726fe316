/*
 * Tests SampleUnionPay, which notes replies that hand over a front page address and later
 * redirects that page. noteReply must come first. It reads a reply's frontUrl and, when that URL
 * names the front page with both a transaction number and an amount, records the amount under the
 * number. After that, handle redirects a GET of the front page with that number and no amount to
 * the same page with the amount added. Every other request is left for other providers.
 */
#include "tools/sample_unionpay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Builds a request for the front page with the given query and method.
tools::LoopbackRequest frontPage(std::string query, std::string method = "GET")
{
    tools::LoopbackRequest request;
    request.method = std::move(method);
    request.path = tools::SampleUnionPay::kFrontPage;
    request.query = std::move(query);
    return request;
}

// A reply in the shape noteReply reads, with the front page address under Data.frontUrl.
tools::LoopbackReply handOver(const std::string& frontUrl)
{
    return tools::LoopbackReply::text(R"({"ResultCode":1000,"Data":{"payment":97,"frontUrl":")" + frontUrl + R"("}})");
}

// Gives the Location header of a 302 reply, or an empty string for no reply or any other status,
// so a missing redirect fails the comparison.
std::string locationOf(const std::optional<tools::LoopbackReply>& reply)
{
    if (!reply || reply->status != 302)
        return {};
    for (const auto& [name, value] : reply->headers) {
        if (name == "Location")
            return value;
    }
    return {};
}

}

TEST(SampleUnionPayTest, AFrontPageWithoutAnAmountIsSentOnWithTheAmountOfItsHandOverReply)
{
    tools::SampleUnionPay unionPay;
    EXPECT_FALSE(unionPay.handle(frontPage("tn=111")));   // nothing handed over yet: the page as it is
    unionPay.noteReply(handOver("http://127.0.0.1:1/unionpay/front.html?tn=111&amount=92.80"));
    unionPay.noteReply(handOver("http://127.0.0.1:1/unionpay/front.html?amount=5.00&tn=222"));

    EXPECT_EQ(locationOf(unionPay.handle(frontPage("tn=111"))), "/unionpay/front.html?tn=111&amount=92.80");
    // The number is found wherever it sits in the noted query. The incoming query is kept as sent,
    // and the amount is appended at the end: "tn=222&x=1" becomes "tn=222&x=1&amount=5.00".
    EXPECT_EQ(locationOf(unionPay.handle(frontPage("tn=222&x=1"))), "/unionpay/front.html?tn=222&x=1&amount=5.00");
    // A later hand-over of the same number wins.
    unionPay.noteReply(handOver("http://127.0.0.1:1/unionpay/front.html?tn=111&amount=10.00"));
    EXPECT_EQ(locationOf(unionPay.handle(frontPage("tn=111"))), "/unionpay/front.html?tn=111&amount=10.00");

    // The page as it is: an amount already there, an unknown or missing number, another method or page.
    EXPECT_FALSE(unionPay.handle(frontPage("tn=111&amount=92.80")));
    EXPECT_FALSE(unionPay.handle(frontPage("tn=333")));
    EXPECT_FALSE(unionPay.handle(frontPage("")));
    EXPECT_FALSE(unionPay.handle(frontPage("tn=111", "POST")));
    auto other = frontPage("tn=111");
    other.path = "/cashier/pay.html";
    EXPECT_FALSE(unionPay.handle(other));
}

// Not JSON, no frontUrl, another page, no amount, an empty number and no query at all: none of
// these records anything.
TEST(SampleUnionPayTest, RepliesThatHandOverNoFrontPageAmountAreIgnored)
{
    tools::SampleUnionPay unionPay;
    for (const auto& reply : {
             tools::LoopbackReply::text("not json"),
             tools::LoopbackReply::text(R"({"ResultCode":1000,"Data":{"payment":97}})"),
             handOver("http://127.0.0.1:1/cashier/pay.html?tn=111&amount=1.00"),
             handOver("http://127.0.0.1:1/unionpay/front.html?tn=111"),
             handOver("http://127.0.0.1:1/unionpay/front.html?tn=&amount=1.00"),
             handOver("http://127.0.0.1:1/unionpay/front.html"),
         })
        unionPay.noteReply(reply);
    EXPECT_FALSE(unionPay.handle(frontPage("tn=111")));
    // An empty number matches nothing, even though a hand-over with "tn=" was noted above.
    EXPECT_FALSE(unionPay.handle(frontPage("tn=")));
}

// Feeds the sample GainPayInfo reply for payment 97 to noteReply and requests the front page with
// the number from the sample tn file; the redirect must carry amount 92.80.
TEST(SampleUnionPayTest, TheSampleHandOverGivesTheAmountForTheSampleTransactionNumber)
{
    std::string replies = std::string(PB_SOURCE_DIR) + "/tools/sample-replies";
    auto payInfo = tools::replyFilesProvider(replies, "/api/1.0/", "http://127.0.0.1:1");
    tools::LoopbackRequest request;
    request.method = "POST";
    request.path = "/api/1.0/PayServer/Pay/GainPayInfo";
    request.fields = { { "payment", "97" } };
    auto reply = payInfo(request);
    ASSERT_TRUE(reply);
    std::ifstream file(replies + "/files/unionpay/tn");
    std::stringstream tn;
    tn << file.rdbuf();
    ASSERT_FALSE(tn.str().empty());

    tools::SampleUnionPay unionPay;
    unionPay.noteReply(*reply);
    EXPECT_EQ(locationOf(unionPay.handle(frontPage("tn=" + tn.str()))), "/unionpay/front.html?tn=" + tn.str() + "&amount=92.80");
}
