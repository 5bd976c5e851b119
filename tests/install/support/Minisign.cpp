/*
 * Drives the minisign program at /usr/bin/minisign to make test key pairs and signature texts.
 * RunMinisign is the only place a child is started: it drains the output, waits, and throws on any
 * failure. A key or signature file is therefore only read after a run that exited with 0.
 */
#include "install/support/Minisign.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "utils/ChildProcess.h"

namespace testing_support {

namespace {

const std::filesystem::path kMinisign = "/usr/bin/minisign";

void RunMinisign(const std::vector<std::string>& arguments)
{
    std::vector<std::wstring> wide;
    // Each byte becomes one wchar_t, so arguments pass unchanged only when they are ASCII.
    for (const std::string& argument : arguments) wide.emplace_back(argument.begin(), argument.end());
    Utils::ChildProcess child;
    child.Launch(kMinisign.wstring(), wide, false);
    char buffer[4096];
    while (child.ReadOutput(buffer, sizeof buffer) > 0) {}
    const std::optional<int> code = child.WaitForExit(30000);
    // An empty optional, which means no exit came within 30000 ms, also compares unequal to 0 and
    // throws.
    if (code != 0) throw std::runtime_error("minisign failed: " + arguments.front());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

bool MinisignAvailable()
{
    std::error_code ec;
    return std::filesystem::exists(kMinisign, ec);
}

MinisignKey MakeMinisignKey(const std::filesystem::path& folder, const std::string& name)
{
    MinisignKey key;
    key.secretKey = folder / (name + ".key");
    const std::filesystem::path publicKey = folder / (name + ".pub");
    RunMinisign({"-G", "-W", "-f", "-p", publicKey.string(), "-s", key.secretKey.string()});
    std::istringstream lines(ReadFile(publicKey));
    std::string line;
    // The last non-empty line that is not the "untrusted comment:" header is taken as the public
    // key line.
    while (std::getline(lines, line))
        if (!line.empty() && line.rfind("untrusted comment:", 0) != 0) key.publicKeyLine = line;
    return key;
}

std::string SignWithMinisign(const MinisignKey& key, const std::filesystem::path& file,
                             const std::string& trustedComment, SignatureKind kind)
{
    // The signature is written beside the signed file, then read back as text and removed.
    const std::filesystem::path signature = file.string() + ".test.minisig";
    std::vector<std::string> arguments{
        "-S", "-s", key.secretKey.string(), "-m", file.string(), "-x", signature.string(), "-t", trustedComment};
    if (kind == SignatureKind::Legacy) arguments.insert(arguments.begin() + 1, "-l");
    RunMinisign(arguments);
    std::string text = ReadFile(signature);
    std::filesystem::remove(signature);
    return text;
}

} // namespace testing_support
