#pragma once

// Pieces the account pages share: the phone-number check with its alert, the "提示" alerts, the
// countdown before a text-message code may be asked for again, and the form rows and buttons drawn
// on the register pictures.

#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Timer;
}

// Yes for any non-empty text; the empty text shows the alert "提示" / "请输入号码 !" / "OK" and says no.
bool checkTel(const std::string& text);

// An alert titled "提示" with one button.
std::shared_ptr<platform::AlertView> showTipAlert(const std::string& message, const std::string& button,
    std::weak_ptr<platform::AlertViewDelegate> delegate = {}, int tag = 0);

// A reply whose Message the page shows whatever the code: an accepted reply shows a Message it carries;
// a refusal shows its Message, or the network text when it has none.
struct ServerReply;
void presentReplyMessage(const ServerReply& reply);

// The network text for a transport failure, in a "提示" alert with the button "OK".
void showNetworkTipAlert();

// The countdown shown while no new text-message code may be asked for: a box with the seconds left,
// a "重新获取" button that takes its place when the count has run out, and (on some pages) a first
// "获取" button that is hidden from the first count on. The box reads 60 when a count starts, then
// 59 … 1; the sixtieth tick hides it and shows "重新获取", the count being 60 again.
//
// The timer belongs to the page given as owner and ends with the countdown, so no tick reaches a page
// that is gone.
class CodeCountdown {
public:
    static constexpr int kSeconds = 60;

    CodeCountdown() = default;
    ~CodeCountdown() { stop(); }
    CodeCountdown(const CodeCountdown&) = delete;
    CodeCountdown& operator=(const CodeCountdown&) = delete;

    void attach(std::weak_ptr<void> owner, std::shared_ptr<platform::View> box, std::shared_ptr<platform::Label> label,
        std::shared_ptr<platform::Button> resend, std::shared_ptr<platform::Button> getCode = nullptr);

    // Shows the box, hides both buttons and (re)starts the one-second tick; the seconds left stay as
    // they are.
    void start();
    // One tick: a second less; at 0 the count runs out and the seconds are 60 again.
    void timerFireMethod();
    // The count has run out: the tick stops, the box hides and "重新获取" shows.
    void resetBtn();
    // Stops the tick only.
    void stop();

    int num() const { return m_num; }
    bool isRunning() const;
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }

private:
    std::weak_ptr<void> m_owner;
    std::shared_ptr<platform::View> m_box;
    std::shared_ptr<platform::Label> m_label;
    std::shared_ptr<platform::Button> m_resend;
    std::shared_ptr<platform::Button> m_getCode;
    std::shared_ptr<platform::Timer> m_timer;
    int m_num { kSeconds };
};

// What each request in flight carried (a code, an address), so that its reply acts on what was sent
// rather than on what the field holds by then.
class SentValues {
public:
    void remember(const void* request, std::string value) { m_values.emplace_back(request, std::move(value)); }
    // The value of that request, forgotten on the way; empty when none was kept.
    std::string take(const void* request);

private:
    std::vector<std::pair<const void*, std::string>> m_values;
};

// The app-wide progress indicator as a page's requests use it: shown as one starts, hidden when a reply
// or failure ends it, and hidden when the page goes while it is still up, so no indicator outlives the
// request that showed it.
class RequestHud {
public:
    RequestHud() = default;
    ~RequestHud();
    RequestHud(const RequestHud&) = delete;
    RequestHud& operator=(const RequestHud&) = delete;

    void show();
    void hide();
    bool isUp() const { return m_up; }

private:
    bool m_up { false };
};

// A row on the picture "th_profile_bg.png" with its text field inside (x 15, the row's width less 15,
// the row's height times the screen factor; no border, black, system font 12, centred vertically).
// The row is added to `parent` at its design frame; the caller scales the parent's subviews afterwards.
std::pair<std::shared_ptr<platform::ImageView>, std::shared_ptr<platform::TextField>> addProfileRow(
    platform::View& parent, const platform::Rect& frame, const std::string& placeholder);

// A button on the pictures "th_register_btn.png" / "th_register_btn-an.png" with a title in "6e7a84"
// (white while pressed), system font 12.
std::shared_ptr<platform::Button> makeRegisterButton(const platform::Rect& frame, const std::string& title);

// A button on "th_register_code.png" / "th_register_get.png", same title colours and font.
std::shared_ptr<platform::Button> makeCodeButton(const platform::Rect& frame, const std::string& title);

// The area below the title bar: a "f4f4f4" view at (0, 64, screen width, screen height − 64 − `shorter`)
// holding a scroll view over its whole bounds (clear background, no automatic insets).
std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::ScrollView>> addContentArea(
    platform::View& page, double shorter = 0);
