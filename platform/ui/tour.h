#pragma once

// A scripted walk through the running app, for looking at it without a person: one step a line,
//
//   tap "登录"            taps the (first visible) view showing the text
//   tap 12,300           taps a point of the screen, in points
//   type "13800000000"   types into the input that edits
//   drag 10,400 10,100   one finger from the first point to the second, moving as it goes
//   wait idle            waits until the app settles
//   wait 2.5             lets the app run for that many seconds
//   wait "跳过>>"         lets the app run until a visible view shows the text where a tap reaches it (not
//                        under a cover), for at most 30 seconds (`wait "跳过>>" 10`: at most 10); fails when
//                        it does not come. Steps that follow something the app does on a timer wait so,
//                        never for a guessed time.
//   shot guide           writes the screen to <shots>/NN-guide.png (NN counts the shots from 01)
//   expect "我的店"       fails unless a visible view shows the text
//   now shot cover       any step after "now" goes at once, without waiting for the app to settle (for
//                        pictures of what shows only while a request runs, such as the launch cover)
//
// Blank lines and lines starting with "#" are skipped. Texts are in double quotes (\" and \\ inside).
// Before every step the app settles: no request in flight, no animation and no web page loading or about
// to be drawn, for a short quiet spell. A
// step that finds nothing to act on ends the tour with a message naming its line.

#include "platform/ui/geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Tour {
public:
    struct Step {
        enum class Kind {
            TapText,
            TapPoint,
            Type,
            Drag,
            WaitIdle,
            WaitSeconds,
            WaitText,
            Shot,
            Expect,
        };
        Kind kind { Kind::WaitIdle };
        std::string text;
        Point from;
        Point to;
        double seconds { 0 };   // wait: the time, or the limit for a text
        int line { 0 };
        // Goes at once, without settling first.
        bool now { false };
    };

    // The steps of a tour's text; none, with the reason (and line) in `error`, when a line is not a step.
    static std::optional<Tour> parse(std::string_view script, std::string& error);
    const std::vector<Step>& steps() const { return m_steps; }

    // Runs the steps on the main loop (on the real clock); pictures go into `shotsDirectory`, which is
    // made when missing; the folders it makes and the pictures get the user's modes (files::userUmask).
    // False, with what went wrong in `error`, when a step failed.
    bool run(const std::string& shotsDirectory, std::string& error) const;

    // Waits (turning the main loop) until no request is in flight, no animation runs and no web page loads
    // or waits to be drawn, for a short quiet spell; false when that did not happen within `boundSeconds`.
    static bool settle(double boundSeconds);

private:
    std::vector<Step> m_steps;
};

}
