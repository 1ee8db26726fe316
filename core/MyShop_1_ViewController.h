#pragma once

// The main container a logged-in shop owner lives in. For now an empty page: the launch makes it, inside a
// navigation controller whose bar is hidden, the window's first screen after the silent login. It takes no
// input.

#include "platform/ui/view_controller.h"

class MyShop_1_ViewController : public platform::ViewController {
};
