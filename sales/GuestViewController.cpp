/*
 * Lists the shop's customers a page at a time and opens a customer's detail when a row is tapped.
 * viewDidLoad builds an empty-state view and a hidden table inside a pager that cannot be
 * scrolled, attaches a pull header and footer to the table, and asks for page 1. A pull stores its
 * control weakly in m_refreshBaseView and schedules sendClientListRequest. The reply appends rows
 * to clientArr, or replaces it when the reply is for page 1, and sets _pageIndex to the next page,
 * or to 0 after a short page. Every reply or failure ends the stored pull. showListOrEmpty then
 * shows either the table or the empty view, whichever fits the list.
 */
#include "sales/GuestViewController.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "sales/ClientViewController.h"

using namespace platform;

namespace {

constexpr double kRowHeight = 76;

Color rgb(int r, int g, int b)
{
    return { r / 255.0, g / 255.0, b / 255.0, 1 };
}

std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, const Color& colour)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

}

// The row is laid out on a 320-point design and scaled as a whole. The separator and the final
// frame are set after scaling, so the line keeps its 0.5-point thickness across the full screen
// width.
ClientCell::ClientCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::white());
    auto content = std::make_shared<View>(Rect { 0, 0, 320, kRowHeight });
    content->setBackgroundColor(Color::clear());
    ClientName = makeLabel({ 32, 10, 71, 21 }, "", 17, Color::black());
    // Names longer than four characters shrink (down to 10 points) before they are cut.
    ClientName->setAdjustsFontSizeToFitWidth(true);
    ClientPhone = makeLabel({ 113, 10, 122, 21 }, "", 17, Color::black());
    clientAddress = makeLabel({ 32, 35, 247, 41 }, "", 12, Color::lightGray());
    clientAddress->setNumberOfLines(2);
    auto arrow = std::make_shared<ImageView>(Rect { 297, 34, 9, 15 });
    arrow->setImage(Image::named("设置_07.png"));
    for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> { ClientName, ClientPhone, clientAddress, arrow })
        content->addSubview(view);
    scaleSubviewsForScreen(*content);
    double W = Screen::main().bounds().width;
    // The y value of kRowHeight * screenFactor() - 0.5 puts the line on the bottom edge of the
    // scaled row, which is the same height that heightForRowAtIndexPath returns.
    auto line = std::make_shared<View>(Rect { 0, kRowHeight * screenFactor() - 0.5, W, 0.5 });
    line->setBackgroundColor(theme::separator);
    content->addSubview(line);
    content->setFrame({ 0, 0, W, kRowHeight * screenFactor() });
    contentView()->addSubview(content);
}

GuestViewController::~GuestViewController()
{
    // The header and footer are created only in viewDidLoad, so each is freed only if that method
    // ran.
    if (m_header)
        m_header->free();
    if (m_footer)
        m_footer->free();
}

void GuestViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    setTitleName("客户管理");
    Rect screen = Screen::main().bounds();
    double W = screen.width;
    double H = screen.height - kTopAreaHeight;
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, W, H });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);
    auto pager = std::make_shared<ScrollView>(Rect { 0, 0, W, H });
    pager->setPagingEnabled(true);
    // Both pages sit at x 0 with the same frame and the pager cannot be scrolled. Which page shows
    // is decided only by showListOrEmpty hiding one of them.
    pager->setScrollEnabled(false);
    content->addSubview(pager);

    m_oneView = std::make_shared<View>(Rect { 0, 0, W, H });
    m_oneView->setBackgroundColor(rgb(228, 228, 228));
    auto picture = std::make_shared<ImageView>(Rect { 95, 120, 130, 130 });
    picture->setImage(Image::named("客户_03.png"));
    m_oneView->addSubview(picture);
    auto none = makeLabel({ 0, 265, 320, 40 }, "您还没有客户", 35, rgb(202, 200, 205));
    none->setTextAlignment(TextAlignment::Center);
    m_oneView->addSubview(none);
    auto hint = makeLabel({ 0, 315, 320, 20 }, "当您有订单后，客户资料会自动添加进来.", 16, rgb(114, 112, 116));
    hint->setTextAlignment(TextAlignment::Center);
    m_oneView->addSubview(hint);
    scaleSubviewsForScreen(*m_oneView);
    pager->addSubview(m_oneView);

    m_myTable = std::make_shared<TableView>(Rect { 0, 0, W, H }, TableViewStyle::Plain);
    m_myTable->setBackgroundColor(rgb(226, 227, 226));
    m_myTable->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_myTable->setHidden(true);
    // shared_from_this needs the controller to be owned by a shared_ptr before viewDidLoad runs.
    // The casts hand the table and the pull controls the controller as each of its roles.
    m_myTable->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_myTable->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    pager->addSubview(m_myTable);
    auto refreshDelegate = std::dynamic_pointer_cast<RefreshBaseViewDelegate>(shared_from_this());
    m_header = RefreshHeaderView::header();
    m_header->setScrollView(m_myTable);
    m_header->setDelegate(refreshDelegate);
    m_footer = RefreshFooterView::footer();
    m_footer->setScrollView(m_myTable);
    m_footer->setDelegate(refreshDelegate);

    _pageIndex = 1;
    // The first request has no pull attached, so endAnsweredPull finds nothing to end when its
    // reply arrives.
    sendClientListRequest();
}

void GuestViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Before viewDidLoad the table does not exist yet, so the check is skipped.
    if (m_myTable)
        showListOrEmpty();
}

void GuestViewController::showListOrEmpty()
{
    // An empty list, whether from a page-1 reply with no rows or from no reply at all, shows the
    // "您还没有客户" page in place of the table.
    bool empty = clientArr.size() == 0;
    m_myTable->setHidden(empty);
    m_oneView->setHidden(!empty);
}

// ---- requests and pulls ----

void GuestViewController::sendClientListRequest()
{
    // The HUD shown here is hidden in both netRequestFinished and netRequestFailed.
    postHudShow();
    // Both values are sent as strings, so page 2 goes out as "2" with a page size of "20".
    Value fields = withSessionToken(Value::object({
        { "pageindex", std::to_string(_pageIndex) },
        { "pagesize", std::to_string(kPageSize) },
    }));
    startRequest(NetWebServiceRequest::requestActionURL(kListAction, fields), kListTag);
}

void GuestViewController::refreshViewBeginRefreshing(RefreshBaseView& refreshView)
{
    // A pull that replaces another ends the earlier one's control.
    if (auto earlier = m_refreshBaseView.lock(); earlier && earlier.get() != &refreshView)
        earlier->endRefreshing();
    m_refreshBaseView = std::static_pointer_cast<RefreshBaseView>(refreshView.shared_from_this());
    // A header pull restarts at page 1, so its reply replaces the list. A footer pull after a
    // short page (_pageIndex 0) ends at once and sends nothing.
    if (&refreshView == m_header.get()) {
        _pageIndex = 1;
    } else if (_pageIndex == 0) {
        refreshView.endRefreshing();
        return;
    }
    // The request goes out after the pull callback has returned.
    auto weak = weakSelf<GuestViewController>();
    callAfter(0, [weak] {
        if (auto page = weak.lock())
            page->sendClientListRequest();
    });
}

void GuestViewController::endAnsweredPull()
{
    if (auto pull = m_refreshBaseView.lock())
        pull->endRefreshing();
    // The weak reference is cleared so that a later reply with no pull of its own does not end a
    // control twice.
    m_refreshBaseView.reset();
}

// ---- table ----

int GuestViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(clientArr.size());
}

double GuestViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight * screenFactor();
}

std::shared_ptr<TableViewCell> GuestViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Value& client = clientArr[static_cast<std::size_t>(indexPath.row)];
    auto cell = std::make_shared<ClientCell>(TableViewCellStyle::Default, "ClientCell");
    cell->ClientName->setText(stringOrEmpty(client["consignee"]));
    cell->ClientPhone->setText(stringOrEmpty(client["phoneNumber"]));
    cell->clientAddress->setText(stringOrEmpty(client["deliveryAddress"]));
    return cell;
}

void GuestViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // Taps on a row outside clientArr are ignored.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= clientArr.size())
        return;
    clientId = integerValue(clientArr[static_cast<std::size_t>(indexPath.row)]["id"]);
    auto nav = navigationControllerIfOnTop();
    // Without a navigation controller on top, nothing is pushed, but clientId has already been
    // updated.
    if (!nav)
        return;
    auto detail = std::make_shared<ClientViewController>();
    detail->clientId = clientId;
    nav->pushViewController(detail, true);
}

// ---- replies ----

void GuestViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    requestEnded(request);
    postHudHidden();
    ServerReply reply = ServerReply::fromText(text);
    // An expired session leaves the list and the page index as they were and posts "GETSESSION".
    if (reply.sessionExpired()) {
        endAnsweredPull();
        NotificationCenter::defaultCenter().post("GETSESSION");
        return;
    }
    // Refusals are not shown; the pull still ends so that nothing stays spinning.
    if (!reply.succeeded() || !reply.data().isArray()) {
        endAnsweredPull();
        return;
    }
    const auto& rows = reply.data().asArray();
    // A page-1 reply replaces the list, so a header pull never shows stale rows below the fresh
    // ones.
    if (_pageIndex == 1)
        clientArr = Value::array();
    // With _pageIndex 1, a reply of 20 rows moves it to 2, and a reply of 7 rows sets it to 0,
    // which blocks further footer pulls. An empty reply leaves it unchanged, so the next footer
    // pull asks for the same page again.
    if (!rows.empty()) {
        if (rows.size() == static_cast<std::size_t>(kPageSize))
            ++_pageIndex;
        else if (rows.size() < static_cast<std::size_t>(kPageSize))
            _pageIndex = 0;
        for (const auto& row : rows)
            clientArr.push_back(row);
    }
    endAnsweredPull();
    showListOrEmpty();
    // The table is reloaded even when it has just been hidden.
    m_myTable->reloadData();
}

void GuestViewController::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    endAnsweredPull();
    postHudHidden();
    // A transport failure keeps the current list and shows the poor-network message.
    presentMessageAlert(kNetworkPoorText);
}
