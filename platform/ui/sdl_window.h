#pragma once

// The screen on a desktop: an SDL window the size of the imitated phone, showing the key window, the
// keyboard panel and the overlay, drawn by the renderer straight into the window's texture at the
// display's scale. It is redrawn only after a turn of the main loop changed something on the screen.
//
// Input, as a person at a desktop expects of a phone app:
//  - the left mouse button is one finger: press, motion and release go through hit testing as they
//    happen (a drag scrolls while the button is held); the wheel scrolls the scroll view under the pointer;
//  - typed text (SDL text input, so input methods work) goes to the input that edits, with Backspace,
//    Delete, Left, Right, Return and Tab; the keyboard panel covers the bottom of the screen meanwhile and
//    takes the clicks there;
//  - in a web page of the engine a click is a click in the page, a drag or the wheel scrolls it, and after a
//    click there typed text goes to the page's focused field (while no input of the app edits);
//  - Escape calls onEscape (the app runs the top page's back action); F12 writes the screen to a PNG in
//    the user's pictures folder (platform/foundation/files.h), with the user's modes for the picture and a
//    folder it makes, and logs its path;
//  - closing the window quits the main loop.

#include "platform/ui/geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens a window of the main screen's size in points. False, with the reason in `error`, when there is
    // no display to open it on.
    bool open(const std::string& title, std::string& error);
    // Turns the main loop (with the display pass) until the window is closed.
    void run();

    // The pixels per point the window is drawn at.
    double scale() const;
    // Draws the screen now if anything changed since the last drawing; true when it drew.
    bool redrawIfChanged();
    // Writes what the window shows, at its scale, as a PNG; false when that failed.
    bool writeScreenshot(const std::string& path) const;

    std::function<void()> onEscape;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
