/*
 * Tests the button's per-state titles, colours and images, and its layout. Values set for a state
 * show only when the state matches exactly; otherwise the normal value shows. Layout places the
 * image and title side by side in the content rectangle, moved by the content, title and image
 * insets, or wherever subclasses that override the rect methods put them. sizeToFit and the
 * background image are checked last.
 */
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UiButton, StateValuesFallBackToNormal)
{
    auto b = std::make_shared<Button>(Rect { 0, 0, 100, 40 });
    auto normalImage = Image::withColor(Color::red(), { 10, 10 });
    auto selectedImage = Image::withColor(Color::blue(), { 10, 10 });
    b->setTitle("关注");
    b->setTitle("已关注", ControlState::Selected);
    b->setTitleColor(Color::black());
    b->setTitleColor(Color::gray(), ControlState::Disabled);
    b->setImage(normalImage);
    b->setImage(selectedImage, ControlState::Selected);

    EXPECT_EQ(b->currentTitle(), "关注");
    EXPECT_EQ(b->currentImage(), normalImage);
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "已关注");
    EXPECT_EQ(b->currentImage(), selectedImage);
    EXPECT_EQ(b->titleLabel()->text(), "已关注");
    EXPECT_EQ(b->imageView()->image(), selectedImage);
    // Selected and highlighted together have no values of their own: the normal ones show.
    b->setHighlighted(true);
    EXPECT_EQ(b->state(), ControlState::Selected | ControlState::Highlighted);
    EXPECT_EQ(b->currentTitle(), "关注");
    b->setHighlighted(false);
    b->setSelected(false);
    b->setEnabled(false);
    // The disabled colour reaches the title label, while the title, having no disabled value,
    // falls back to the normal one.
    EXPECT_EQ(b->currentTitleColor(), Color::gray());
    EXPECT_EQ(b->titleLabel()->textColor(), Color::gray());
    EXPECT_EQ(b->currentTitle(), "关注");
    // Removing the normal title leaves nothing to show.
    b->setTitle(std::nullopt);
    EXPECT_EQ(b->currentTitle(), "");
    EXPECT_TRUE(b->titleLabel()->isHidden());
}

TEST(UiButton, DefaultsByType)
{
    Button custom;
    // A custom button defaults to a white title, and a system button to the rgb255(0, 122, 255)
    // blue.
    EXPECT_EQ(custom.currentTitleColor(), Color::white());
    EXPECT_EQ(custom.font(), Font::systemFont(15));
    EXPECT_EQ(custom.lineBreakMode(), LineBreakMode::TruncatingMiddle);
    EXPECT_TRUE(custom.isUserInteractionEnabled());
    EXPECT_TRUE(custom.subviews().empty());
    Button system(ButtonType::System);
    EXPECT_EQ(system.currentTitleColor(), Color::rgb255(0, 122, 255));
}

TEST(UiButton, TitleAndImageAreLaidOutSideBySide)
{
    auto b = std::make_shared<Button>(Rect { 0, 0, 200, 40 });
    b->setFont(Font::systemFont(15));
    b->setTitle("确定");
    b->setImage(Image::withColor(Color::red(), { 20, 20 }));
    b->layoutIfNeeded();
    double titleWidth = b->titleLabel()->frame().width;
    // Two characters at the 15-point system font measure about 30 wide.
    EXPECT_NEAR(titleWidth, 30, 0.5);
    Rect image = b->imageView()->frame();
    Rect title = b->titleLabel()->frame();
    // Centred as a group, the image first.
    EXPECT_NEAR(image.x, 100 - (20 + titleWidth) / 2, 1e-9);
    EXPECT_EQ(image.y, 10);
    EXPECT_NEAR(title.x, image.maxX(), 1e-9);
    EXPECT_NEAR(title.midY(), 20, 1e-9);

    // Left alignment with insets.
    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b->setContentEdgeInsets({ 0, 10, 0, 0 });
    b->setTitleEdgeInsets({ 0, 5, 0, 0 });
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView()->frame().x, 10);
    // The content inset puts the 20-wide image at 10 to 30, and the title inset of 5 moves the
    // title to 35.
    EXPECT_NEAR(b->titleLabel()->frame().x, 35, 1e-9);

    // The common idiom that moves the title to the left of the image.
    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    b->setContentEdgeInsets({});
    // The title moves left by the image's 20 and the image right by the title's width, which swaps
    // them: the title starts where the image did.
    b->setTitleEdgeInsets({ 0, -20, 0, 20 });
    b->setImageEdgeInsets({ 0, titleWidth, 0, -titleWidth });
    b->layoutIfNeeded();
    EXPECT_NEAR(b->titleLabel()->frame().x, 100 - (20 + titleWidth) / 2, 1e-9);
    EXPECT_NEAR(b->imageView()->frame().x, b->titleLabel()->frame().maxX(), 1e-9);
}

namespace {

// Image on the left, title on the right, at fixed parts of the content rectangle.
class SplitButton : public Button {
public:
    using Button::Button;
    Rect imageRectForContentRect(const Rect& r) const override
    {
        // For 130 by 40 this gives x 13, y 10 and a 20 by 20 square.
        return { r.width / 10, r.height / 4, r.height / 2, r.height / 2 };
    }
    Rect titleRectForContentRect(const Rect& r) const override
    {
        // For width 130: 7 * 130 / 13 is 70, and 130 - 70 - 13 - 10 puts x at 37.
        return { r.width - 7 * r.width / 13 - r.width / 10 - 10, r.height / 4, 7 * r.width / 13, r.height / 2 };
    }
};

class NoHighlightButton : public Button {
public:
    using Button::Button;
    // Ignoring the call keeps the state normal, so the highlighted title never shows.
    void setHighlighted(bool) override { }
};

}

TEST(UiButton, OverriddenRectsAndHighlighting)
{
    auto b = std::make_shared<SplitButton>(Rect { 0, 0, 130, 40 });
    b->setTitle("我的店铺");
    b->setImage(Image::withColor(Color::red(), { 30, 30 }));
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView()->frame(), (Rect { 13, 10, 20, 20 }));
    EXPECT_EQ(b->titleLabel()->frame(), (Rect { 37, 10, 70, 20 }));

    auto plain = std::make_shared<NoHighlightButton>(Rect { 0, 0, 10, 10 });
    plain->setTitle("a");
    plain->setTitle("b", ControlState::Highlighted);
    plain->setHighlighted(true);
    EXPECT_EQ(plain->currentTitle(), "a");
}

TEST(UiButton, SizeToFitAndBackgroundImage)
{
    auto b = std::make_shared<Button>(Rect { 5, 5, 0, 0 });
    b->setTitle("中文");
    b->setContentEdgeInsets({ 2, 4, 2, 4 });
    b->sizeToFit();
    double line = TextMeasure::lineSize("中文", Font::systemFont(15)).height;
    // About 30 of text plus 4 on each side; the height is one line plus 2 top and bottom.
    EXPECT_NEAR(b->frame().width, 38, 0.5);
    EXPECT_NEAR(b->frame().height, line + 4, 0.5);

    auto background = Image::withColor(Color::rgb255(240, 40, 150), { 1, 1 });
    b->setBackgroundImage(background);
    b->displayIfNeeded();
    // The background image is the one drawing, spread over the whole bounds.
    ASSERT_EQ(b->drawing().count(DrawOp::Kind::Image), 1u);
    EXPECT_EQ(b->drawing().ops()[0].rect, b->bounds());
    EXPECT_EQ(b->currentBackgroundImage(), background);
}
