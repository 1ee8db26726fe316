/*
 * Builds and runs the search overlay: a title bar with back arrow, keyword field and search button
 * over a table whose rows each hold two result cards. The search button, the return key and a
 * pull-down all reset the page to 1 and copy the field's text into m_pendingKeyword;
 * goSearchAction then sends the catalogue or shop request. An accepted reply makes that keyword
 * the one a pull-up continues, replaces or extends comArr and moves the page on.
 */
#include "storefront/SearchView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "storefront/StorefrontSupport.h"

#include "platform/foundation/readings.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

constexpr const char* kAllProductsPath = "ProductServer/Product/SearchWithAllProducts";
constexpr const char* kOwnShopPath = "ProductServer/Product/GetStoreProductList";
constexpr const char* kAllShownText = "已经显示所有商品";
constexpr const char* kNoResultText = "没有相关数据";
constexpr const char* kPlaceholder = "请输入商品关键字";

// 320-point design.
constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
const Rect kBackArrow { 15, 11, 22, 22 };
constexpr double kBoxX = 50;
constexpr double kBoxY = 6;
constexpr double kBoxWidth = 220;   // scaled
constexpr double kBoxHeight = 32;
constexpr double kRowHeight = 210;  // scaled
const Rect kLeftCard { 10, 5, 146, 195 };
constexpr double kCardGap = 10;
constexpr double kNoResultTop = 250;

std::shared_ptr<Label> cardLabel(const Rect& frame, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(12));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

// ---- row ----

SearchCell::SearchCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(theme::pageBackground);
    contentView()->setBackgroundColor(theme::pageBackground);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    auto pink = theme::accent;
    auto white = colorFromHexString("#ffffff");
    // Builds one card; the right card differs only in x, in its currency-sign frame and in which
    // tag its tap reports.
    auto build = [&](Card& card, double x, bool isLeft) {
        card.view = std::make_shared<View>(Rect { x, kLeftCard.y, kLeftCard.width, kLeftCard.height });
        card.view->setBackgroundColor(Color::white());
        card.view->setCornerRadius(5);
        card.view->setClipsToBounds(true);
        card.image = std::make_shared<ImageView>(Rect { 0, 0, 146, 146 });
        card.image->setCornerRadius(5);
        card.image->setClipsToBounds(true);
        card.view->addSubview(card.image);
        card.desc = cardLabel({ 5, 152, 146, 15 }, theme::bodyText);
        card.view->addSubview(card.desc);
        // The price line sits 6 below the name, at 152 + 15 + 6 = 173. On the left card the labels
        // chain along it: sign 0 to 15, price 17 to 67, rebate mark 72 to 87, rebate amount from
        // 89.
        double lineTop = 152 + 15 + 6;
        auto sign = cardLabel({ isLeft ? 0.0 : 5.0, lineTop, 15, isLeft ? 15.0 : 13.0 }, pink);
        sign->setText("￥");
        card.view->addSubview(sign);
        card.price = cardLabel({ sign->frame().maxX() + 2, lineTop, 50, 15 }, pink);
        card.view->addSubview(card.price);
        auto back = cardLabel({ card.price->frame().maxX() + 5, lineTop, 15, 15 }, white);
        back->setText("返");
        card.view->addSubview(back);
        card.earn = cardLabel({ back->frame().maxX() + 2, lineTop, 30, 15 }, white);
        card.view->addSubview(card.earn);
        auto tap = std::make_shared<TapGestureRecognizer>();
        // The tag is read at tap time, so the indices cellForRowAtIndexPath sets later are the
        // ones reported; nothing happens if the delegate is gone.
        tap->onAction = [this, isLeft](GestureRecognizer&) {
            if (auto target = delegate.lock())
                target->gotoProductDetail(isLeft ? tag_left : tag_right);
        };
        card.view->addGestureRecognizer(tap);
        contentView()->addSubview(card.view);
    };
    build(left, kLeftCard.x, true);
    build(right, kLeftCard.maxX() + kCardGap, false);
    twoImageView = right.view;
    scaleSubviewsForScreen(*contentView());
    scaleSubviewsForScreen(*left.view);
    scaleSubviewsForScreen(*right.view);
}

