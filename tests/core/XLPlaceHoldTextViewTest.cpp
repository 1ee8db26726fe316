/*
 * Tests the text view that shows a placeholder label while it is empty. The label is made at the
 * first draw and is shown or hidden through its alpha as text is typed or set. It keeps the colour
 * and font it had when it was first made. The fixture adds each view to the window with a fixed
 * frame and font, and finds the placeholder again by its tag.
 */
#include "core/XLPlaceHoldTextView.h"

#include "platform/testing/text_input_driver.h"
#include "platform/text_input_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
namespace Keys = platform::TextInputDriver;

namespace {

class XLPlaceHoldTextViewTest : public test_support::TextInputTest {
protected:
    std::shared_ptr<XLPlaceHoldTextView> addTextView(const std::string& placeHold)
    {
        auto view = XLPlaceHoldTextView::initTextView();
        view->setFrame({ 10, 100, 300, 80 });
        view->setFont(Font::systemFont(14));
        view->setPlaceHold(placeHold);
        window->addSubview(view);
        return view;
    }

    // Returns -1 when no view carries the placeholder tag, so a missing label fails the alpha
    // checks instead of dereferencing null.
    static double placeholderAlpha(XLPlaceHoldTextView& view)
    {
        auto p = view.viewWithTag(XLPlaceHoldTextView::placeholderTag);
        return p ? p->alpha() : -1;
    }
};

}

TEST_F(XLPlaceHoldTextViewTest, ShowsThePlaceholderWhileEmpty)
{
    auto view = addTextView("发票抬头");
    // No label exists before the first draw; displayIfNeeded is what creates it.
    EXPECT_FALSE(view->placeHoldLabel());
    view->displayIfNeeded();
    auto label = view->placeHoldLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->tag(), 999);
    EXPECT_EQ(label->text(), "发票抬头");
    EXPECT_EQ(label->textColor(), Color::lightGray());
    EXPECT_EQ(label->font(), Font::systemFont(14));
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->frame().origin(), (Point { 8, 8 }));
    EXPECT_GT(label->frame().height, 0);
    EXPECT_EQ(label->alpha(), 1);
    // The label is inserted as the view's first subview.
    EXPECT_EQ(view->subviews().front(), label);

    // Typing hides it, deleting the last character shows it again.
    Keys::type(*view, "公");
    EXPECT_EQ(placeholderAlpha(*view), 0);
    Keys::backspace(*view);
    EXPECT_EQ(placeholderAlpha(*view), 1);

    view->setText("某某公司");
    EXPECT_EQ(placeholderAlpha(*view), 0);
    view->setText("");
    EXPECT_EQ(placeholderAlpha(*view), 1);
}

TEST_F(XLPlaceHoldTextViewTest, ThePlaceholderKeepsItsFirstLook)
{
    auto view = addTextView("请输入留言");
    view->displayIfNeeded();
    view->setPlaceHoldColor(Color::red());
    view->setFont(Font::systemFont(20));
    view->setPlaceHold("备注");
    view->setNeedsDisplay();
    view->displayIfNeeded();
    auto label = view->placeHoldLabel();
    // Colour and font were fixed at the first draw, so later setters and a redraw change neither
    // of them. The redraw also reuses the one label instead of adding a second.
    EXPECT_EQ(label->textColor(), Color::lightGray());
    EXPECT_EQ(label->font(), Font::systemFont(14));
    // The text follows placeHold at every draw.
    EXPECT_EQ(label->text(), "备注");
    EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(XLPlaceHoldTextViewTest, NoPlaceholderTextNoLabel)
{
    auto view = addTextView("");
    view->displayIfNeeded();
    Keys::type(*view, "a");
    Keys::backspace(*view);
    view->setNeedsDisplay();
    view->displayIfNeeded();
    // An empty placeHold never creates a label, even after typing, deleting and redrawing.
    EXPECT_FALSE(view->placeHoldLabel());
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(XLPlaceHoldTextViewTest, FollowsItsOwnTextWhenAnotherViewChanges)
{
    auto view = addTextView("说点什么");
    view->displayIfNeeded();
    view->setText("已有内容");
    auto other = addTextView("");
    // Another view's change makes this one look at its own text only.
    Keys::type(*other, "x");
    // A change in the other view must not reveal this view's placeholder while this view still
    // holds text.
    EXPECT_EQ(placeholderAlpha(*view), 0);
    // A view that has gone no longer listens.
    view.reset();
    // Typing elsewhere still works after the first view is destroyed, so the destroyed view no
    // longer reacts to text changes.
    Keys::type(*other, "y");
    EXPECT_EQ(other->text(), "xy");
}
