/*
 * Turns download and installation fractions into the percent and text shown on the progress page.
 * The bar object gives the percent, and Show formats the text. It switches to the long-wait
 * wording once OnDownloadStart ran more than a minute ago.
 */
#include "ui/ProgressDisplay.h"

#include <utility>

#include "language/WindowTexts.h"

namespace {

constexpr size_t kMaxTextLength = 249;
constexpr uint64_t kLongWaitMs = 60 * 1000;

} // namespace

std::wstring FormatProgressText(std::wstring_view format, int percent, bool longWait)
{
    // The language text is held in a local so that the view format, pointed at it below, stays
    // valid through the loop.
    const std::wstring languageFormat = format.empty()
                                            ? Language::Text(longWait ? Language::WindowText::ProgressLongWaitFormat
                                                                      : Language::WindowText::ProgressFormat)
                                            : std::wstring();
    if (format.empty()) format = languageFormat;
    std::wstring text;
    // For example, "Done %d%%" with 42 gives "Done 42%"; a lone "%" at the end or before any other
    // letter is copied as it stands.
    for (size_t i = 0; i < format.size() && text.size() < kMaxTextLength; ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && (format[i + 1] == L'd' || format[i + 1] == L'%')) {
            text += format[i + 1] == L'd' ? std::to_wstring(percent) : L"%";
            ++i;
        } else {
            text += format[i];
        }
    }
    // A percent's digits can carry the text past the limit inside the loop, so it is cut here.
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

ProgressDisplay::ProgressDisplay(double downloadScale, std::function<uint64_t()> nowMs)
    : m_bar(downloadScale),
      m_nowMs(std::move(nowMs))
{
}

void ProgressDisplay::OnDownloadStart()
{
    m_downloadStart = m_nowMs();
    m_downloadStarted = true;
}

ProgressShown ProgressDisplay::OnDownloadProgress(double fraction, std::wstring_view format)
{
    return Show(m_bar.OnDownloadProgress(fraction), format);
}

ProgressShown ProgressDisplay::OnInstallProgress(double fraction, std::wstring_view format)
{
    return Show(m_bar.OnInstallProgress(fraction), format);
}

ProgressShown ProgressDisplay::Show(int percent, std::wstring_view format) const
{
    // The subtraction is unsigned: a start of 1000 and a now of 61001 give 60001, which is over
    // 60000, so the long-wait format is chosen.
    const bool longWait = m_downloadStarted && m_nowMs() - m_downloadStart > kLongWaitMs;
    return ProgressShown{percent, FormatProgressText(format, percent, longWait)};
}
