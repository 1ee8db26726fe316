/*
 * Hands out the one general pasteboard, built on first use.
 */
#include "platform/ui/pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

}
