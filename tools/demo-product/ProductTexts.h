#pragma once
// The product's texts in the language its installation recorded ([Install] Language= of
// config.ini beside the program, a code of the installer's language table); English for a
// code it does not know or without the file.

#include <filesystem>
#include <string>

namespace DemoProduct {

struct ProductTexts {
    std::string code;     // the language the texts are in
    std::wstring version; // "Version %s" with the version in place of %s
    std::wstring ready;
    std::wstring close;
};

ProductTexts TextsFor(const std::wstring& code, const std::wstring& version);

// The language recorded in folder/config.ini, or "" without one.
std::wstring InstalledLanguage(const std::filesystem::path& folder);

} // namespace DemoProduct
