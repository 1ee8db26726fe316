/*
 * Builds the compose page's views once, when its view loads: a top bar with a centred title and
 * the cancel and send buttons, an optional receivers label, a thin separator, and a text view
 * filling the rest of the screen. Positions come from the main screen's bounds and fixed
 * constants. The buttons reach the page through a weak pointer and call the subclass's
 * cancelTapped and sendTapped.
 */
#include "platform/ui/compose_page.h"

#include "platform/ui/color.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

// The bar starts at 0 and is kBarTop + kBarHeight = 64 high, with its content in the lower 44.
constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr double kReceiversHeight = 36;
constexpr double kMargin = 10;

std::shared_ptr<Button> barButton(Rect frame, const char* title, int tag)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb255(0, 122, 255));
    button->setTag(tag);
    return button;
}

}

void ComposePage::viewDidLoad()
{
    auto screen = Screen::main().bounds().size();
    auto page = view();
    page->setBackgroundColor(Color::white());

    auto bar = std::make_shared<View>(Rect { 0, 0, screen.width, kBarTop + kBarHeight });
    bar->setBackgroundColor(Color::rgb255(247, 247, 247));
    page->addSubview(bar);
    auto title = std::make_shared<Label>(Rect { 70, kBarTop, screen.width - 140, kBarHeight });
    title->setText(m_title);
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);

    // A weak pointer stops the button closures from keeping the page alive through its own view's
    // buttons. Once the page is gone, a tap does nothing.
    std::weak_ptr<ComposePage> weak = std::static_pointer_cast<ComposePage>(shared_from_this());
    auto cancel = barButton({ 0, kBarTop, 70, kBarHeight }, "取消", kCancelButtonTag);
    cancel->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->cancelTapped();
    });
    bar->addSubview(cancel);
    auto send = barButton({ screen.width - 70, kBarTop, 70, kBarHeight }, "发送", kSendButtonTag);
    send->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->sendTapped();
    });
    bar->addSubview(send);

    double top = kBarTop + kBarHeight;
    // The label moves later views down only when it is shown. Example: top goes from 64 to 100.
    if (auto receivers = receiversLine(); !receivers.empty()) {
        auto line = std::make_shared<Label>(Rect { kMargin, top, screen.width - 2 * kMargin, kReceiversHeight });
        line->setText(receivers);
        line->setFont(Font::systemFont(15));
        line->setTextColor(Color::rgb255(142, 142, 147));
        page->addSubview(line);
        top += kReceiversHeight;
    }
    auto separator = std::make_shared<View>(Rect { 0, top, screen.width, 0.5 });
    separator->setBackgroundColor(Color::rgb255(200, 199, 204));
    page->addSubview(separator);

    // The text view is inset by kMargin on every side below top. Its height is screen.height - top
    // - 20.
    m_textView = std::make_shared<TextView>(Rect { kMargin, top + kMargin, screen.width - 2 * kMargin,
        screen.height - top - 2 * kMargin });
    m_textView->setText(initialText());
    page->addSubview(m_textView);
}

std::string ComposePage::text() const
{
    // Until viewDidLoad has made the text view, this returns the initial text.
    return m_textView ? m_textView->text() : initialText();
}

}
