/*
 * Tests TextField editing, focus, drawing and font fitting. Each test puts a field in the
 * fixture's window and attaches a FieldDelegate that records every callback and can swap its
 * change check. The field is driven through the text-input driver (type, paste, backspace, return,
 * clear) or through taps. Each test then checks the text, the caret, the delegate's log, the
 * control events and the textDidChange notifications the fixture records from SetUp on. The rule
 * under test is that only user edits go through shouldChangeCharactersInRange and are reported,
 * while setText from code goes through neither.
 */
#include "platform/foundation/readings.h"
#include "platform/ui/text_field.h"
#include "platform/testing/text_input_driver.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/touch.h"
#include "text_input_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace Keys = platform::TextInputDriver;

namespace {

// Records what the field asks and tells; the checks are configurable.
struct FieldDelegate : TextFieldDelegate {
    // Names of the begin, end, return and clear callbacks, in the order the field made them;
    // shouldChangeCharactersInRange is logged in changes instead.
    std::vector<std::string> calls;
    // Every range and replacement the field asked about, accepted or not, so tests can count
    // refused attempts too.
    std::vector<std::pair<TextRange, std::string>> changes;
    // When left empty, every change is allowed; when set, its answer is the delegate's answer.
    std::function<bool(TextField&, TextRange, const std::string&)> check;
    bool allowBegin = true;
    bool allowReturn = true;
    bool allowClear = true;

    bool textFieldShouldBeginEditing(TextField&) override
    {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override
    {
        changes.emplace_back(range, replacement);
        return check ? check(field, range, replacement) : true;
    }
    bool textFieldShouldReturn(TextField&) override
    {
        calls.push_back("shouldReturn");
        return allowReturn;
    }
    bool textFieldShouldClear(TextField&) override
    {
        calls.push_back("shouldClear");
        return allowClear;
    }
};

// The usual length cap of a phone-number field.
bool capAt11(TextField& field, TextRange range, const std::string& replacement)
{
    // Resulting UTF-16 length is current length minus the replaced units plus the inserted units:
    // with 11 digits, replacing {3,4} by "99999" gives 11 - 4 + 5 = 12 and is refused, while
    // "5678" gives 11 and is allowed.
    return utf16Length(field.text()) - range.length + utf16Length(replacement) <= 11;
}

class TextFieldTest : public test_support::TextInputTest {
protected:
    // Adds the field to the fixture's window, so it can become first responder and receive taps;
    // other tests pass a second frame to keep two fields apart.
    std::shared_ptr<TextField> addField(const Rect& frame = { 10, 100, 300, 40 })
    {
        auto field = std::make_shared<TextField>(frame);
        window->addSubview(field);
        return field;
    }

    // Counts only the field-change notifications recorded since SetUp, which is how the tests tell
    // user edits from code edits.
    size_t changeNotifications() const { return posted(TextField::textDidChangeNotification).size(); }
};

}

TEST_F(TextFieldTest, TypingPastTheDelegatesCapKeepsElevenDigits)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->check = capAt11;
    field->setDelegate(delegate);

    // type returns how many characters the field accepted: 14 are offered, only the first 11 pass
    // capAt11.
    EXPECT_EQ(Keys::type(*field, "13800138000123"), 11u);
    EXPECT_EQ(field->text(), "13800138000");
    // Every character was asked for at the end of the text, the refused ones too.
    ASSERT_EQ(delegate->changes.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        // The caret stops at 11 once the cap is reached, so each refused character is still asked
        // about as an insertion at location 11.
        EXPECT_EQ(delegate->changes[i].first, (TextRange { std::min<size_t>(i, 11), 0 })) << i;
        EXPECT_EQ(delegate->changes[i].second, std::string(1, "13800138000123"[i]));
    }
    // One notification per accepted character, none for the three refusals.
    EXPECT_EQ(changeNotifications(), 11u);
    EXPECT_EQ(field->selectedRange(), (TextRange { 11, 0 }));
}

