#pragma once

namespace platform {

// The status bar's network-activity indicator: a single on/off state, without counting transfers.
class NetworkActivityIndicator {
public:
    static void setVisible(bool visible) { state() = visible; }
    static bool isVisible() { return state(); }

private:
    static bool& state()
    {
        static bool visible = false;
        return visible;
    }
};

}
