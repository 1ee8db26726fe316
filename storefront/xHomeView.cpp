/*
 * Builds the home page: a grouped table whose header holds an advertisement carousel and, when
 * there is news, a news ticker, and whose rows show shop activities. The page loads in a chain of
 * three requests: advertisements, then news, then activities. Each step starts only after the
 * previous reply is accepted, so a rejected reply or a failure stops the rest. requestAds() runs
 * the chain only when a load is due, which is at creation and after each pull-down. Taps on
 * banners, news, activities and products open pages on the parent controller, and guests get an
 * alert instead.
 */
#include "storefront/xHomeView.h"

#include "commodity/S_CommodityDetailVC.h"
#include "core/CycleScrollView.h"
#include "core/InfoWebViewController.h"
#include "core/MyShop_1_ViewController.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "core/UserSqlList.h"
#include "storefront/BannerPages.h"
#include "storefront/FlashSaleViewController.h"
#include "storefront/HotViewController.h"
#include "storefront/SeeViewController.h"
#include "storefront/StorefrontSupport.h"
#include "storefront/homeActivityCell.h"

#include "platform/foundation/readings.h"
#include "platform/foundation/system_log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Each path is sent with a tag, and netRequestFinished() uses that tag to choose the next step of
// the chain.
constexpr const char* kAdsPath = "ProductServer/Artivities/GainAdvertisementList";
constexpr const char* kNewsPath = "StoreServer/NewsInfo/GainInformationList";
constexpr const char* kActivitiesPath = "ProductServer/Artivities/GainActivitiesList";

constexpr const char* kNotInTimeText = "不在活动时间内";
constexpr const char* kTickerTitle = "今日资讯 :";

// Sizes of the 375-point design.
constexpr double kBannerHeight = 145;
// These sizes are scaled with storefront::size375 when the header is built.
constexpr double kTickerHeight = 31;
constexpr double kBannerInterval = 5;
constexpr double kTickerInterval = 3;
// With this frame the horn ends at x = 27, so the title label starts at 24.
const Rect kHornFrame { 5, 4.5, 22, 22 };   // not scaled
constexpr double kTickerLabelWidth = 72;

// The activity row title colours, used in turn.
constexpr std::array<const char*, 8> kRowColors { "ec1c8c", "ff5500", "9a16df", "7ed321", "f3b100", "13dae8", "00c25e", "2193ee" };

// The activity whose dictionary form the session keeps for the partner-beans guide.
constexpr double kTuneoActivityId = 163;

double screenWidth() { return Screen::main().bounds().width; }

// The ticker's width follows the 320-point design's screen test.
double tickerWidth()
{
    // The only values for taller screens are 200 scaled by 375/320, which gives 234.375, and by
    // 414/320, which gives 258.75. Any other screen height falls back to 200.
    double height = Screen::main().bounds().height;
    if (height == 667)
        return 234.375;
    if (height == 736)
        return 258.75;
    return 200;
}

// A date-time text as a number: "-", " " and ":" dropped, then the leading number.
std::int64_t timeNumber(const Value& value)
{
    // For example, "12:30" becomes "1230", which gives 1230. The comparison in tap99Activity()
    // only holds when the start, end and server times share one format.
    std::string digits;
    for (char c : stringOrEmpty(value)) {
        if (c != '-' && c != ' ' && c != ':')
            digits.push_back(c);
    }
    return integerValue(digits);
}

}

xHomeView::xHomeView(const Rect& frame)
    : StorefrontListView(frame)
{
    // The refresh header is the only control attached, so this page has pull-down but no pull-up.
    m_tableView = addGroupedTable();
    m_header = RefreshHeaderView::header();
    attach(m_tableView, { m_header });
    createTableViewHeader();
}

// ---- header ----

