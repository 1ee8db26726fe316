/*
 * Shows a text entry, a code picture and a confirm button. The view is the picture's data source,
 * so each code the picture asks for comes from authCodeView, which makes four random digits or
 * letters and keeps them in m_verifyCode. clickConfirm compares the entry with that code, ignoring
 * letter case, and then either tells the delegate or clears the entry and marks the picture for
 * redrawing. The view has to be made through initWithFrame, since initUI needs it to be owned by a
 * shared_ptr.
 */
#include "account/VerificationCodeView.h"

#include "platform/foundation/random.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/image_view.h"

#include <algorithm>
#include <cctype>

using namespace platform;

namespace {

std::string lowered(std::string text)
{
    // Each char goes through unsigned char before tolower, which keeps bytes above 127 from
    // reaching tolower as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A digit or a letter: '0' + a number below 75, drawn again while it falls between the digits and the
// capitals or between the capitals and the small letters.
char randomCodeCharacter()
{
    while (true) {
        // A draw of 17 gives 65, 'A', and is kept; a draw of 10 gives 58, ':', and is drawn again.
        auto c = static_cast<int>(platform::RandomSource::shared().below(75) + 48);
        if ((c >= 58 && c <= 64) || (c >= 91 && c <= 96))
            continue;
        return static_cast<char>(c);
    }
}

}

VerificationCodeView::VerificationCodeView(const Rect& frame)
    : View(frame)
{
}

std::shared_ptr<VerificationCodeView> VerificationCodeView::initWithFrame(const Rect& frame, std::string title,
    std::string message, std::weak_ptr<VerificationCodeViewDelegate> delegate)
{
    auto view = std::make_shared<VerificationCodeView>(frame);
    view->setCornerRadius(10);
    view->setClipsToBounds(true);
    view->setBackgroundColor(Color::white());
    view->title = std::move(title);
    view->message = std::move(message);
    view->delegate = std::move(delegate);
    // initUI runs here, after make_shared, because it calls shared_from_this, which needs an
    // owning shared_ptr.
    view->initUI();
    return view;
}

void VerificationCodeView::initUI()
{
    auto box = std::make_shared<ImageView>(Rect { 10, 25, 150, 40 });
    box->setBackgroundColor(Color::white());
    box->setUserInteractionEnabled(true);
    box->setCornerRadius(10);
    box->setBorderWidth(0.5);
    box->setBorderColor(theme::entryGrey);
    box->setClipsToBounds(true);
    addSubview(box);

    firstTextField = std::make_shared<TextField>(Rect { 10, 0, box->frame().width - 20, 40 });
    firstTextField->setFont(Font::systemFont(15));
    firstTextField->setBorderStyle(TextBorderStyle::None);
    firstTextField->setPlaceholder("请输入验证码");
    firstTextField->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    box->addSubview(firstTextField);
    firstTextField->becomeFirstResponder();

    codeViewText = AuthCodeView::initWithType(0);
    codeViewText->setFrame({ box->frame().maxX() + 10, 25, 84, 40 });
    codeViewText->setDataSource(std::static_pointer_cast<VerificationCodeView>(shared_from_this()));
    addSubview(codeViewText);

    confirmButton = std::make_shared<Button>(Rect { bounds().width / 2 - 40, 90, 80, 35 });
    confirmButton->setTitle("确定");
    confirmButton->setFont(Font::systemFont(16));
    confirmButton->setCornerRadius(10);
    confirmButton->setClipsToBounds(true);
    confirmButton->setBackgroundColor(Color::rgb255(252, 65, 69));
    // The button's action holds the view weakly, so the button, which the view owns, does not keep
    // the view alive.
    std::weak_ptr<View> weak = weak_from_this();
    confirmButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = std::static_pointer_cast<VerificationCodeView>(weak.lock()))
            self->clickConfirm();
    });
    addSubview(confirmButton);
}

std::string VerificationCodeView::authCodeView(AuthCodeView&, int type)
{
    if (type != 0)
        return {};
    std::string code;
    for (int i = 0; i < 4; ++i)
        code += randomCodeCharacter();
    m_verifyCode = code;
    return code;
}

void VerificationCodeView::clickConfirm()
{
    // Both sides are lowered, so an entry of "A7kQ" matches the code "a7Kq".
    if (lowered(firstTextField->text()) == lowered(m_verifyCode)) {
        firstTextField->resignFirstResponder();
        if (auto target = delegate.lock())
            target->clickConfirmButton();
        return;
    }
    firstTextField->setText("");
    presentMessageAlert("验证码输入错误");
    // Only the picture is marked for redrawing; m_verifyCode changes only when authCodeView is
    // called again.
    codeViewText->setNeedsDisplay();
}
