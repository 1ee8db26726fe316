#pragma once

// The back arrow in the title bar of the page on screen, for keys that stand for it (Escape in the
// desktop window). The arrow is tapped through hit testing, so the button over it runs the page's own
// back action, whatever the page made of it.

// Taps the back arrow of the page on screen; false when that page shows none.
bool tapBackArrowOfTopPage();