void xHomeView::createTableViewHeader()
{
    // The header is rebuilt after every news reply, because the ticker strip exists only when
    // m_hasZixun is set.
    double width = screenWidth();
    double bannerHeight = storefront::size375(kBannerHeight);
    double tickerHeight = storefront::size375(kTickerHeight);
    auto header = std::make_shared<View>(Rect { 0, 0, width, bannerHeight + (m_hasZixun ? tickerHeight : 0) });
    header->setBackgroundColor(Color::clear());

    // Old carousels go with their header; their timers end with them.
    mainScorllView = CycleScrollView::create({ 0, 0, width, bannerHeight }, kBannerInterval);
    mainScorllView->setBackgroundColor(Color::clear());
    header->addSubview(mainScorllView);
    // Without a news strip these two stay empty, and updateAdBanner() then skips the ticker.
    upScrollView.reset();
    m_tickerStrip.reset();

    if (m_hasZixun) {
        m_tickerStrip = std::make_shared<View>(Rect { 0, bannerHeight, width, tickerHeight });
        m_tickerStrip->setBackgroundColor(Color::white());
        auto horn = std::make_shared<ImageView>(kHornFrame);
        horn->setImage(Image::named("small_horn.png"));
        m_tickerStrip->addSubview(horn);
        // The title starts at 24 (27 − 3) and is 72 wide, so the ticker starts at 24 + 72 + 5 =
        // 101.
        auto title = std::make_shared<Label>(Rect { kHornFrame.maxX() - 3, 0, kTickerLabelWidth, tickerHeight });
        title->setText(kTickerTitle);
        title->setTextColor(Color::black());
        title->setFont(Font::systemFont(14));
        title->setTextAlignment(TextAlignment::Right);
        m_tickerStrip->addSubview(title);
        upScrollView = CycleScrollView_up::create({ title->frame().maxX() + 5, 0, tickerWidth(), tickerHeight }, kTickerInterval);
        m_tickerStrip->addSubview(upScrollView);
        header->addSubview(m_tickerStrip);
    }
    m_tableView->setTableHeaderView(header);
}

void xHomeView::updateAdBanner()
{
    // The tap handlers hold the view weakly, so the carousel and ticker the view keeps do not keep
    // the view alive.
    std::weak_ptr<xHomeView> weak = std::static_pointer_cast<xHomeView>(shared_from_this());
    bool shown = storefront::showBanners(*m_tableView, *mainScorllView, m_adBanners, [weak](std::int64_t index) {
        if (auto self = weak.lock())
            self->tapAdsAction(index);
    });

    // The ticker is filled only when showBanners() reports success and a ticker exists.
    if (!shown || !upScrollView)
        return;
    // The news list and ticker size are copied into the callbacks, so they keep working with the
    // values from the time this was called.
    auto news = m_zixunArray;
    Size tickerSize = upScrollView->frame().size();
    upScrollView->setFetchContentViewAtIndex([news, tickerSize](std::int64_t index) -> std::shared_ptr<View> {
        auto line = std::make_shared<Button>(Rect { 0, 0, tickerSize.width, tickerSize.height });
        // Indexes outside the copied list give a line with no title.
        if (index >= 0 && static_cast<std::size_t>(index) < news.size())
            line->setTitle(stringOrEmpty(news[static_cast<std::size_t>(index)]->title));
        line->setFont(Font::systemFont(15));
        line->setLineBreakMode(LineBreakMode::TruncatingTail);
        line->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        line->setTitleColor(Color::black());
        line->setTitleColor(theme::accent, ControlState::Highlighted);
        // Touches pass through the line to the ticker, and its tap block reports the index.
        line->setUserInteractionEnabled(false);
        return line;
    });
    auto newsCount = static_cast<std::int64_t>(news.size());
    upScrollView->setTotalPagesCount([newsCount] { return newsCount; });
    upScrollView->setTapActionBlock([weak](std::int64_t index) {
        if (auto self = weak.lock())
            self->tapAdsActionZiXun(index);
    });
}

// ---- requests ----

void xHomeView::requestAds()
{
    // A second call while a load is running does nothing, because only the pull-down handler sets
    // m_needRefresh back to true.
    if (!m_needRefresh)
        return;
    m_needRefresh = false;
    ++m_loadsStarted;
    sendRequest(kAdsPath, withSessionToken(), kAdsTag);
}

void xHomeView::endRefreshing()
{
    if (refreshBaseView)
        refreshBaseView->endRefreshing();
}

void xHomeView::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // This control is kept so that any reply or failure can end its spinner.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    m_needRefresh = true;
    requestAds();
}

