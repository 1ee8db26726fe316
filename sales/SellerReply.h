#pragma once

// The reply convention of the seller pages that leave the progress indicator to others on an expired
// session: true for result code 1000; 1009 posts only "GETSESSION" (the app core logs in again and the
// request is not repeated); any other code shows the reply's Message, or the network text when the reply
// is unreadable or has none.

#include "core/ServerReply.h"

bool acceptSellerReply(const ServerReply& reply);
