#pragma once

// The back action of the page on screen, for keys that stand for it (Escape in the desktop window).
//
// Every page has one back action, the one its back arrow runs: a base page's clickBackBtnDown() while its
// title bar shows the back arrow (or, while a part of the page with a back arrow of its own lies over the
// title bar, such as a search bar, that arrow), and the backAction() of a page with a title bar of its own,
// which says so by implementing PageBackAction. A plain page that shows a back arrow picture has it tapped.

// A page with a title bar of its own: its back button's action.
class PageBackAction {
public:
    virtual ~PageBackAction() = default;
    virtual void backAction() = 0;
};

// Runs the back action of the page on screen; false when that page offers none.
bool goBackFromTopPage();
