#pragma once

// The text-message composer: a page that a page presents with receivers and a body; the user edits, then
// sends or cancels, and the delegate hears the result once. Whether the device can send texts at all is a
// device setting (tests set it; true by default).
//
// Nothing really goes out: "发送" records the message (tests read sentMessages()) and reports Sent. Tests
// may also end a composer with any result through finish().

#include "platform/ui/compose_page.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class MessageComposeViewController;

enum class MessageComposeResult {
    Cancelled,
    Sent,
    Failed,
};

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    // The presenting page dismisses the composer; the composer does not dismiss itself.
    virtual void didFinishWithResult(MessageComposeViewController&, MessageComposeResult) { }
};

struct SentMessage {
    std::vector<std::string> recipients;
    std::string body;
};

class MessageComposeViewController final : public ComposePage {
public:
    static std::shared_ptr<MessageComposeViewController> create();

    static bool canSendText() { return state().canSend; }
    static void setCanSendText(bool canSend) { state().canSend = canSend; }
    static const std::vector<SentMessage>& sentMessages() { return state().sent; }
    static void resetForTests() { state() = {}; }

    std::string className() const override { return "MFMessageComposeViewController"; }

    std::vector<std::string> recipients;
    std::string body;
    std::weak_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate;

    // Ends the composer with the result (once; later calls do nothing).
    void finish(MessageComposeResult result);
    bool isFinished() const { return m_finished; }

private:
    struct State {
        bool canSend { true };
        std::vector<SentMessage> sent;
    };
    static State& state();

    MessageComposeViewController() : ComposePage("新信息") {}
    std::string initialText() const override { return body; }
    std::string receiversLine() const override;
    void cancelTapped() override { finish(MessageComposeResult::Cancelled); }
    void sendTapped() override;

    bool m_finished { false };
};

}
