#include "core/Theme.h"
#include "core/UIHelpers.h"

#include <gtest/gtest.h>

// Pages moved from hexadecimal texts to the roles; a role must be the very colour its text gave, channel
// for channel, or pages would draw other pixels and the pages' colour checks would fail.
TEST(ThemeTest, EveryColourRoleIsExactlyTheColourOfItsText)
{
    struct Case {
        const char* role;
        platform::Color colour;
        const char* text;
    };
    const Case cases[] = {
        { "accent", theme::accent, "f02896" },
        { "pageBackground", theme::pageBackground, "f4f4f4" },
        { "surface", theme::surface, "#ffffff" },
        { "textOnAccent", theme::textOnAccent, "ffffff" },
        { "titleText", theme::titleText, "000000" },
        { "primaryText", theme::primaryText, "333333" },
        { "bodyText", theme::bodyText, "4A4A4A" },
        { "secondaryText", theme::secondaryText, "666666" },
        { "tertiaryText", theme::tertiaryText, "999999" },
        { "emptyListText", theme::emptyListText, "#9f9fa0" },
        { "entryGrey", theme::entryGrey, "979797" },
        { "muted", theme::muted, "#c9c9c9" },
        { "separator", theme::separator, "#7f7f7f" },
        { "lightSeparator", theme::lightSeparator, "D8D8D8" },
        { "stripeBackground", theme::stripeBackground, "f2f2f3" },
        { "startCover", theme::startCover, "f4f1e6" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        platform::Color expected = colorFromHexString(c.text);
        EXPECT_EQ(c.colour.r, expected.r);
        EXPECT_EQ(c.colour.g, expected.g);
        EXPECT_EQ(c.colour.b, expected.b);
        EXPECT_EQ(c.colour.a, expected.a);
    }
}

TEST(ThemeTest, WhiteAndBlackRolesAreThePlainColours)
{
    EXPECT_EQ(theme::surface, platform::Color::white());
    EXPECT_EQ(theme::titleText, platform::Color::black());
    EXPECT_EQ(theme::priceRed, platform::Color::rgb255(220, 0, 28));
}
