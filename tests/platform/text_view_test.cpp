/*
 * Tests TextView editing, attributes and drawing in the same fixture as the text-field tests.
 * ViewDelegate caps the UTF-16 length and turns a typed line break into resigning first responder.
 * Its didChange callback checks that the delegate hears of each change before the matching
 * notification is posted. The tests drive the view with the text-input driver and taps, then check
 * the text, the attributes carried into typed text, which views may edit, and the insets the view
 * draws with.
 */
#include "platform/foundation/readings.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/text_view.h"
#include "platform/ui/touch.h"
#include "text_input_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
namespace Keys = platform::TextInputDriver;

namespace {

struct ViewDelegate : TextViewDelegate {
    // Names of begin, end and didChange callbacks in order; the change checks go to changes
    // instead.
    std::vector<std::string> calls;
    std::vector<std::pair<TextRange, std::string>> changes;
    bool allowBegin = true;
    // Largest UTF-16 length the check lets the text reach; large enough not to matter unless a
    // test lowers it.
    size_t maxLength = 1000;

    bool textViewShouldBeginEditing(TextView&) override
    {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
    void textViewDidChange(TextView& view) override
    {
        calls.push_back("didChange");
        // The notification comes after the delegate hears of the change.
        size_t notices = 0;
        for (auto& n : NotificationCenter::defaultCenter().recorded()) {
            if (n.name == TextView::textDidChangeNotification && n.object.get() == &view)
                ++notices;
        }
        EXPECT_EQ(notices, changed);
        ++changed;
    }
    bool shouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) override
    {
        changes.emplace_back(range, replacement);
        // The usual "Return ends editing" of a comment box.
        if (replacement == "\n") {
            // Resigning from inside the check and then refusing means the line break is never
            // inserted, yet editing ends.
            view.resignFirstResponder();
            return false;
        }
        // Same length rule as in the field tests: current length minus replaced units plus
        // inserted units must not exceed maxLength.
        return utf16Length(view.text()) - range.length + utf16Length(replacement) <= maxLength;
    }

    // didChange calls heard so far, compared against the recorded notifications on each call.
    size_t changed = 0;
};

class TextViewTest : public test_support::TextInputTest {
protected:
    std::shared_ptr<TextView> addTextView(const Rect& frame = { 10, 100, 300, 80 })
    {
        auto view = std::make_shared<TextView>(frame);
        window->addSubview(view);
        return view;
    }
};

}

TEST_F(TextViewTest, EditsGoThroughTheDelegateAndAreReported)
{
    auto view = addTextView();
    auto delegate = std::make_shared<ViewDelegate>();
    delegate->maxLength = 4;
    view->setDelegate(delegate);

    // Six characters are offered and only four fit under maxLength 4.
    EXPECT_EQ(Keys::type(*view, "备注内容很长"), 4u);
    EXPECT_EQ(view->text(), "备注内容");
    // Replacing two characters with two keeps the length at 4, so the check allows it.
    EXPECT_TRUE(Keys::paste(*view, { 0, 2 }, "留言"));
    EXPECT_EQ(view->text(), "留言内容");
    // After the paste the caret sits at 2, so backspace removes unit 1, as the check's range {1,1}
    // below shows.
    EXPECT_TRUE(Keys::backspace(*view));
    EXPECT_EQ(view->text(), "留内容");
    EXPECT_EQ(delegate->changes.back(), (std::pair<TextRange, std::string> { { 1, 1 }, "" }));
    // Four typed characters, one paste and one backspace: six changes heard and six notifications
    // posted.
    EXPECT_EQ(delegate->changed, 6u);
    EXPECT_EQ(posted(TextView::textDidChangeNotification).size(), 6u);
    auto& note = NotificationCenter::defaultCenter().recorded().back();
    EXPECT_EQ(std::static_pointer_cast<TextView>(note.object), view);

    // Setting the text from code reports nothing.
    view->setText("新的");
    EXPECT_EQ(delegate->changed, 6u);
}