TEST_F(TextFieldTest, PastingOverASelectedRangeGoesThroughTheSameCheck)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->check = capAt11;
    field->setDelegate(delegate);
    field->setText("13800138000");

    // Five digits over a selection of four would make twelve: refused, nothing changes.
    EXPECT_FALSE(Keys::paste(*field, { 3, 4 }, "99999"));
    EXPECT_EQ(field->text(), "13800138000");
    // The refused paste still asked the delegate exactly once, with the original range and the
    // whole pasted string.
    ASSERT_EQ(delegate->changes.size(), 1u);
    EXPECT_EQ(delegate->changes.back(), (std::pair<TextRange, std::string> { { 3, 4 }, "99999" }));
    EXPECT_EQ(changeNotifications(), 0u);

    // Four over four fits: the range is replaced and the caret follows the pasted text.
    EXPECT_TRUE(Keys::paste(*field, { 3, 4 }, "5678"));
    EXPECT_EQ(field->text(), "13856788000");
    // The caret lands after the inserted text: 3 + 4 = 7, with an empty selection.
    EXPECT_EQ(field->selectedRange(), (TextRange { 7, 0 }));
    EXPECT_EQ(changeNotifications(), 1u);

    // A range reaching past the end is cut to the text.
    EXPECT_TRUE(Keys::paste(*field, { 9, 50 }, "1"));
    // The text has 11 units, so {9,50} is clipped to {9,2} before the delegate sees it; replacing
    // those two by "1" leaves ten digits.
    EXPECT_EQ(delegate->changes.back().first, (TextRange { 9, 2 }));
    EXPECT_EQ(field->text(), "1385678801");
}

TEST_F(TextFieldTest, DeletingGoesThroughTheCheckAndARefusalKeepsTheText)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    bool allowDelete = false;
    // Insertions are always allowed here; an empty replacement, which is a deletion, passes only
    // while allowDelete is set.
    delegate->check = [&](TextField&, TextRange, const std::string& replacement) {
        return !replacement.empty() || allowDelete;
    };
    field->setDelegate(delegate);
    Keys::type(*field, "a😀b");
    ASSERT_EQ(field->text(), "a😀b");
    // The emoji counts two UTF-16 units.
    EXPECT_EQ(delegate->changes[2].first, (TextRange { 3, 0 }));

    EXPECT_FALSE(Keys::backspace(*field));
    // Backspace with the caret at the end asks to replace the last unit, {3,1}, with nothing, and
    // the refusal leaves the text as it was.
    EXPECT_EQ(delegate->changes.back(), (std::pair<TextRange, std::string> { { 3, 1 }, "" }));
    EXPECT_EQ(field->text(), "a😀b");

    allowDelete = true;
    EXPECT_TRUE(Keys::backspace(*field));
    EXPECT_EQ(field->text(), "a😀");
    // Backspace takes the whole surrogate pair.
    EXPECT_TRUE(Keys::backspace(*field));
    // The pair starts at unit 1 and spans two units, so the range asked is {1,2}, not {2,1}.
    EXPECT_EQ(delegate->changes.back().first, (TextRange { 1, 2 }));
    EXPECT_EQ(field->text(), "a");

    EXPECT_TRUE(Keys::deleteRange(*field, { 0, 1 }));
    EXPECT_EQ(field->text(), "");
    size_t asked = delegate->changes.size();
    // Backspace on empty text returns false and does not consult the delegate at all, so the count
    // of changes is unchanged.
    EXPECT_FALSE(Keys::backspace(*field));
    EXPECT_EQ(delegate->changes.size(), asked);
}

TEST_F(TextFieldTest, DelegateMayRewriteTheTextAndRefuseTheChange)
{
    // A field that groups digits as it goes: it sets the text itself and refuses the raw change.
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    // The check applies the change to a copy with utf16ReplaceRange, drops spaces, then inserts a
    // space before digit index 3 and 7: eleven digits become 3 + 4 + 4 groups. It sets that text
    // itself and refuses the raw change, so each keystroke is applied once, through setText.
    delegate->check = [](TextField& f, TextRange range, const std::string& replacement) {
        std::string digits;
        for (char c : utf16ReplaceRange(f.text(), range.location, range.length, replacement)) {
            if (c != ' ')
                digits += c;
        }
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i == 3 || i == 7)
                grouped += ' ';
            grouped += digits[i];
        }
        f.setText(grouped);
        return false;
    };
    field->setDelegate(delegate);
    Keys::type(*field, "13800138000");
    EXPECT_EQ(field->text(), "138 0013 8000");
    // All text came from setText inside the check and every raw change was refused, so nothing was
    // reported.
    EXPECT_EQ(changeNotifications(), 0u);
}

