/*
 * Tests the character-code view and the verification view built on it. A fixed data source hands
 * AuthCodeView its text and counts refresh requests, and characterLabels reads the drawn
 * characters back as Label subviews. The random source is seeded first in each test so every
 * drawing repeats exactly. The verification test drives the view that makes its own code and
 * checks typed text against it through clickConfirm.
 */
#include "account/AuthCodeView.h"
#include "account/VerificationCodeView.h"
#include "platform/foundation/random.h"
#include "platform/ui/label.h"
#include "platform/ui_screen_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

using namespace platform;

namespace {

// Returns code for every draw and fails the test if asked for any type but 0; taps counts
// getCodeByRequest calls, which a tap on the view triggers.
class FixedCode final : public AuthCodeViewDataSource {
public:
    std::string code;
    int taps = 0;
    std::string authCodeView(AuthCodeView&, int type) override
    {
        EXPECT_EQ(type, 0);
        return code;
    }
    void getCodeByRequest() override { ++taps; }
};

// Only direct subviews are searched, so the result holds one label per drawn character and nothing
// from deeper views.
std::vector<std::shared_ptr<Label>> characterLabels(const View& view)
{
    std::vector<std::shared_ptr<Label>> labels;
    for (auto& subview : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(subview))
            labels.push_back(label);
    }
    return labels;
}

class CodeViewTest : public test_support::ScreenTest { };

}

TEST_F(CodeViewTest, DrawsEachCharacterTiltedOverSixLinesAndTwelveDots)
{
    platform::RandomSource::shared().seed(11);
    auto source = std::make_shared<FixedCode>();
    source->code = "AbC3";
    // A view made by type starts with an empty frame, so the frame has to be set before drawing.
    auto view = AuthCodeView::initWithType(0);
    EXPECT_EQ(view->frame().size(), (Size { 0, 0 }));
    view->setFrame({ 0, 0, 64, 39 });
    view->setDataSource(source);
    view->displayIfNeeded();

    // With a 64-wide frame and four characters each label is 64 / 4 = 16 wide, and the centre
    // check puts character i at or beyond x = 16 × i, one slot per character.
    auto labels = characterLabels(*view);
    ASSERT_EQ(labels.size(), 4u);
    std::string drawn;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        drawn += labels[i]->text();
        EXPECT_DOUBLE_EQ(labels[i]->textColor().a, 0.8);
        EXPECT_DOUBLE_EQ(labels[i]->bounds().width, 16);
        double angle = std::atan2(labels[i]->transform().b, labels[i]->transform().a);
        // The tilt is read from the label's transform and must be either zero or that fixed
        // magnitude in either direction.
        EXPECT_TRUE(std::abs(angle) < 1e-9 || std::abs(std::abs(angle) - 0.31415927) < 1e-6) << angle;
        EXPECT_GE(labels[i]->center().x, 16.0 * static_cast<double>(i));
    }
    EXPECT_EQ(drawn, "AbC3");
    EXPECT_EQ(view->drawing().count(DrawOp::Kind::StrokeLine), 6u);
    EXPECT_EQ(view->drawing().count(DrawOp::Kind::FillEllipse), 12u);

    // A new drawing replaces the characters; a tap asks for a new code.
    view->setNeedsDisplay();
    view->displayIfNeeded();
    // Still four labels, so a redraw replaces the earlier characters instead of adding to them.
    EXPECT_EQ(characterLabels(*view).size(), 4u);
    view->TapAction();
    EXPECT_EQ(source->taps, 1);
}

TEST_F(CodeViewTest, AnEmptyCodeOrATooSmallViewStillDrawsSafely)
{
    platform::RandomSource::shared().seed(3);
    auto source = std::make_shared<FixedCode>();
    // Edge inputs: no characters, more characters than the small frame fits, and a zero-size
    // frame; the label count follows the code length and six lines are drawn every time.
    for (auto& [code, frame] : std::initializer_list<std::pair<const char*, Rect>> {
             { "", { 0, 0, 64, 39 } },
             { "ABCDEFGHIJ", { 0, 0, 20, 8 } },
             { "AB", { 0, 0, 0, 0 } },
         }) {
        SCOPED_TRACE(code);
        source->code = code;
        auto view = AuthCodeView::initWithType(0);
        view->setFrame(frame);
        view->setDataSource(source);
        view->displayIfNeeded();
        EXPECT_EQ(characterLabels(*view).size(), std::string(code).size());
        EXPECT_EQ(view->drawing().count(DrawOp::Kind::StrokeLine), 6u);
    }
    // Without a data source only the view itself is drawn.
    auto alone = AuthCodeView::initWithType(0);
    alone->setFrame({ 0, 0, 64, 39 });
    alone->displayIfNeeded();
    // Zero operations means no lines or dots either: nothing is drawn at all without a data
    // source.
    EXPECT_EQ(alone->drawing().ops().size(), 0u);
}

TEST_F(CodeViewTest, VerificationViewMakesItsOwnCodeAndComparesWithoutLetterCase)
{
    class Listener final : public VerificationCodeViewDelegate {
    public:
        int confirmed = 0;
        void clickConfirmButton() override { ++confirmed; }
    };
    platform::RandomSource::shared().seed(5);
    auto listener = std::make_shared<Listener>();
    auto view = VerificationCodeView::initWithFrame({ 0, 0, 280, 140 }, "标题", "说明", listener);
    window->addSubview(view);
    view->displayIfNeeded();
    // The code is generated by the view itself at draw time and must be four alphanumeric
    // characters.
    auto code = view->m_verifyCode;
    ASSERT_EQ(code.size(), 4u);
    for (char c : code)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << code;
    // Asked for type 1 the view returns an empty string, and the call leaves its own code
    // unchanged.
    EXPECT_EQ(view->authCodeView(*view->codeViewText, 1), "");
    EXPECT_EQ(view->m_verifyCode, code);

    view->firstTextField->setText("zzzz");
    view->clickConfirm();
    EXPECT_EQ(view->firstTextField->text(), "");
    ASSERT_FALSE(driver.alerts().empty());
    EXPECT_EQ(driver.topAlert()->message(), "验证码输入错误");
    EXPECT_EQ(listener->confirmed, 0);
    view->displayIfNeeded();
    // The code is read again after the redraw that follows the refused entry, since the entry has
    // to match what is on screen.
    auto second = view->m_verifyCode;

    std::string swapped;
    // Inverting the case of every letter and still being confirmed shows that the comparison
    // ignores letter case; digits pass through unchanged.
    for (char c : second)
        swapped += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : static_cast<char>(std::toupper(c));
    view->firstTextField->setText(swapped);
    view->clickConfirm();
    EXPECT_EQ(listener->confirmed, 1);
}
