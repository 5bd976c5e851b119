#pragma once
// Which skin an installer window is built from: every installer window takes its markup
// from the skin archive carried in the program, and its window class is named after it.

#include <string>
#include <string_view>

#include "uilib/WindowImplBase.h"

// The resource id of the skin archive the installer carries.
inline constexpr int kInstallerSkinResourceId = 147;

struct SkinDescriptor {
    SkinUI::SkinSource skinSource = SkinUI::SkinSource::ArchiveResource;
    int resourceId = kInstallerSkinResourceId;
    std::wstring skinDirectory;
    std::wstring markupName;
    std::wstring windowClassName;

    // The installer's descriptor for one markup file of its archive; the class name is the
    // markup name up to its last dot ("MainWnd.xml" gives "MainWnd").
    static SkinDescriptor ForMarkup(std::wstring_view markupName)
    {
        SkinDescriptor descriptor;
        descriptor.markupName = markupName;
        const size_t dot = markupName.rfind(L'.');
        descriptor.windowClassName = markupName.substr(0, dot);
        return descriptor;
    }
};