TEST_F(TextViewTest, ReturnTypesALineBreakThroughTheCheck)
{
    auto view = addTextView();
    auto plain = addTextView({ 10, 200, 300, 80 });
    // Without a delegate, Return inserts a line break like any typed character.
    Keys::type(*plain, "a");
    Keys::pressReturn(*plain);
    Keys::type(*plain, "b");
    EXPECT_EQ(plain->text(), "a\nb");

    auto delegate = std::make_shared<ViewDelegate>();
    view->setDelegate(delegate);
    Keys::type(*view, "ok");
    Keys::pressReturn(*view);
    EXPECT_EQ(view->text(), "ok");
    EXPECT_FALSE(view->isFirstResponder());
    // Two didChange for "ok", none for the refused line break, and didEnd from the resign inside
    // the check.
    EXPECT_THAT(delegate->calls, ElementsAre("shouldBegin", "didBegin", "didChange", "didChange", "didEnd"));
}

TEST_F(TextViewTest, OnlyEditableViewsEditAndATapStartsEditing)
{
    auto view = addTextView();
    auto delegate = std::make_shared<ViewDelegate>();
    view->setDelegate(delegate);
    view->setEditable(false);
    // A non-editable view refuses first responder without asking the delegate, so its log stays
    // empty.
    EXPECT_FALSE(view->becomeFirstResponder());
    tapView(*view);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_TRUE(delegate->calls.empty());

    view->setEditable(true);
    delegate->allowBegin = false;
    tapView(*view);
    EXPECT_FALSE(view->isFirstResponder());
    delegate->allowBegin = true;
    tapView(*view);
    EXPECT_TRUE(view->isFirstResponder());
    // Switching editing off ends it.
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    // One shouldBegin from the refused tap, one from the accepted tap; didBegin only after the
    // second.
    EXPECT_THAT(delegate->calls, ElementsAre("shouldBegin", "shouldBegin", "didBegin", "didEnd"));
}

TEST_F(TextViewTest, TypedTextTakesTheAttributesBeforeIt)
{
    auto view = addTextView();
    ParagraphStyle style;
    style.lineSpacing = 4;
    AttributedString text("红黑", TextAttributes::withFont(Font::systemFont(14)));
    text.addForegroundColor(Color::red(), { 0, 1 });
    text.addParagraphStyle(style, { 0, 2 });
    view->setAttributedText(text);
    EXPECT_EQ(view->text(), "红黑");

    // Inserting at {1,0} places the character after the first one, and it takes that first
    // character's attributes: red, the paragraph style and the 14-point font.
    Keys::paste(*view, { 1, 0 }, "色");
    AttributedString result = view->attributedText();
    EXPECT_EQ(result.string(), "红色黑");
    EXPECT_EQ(result.attributesAt(1).foregroundColor, Color::red());
    EXPECT_EQ(result.attributesAt(1).paragraphStyle, style);
    // The character after the insertion never had a colour, so none appears.
    EXPECT_FALSE(result.attributesAt(2).foregroundColor);
    EXPECT_EQ(result.attributesAt(2).font, Font::systemFont(14));

    // Plain text again after setText.
    view->setText("x");
    EXPECT_FALSE(view->hasAttributedText());
    // setText drops the attributed text, and the default 12-point font applies again.
    EXPECT_EQ(view->attributedText().attributesAt(0).font, Font::systemFont(12));
}

TEST_F(TextViewTest, DrawsFromTheTopWithinTheInsetsAndReportsItsContentHeight)
{
    auto view = addTextView({ 0, 0, 200, 60 });
    view->setFont(Font::systemFont(15));
    view->displayIfNeeded();
    // Empty text draws no Text operation.
    EXPECT_EQ(view->drawing().count(DrawOp::Kind::Text), 0u);

    view->setText("第一行\n第二行\n第三行");
    view->displayIfNeeded();
    ASSERT_EQ(view->drawing().count(DrawOp::Kind::Text), 1u);
    const DrawOp& op = view->drawing().ops().front();
    // Text starts 5 in from the left and 8 down from the top; 200 - 2 * 5 = 190 is the drawn
    // width.
    EXPECT_EQ(op.rect.origin(), (Point { 5, 8 }));
    EXPECT_EQ(op.rect.width, 190);
    double one = TextMeasure::lineSize("第一行", Font::systemFont(15)).height;
    // Content height is three lines plus 16 for the top and bottom insets of 8, within 1 point.
    EXPECT_NEAR(view->contentSize().height, 3 * one + 16, 1);
    EXPECT_TRUE(view->clipsToBounds());
}
