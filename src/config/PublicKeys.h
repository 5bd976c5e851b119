#pragma once
// The publisher keys a package's signature is checked against: those built into the
// program (TESSALY_PUBLIC_KEY_FILE at build time) and those configured ("PublicKey" in the
// file, "-publickey=" on the command line). Configured keys add to the built-in ones: a key
// rotation ships the next key beside the current one.

#include <string>
#include <string_view>
#include <vector>

// The base64 key lines built into the program, separated by blanks; empty without a key file.
std::wstring_view BuiltinPublicKeys();

// Every key line of `builtin` and then of `configured` (each a list separated by blanks,
// tabs or line breaks), in that order, each once. Lines are passed as given: whoever
// verifies decodes them and refuses what is not a key.
std::vector<std::string> PublicKeyLines(std::wstring_view builtin, std::wstring_view configured);
