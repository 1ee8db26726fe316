/*
 * Keeps one process-wide State, holding whether texts can be sent and every message sent, in a
 * function-local static. Sending records the recipients and the edited text. Both send and cancel
 * then go through finish, which reports to the delegate at most once.
 */
#include "platform/ui/message_compose_view_controller.h"

namespace platform {

MessageComposeViewController::State& MessageComposeViewController::state()
{
    static State state;
    return state;
}

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create()
{
    return std::shared_ptr<MessageComposeViewController>(new MessageComposeViewController());
}

std::string MessageComposeViewController::receiversLine() const
{
    if (recipients.empty())
        return {};
    // Recipients follow the prefix, joined by full-width commas. With no recipients the line is
    // empty.
    std::string line = "收件人：";
    for (std::size_t i = 0; i < recipients.size(); ++i)
        line += (i ? "，" : "") + recipients[i];
    return line;
}

void MessageComposeViewController::sendTapped()
{
    state().sent.push_back({ recipients, text() });
    finish(MessageComposeResult::Sent);
}

void MessageComposeViewController::finish(MessageComposeResult result)
{
    if (m_finished)
        return;
    // Set before the delegate is called, so a finish from inside the delegate returns early.
    m_finished = true;
    // The delegate may dismiss and drop us.
    auto self = shared_from_this();
    if (auto delegate = messageComposeDelegate.lock())
        delegate->didFinishWithResult(*this, result);
}

}
