#pragma once

#include <string>
#include <typeinfo>

namespace platform {

// The readable name of a class for test dumps: demangled, without the "platform::" namespace.
std::string typeName(const std::type_info& type);

}
