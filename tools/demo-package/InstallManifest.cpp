/*
 * Turns an InstallManifest into its line format and back, and merges two manifests. FormatManifest
 * writes the header, then every file, dir and entry line, in that order. ParseManifest accepts the
 * header followed by key=value lines. It refuses the whole text as soon as one line has an unknown
 * key or a path its key does not allow. Merge keeps each list's order and skips strings already
 * present.
 */
#include "InstallManifest.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace DemoPackage {
namespace {

constexpr const char* kHeader = "Tessaly installation manifest 1";

// Relative paths only: an absolute path, a '.' or '..' part, an empty part (which a trailing slash
// gives) or an embedded NUL is refused.
bool IsInsidePath(const std::string& text)
{
    if (text.empty() || text.front() == '/') return false;
    for (const auto& part : std::filesystem::path(text))
        if (part == "." || part == ".." || part.empty()) return false;
    return text.find('\0') == std::string::npos;
}

// Must be absolute, end in the product's desktop file name and hold no '.' or '..' part.
bool IsDesktopEntryPath(const std::string& text)
{
    const std::filesystem::path path(text);
    if (text.empty() || text.front() != '/' || path.filename() != kDesktopFileName) return false;
    for (const auto& part : path)
        if (part == "." || part == "..") return false;
    return true;
}

// Keeps first occurrences: items already in `into`, and repeats within `from`, are not added
// again, because `into` grows during the loop.
void AppendMissing(std::vector<std::string>& into, const std::vector<std::string>& from)
{
    for (const std::string& item : from)
        if (std::find(into.begin(), into.end(), item) == into.end()) into.push_back(item);
}

} // namespace

void InstallManifest::Merge(const InstallManifest& other)
{
    AppendMissing(files, other.files);
    AppendMissing(dirs, other.dirs);
    AppendMissing(entries, other.entries);
}

std::string FormatManifest(const InstallManifest& manifest)
{
    std::string text = std::string(kHeader) + "\n";
    for (const auto& file : manifest.files) text += "file=" + file + "\n";
    for (const auto& dir : manifest.dirs) text += "dir=" + dir + "\n";
    for (const auto& entry : manifest.entries) text += "entry=" + entry + "\n";
    return text;
}

std::optional<InstallManifest> ParseManifest(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // An empty text, or any first line other than the exact header, is not a manifest.
    if (!std::getline(lines, line) || line != kHeader) return std::nullopt;
    InstallManifest manifest;
    while (std::getline(lines, line)) {
        // Blank lines are skipped rather than refused.
        if (line.empty()) continue;
        // The first '=' splits the line, so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // Example: "file=a/../b" voids the whole manifest; a bad line is never just dropped.
        if ((key == "file" || key == "dir") && IsInsidePath(value))
            (key == "file" ? manifest.files : manifest.dirs).push_back(std::move(value));
        else if (key == "entry" && IsDesktopEntryPath(value)) manifest.entries.push_back(std::move(value));
        else return std::nullopt;
    }
    return manifest;
}

} // namespace DemoPackage
