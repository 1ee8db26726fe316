/*
 * Shows the bundled text resource "rule.txt" under the title "规则说明" in a read-only text view with
 * a clear background and 17-point type, filling the screen below the top area.
 */
#include "sales/RuleViewController.h"

#include "core/UIHelpers.h"
#include "platform/foundation/bundle.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"

using namespace platform;

void RuleViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("规则说明");
    auto screen = Screen::main().bounds();
    m_textView = std::make_shared<TextView>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    m_textView->setEditable(false);
    m_textView->setBackgroundColor(Color::clear());
    m_textView->setFont(Font::systemFont(17));
    m_textView->setText(bundle::textResource("rule", "txt"));
    view()->addSubview(m_textView);
}
