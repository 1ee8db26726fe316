/*
 * Builds the look-around page: a content view below the top area holds a paged scroll view of its
 * size, and the home view is placed in that and told to load its ads.
 */
#include "storefront/SeeViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "storefront/xHomeView.h"

#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

using namespace platform;

void SeeViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    auto screen = Screen::main().bounds();
    contentView = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    contentView->setBackgroundColor(theme::pageBackground);
    view()->addSubview(contentView);

    my_scroll = std::make_shared<ScrollView>(contentView->bounds());
    my_scroll->setAutomaticallyAdjustsInsets(false);
    my_scroll->setBackgroundColor(Color::clear());
    // The content size equals the frame, so there is nothing to scroll beyond the home view.
    my_scroll->setContentSize(my_scroll->frame().size());
    my_scroll->setPagingEnabled(true);
    my_scroll->setShowsHorizontalScrollIndicator(false);
    my_scroll->setShowsVerticalScrollIndicator(false);
    contentView->addSubview(my_scroll);

    setTitleName("逛一逛");
    // This runs after the scroll view exists, because the home view takes its height from it.
    createRecommendView();
}

void SeeViewController::createRecommendView()
{
    m_home = std::make_shared<xHomeView>(Rect { 0, 0, Screen::main().bounds().width, my_scroll->frame().height });
    m_home->setM_seeController(weakSelf<SeeViewController>());
    my_scroll->addSubview(m_home);
    m_home->requestAds();
}
