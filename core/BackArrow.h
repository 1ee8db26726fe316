#pragma once

// The back action of the page on screen, for keys that stand for it (Escape in the desktop window).
//
// Every page has one back action, the one its back arrow runs: a base page's clickBackBtnDown() while its
// title bar shows the back arrow, and the backAction() of a page with a title bar of its own, which says
// so by implementing PageBackAction. A plain page that shows a back arrow picture of its own (an overlay)
// has that arrow tapped.

// A page with a title bar of its own: its back button's action.
class PageBackAction {
public:
    virtual ~PageBackAction() = default;
    virtual void backAction() = 0;
};

// Runs the back action of the page on screen; false when that page offers none.
bool goBackFromTopPage();
