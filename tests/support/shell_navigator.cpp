// Installed before any test runs: features open the pages of later folders through the shell's navigator,
// as they do in the app.

#include "frame/ShellNavigator.h"

namespace {

[[maybe_unused]] const bool kShellNavigatorInstalled = [] {
    ShellNavigator::install();
    return true;
}();

}
