/*
 * Checks, reads and writes the manifests that describe a label's files. Parse refuses a text with
 * a Corrupt error at the first broken rule, so a manifest it returns has a valid label, distinct
 * valid paths, sizes of 0 or more and well-formed digests. WriteStoreLabel goes the other way: it
 * writes the files, records their sizes and digests, and puts the manifest down last through
 * WriteFileAtomically.
 */
#include "platform/content/content_store.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/content/sha256.h"

namespace platform::content {

using nlohmann::json;

namespace {

// Never returns, so the code after a call in Parse can rely on the condition just checked.
[[noreturn]] void Corrupt(const std::string& what) {
    throw ContentError(ContentErrorReason::Corrupt, "Bad content manifest: " + what);
}

bool IsNameChar(char c, bool allowDot) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || (allowDot && c == '.');
}

}  // namespace

std::optional<ContentErrorReason> ReasonOf(const std::exception_ptr& failure) {
    if (!failure) return std::nullopt;
    try {
        // Rethrowing is the standard way to look inside an exception_ptr, and it must not be done
        // with a null one, hence the return above.
        std::rethrow_exception(failure);
    } catch (const ContentError& e) {
        return e.Reason();
    } catch (...) {
        return std::nullopt;
    }
}

// Dots are refused along with slashes, so a label cannot be ".." and names exactly one folder.
bool IsValidLabel(std::string_view label) {
    if (label.empty() || label.size() > 128) return false;
    for (char c : label)
        if (!IsNameChar(c, false)) return false;
    return true;
}

bool IsValidContentPath(std::string_view path) {
    if (path.empty() || path.size() > 512) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash yield one last empty part, which is refused: for "a/" the
    // second round starts at 2, the size. A leading or doubled slash gives an empty part as well.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!IsNameChar(c, true)) return false;
        start = end + 1;
    }
    return true;
}

std::int64_t LabelManifest::TotalBytes() const {
    std::int64_t total = 0;
    for (const auto& f : Files) total += f.Size;
    return total;
}

// The path must match in full. The pointer goes into Files, so it holds only until that list
// changes; null when nothing matches.
const ContentFile* LabelManifest::Find(std::string_view path) const {
    for (const auto& f : Files)
        if (f.Path == path) return &f;
    return nullptr;
}

std::string LabelManifest::ToJson() const {
    // An explicit array, so a label without files is written as [] and not as null, which Parse
    // would refuse.
    json files = json::array();
    for (const auto& f : Files) files.push_back({{"path", f.Path}, {"size", f.Size}, {"sha256", f.Sha256}});
    return json{{"label", Label}, {"files", files}}.dump(2) + "\n";
}

LabelManifest LabelManifest::Parse(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        Corrupt(e.what());
    }
    if (!root.is_object() || !root.contains("label") || !root.at("label").is_string()) Corrupt("no label");
    LabelManifest m;
    m.Label = root.at("label").get<std::string>();
    if (!IsValidLabel(m.Label)) Corrupt("bad label '" + m.Label + "'");
    if (!root.contains("files") || !root.at("files").is_array()) Corrupt("no file list");
    std::set<std::string, std::less<>> seen;
    for (const auto& f : root.at("files")) {
        if (!f.is_object() || !f.contains("path") || !f.at("path").is_string())
            Corrupt("a file without a path");
        ContentFile file;
        file.Path = f.at("path").get<std::string>();
        if (!IsValidContentPath(file.Path)) Corrupt("bad path '" + file.Path + "'");
        if (!seen.insert(file.Path).second) Corrupt("path '" + file.Path + "' listed twice");
        // The type is tested before the value is read: 1.5 and "1" are not integers, and get would
        // throw a JSON error for the string instead of ContentError.
        if (!f.contains("size") || !f.at("size").is_number_integer() || f.at("size").get<std::int64_t>() < 0)
            Corrupt("bad size of '" + file.Path + "'");
        file.Size = f.at("size").get<std::int64_t>();
        if (!f.contains("sha256") || !f.at("sha256").is_string() ||
            !Sha256::IsDigest(f.at("sha256").get<std::string>()))
            Corrupt("bad digest of '" + file.Path + "'");
        file.Sha256 = f.at("sha256").get<std::string>();
        m.Files.push_back(std::move(file));
    }
    return m;
}

LabelManifest LabelManifest::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(ContentErrorReason::Corrupt, "Cannot read content manifest " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str());
}

LabelManifest WriteStoreLabel(const std::filesystem::path& storeRoot, std::string_view label,
                              const std::vector<std::pair<std::string, std::string>>& files) {
    if (!IsValidLabel(label))
        throw ContentError(ContentErrorReason::Corrupt, "Bad label '" + std::string(label) + "'");
    LabelManifest m;
    m.Label = std::string(label);
    const auto folder = storeRoot / m.Label;
    // Drops files of an earlier version that the new list lacks. The label is checked first
    // because it names the folder to delete.
    std::filesystem::remove_all(folder);
    for (const auto& [path, bytes] : files) {
        if (!IsValidContentPath(path))
            throw ContentError(ContentErrorReason::Corrupt, "Bad path '" + path + "'");
        const auto target = folder / LabelFilesFolder / path;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("Cannot write " + target.string());
        m.Files.push_back({path, static_cast<std::int64_t>(bytes.size()), Sha256::Hex(bytes)});
    }
    // Written last, so a label whose writing stopped at an error has no manifest.
    WriteFileAtomically(folder / LabelManifestFile, m.ToJson());
    return m;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary sits in the target's own folder, so the rename stays within one directory and
    // can replace the old file in one step.
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing brings a late write error to light before the check; the end of the block then
        // closes the file ahead of the rename.
        out.flush();
        if (!out) throw std::runtime_error("Cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file);
}

}  // namespace platform::content