void SearchCell::fill(const Card& card, const Value& result)
{
    // A missing image or name gives an empty string, with phone.png as the placeholder image; the
    // price shows two decimals and the rebate a whole number.
    ImageCache::shared().setImage(card.image, stringOrEmpty(result["productImage_300_300"]), Image::named("phone.png"));
    card.desc->setText(stringOrEmpty(result["productName"]));
    card.price->setText(platform::format("%0.2f", doubleValue(result["productPrice"])));
    card.earn->setText(platform::format("%d", integerValue(result["rebates"])));
}

// ---- overlay ----

SearchView::SearchView(const Rect& frame)
    : StorefrontListView(frame)
{
    setBackgroundColor(theme::pageBackground);
    double top = kBarTop + kBarHeight;
    myTable = std::make_shared<TableView>(Rect { 0, top, frame.width, frame.height - top });
    myTable->setBackgroundColor(Color::clear());
    myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    myTable->setShowsVerticalScrollIndicator(true);
    addSubview(myTable);
    createTitle();
    _header = RefreshHeaderView::header();
    _footer = RefreshFooterView::footer();
    attach(myTable, { _header, _footer });
}

void SearchView::createTitle()
{
    double width = frame().width;
    auto strip = std::make_shared<View>(Rect { 0, 0, width, kBarTop });
    strip->setBackgroundColor(theme::surface);
    strip->setTag(299);
    addSubview(strip);
    auto bar = std::make_shared<View>(Rect { 0, kBarTop, width, kBarHeight });
    bar->setBackgroundColor(theme::surface);
    bar->setTag(300);
    addSubview(bar);

    auto arrow = std::make_shared<ImageView>(kBackArrow);
    arrow->setImage(Image::named("ws_back.png"));
    bar->addSubview(arrow);
    auto back = std::make_shared<Button>(Rect { 0, 0, 60, kBarHeight });
    back->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnBack(); });
    bar->addSubview(back);

    // Only the search box width is scaled. Inside it, the text field stops 32 short of the right
    // edge, where the 22-point magnifier sits.
    auto box = std::make_shared<View>(Rect { kBoxX, kBoxY, kBoxWidth * screenFactor(), kBoxHeight });
    box->setBackgroundColor(Color::rgb255(242, 242, 242));
    search = std::make_shared<TextField>(Rect { 10, 0, box->frame().width - 42, kBoxHeight });
    search->setBackgroundColor(Color::clear());
    search->setTextColor(Color::black());
    search->setFont(Font::systemFont(12));
    search->setPlaceholder(kPlaceholder);
    search->setText("");
    search->setReturnKeyType(ReturnKeyType::Search);
    search->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    box->addSubview(search);
    auto magnifier = std::make_shared<ImageView>(Rect { box->frame().width - 32, 4, 22, 22 });
    magnifier->setImage(Image::named("放大镜.png"));
    box->addSubview(magnifier);
    bar->addSubview(box);

    // The title and the invisible search button both fill the space right of the box: at factor 1
    // the box ends at 270, so on a 320-wide overlay they are 50 wide.
    double right = box->frame().maxX();
    auto title = std::make_shared<Label>(Rect { right, 11, width - right, 21 });
    title->setText("搜索");
    title->setFont(Font::systemFont(15));
    title->setTextColor(Color::black());
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    auto go = std::make_shared<Button>(Rect { right, 1, width - right, kBarHeight });
    go->addTarget(ControlEvent::TouchUpInside, [this](Control&) { btnSearchResultAction(); });
    bar->addSubview(go);
}

