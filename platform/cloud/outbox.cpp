/*
 * Writes mails as numbered text files and parses them back. The folder is the only state: Send
 * finds the next number by scanning it, and Messages reads it afresh on each call. Both rely on
 * NumberOf to pass over foreign files, and the parser relies on Send keeping each header on one
 * line.
 */
#include "platform/cloud/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cloud/sqlite.h"

namespace platform::cloud {
namespace {

// A line break left in a header value would begin another header line or, doubled, end the header
// early.
std::string OneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Gives 12 for "000012.eml" and -1 for names such as "a1.eml" or "12.txt".
long NumberOf(const std::filesystem::path& file) {
    if (file.extension() != ".eml") return -1;
    const std::string stem = file.stem().string();
    if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stol(stem);
}

}  // namespace

Outbox::Outbox(std::filesystem::path f) : folder(std::move(f)) {
    CreatePrivateFolder(folder);
}

std::filesystem::path Outbox::Send(const std::string& to, const std::string& subject,
                                   const std::string& body) {
    long next = 1;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        next = std::max(next, NumberOf(entry.path()) + 1);
    char name[32];
    std::snprintf(name, sizeof name, "%06ld.eml", next);
    const auto file = folder / name;
    const std::string text = "To: " + OneLine(to) + "\nSubject: " + OneLine(subject) + "\n\n" + body;
    // O_EXCL makes the open fail when the name is already taken, so an existing mail is not
    // overwritten.
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write mail " + file.string());
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write mail " + file.string());
    return file;
}

std::vector<MailMessage> Outbox::Messages() const {
    std::vector<std::pair<long, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (long n = NumberOf(entry.path()); n >= 0) files.emplace_back(n, entry.path());
    // Sorts by number and not by name: "1000000.eml" comes after "999999.eml", though as text it
    // would come first.
    std::sort(files.begin(), files.end());
    std::vector<MailMessage> out;
    for (const auto& [n, file] : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        MailMessage m;
        m.File = file;
        // The first blank line ends the header, so later blank lines stay in the body. Without one
        // the whole text is read as header and the body stays empty.
        const auto split = text.find("\n\n");
        std::istringstream head(text.substr(0, split));
        std::string line;
        while (std::getline(head, line)) {
            if (line.rfind("To: ", 0) == 0)
                m.To = line.substr(4);
            else if (line.rfind("Subject: ", 0) == 0)
                m.Subject = line.substr(9);
        }
        if (split != std::string::npos) m.Body = text.substr(split + 2);
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace platform::cloud
