#pragma once
// The last word of a program that cannot go on: a plain message box of the display server,
// independent of any skin.

#include <string_view>

namespace platform {

// Shows an error box with the caption and text and waits until it is closed. False when no
// box could be shown: no display, or the headless video driver, where nobody would see it
// (and nobody could close it).
bool ShowErrorBox(std::wstring_view caption, std::wstring_view text);

} // namespace platform