void SearchView::wire()
{
    StorefrontListView::wire();
    // This is set here rather than in the constructor because shared_from_this() needs the overlay
    // already owned by a shared_ptr; the field holds it only weakly.
    search->setDelegate(std::weak_ptr<TextFieldDelegate>(std::static_pointer_cast<SearchView>(shared_from_this())));
}

void SearchView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (!window())
        return;
    wire();
    // Leaving a window returns above. Every arrival rewires, but the keyboard is raised only on
    // the first.
    if (!m_tookKeyboard) {
        m_tookKeyboard = true;
        search->becomeFirstResponder();
    }
}

// ---- actions ----

void SearchView::beforeRemoveSelf()
{
    endEditing(true);
}

void SearchView::btnBack()
{
    beforeRemoveSelf();
    m_requests.clearRequest();
    // The overlay may go away here: keep it alive to the end of this call.
    auto keep = shared_from_this();
    removeFromSuperview();
}

void SearchView::startNewSearch()
{
    beforeRemoveSelf();
    // A new search starts at page 1 with paging re-armed and takes the field's text now; the
    // keyword on screen changes only when the reply is accepted.
    _pageIndex = 1;
    m_dataFinished_store = false;
    m_pendingKeyword = search->text();
    goSearchAction();
}

void SearchView::btnSearchResultAction()
{
    startNewSearch();
}

bool SearchView::textFieldShouldReturn(TextField&)
{
    startNewSearch();
    return true;
}

void SearchView::goSearchAction()
{
    // Any non-zero type searches the whole catalogue; only 0 searches the shop, sorted by
    // segIndex.
    if (m_searchType != 0)
        searchWithAllProductsRequest(_pageIndex, m_pendingKeyword);
    else
        sendSearchRequest(segIndex, _pageIndex, m_pendingKeyword);
}

void SearchView::searchWithAllProductsRequest(int page, const std::string& keyword)
{
    // Only this request shows the HUD; it is hidden when a reply with this tag arrives or when any
    // request fails.
    storefront::postHudShow();
    sendRequest(kAllProductsPath, Value::object({ { "keyword", keyword }, { "pageIndex", std::to_string(page) } }),
        kAllProductsTag);
}

void SearchView::sendSearchRequest(int sort, int page, const std::string& keyword)
{
    // The shop search adds the session token and uses its own key spellings, keywords and
    // pageindex, with categoryId fixed at 0.
    auto parameters = withSessionToken(Value::object({
        { "categoryId", "0" },
        { "keywords", keyword },
        { "pageindex", std::to_string(page) },
        { "sort", std::to_string(sort) },
    }));
    sendRequest(kOwnShopPath, parameters, kOwnShopTag);
}

void SearchView::refreshViewBeginRefreshing(RefreshBaseView& control)
{
    // Kept so that endRefreshing() stops whichever control started the request, header or footer.
    refreshBaseView = std::static_pointer_cast<RefreshBaseView>(control.shared_from_this());
    // A pull-down is a fresh search from the field's current text, like startNewSearch() but
    // leaving the keyboard as it is.
    if (&control == _header.get()) {
        m_dataFinished_store = false;
        _pageIndex = 1;
        m_pendingKeyword = search->text();
        goSearchAction();
        return;
    }
    if (!m_keyword) {
        // No search has succeeded yet: nothing to continue.
        control.endRefreshing();
        return;
    }
    // Set by a short page; another pull-up then only shows the all-shown alert.
    if (m_dataFinished_store) {
        presentMessageAlert(kAllShownText);
        control.endRefreshing();
        return;
    }
    // More of what is on screen.
    m_pendingKeyword = *m_keyword;
    goSearchAction();
}

void SearchView::endRefreshing()
{
    if (refreshBaseView)
        refreshBaseView->endRefreshing();
}

