/*
 * Parses the language file with jsoncpp and takes, from each object at its top level, the id and
 * the text for one language code, with the text turned from UTF-8 into wide characters.
 */
#include "language/LanguageFile.h"

#include <json/json.h>

#include <memory>

#include "utils/StringUtils.h"

namespace Language {

namespace {

int EntryId(const Json::Value& entry)
{
    const Json::Value& id = entry["id"];
    return id.isConvertibleTo(Json::intValue) ? id.asInt() : 0;
}

std::wstring EntryText(const Json::Value& entry, std::string_view code)
{
    // find takes the key as a range, so the code does not have to be null-terminated.
    const Json::Value* text = entry.find(code.data(), code.data() + code.size());
    if (!text || !text->isConvertibleTo(Json::stringValue)) return {};
    return Utils::MultiByteToWide(text->asString(), Utils::CP_UTF8);
}

} // namespace

std::optional<std::vector<LanguageEntry>> ParseLanguageFile(std::string_view json, std::string_view code)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The reader throws instead of failing for some inputs (nesting beyond its stack limit).
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }

    std::vector<LanguageEntry> entries;
    // A valid document that is neither an array nor an object, such as "42", gives an empty list,
    // not nothing.
    if (!root.isArray() && !root.isObject()) return entries;
    for (const Json::Value& entry : root) {
        if (!entry.isObject()) continue;
        entries.push_back(LanguageEntry{EntryId(entry), EntryText(entry, code)});
    }
    return entries;
}

} // namespace Language
