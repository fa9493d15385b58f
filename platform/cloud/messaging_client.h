#pragma once
// The push-messaging stand-in. The device has a registration token; each new TokenReceived subscriber
// is told the current token (posted), and a token refresh that a test injects is told to all. Messages
// a test injects reach the MessageReceived subscribers (posted); with nobody subscribed they are dropped.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/reporting_event.h"
#include "platform/core/event.h"
#include "platform/core/task.h"

namespace platform::cloud {

struct PushNotification {
    std::string Title;
    std::string Body;
    /// The Android channel, when the message has Android parameters.
    std::optional<std::string> AndroidChannelId;
};

struct PushMessage {
    std::string MessageId;
    std::string MessageType;
    std::string From;
    /// The message's link as text, empty when there is none.
    std::string Link;
    std::optional<PushNotification> Notification;
    std::vector<std::pair<std::string, std::string>> Data;
};

class MessagingClient {
public:
    MessagingClient();

    ReportingEvent<const std::string&>& TokenReceived() { return tokenReceived; }
    core::Event<const PushMessage&>& MessageReceived() { return messageReceived; }
    /// The registration token (posted).
    core::Task<std::string> GetToken();
    const std::string& Token() const { return token; }

    // ---- what tests inject ----
    void InjectToken(std::string newToken);
    void InjectMessage(PushMessage message);

private:
    core::MainLoop& loop;
    core::Lifetime lifetime;
    std::string token;
    ReportingEventSource<const std::string&> tokenReceived;
    core::EventSource<const PushMessage&> messageReceived;
};

}  // namespace platform::cloud
