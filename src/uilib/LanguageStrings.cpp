/*
 * Keeps the language strings in one map keyed by the decimal text of each id, with a generation
 * counter that every add or clear bumps, and rewrites "%{digits}" tokens in a text from that map;
 * both live in function statics, so they are built on first use.
 */
#include "uilib/LanguageStrings.h"

#include <map>

namespace SkinUI {
namespace {

std::map<std::wstring, std::wstring, std::less<>>& Table()
{
    static std::map<std::wstring, std::wstring, std::less<>> table;
    return table;
}

unsigned& Generation()
{
    static unsigned generation = 0;
    return generation;
}

} // namespace

unsigned LanguageGeneration()
{
    return Generation();
}

void AddLanguageString(int id, std::wstring_view text)
{
    Table()[std::to_wstring(id)] = text;
    ++Generation();
}

const std::wstring* FindLanguageString(std::wstring_view id)
{
    const auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

void ClearLanguageStrings()
{
    Table().clear();
    ++Generation();
}

std::wstring SubstituteLanguageTokens(std::wstring_view text)
{
    if (Table().empty() || text.find(L"%{") == std::wstring_view::npos) return std::wstring(text);
    std::wstring out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find(L"%{", pos);
        if (start == std::wstring_view::npos) break;
        size_t end = start + 2;
        while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
        out.append(text, pos, start - pos);
        const std::wstring* value = nullptr;
        // A token is looked up only when it has at least one digit and a closing brace: "%{12}"
        // looks up "12", while "%{}", "%{1" at the end or an unknown number copies "%{" and
        // scanning resumes right after it, so the rest stays as written.
        if (end > start + 2 && end < text.size() && text[end] == L'}')
            value = FindLanguageString(text.substr(start + 2, end - start - 2));
        if (value) {
            out += *value;
            pos = end + 1;
        } else {
            out += L"%{";
            pos = start + 2;
        }
    }
    out.append(text, pos);
    return out;
}

} // namespace SkinUI
