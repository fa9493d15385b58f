/*
 * Registers for push tokens and messages once per run, logs what arrives, decides when to offer
 * the notifications prompt, and copies the token on request. Init sets isAvailable after adding
 * both handlers, and the clipboard path checks that flag before it asks the client for a token.
 * The enabled setting and the launch counts are kept in the device settings, while the flags here
 * last for one run.
 */
#include "backend/messaging.h"

#include "backend/auth.h"
#include "backend/global.h"
#include "platform/cloud/app.h"
#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "state/sys_config.h"

namespace Ostrevan {

namespace {

/// What the log may show of a push token.
std::string Shortened(const std::string& token) {
    return platform::core::Utf16Prefix(token, 8) + "…";
}

platform::cloud::MessagingClient& Client() {
    return platform::cloud::CloudHost::Current().DefaultApp().Messaging();
}

}  // namespace

struct Messaging::RunState {
    bool isInitialised = false;
    bool isAvailable = false;
    bool modalShownThisSession = false;
};

Messaging::RunState& Messaging::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

void Messaging::Init() {
    Log::Info("Messaging.Init() - Start...");
    // Has to stay ahead of the isInitialised flag: were the flag set first, the Init call in
    // SetEnabled would return at once and add no handlers.
    if (!Global::MessagingEnabled()) {
        Log::Info("Messaging.Init() - Messaging is not enabled");
        return;
    }
    RunState& state = Current();
    if (state.isInitialised) return;
    state.isInitialised = true;
    if (!Auth::IsFirebaseAvailable()) {
        Log::Error("Messaging.Init() - Firebase is not available, messaging will not start");
        return;
    }
    auto& client = Client();
    client.TokenReceived().Add(&Messaging::HandleTokenReceived);
    client.MessageReceived().Add(&Messaging::HandleMessageReceived);
    state.isAvailable = true;
    Log::Info("Messaging.Init() - Complete");
}

void Messaging::SetEnabled() {
    SysConfig::SetMessagingEnabled();
    // Comes after the setting is changed, because Init reads it and would stop early while it is
    // still off.
    Init();
}

void Messaging::OnModalShown() {
    Current().modalShownThisSession = true;
    SysConfig::OnMessagingModalShown();
}

bool Messaging::IsModalRequired() {
    if (Global::MessagingEnabled() || Current().modalShownThisSession) return false;
    const std::int32_t firstShown = Global::MessagingModalFirstShownLaunchCount();
    // A count of 0 means the prompt was never shown. A cub with ten stars is then enough at any
    // launch; otherwise the difference below equals the launch count itself, so launches 5 and 10
    // ask.
    if (firstShown == 0 && CubStore::AnyCubHasStars(10)) return true;
    const std::int32_t since = Global::LaunchCount() - firstShown;
    // Exact matches: after a first showing at launch 3, launches 8 and 13 ask again, while 4 and
    // 18 do not.
    return since == 5 || since == 10;
}

platform::core::Task<std::string> Messaging::GetMessagingToken() {
    std::string token = co_await Client().GetToken();
    Log::Info("GetMessagingToken() - " + Shortened(token));
    co_return token;
}

void Messaging::CopyMessagingTokenToClipboard() {
    platform::core::Forget(CopyMessagingTokenToClipboardAsync());
}

platform::core::Task<> Messaging::CopyMessagingTokenToClipboardAsync() {
    // Also covers messaging that is switched off or was not initialised, since the flag is set
    // just at the end of a successful Init.
    if (!Current().isAvailable) {
        const std::string text = "MessagingToken unavailable";
        platform::device::Device::Current().Info.Clipboard = text;
        Log::Info("CopyMessagingTokenToClipboard() token - " + text);
        co_return;
    }
    const std::string token = co_await GetMessagingToken();
    platform::device::Device::Current().Info.Clipboard = token;
    Log::Info("CopyMessagingTokenToClipboard() token - " + Shortened(token));
}

bool Messaging::ModalShownThisSession() {
    return Current().modalShownThisSession;
}

void Messaging::SetModalShownThisSession(bool shown) {
    Current().modalShownThisSession = shown;
}

void Messaging::HandleTokenReceived(const std::string& token) {
    Log::Info("HandleTokenReceived() " + Shortened(token));
}

void Messaging::HandleMessageReceived(const platform::cloud::PushMessage& message) {
    std::string text = "HandleMessageReceived()";
    text += "\nMessageId: " + message.MessageId;
    text += "\nMessageType: " + message.MessageType;
    text += "\nFrom: " + message.From;
    text += "\nLink: " + message.Link;
    // A message without a notification gets none of these lines, but a notification without a
    // channel id still gets its channel line, with an empty value.
    if (message.Notification) {
        text += "\nNotification.Title: " + message.Notification->Title;
        text += "\nNotification.Body: " + message.Notification->Body;
        text += "\nNotification.Android.ChannelId: " + message.Notification->AndroidChannelId.value_or("");
    }
    if (!message.Data.empty()) {
        text += "\nData:";
        for (const auto& [key, value] : message.Data) text += "\n " + key + ": " + value;
    }
    // Logged once as a single string, so the lines of one message stay together in one entry.
    Log::Info(text);
}

}  // namespace Ostrevan
