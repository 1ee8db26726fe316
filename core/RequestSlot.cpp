/*
 * Opens every reply handler: the slot forgets the ended request, the notifications the page asked
 * for are posted, and the parsed reply goes back to the handler.
 */
#include "core/RequestSlot.h"

#include "platform/foundation/notification_center.h"

ServerReply RequestSlot::endedReply(const NetWebServiceRequest& request, std::string_view text, ReplyOpening how)
{
    finished(request);
    auto& center = platform::NotificationCenter::defaultCenter();
    if (how.hideHud)
        center.post("HUD_HIDDEN_NOTIFICATION");
    auto reply = ServerReply::fromText(text);
    if (reply.sessionExpired()) {
        center.post("GETSESSION");
        if (how.hideHudOnExpiry)
            center.post("HUD_HIDDEN_NOTIFICATION");
    }
    return reply;
}
