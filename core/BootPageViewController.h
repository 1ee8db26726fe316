#pragma once

// The first-run guide. For now an empty page: the launch makes it, inside a navigation controller whose
// bar is hidden, the window's first screen on the very first start.

#include "platform/ui/view_controller.h"

class BootPageViewController : public platform::ViewController {
};
