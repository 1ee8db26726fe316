/*
 * Tests telephoneURL and placePhoneCall: spaces and dashes are removed from a number, and a
 * telprompt URL is made only when what remains is digits with an optional leading plus.
 * placePhoneCall opens that URL through the shared Application, which records it, unless
 * deviceCanPlaceCalls rules out the current model, whose list comes from the models_without_phone
 * setting.
 */
#include "core/PhoneCall.h"

#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "support/page_test.h"

#include <gtest/gtest.h>

namespace {

class PhoneCallTest : public test_support::PageTest {};

TEST_F(PhoneCallTest, NumbersAreCleanedAndOnlyDigitsWithALeadingPlusAreDialled)
{
    struct Case {
        const char* number;
        std::optional<std::string> url;
    } cases[] = {
        { "400-820-8820", "telprompt://4008208820" },
        { " 138 0013 8000 ", "telprompt://13800138000" },
        { "+86 138-0013-8000", "telprompt://+8613800138000" },
        { "", std::nullopt },
        { " - ", std::nullopt },
        { "+", std::nullopt },
        { "1380013800a", std::nullopt },
        { "138;rm", std::nullopt },
        { "12+3", std::nullopt },
        { "10086//evil.example", std::nullopt },
    };
    // Empty, dash-only and plus-only numbers give no URL, as do letters, separators, a plus after
    // a digit and slashes.
    for (const auto& c : cases)
        EXPECT_EQ(telephoneURL(c.number), c.url) << "'" << c.number << "'";
}

TEST_F(PhoneCallTest, DevicesWithoutTelephonyAreAskedBeforeTheNumber)
{
    auto& opened = platform::Application::shared();
    EXPECT_EQ(placePhoneCall("400-820-8820"), PhoneCallResult::Opened);
    // A name rather than a number opens nothing, so only one URL is recorded.
    EXPECT_EQ(placePhoneCall("客服"), PhoneCallResult::NotANumber);
    ASSERT_EQ(opened.openedURLs().size(), 1u);
    EXPECT_EQ(opened.openedURLs()[0], "telprompt://4008208820");

    // The device check comes before the number check: even "bad" gives DeviceCannotCall on these
    // models.
    for (const char* model : { "iPod touch", "iPad", "iPhone Simulator", "iPad Simulator" }) {
        platform::Device::current().setModel(model);
        EXPECT_FALSE(deviceCanPlaceCalls()) << model;
        EXPECT_EQ(placePhoneCall("400-820-8820"), PhoneCallResult::DeviceCannotCall) << model;
        EXPECT_EQ(placePhoneCall("bad"), PhoneCallResult::DeviceCannotCall) << model;
    }
    EXPECT_EQ(opened.openedURLs().size(), 1u);

    // The list is a setting.
    platform::Settings::overrideForTests("models_without_phone", " iPad , Watch");
    platform::Device::current().setModel("Watch");
    EXPECT_FALSE(deviceCanPlaceCalls());
    platform::Device::current().setModel("iPod touch");
    EXPECT_TRUE(deviceCanPlaceCalls());
}

}
