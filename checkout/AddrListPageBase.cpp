/*
 * Builds the shared address table and runs the GainBook fetch and reply routing for the address
 * pages. buildTable puts a grey content view under the top area and a clear table inside it, with
 * the page as the table's data source and delegate. Every viewWillAppear sends GainBook again.
 * Replies are opened by acceptedReply: a GainBook reply whose Data is a list goes to
 * addressesLoaded, and any other accepted reply goes to replySucceeded with its tag.
 */
#include "checkout/AddrListPageBase.h"

#include "checkout/CheckoutViews.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"

using namespace platform;

void AddrListPageBase::buildTable(double bottomSpace)
{
    // The content view starts at kTopAreaHeight and takes the rest of the screen height.
    Rect screen = Screen::main().bounds();
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, screen.width, screen.height - kTopAreaHeight });
    content->setBackgroundColor(theme::pageBackground);
    view()->addSubview(content);

    // The table sits at 0,0 inside the content view, so its height leaves out both the top area
    // and bottomSpace, which keeps room for a bar under it.
    m_tableView = std::make_shared<TableView>(
        Rect { 0, 0, screen.width, screen.height - kTopAreaHeight - bottomSpace }, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAutomaticallyAdjustsInsets(false);
    // shared_from_this needs the page to be owned by a shared_ptr by the time buildTable runs; the
    // casts pick out the data source and delegate bases.
    m_tableView->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    content->addSubview(m_tableView);
}

void AddrListPageBase::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Fetched on every appearance, so changes made on pages pushed from here show up on the way
    // back.
    sendAddressRequest(kGainBookAction, kGainBookTag);
}

void AddrListPageBase::sendAddressRequest(const char* action, std::int64_t tag, Value params)
{
    // The session token fields go in first and params are set over them, so a param with the same
    // key replaces the token field.
    Value fields = withSessionToken();
    for (const auto& [key, value] : params.asObject())
        fields.set(key, value);
    startRequest(NetWebServiceRequest::requestActionURL(action, fields), tag);
}

void AddrListPageBase::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto accepted = acceptedReply(request, text, kNetworkPoorTextAlt);
    if (!accepted)
        return;
    const ServerReply& reply = *accepted;
    // A GainBook reply whose Data is not a list is dropped, and the records already shown stay as
    // they are.
    if (request.tag == kGainBookTag) {
        if (reply.data().isArray())
            addressesLoaded(reply.data());
        return;
    }
    replySucceeded(request.tag, reply.data());
}

void AddrListPageBase::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestFailedWithText(request, kNetworkPoorTextAlt);
}
