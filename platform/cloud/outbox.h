#pragma once
// The server's outgoing mail: each message is one file "<number>.eml" (owner-only) in the outbox folder,
// numbered in sending order, with "To:" and "Subject:" header lines, a blank line and the body. Tests
// and the desktop app read the messages back from the folder.

#include <filesystem>
#include <string>
#include <vector>

namespace platform::cloud {

struct MailMessage {
    std::string To;
    std::string Subject;
    std::string Body;
    std::filesystem::path File;
};

class Outbox {
public:
    explicit Outbox(std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return folder; }
    /// Writes a message; header values lose any line breaks.
    std::filesystem::path Send(const std::string& to, const std::string& subject, const std::string& body);
    /// Every message in the folder, in sending order.
    std::vector<MailMessage> Messages() const;

private:
    std::filesystem::path folder;
};

}  // namespace platform::cloud