TEST_F(TextFieldTest, TextSetFromCodeReportsNothing)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    int changed = 0;
    // EditingChanged fires for typed edits only; the setText just below must leave it at zero.
    field->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changed; });
    field->setText("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_THAT(delegate->changes, IsEmpty());
    EXPECT_EQ(changeNotifications(), 0u);

    Keys::type(*field, "d");
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(changeNotifications(), 1u);
    // The last recorded notification is the one from typing "d", and its object is the field
    // itself.
    auto& note = NotificationCenter::defaultCenter().recorded().back();
    EXPECT_EQ(std::static_pointer_cast<TextField>(note.object), field);
}

TEST_F(TextFieldTest, EditingBeginsOnceAndEndsThroughResignOrEndEditing)
{
    auto box = std::make_shared<View>(Rect { 0, 0, 320, 300 });
    window->addSubview(box);
    auto field = std::make_shared<TextField>(Rect { 10, 10, 200, 30 });
    box->addSubview(field);
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    std::vector<std::string> events;
    field->addTarget(ControlEvent::EditingDidBegin, [&](Control&) { events.push_back("begin"); });
    field->addTarget(ControlEvent::EditingDidEnd, [&](Control&) { events.push_back("end"); });

    EXPECT_TRUE(field->becomeFirstResponder());
    // A second request while already first responder still returns true but does not ask the
    // delegate again; the call log below holds a single shouldBegin.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(TextInput::firstResponderView(), field);
    // Ending the editing of a whole subtree resigns the field in it.
    EXPECT_TRUE(box->endEditing(true));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(TextInput::firstResponder(), nullptr);
    EXPECT_THAT(delegate->calls, ElementsAre("shouldBegin", "didBegin", "didEnd"));
    EXPECT_THAT(events, ElementsAre("begin", "end"));

    // Leaving the window ends editing too.
    field->becomeFirstResponder();
    // Removing the field from the view tree takes first responder status from it.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, RefusedOrDisabledFieldsDoNotEditAndTakeNoTyping)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->allowBegin = false;
    field->setDelegate(delegate);
    // With allowBegin false the field cannot begin editing, so typing is not even offered to
    // shouldChangeCharactersInRange and replaceCharacters fails.
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_EQ(Keys::type(*field, "12"), 0u);
    EXPECT_EQ(field->text(), "");
    EXPECT_THAT(delegate->changes, IsEmpty());
    EXPECT_FALSE(field->replaceCharacters({ 0, 0 }, "x"));

    auto other = addField({ 10, 200, 300, 40 });
    other->setEnabled(false);
    EXPECT_FALSE(other->becomeFirstResponder());
    // posted matches any notification name containing the given part; no field began editing, so
    // no keyboard notification of any kind was posted.
    EXPECT_THAT(posted("Keyboard"), IsEmpty());
}

TEST_F(TextFieldTest, EditingMovesBetweenFieldsWithOneFirstResponder)
{
    auto first = addField();
    auto second = addField({ 10, 200, 300, 40 });
    auto d1 = std::make_shared<FieldDelegate>();
    auto d2 = std::make_shared<FieldDelegate>();
    first->setDelegate(d1);
    second->setDelegate(d2);
    first->becomeFirstResponder();
    second->becomeFirstResponder();
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(second->isFirstResponder());
    // Moving first responder to the second field ends the first field's editing, which is why d1
    // ends with didEnd.
    EXPECT_THAT(d1->calls, ElementsAre("shouldBegin", "didBegin", "didEnd"));
    EXPECT_THAT(d2->calls, ElementsAre("shouldBegin", "didBegin"));
    // The keyboard stays up while editing moves on.
    EXPECT_THAT(posted("KeyboardWill"), ElementsAre(Keyboard::willShowNotification, Keyboard::willShowNotification));

    // A tap on the other field moves the editing back.
    tapView(*first);
    EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(TextFieldTest, ReturnAsksTheDelegate)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    int exits = 0;
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++exits; });
    // pressReturn begins editing first, as the log shows, then asks shouldReturn; only the allowed
    // press fires EditingDidEndOnExit, so exits is 1.
    Keys::pressReturn(*field);
    delegate->allowReturn = false;
    Keys::pressReturn(*field);
    EXPECT_THAT(delegate->calls, ElementsAre("shouldBegin", "didBegin", "shouldReturn", "shouldReturn"));
    EXPECT_EQ(exits, 1);
}

