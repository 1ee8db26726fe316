#include "platform/foundation/readings.h"

// The check runs over every text reply before it reaches its page; simdjson's validator looks at 32 or 64
// bytes at a time with the widest vector instructions the processor has.
#include <simdjson.h>

namespace platform {

bool isValidUtf8(std::string_view bytes)
{
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

}
