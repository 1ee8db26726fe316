#pragma once

// How the outside apps' stand-ins (Alipay, WeChat, UnionPay, the share platforms) answer in the running
// app, where no test is there to answer for them: each has a setting holding its answer, and when it is
// set the stand-in answers by itself a moment later on the main loop, as if the user had finished in the
// outside app. Empty or absent: the call waits for a test. The test environment clears them all.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace platform::stand_ins {

inline constexpr const char* kAlipayResult = "stand_in_alipay_result";       // a "resultStatus", "9000" = paid
inline constexpr const char* kWeChatPayResult = "stand_in_wechat_pay_result"; // an error code, "0" = paid
inline constexpr const char* kUnionPayResult = "stand_in_unionpay_result";   // the result text, "success" = paid
inline constexpr const char* kShareResult = "stand_in_share_result";         // "success" or "fail"
// The address of a payment page that the UnionPay stand-in shows instead of answering by itself (used when
// kUnionPayResult is empty): the transaction number goes into its query as "tn", and the page ends the
// payment by leading to an address whose query holds "respCode" ("00" paid, "cancel", anything else
// failed). The sample server's "/unionpay/front.html" is such a page.
inline constexpr const char* kUnionPayPage = "stand_in_unionpay_page";
inline constexpr std::array<const char*, 5> kAllKeys { kAlipayResult, kWeChatPayResult, kUnionPayResult, kShareResult,
    kUnionPayPage };

// Seconds the outside app seems to take.
inline constexpr double kAnswerPause = 1.0;

// The answer set for the stand-in; empty when it waits for a test.
std::string answerFor(std::string_view key);
// Runs `answer` on the main loop after kAnswerPause.
void answerLater(std::function<void()> answer);

}
