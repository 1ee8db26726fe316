#include "platform/ui/tour.h"

#include "platform/foundation/files.h"
#include "platform/foundation/http_client.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/keyboard_keys.h"
#include "platform/ui/overlay_window.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/ui/view_inspector.h"
#include "platform/ui/web_view.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform {

namespace {

// The app counts as settled once it was idle for this long in one stretch.
constexpr double kQuietSpell = 0.15;
// Bound for one settling.
constexpr double kSettleBound = 30;
// Bound for waiting for a text, unless the step names its own.
constexpr double kWaitTextBound = 30;
// Steps of a drag's finger.
constexpr int kDragSteps = 10;

std::string_view trim(std::string_view text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// A text in double quotes, the whole argument.
std::optional<std::string> quoted(std::string_view argument)
{
    if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"')
        return std::nullopt;
    std::string text;
    for (size_t i = 1; i + 1 < argument.size(); ++i) {
        char c = argument[i];
        if (c == '\\' && i + 2 < argument.size()) {
            text += argument[++i];
            continue;
        }
        if (c == '"')
            return std::nullopt;
        text += c;
    }
    return text;
}

std::optional<double> number(std::string_view text)
{
    std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

// "x,y".
std::optional<Point> point(std::string_view text)
{
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto x = number(trim(text.substr(0, comma)));
    auto y = number(trim(text.substr(comma + 1)));
    if (!x || !y)
        return std::nullopt;
    return Point { *x, *y };
}

std::string describe(const Tour::Step& step)
{
    std::ostringstream out;
    out << "line " << step.line;
    return out.str();
}

// The visible texts on screen, for telling what was there instead.
std::string visibleTexts()
{
    std::string list;
    int shown = 0;
    for (auto& view : ViewInspector::allViews()) {
        auto text = ViewInspector::text(*view);
        if (!text || text->empty() || !ViewInspector::isVisible(*view))
            continue;
        if (shown++ == 12) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "\"" : ", \"") + *text + "\"";
    }
    return list.empty() ? "no texts" : list;
}

// Whether `over` is drawn above `view` in the same window and is not part of it: a later branch of their
// nearest common superview over an earlier one. A view that holds the
// other, or lies inside it, is not above it.
bool drawnAbove(View& over, View& view)
{
    // A control over a text is how the text is tapped (a clear button over a label), not a cover.
    if (dynamic_cast<Control*>(&over))
        return false;
    std::vector<View*> overChain;
    for (View* v = &over; v; v = v->superview().get())
        overChain.push_back(v);
    std::vector<View*> viewChain;
    for (View* v = &view; v; v = v->superview().get())
        viewChain.push_back(v);
    // Alerts and sheets of the overlay are not counted: taps go through their own steps.
    if (overChain.back() != viewChain.back())
        return false;
    // Walk down from the common root until the chains part.
    auto o = overChain.rbegin();
    auto w = viewChain.rbegin();
    while (std::next(o) != overChain.rend() && std::next(w) != viewChain.rend() && *std::next(o) == *std::next(w)) {
        ++o;
        ++w;
    }
    if (std::next(o) == overChain.rend() || std::next(w) == viewChain.rend())
        return false;
    const auto& siblings = (*o)->subviews();
    auto indexOf = [&](View* child) {
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == child)
                return i;
        }
        return size_t { 0 };
    };
    return indexOf(*std::next(o)) > indexOf(*std::next(w));
}

// A visible view showing the text that nothing covers where a tap would go: the touch lands on the view,
// inside it, on a view that holds it (a button around its title) or on one behind it (a label's
// background) or on a control laid over it, not on another view drawn above it in its window (a cover). `blocker` names what
// a tap reaches instead, for the message when it does not come.
bool reachableText(const std::string& text, std::string* blocker = nullptr)
{
    for (auto& view : ViewInspector::viewsWithText(text)) {
        if (!ViewInspector::isVisible(*view))
            continue;
        Point at = ViewInspector::tapPointFor(*view);
        auto window = screenWindowAt(at);
        auto hit = window ? window->hitTest(at) : nullptr;
        if (blocker && blocker->empty())
            *blocker = view->className() + " at " + std::to_string(static_cast<int>(at.x)) + ","
                + std::to_string(static_cast<int>(at.y)) + " is under " + (hit ? hit->className() : "nothing");
        if (hit && !drawnAbove(*hit, *view))
            return true;
    }
    return false;
}

bool fail(const Tour::Step& step, const std::string& what, std::string& error)
{
    error = describe(step) + ": " + what;
    return false;
}

}

