/*
 * Shows the help as one picture inside a scroll view. The picture spans the main screen's width
 * and is kPictureHeight points high. The status bar is shown while the page is up and hidden again
 * as it leaves.
 */
#include "account/HelpViewController.h"

#include "account/AccountForm.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using namespace platform;

void HelpViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::clear());
    std::tie(m_contentView, m_scroll) = addContentArea(*view());
    m_scroll->setShowsVerticalScrollIndicator(false);
    setTitleName("新手帮助");
    createBody();
}

void HelpViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    postHudHidden();
    StatusBar::shared().setHidden(false);
}

void HelpViewController::viewWillDisappear(bool animated)
{
    xBaseViewController::viewWillDisappear(animated);
    StatusBar::shared().setHidden(true);
}

void HelpViewController::createBody()
{
    double width = Screen::main().bounds().width;
    m_picture = std::make_shared<ImageView>(Rect { 0, 0, width, kPictureHeight });
    m_picture->setImage(Image::named("th_help_bg.jpg"));
    m_picture->setBackgroundColor(Color::clear());
    m_scroll->addSubview(m_picture);
    // The content size equals the picture's frame, so the scrollable extent ends exactly at the
    // picture's bottom edge.
    m_scroll->setContentSize({ width, kPictureHeight });
}
