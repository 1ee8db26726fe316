/*
 * Builds the version page once its view loads: a content area below the title bar, a screen-sized
 * backdrop, the app picture placed by the screen factor, and a centred grey version label near the
 * bottom of the scroll view. The status bar shows while the page is up and hides again as it goes.
 */
#include "account/AboutUsViewController.h"

#include "account/AccountForm.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using namespace platform;

void AboutUsViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    // Paging on with scrolling off keeps the content fixed where it is laid out.
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(false);
    setTitleName("版本信息");
    createBody();
}

void AboutUsViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void AboutUsViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    StatusBar::shared().setHidden(true);
}

void AboutUsViewController::createBody()
{
    Rect screen = Screen::main().bounds();
    auto backdrop = std::make_shared<ImageView>(Rect { 0, 0, screen.width, screen.height });
    backdrop->setBackgroundColor(theme::pageBackground);
    m_scroll->addSubview(backdrop);

    double s = screenFactor();
    m_picture = std::make_shared<ImageView>(Image::named("登陆界面.png"));
    m_picture->setFrame({ 117 * s, 80 * s, 88.5 * s, 88.5 * s });
    m_scroll->addSubview(m_picture);

    // The label's y is 100 points above the scroll view's bottom edge, so it follows the content
    // area's height rather than the screen's.
    m_version = std::make_shared<Label>(Rect { 0, m_scroll->frame().height - 100, screen.width, 17 });
    m_version->setFont(Font::systemFont(14));
    m_version->setTextColor(Color::gray());
    m_version->setBackgroundColor(theme::pageBackground);
    m_version->setTextAlignment(TextAlignment::Center);
    m_version->setUserInteractionEnabled(true);
    m_version->setText(platform::format("V%@", Device::current().appShortVersion()));
    m_scroll->addSubview(m_version);
}