std::optional<Tour> Tour::parse(std::string_view script, std::string& error)
{
    Tour tour;
    int lineNumber = 0;
    size_t at = 0;
    while (at <= script.size()) {
        size_t end = script.find('\n', at);
        if (end == std::string_view::npos)
            end = script.size();
        std::string_view line = trim(script.substr(at, end - at));
        at = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        Step step;
        step.line = lineNumber;
        if (line.starts_with("now ")) {
            step.now = true;
            line = trim(line.substr(4));
        }
        size_t space = line.find_first_of(" \t");
        std::string_view verb = line.substr(0, space);
        std::string_view argument = space == std::string_view::npos ? std::string_view {} : trim(line.substr(space));
        bool understood = true;
        if (verb == "tap") {
            if (auto text = quoted(argument)) {
                step.kind = Step::Kind::TapText;
                step.text = *text;
            } else if (auto p = point(argument)) {
                step.kind = Step::Kind::TapPoint;
                step.from = *p;
            } else {
                understood = false;
            }
        } else if (verb == "type" || verb == "expect") {
            auto text = quoted(argument);
            understood = text.has_value();
            step.kind = verb == "type" ? Step::Kind::Type : Step::Kind::Expect;
            step.text = text.value_or("");
        } else if (verb == "drag") {
            size_t split = argument.find_first_of(" \t");
            auto from = split == std::string_view::npos ? std::nullopt : point(argument.substr(0, split));
            auto to = split == std::string_view::npos ? std::nullopt : point(trim(argument.substr(split)));
            understood = from && to;
            step.kind = Step::Kind::Drag;
            step.from = from.value_or(Point {});
            step.to = to.value_or(Point {});
        } else if (verb == "wait") {
            if (argument.starts_with('"')) {
                // A text, then optionally the limit in seconds.
                size_t close = argument.rfind('"');
                auto text = quoted(argument.substr(0, close + 1));
                auto rest = trim(argument.substr(close + 1));
                auto limit = rest.empty() ? std::optional<double>(kWaitTextBound) : number(rest);
                understood = text && limit && *limit > 0;
                step.kind = Step::Kind::WaitText;
                step.text = text.value_or("");
                step.seconds = limit.value_or(0);
            } else if (argument == "idle") {
                step.kind = Step::Kind::WaitIdle;
            } else {
                auto seconds = number(argument);
                understood = seconds && *seconds >= 0;
                step.kind = Step::Kind::WaitSeconds;
                step.seconds = seconds.value_or(0);
            }
        } else if (verb == "shot") {
            understood = !argument.empty() && argument.find_first_of("/\\") == std::string_view::npos
                && argument != "." && argument != "..";
            step.kind = Step::Kind::Shot;
            step.text = std::string(argument);
        } else {
            understood = false;
        }
        if (!understood) {
            error = "line " + std::to_string(lineNumber) + ": not a step: " + std::string(line);
            return std::nullopt;
        }
        tour.m_steps.push_back(std::move(step));
    }
    return tour;
}

bool Tour::settle(double boundSeconds)
{
    auto& loop = RunLoop::main();
    double quietSince = -1;
    return loop.runUntil(
        [&] {
            bool busy = HttpClient::shared().activeCount() > 0 || Animation::runningCount() > 0
                || WebView::busyCount() > 0 || loop.backgroundPending() > 0;
            double now = RunLoop::steadyNow();
            if (busy) {
                quietSince = -1;
                return false;
            }
            if (quietSince < 0)
                quietSince = now;
            return now - quietSince >= kQuietSpell;
        },
        boundSeconds);
}

bool Tour::run(const std::string& shotsDirectory, std::string& error) const
{
    // The pictures are the user's, outside the app's home: the folder gets the user's mode.
    files::makeFolders(shotsDirectory, files::userFolderMode());
    int shots = 0;
    for (const Step& step : m_steps) {
        if (!step.now && !settle(kSettleBound))
            return fail(step, "the app did not settle within " + std::to_string(static_cast<int>(kSettleBound))
                    + " seconds (a request, an animation, background work or a web page kept running)",
                error);
        switch (step.kind) {
        case Step::Kind::TapText: {
            auto view = ViewInspector::visibleViewWithText(step.text);
            if (!view)
                return fail(step, "tap \"" + step.text + "\": no view shows this text; on screen: " + visibleTexts(),
                    error);
            if (!ViewInspector::tap(*view).hitView)
                return fail(step, "tap \"" + step.text + "\": nothing on screen takes a tap there", error);
            break;
        }
        case Step::Kind::TapPoint:
            if (!ViewInspector::tapPoint(step.from).hitView)
                return fail(step, "tap: nothing on screen takes a tap at that point", error);
            break;
        case Step::Kind::Type: {
            TextInput* input = TextInput::firstResponder();
            if (!input)
                return fail(step, "type: no input is editing (tap a field first)", error);
            KeyboardKeys::type(*input, step.text);
            break;
        }
        case Step::Kind::Drag: {
            ViewInspector::allViews();   // brings layout up to date
            auto window = screenWindowAt(step.from);
            LiveTouch finger;
            if (!window || !finger.begin(*window, step.from))
                return fail(step, "drag: nothing on screen takes a touch at the first point", error);
            for (int i = 1; i <= kDragSteps; ++i) {
                double t = static_cast<double>(i) / kDragSteps;
                finger.move({ step.from.x + (step.to.x - step.from.x) * t, step.from.y + (step.to.y - step.from.y) * t });
                RunLoop::main().runOnce(0);
            }
            finger.end(step.to);
            finger.finish();
            break;
        }
        case Step::Kind::WaitIdle:
            break;
        case Step::Kind::WaitSeconds:
            RunLoop::main().runUntil([] { return false; }, step.seconds);
            break;
        case Step::Kind::WaitText:
            if (!RunLoop::main().runUntil([&] { return reachableText(step.text); }, step.seconds)) {
                std::ostringstream limit;
                limit << step.seconds;
                std::string blocker;
                reachableText(step.text, &blocker);
                return fail(step, "wait \"" + step.text + "\": no view showed this text where a tap reaches it within "
                        + limit.str() + " seconds" + (blocker.empty() ? "" : " (" + blocker + ")") + "; on screen: "
                        + visibleTexts(),
                    error);
            }
            break;
        case Step::Kind::Shot: {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%02d-", ++shots);
            auto path = (std::filesystem::path(shotsDirectory) / (prefix + step.text + ".png")).string();
            if (!ViewInspector::writePng(path))
                return fail(step, "shot: cannot write " + path, error);
            break;
        }
        case Step::Kind::Expect: {
            auto view = ViewInspector::visibleViewWithText(step.text);
            if (!view || !ViewInspector::isVisible(*view))
                return fail(step, "expect \"" + step.text + "\": no visible view shows this text; on screen: "
                        + visibleTexts(),
                    error);
            break;
        }
        }
    }
    return true;
}

}
