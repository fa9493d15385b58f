#pragma once
// `Messaging`: push messaging. `Init` registers for push messages on the run's messaging client when
// the grown-up has enabled them in the device settings and the backend is available; received tokens
// and messages are only logged. It also decides when the cub selector offers the notifications prompt
// and can copy the device's push token to the copy buffer.
//
// The push token is a credential: the log shows only its first 8 characters followed by "…", never the
// whole token. Only the copy buffer receives it whole (staff accounts ask for it to send test messages).

#include <string>

#include "platform/cloud/messaging_client.h"
#include "platform/core/task.h"

namespace Ostrevan {

class Messaging {
public:
    Messaging() = delete;

    /// Logs its start; with messaging enabled, the first call installs the token and message handlers
    /// when the backend is available. While messaging is disabled it only logs, so a later call can
    /// still initialise.
    static void Init();
    /// Enables messaging in the device settings (saved), then `Init`.
    static void SetEnabled();
    /// The notifications prompt was shown: remembered for the run and, the first time, as the launch
    /// count in the device settings.
    static void OnModalShown();
    /// Whether the cub selector should offer the notifications prompt now.
    static bool IsModalRequired();
    /// The push token, from the messaging client; logged shortened.
    static platform::core::Task<std::string> GetMessagingToken();
    /// Runs on its own: puts the push token (or "MessagingToken unavailable" without messaging) in the
    /// copy buffer. A failed token request copies nothing.
    static void CopyMessagingTokenToClipboard();

    /// Whether the notifications prompt was shown in this run.
    static bool ModalShownThisSession();
    static void SetModalShownThisSession(bool shown);

private:
    struct RunState;
    static RunState& Current();
    static void HandleTokenReceived(const std::string& token);
    static void HandleMessageReceived(const platform::cloud::PushMessage& message);
    static platform::core::Task<> CopyMessagingTokenToClipboardAsync();
};

}  // namespace Ostrevan