void xHomeView::netRequestFinished(NetWebServiceRequest& request, const std::string& replyText, const std::string&)
{
    // The tag is copied before the request is handed to m_requests, so the switch relies only on
    // this copy.
    auto tag = request.tag;
    m_requests.finished(request);
    endRefreshing();
    auto reply = ServerReply::fromText(replyText);
    if (!storefront::acceptReply(reply))
        return;
    const Value& data = reply.data();
    switch (tag) {
    case kAdsTag:
        m_adBanners.clear();
        if (data.isArray()) {
            for (const auto& element : data.asArray())
                m_adBanners.push_back(AdModel::modelObjectWithDictionary(element));
        }
        // The news request follows even when there are no advertisements.
        updateAdBanner();
        sendRequest(kNewsPath, Value::object(), kNewsTag);
        break;
    case kNewsTag:
        m_zixunArray.clear();
        if (data.isArray()) {
            for (const auto& element : data.asArray())
                m_zixunArray.push_back(ZixunModel::modelObjectWithDictionary(element));
        }
        m_hasZixun = !m_zixunArray.empty();
        // The header must be rebuilt before updateAdBanner(), because rebuilding replaces the
        // carousel and the banners are then applied to the new one.
        createTableViewHeader();
        updateAdBanner();
        sendRequest(kActivitiesPath, withSessionToken(), kActivitiesTag);
        break;
    case kActivitiesTag:
        // A non-array reply leaves the previous activities and rows in place, but the table is
        // still reloaded.
        if (data.isArray()) {
            m_allActivities.clear();
            for (const auto& element : data.asArray())
                m_allActivities.push_back(ActivitiesList::modelObjectWithDictionary(element));
            updateActivities();
        }
        m_tableView->reloadData();
        break;
    default:
        break;
    }
}

void xHomeView::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error)
{
    m_requests.finished(request);
    SystemLog::shared().write(error.localizedDescription);
    // A failure at any step ends the spinner and stops the chain. The next load needs a pull-down.
    storefront::postHudHidden();
    endRefreshing();
    storefront::showNetworkFailure();
}

void xHomeView::updateActivities()
{
    // The rows always follow the latest reply: with fewer than two activities there are none.
    m_activityArray.clear();
    // For example, five activities give one row in section 0 for the first activity and four rows
    // in section 1 for the others. A single activity gives no rows at all.
    if (m_allActivities.size() < 2)
        return;
    // The first activity is left out here because section 0 shows it.
    m_activityArray.assign(m_allActivities.begin() + 1, m_allActivities.end());
    getTuneoZhuanQuInfo();
}

void xHomeView::getTuneoZhuanQuInfo()
{
    for (const auto& activity : m_activityArray) {
        // If several activities match this id, the last one wins.
        if (activity->internalBaseClassIdentifier == kTuneoActivityId)
            UserSqlList::shareUserSqlList().m_tuneoDict = activity->dictionaryRepresentation();
    }
}

// ---- table ----

int xHomeView::numberOfRowsInSection(TableView&, int section)
{
    // Section 0 has its one row only when section 1 has rows, so it needs at least two activities.
    if (section == 0)
        return m_activityArray.empty() ? 0 : 1;
    return static_cast<int>(m_activityArray.size());
}

double xHomeView::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    return storefront::size375(indexPath.section == 0 ? home99ActivityCell::kRowHeight : homeActivityCell::kRowHeight);
}

std::shared_ptr<TableViewCell> xHomeView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    std::weak_ptr<xHomeView> weak = std::static_pointer_cast<xHomeView>(shared_from_this());
    auto productBlock = [weak](const ActivitiesProducts::Pointer& product) {
        if (auto self = weak.lock())
            self->didSelectedOneProduct(product);
    };
    if (indexPath.section == 0) {
        // Cells are reused by identifier, so a new cell is made only when none is free.
        auto cell = tableView.dequeueReusableCell<home99ActivityCell>("home99ActivityCell");
        if (!cell)
            cell = std::make_shared<home99ActivityCell>("home99ActivityCell");
        // With no activities the cell is returned unset.
        if (!m_allActivities.empty()) {
            cell->setActModel(m_allActivities.front());
            cell->setProductBlock(productBlock);
            cell->setCoverBlock([weak](const ActivitiesList::Pointer&) {
                if (auto self = weak.lock())
                    self->tap99Activity();
            });
        }
        return cell;
    }
    auto cell = tableView.dequeueReusableCell<homeActivityCell>("homeActivityCell");
    if (!cell)
        cell = std::make_shared<homeActivityCell>("homeActivityCell");
    // A row past the list returns the cell as it was dequeued, with nothing set.
    auto row = static_cast<std::size_t>(indexPath.row);
    if (row < m_activityArray.size()) {
        auto& activity = m_activityArray[row];
        // The palette's colour, never the server's.
        activity->headColor = kRowColors[row % kRowColors.size()];
        cell->setActModel(activity);
        cell->setProductBlock(productBlock);
        cell->setCoverBlock([weak](const ActivitiesList::Pointer& tapped) {
            if (auto self = weak.lock())
                self->didSelectedCover(tapped);
        });
    }
    return cell;
}

