#pragma once

// The login page. For now an empty page: the launch, a refused login, the failure alert and the logout
// make it, inside a navigation controller whose bar is hidden, the window's first screen. It takes no
// input.

#include "platform/ui/view_controller.h"

class RootViewController : public platform::ViewController {
};
