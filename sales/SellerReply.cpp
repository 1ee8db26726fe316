/*
 * Returns whether the caller should go on with the reply; on false the reply has already been
 * handled here by a notification or an alert.
 */
#include "sales/SellerReply.h"

#include "core/UIHelpers.h"
#include "platform/foundation/notification_center.h"

bool acceptSellerReply(const ServerReply& reply)
{
    if (reply.sessionExpired()) {
        platform::NotificationCenter::defaultCenter().post("GETSESSION");
        return false;
    }
    if (!reply.succeeded()) {
        presentMessageAlert(reply.messageOr(kNetworkPoorText));
        return false;
    }
    return true;
}
