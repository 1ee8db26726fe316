/*
 * Base for the storefront's list views: it holds the table and pull controls given by attach(),
 * makes itself their data source and delegates, and keeps one server request at a time in
 * m_requests. Wiring happens once, on the first move into a superview or the first sendRequest(),
 * whichever comes first. Destruction frees every control and clears the request slot.
 */
#include "storefront/StorefrontListView.h"

#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/ui/screen.h"

using namespace platform;

StorefrontListView::StorefrontListView(const Rect& frame)
    : View(frame)
{
}

StorefrontListView::~StorefrontListView()
{
    // Each control is freed before the request is cleared.
    for (auto& control : m_controls)
        control->free();
    m_requests.clearRequest();
}

std::shared_ptr<TableView> StorefrontListView::addGroupedTable()
{
    setBackgroundColor(theme::pageBackground);
    auto table = std::make_shared<TableView>(Rect { 0, 0, Screen::main().bounds().width, frame().height },
        TableViewStyle::Grouped);
    table->setBackgroundColor(Color::clear());
    table->setSeparatorColor(Color::clear());
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    addSubview(table);
    return table;
}

void StorefrontListView::attach(std::shared_ptr<TableView> table, std::vector<std::shared_ptr<RefreshBaseView>> controls)
{
    m_table = table;
    m_controls = std::move(controls);
    for (auto& control : m_controls)
        control->setScrollView(table);
}

void StorefrontListView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    wire();
}

void StorefrontListView::wire()
{
    // The flag makes repeat calls from didMoveToSuperview and sendRequest do nothing after the
    // first.
    if (m_wired)
        return;
    m_wired = true;
    // shared_from_this needs the view to be owned by a shared_ptr already, which is why this runs
    // after construction rather than in it.
    auto self = std::static_pointer_cast<StorefrontListView>(shared_from_this());
    if (auto table = m_table.lock()) {
        table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
        table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    }
    for (auto& control : m_controls)
        control->setDelegate(std::weak_ptr<RefreshBaseViewDelegate>(self));
}

void StorefrontListView::sendRequest(const char* path, const Value& parameters, std::int64_t tag)
{
    // Makes sure replies and control callbacks reach this view even if it sends before it is
    // placed in a superview.
    wire();
    auto self = std::static_pointer_cast<StorefrontListView>(shared_from_this());
    m_requests.keep(NetWebServiceRequest::requestActionURL(path, parameters), tag,
        std::weak_ptr<NetWebServiceRequestDelegate>(self));
}
