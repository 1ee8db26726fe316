#pragma once

// A page for writing something before it goes out, as the platform's composers show it: a white bar with
// "取消" on the left, the title in the middle and "发送" on the right, an optional grey line naming the
// receivers, and the text under it, editable. The text message composer and the share kit's edit view are
// built on it; a subclass says what cancel and send mean.

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <string>
#include <utility>

namespace platform {

class ComposePage : public ViewController {
public:
    static constexpr int kCancelButtonTag = 901;
    static constexpr int kSendButtonTag = 902;

    void viewDidLoad() override;

    // The text as the user left it (the initial text until the view is loaded).
    std::string text() const;

protected:
    explicit ComposePage(std::string title) : m_title(std::move(title)) {}

    // The text the page opens with.
    virtual std::string initialText() const = 0;
    // Shown under the bar when not empty.
    virtual std::string receiversLine() const { return {}; }
    virtual void cancelTapped() = 0;
    virtual void sendTapped() = 0;

private:
    std::string m_title;
    std::shared_ptr<TextView> m_textView;
};

}