void SearchView::netRequestFinished(NetWebServiceRequest& request, const std::string& replyText, const std::string&)
{
    auto tag = request.tag;
    m_requests.finished(request);
    auto reply = ServerReply::fromText(replyText);
    // An expired session ends the refresh and returns before the HUD is hidden and before the list
    // or the empty label is touched.
    if (reply.sessionExpired()) {
        storefront::postSessionExpired();
        endRefreshing();
        return;
    }
    if (tag == kAllProductsTag)
        storefront::postHudHidden();
    endRefreshing();
    if (storefront::acceptReply(reply)) {
        // Only an accepted reply makes its keyword the one a pull-up continues; a rejected one
        // leaves the list as it was but still redraws the empty label.
        m_keyword = m_pendingKeyword;
        const Value& data = reply.data();
        if (_pageIndex == 1)
            comArr.clear();
        auto n = data.isArray() ? data.asArray().size() : 0;
        if (n == 0) {
            // An empty later page shows the all-shown alert; an empty first page leaves the list
            // just cleared, so the empty label appears instead.
            if (!comArr.empty())
                presentMessageAlert(kAllShownText);
        } else {
            // A full page moves on and a short one ends paging. With 45 results, pages 1 and 2
            // bring 20 each and move to page 3, and page 3 brings 5 and sets the flag.
            if (n == kPageSize)
                ++_pageIndex;
            else if (n < kPageSize)
                m_dataFinished_store = true;
            const auto& list = data.asArray();
            comArr.insert(comArr.end(), list.begin(), list.end());
        }
        myTable->reloadData();
    }
    showNoResultLabel();
}

void SearchView::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    // The page index is left as it was, so the next pull-up asks for the same page again.
    m_requests.finished(request);
    storefront::showNetworkFailure();
    storefront::postHudHidden();
    endRefreshing();
}

void SearchView::showNoResultLabel()
{
    // At most one label exists: the old one is removed first, and a new one is added only while
    // comArr is empty.
    if (auto old = viewWithTag(kNoResultTag))
        old->removeFromSuperview();
    if (!comArr.empty())
        return;
    auto label = std::make_shared<Label>(Rect { 0, kNoResultTop, frame().width, 17 });
    label->setText(kNoResultText);
    label->setTextColor(Color::gray());
    label->setFont(Font::systemFont(16));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setTag(kNoResultTag);
    addSubview(label);
}

// ---- results ----

int SearchView::numberOfRowsInSection(TableView&, int)
{
    // Two results per row, rounded up: 5 results make 3 rows, the last holding one.
    return static_cast<int>((comArr.size() + 1) / 2);
}

double SearchView::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> SearchView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A new row every time: rows are never taken from the reuse pool.
    auto cell = std::make_shared<SearchCell>("TwoCell");
    cell->delegate = std::static_pointer_cast<SearchView>(shared_from_this());
    // Row r shows results 2r and 2r + 1; with 5 results, row 2 shows index 4 and hides its right
    // card.
    auto leftIndex = static_cast<std::size_t>(indexPath.row) * 2;
    cell->tag_left = static_cast<std::int64_t>(leftIndex);
    cell->tag_right = static_cast<std::int64_t>(leftIndex + 1);
    if (leftIndex < comArr.size())
        SearchCell::fill(cell->left, comArr[leftIndex]);
    bool hasRight = leftIndex + 1 < comArr.size();
    cell->twoImageView->setHidden(!hasRight);
    if (hasRight)
        SearchCell::fill(cell->right, comArr[leftIndex + 1]);
    return cell;
}

void SearchView::scrollViewDidScroll(ScrollView&)
{
    endEditing(true);
}

void SearchView::gotoProductDetail(std::int64_t index)
{
    // An index outside comArr is ignored, and the keyboard is dismissed either way.
    if (index >= 0 && static_cast<std::size_t>(index) < comArr.size())
        pickResult(comArr[static_cast<std::size_t>(index)]);
    endEditing(true);
}

void SearchView::pickResult(const Value& result)
{
    // Nothing happens if the delegate is gone, and the overlay is not removed.
    if (auto delegate = m_delegate.lock())
        delegate->FromSearchPageToDetail(result);
}
