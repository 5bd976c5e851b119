/*
 * Builds the text of the product's desktop entry and finds the folder a desktop launcher goes
 * into. DesktopEntryText refuses paths holding control characters. It escapes the program path
 * twice: first with Exec quoting, then with string-value escaping. The icon path gets string-value
 * escaping only. UserDesktopFolder runs xdg-user-dir with its output on a pipe and accepts only an
 * absolute, existing folder that is not the home folder.
 */
#include "DesktopEntry.h"

#include <system_error>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

namespace DemoPackage {
namespace {

// Bytes below 0x20 and DEL count as control characters; bytes of 0x80 and above, as in UTF-8 text,
// pass because the loop reads them unsigned.
bool HasControlCharacter(const std::string& text)
{
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A string value: a backslash stands for itself only when doubled.
std::string EscapeStringValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::string QuoteExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        // Example: for a"b the quoting gives "a\"b", and EscapeStringValue then doubles that
        // backslash to "a\\"b"; 50% becomes "50%%".
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A lone % would be taken for a field code.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapeStringValue(quoted);
}

std::optional<std::string> DesktopEntryText(const std::filesystem::path& program, const std::filesystem::path& icon)
{
    // Both paths are checked before any escaping, so a refused path yields no entry at all and the
    // caller decides what that means.
    if (HasControlCharacter(program.string()) || HasControlCharacter(icon.string())) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.5\n"
           "Name=Tessaly\n"
           "Comment=The Tessaly demo product\n"
           "Exec=" +
           QuoteExecArgument(program.string()) +
           "\n"
           "Icon=" +
           EscapeStringValue(icon.string()) +
           "\n"
           "Terminal=false\n"
           "Categories=Utility;\n";
}

std::optional<std::filesystem::path> UserDesktopFolder()
{
    platform::PipeEnds pipe;
    try {
        pipe = platform::CreatePipe();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    std::error_code error;
    auto child = platform::Process::Spawn({"xdg-user-dir", "DESKTOP"}, -1, pipe.write.Get(), -1, error);
    // Closing our copy of the write end lets the read loop see end of file once the child exits;
    // while we held it, a read would keep waiting for a writer.
    pipe.write.Reset();
    if (!child) return std::nullopt;
    std::string output;
    char buffer[512];
    // Reading stops at end of file, on a read error, or once at least 8192 bytes are gathered; the
    // last read can carry the total up to 511 bytes past that.
    for (long n; (n = platform::ReadSome(pipe.read.Get(), buffer, sizeof buffer)) > 0 && output.size() < 8192;)
        output.append(buffer, static_cast<size_t>(n));
    // A nonzero exit status discards whatever was read.
    if (child->WaitForExit(-1) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty() || output.front() != '/') return std::nullopt;
    const std::filesystem::path folder(output);
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    // equivalent compares file identities, so the home folder reached by another spelling is still
    // refused; if the comparison itself fails it yields false and the folder is kept.
    if (std::filesystem::equivalent(folder, platform::HomeFolder(), error)) return std::nullopt;
    return folder;
}

} // namespace DemoPackage
