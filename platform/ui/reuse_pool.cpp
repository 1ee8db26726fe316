/*
 * Builds the std::logic_error message from the identifier, the pooled view's class name and the
 * wanted type's name, and throws it.
 */
#include "platform/ui/reuse_pool.h"

#include "platform/foundation/type_name.h"

#include <stdexcept>

namespace platform {

void throwWrongReusableClass(const std::string& identifier, const View& view, const std::type_info& wanted)
{
    throw std::logic_error("the reusable view under \"" + identifier + "\" is a " + view.className() + ", not a "
        + typeName(wanted));
}

}
