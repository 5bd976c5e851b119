#pragma once
// skin-preview --show: the markup's window on the desktop, live, printing every
// notification it receives as "TYPE CONTROLNAME WPARAM".

#include <string>

#include "PreviewExtras.h"

namespace SkinPreview {

// Runs the window until it is closed; the process exit code (0 after a normal close).
int ShowLive(const std::wstring& markup, const Extras& extras);

} // namespace SkinPreview