TEST_F(TextFieldTest, ClearButtonAsksTheDelegateAndReportsTheChange)
{
    auto field = addField();
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("abc");
    // In WhileEditing mode the button stays hidden even with text until the field becomes first
    // responder.
    EXPECT_FALSE(field->isClearButtonShown());
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isClearButtonShown());

    delegate->allowClear = false;
    // A refused clear returns false and keeps the text.
    EXPECT_FALSE(Keys::pressClear(*field));
    EXPECT_EQ(field->text(), "abc");

    delegate->allowClear = true;
    // Tapping the button itself.
    Rect button = field->clearButtonRectForBounds(field->bounds());
    // Centre of the clear button in the field's own coordinates, converted to window coordinates
    // by passing nullptr as the target view.
    Point centre = field->convertPointTo({ button.x + button.width / 2, button.y + button.height / 2 }, nullptr);
    tapAt(*window, centre);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changeNotifications(), 1u);
    EXPECT_FALSE(field->isClearButtonShown());
    // Clearing posts one change notification but never goes through shouldChangeCharactersInRange;
    // with the text now empty, the button hides.
    EXPECT_THAT(delegate->changes, IsEmpty());
}

TEST_F(TextFieldTest, DrawsTheTextThePlaceholderOrDots)
{
    auto field = addField({ 0, 0, 200, 40 });
    field->setPlaceholder("请输入手机号");
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->displayIfNeeded();
    // Collects the Text draw operations from the field's last display, so each call reflects the
    // most recent displayIfNeeded.
    auto texts = [&] {
        std::vector<const DrawOp*> ops;
        for (auto& op : field->drawing().ops()) {
            if (op.kind == DrawOp::Kind::Text)
                ops.push_back(&op);
        }
        return ops;
    };
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0]->text.string(), "请输入手机号");
    // With no text, the placeholder is drawn in the placeholder grey.
    EXPECT_EQ(texts()[0]->textOptions.defaultColor, Color::white(0.7, 1));
    // Inside the rounded border, centred vertically.
    EXPECT_EQ(texts()[0]->rect.x, 7);
    double lineHeight = TextMeasure::lineSize("请输入手机号", Font::systemFont(17)).height;
    EXPECT_DOUBLE_EQ(texts()[0]->rect.y, (40 - lineHeight) / 2);
    EXPECT_EQ(field->drawing().count(DrawOp::Kind::StrokeRect), 1u);

    field->setSecureTextEntry(true);
    field->setTextColor(Color::red());
    field->setText("密码ab");
    field->displayIfNeeded();
    ASSERT_EQ(texts().size(), 1u);
    // Secure entry draws one dot per character, four here, while text() keeps the real characters.
    EXPECT_EQ(texts()[0]->text.string(), "••••");
    EXPECT_EQ(texts()[0]->textOptions.defaultColor, Color::red());
    EXPECT_EQ(field->text(), "密码ab");

    field->setSecureTextEntry(false);
    field->setContentVerticalAlignment(ContentVerticalAlignment::Top);
    field->setTextAlignment(TextAlignment::Right);
    field->displayIfNeeded();
    EXPECT_EQ(texts()[0]->text.string(), "密码ab");
    // Top alignment puts the text at y 0 instead of centring it.
    EXPECT_EQ(texts()[0]->rect.y, 0);
    EXPECT_EQ(texts()[0]->textOptions.alignment, TextAlignment::Right);
}

TEST_F(TextFieldTest, ShrinksTheFontToFitWhenAsked)
{
    auto field = addField({ 0, 0, 60, 30 });
    field->setFont(Font::systemFont(20));
    field->setText("¥1234567.89");
    // Without fitting turned on, the set font is used as is, however wide the text.
    EXPECT_EQ(field->fontForDrawing(), Font::systemFont(20));
    field->setAdjustsFontSizeToFitWidth(true);
    Font shrunk = field->fontForDrawing();
    EXPECT_LT(shrunk.pointSize, 20);
    // The shrunk font makes the line fit the 60-point width; the 1e-6 allows for rounding.
    EXPECT_LE(TextMeasure::lineSize("¥1234567.89", shrunk).width, 60 + 1e-6);
    field->setMinimumFontSize(14);
    // Shrinking stops at the minimum font size, so here the drawn font is exactly 14.
    EXPECT_EQ(field->fontForDrawing().pointSize, 14);
}

TEST_F(TextFieldTest, TheDriverReadsAFieldsText)
{
    auto field = addField();
    field->setText("中文");
    // The test driver reads the field's text, and viewWithText finds the field by it.
    EXPECT_EQ(TestDriver::text(*field), "中文");
    EXPECT_EQ(driver.viewWithText("中文"), field);
}
