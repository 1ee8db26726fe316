/*
 * Demangles a type's name with the C++ ABI demangler, keeps the raw name when that fails, and
 * strips a leading "platform::" (10 characters).
 */
#include "platform/foundation/type_name.h"

#include <cstdlib>
#include <cxxabi.h>

namespace platform {

std::string typeName(const std::type_info& type)
{
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (name.rfind("platform::", 0) == 0)
        name.erase(0, 10);
    return name;
}

}
