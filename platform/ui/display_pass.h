#pragma once

// The display cycle: after every main-loop turn that changed something on the screen, the views that asked
// for layout are laid out and the views marked for display redraw their content, on the key window, the
// keyboard panel and the overlay alike. Whatever then shows the screen (the desktop window, a picture, a
// test) sees an up-to-date tree.
//
// A turn changed something when View::changeCount() moved since the last pass.

#include "platform/ui/view.h"

#include <memory>
#include <vector>

namespace platform {

namespace DisplayPass {

// The screen's layers, back to front: the key window (if any), the keyboard panel while the keyboard is
// up, the overlay window.
std::vector<std::shared_ptr<View>> screenLayers();

// Lays out and redraws what is due on every layer, now.
void run();

// Runs the pass at the end of every main-loop turn that changed something. Installing twice installs once.
void install();

}

}