// ---- taps ----

std::shared_ptr<ViewController> xHomeView::hostForTaps() const
{
    // A view outside the container (the guests' page) has no owner to open pages for.
    auto parent = m_parentController.lock();
    // Being logged in and having a parent controller are both required. Otherwise the guest alert
    // is shown and every tap handler stops.
    if (!storefront::isLoggedIn() || !parent) {
        storefront::showGuestAlert();
        return nullptr;
    }
    return parent;
}

void xHomeView::push(std::shared_ptr<ViewController> page) const
{
    storefront::pushOn(m_parentController.lock(), std::move(page));
}

void xHomeView::tapAdsAction(std::int64_t index)
{
    if (!hostForTaps())
        return;
    // Indexes are checked against the current arrays, which may have changed since the carousel
    // was filled.
    if (index < 0 || static_cast<std::size_t>(index) >= m_adBanners.size())
        return;
    // Only a banner for which pageForBanner() returns a page opens anything.
    if (auto page = storefront::pageForBanner(*m_adBanners[static_cast<std::size_t>(index)], true))
        push(page);
}

void xHomeView::tapAdsActionZiXun(std::int64_t index)
{
    if (!hostForTaps())
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= m_zixunArray.size())
        return;
    auto page = std::make_shared<InfoWebViewController>();
    page->bannerUrl = stringOrEmpty(m_zixunArray[static_cast<std::size_t>(index)]->url);
    push(page);
}

void xHomeView::tap99Activity()
{
    if (!hostForTaps() || m_allActivities.empty())
        return;
    auto activity = m_allActivities.front();
    auto start = timeNumber(activity->startTime);
    auto end = timeNumber(activity->endTime);
    auto server = timeNumber(activity->serverTime);
    // The flash sale opens only when the server time lies between the start and end times,
    // inclusive.
    if (start <= server && server <= end) {
        auto& store = UserSqlList::shareUserSqlList();
        store.m_commitActivityid = storefront::idText(activity->internalBaseClassIdentifier);
        // The session's order style is set to 5 for the flash sale, and the same value marks
        // activity products in didSelectedOneProduct().
        store.m_commitOrderStyleid = std::string("5");
        auto page = std::make_shared<FlashSaleViewController>();
        page->setM_activityModel(activity);
        push(page);
    } else {
        presentMessageAlert(kNotInTimeText);
    }
}

void xHomeView::didSelectedCover(const ActivitiesList::Pointer& activity)
{
    if (!hostForTaps() || !activity)
        return;
    auto& store = UserSqlList::shareUserSqlList();
    // These session values are written before the page opens, so the order flow sees the tapped
    // activity.
    store.m_commitActivityid = storefront::idText(activity->internalBaseClassIdentifier);
    store.m_commitOrderStyleid = storefront::idText(activity->activityType);
    auto page = std::make_shared<HotViewController>();
    page->setM_activityShareUrl(stringOrEmpty(activity->activityUrl));
    page->setM_activityName(activity->activityName);
    page->setM_activityId(storefront::idText(activity->internalBaseClassIdentifier));
    page->setHeaderUrl(stringOrEmpty(activity->coverImage));
    page->setM_type(storefront::idText(activity->activityType));
    push(page);
}

void xHomeView::didSelectedOneProduct(const ActivitiesProducts::Pointer& product)
{
    auto host = hostForTaps();
    if (!host || !product)
        return;
    // Only products with activityType 5 record their activity in the session and are marked as
    // coming from an activity. All others are shown as "ztactive".
    bool fromActivity = product->activityType == 5;
    if (fromActivity) {
        auto& store = UserSqlList::shareUserSqlList();
        store.m_commitActivityid = storefront::idText(product->activityId);
        store.m_commitOrderStyleid = storefront::idText(product->activityType);
    }
    auto id = storefront::idText(product->activitiesProductsIdentifier);
    auto page = std::make_shared<S_CommodityDetailVC>();
    page->setM_commodityId(id);
    page->setIsComeFromActivity(fromActivity);
    page->setM_fromid(id);
    page->setM_productfrom(fromActivity ? "bkactive" : "ztactive");
    // The navigation bar is hidden before the push, because the detail page opens without it.
    if (auto nav = host->navigationController())
        nav->setNavigationBarHidden(true, true);
    push(page);
}
