#pragma once
// One image attribute of a control: its draw string and what it resolves to.
//
//   "res\bg.png"                                  a plain file name
//   "file='res\btn.png' source='0,0,60,30' corner='4,4,4,4' fade='200'"

#include <cstdint>
#include <string>

#include "uilib/UIDefs.h"

namespace SkinUI {

struct ImageData;

struct TDrawInfo {
    std::wstring sDrawString;
    std::wstring sImageName;           // file, resource name or colour text
    std::wstring sResType;             // empty for skin files
    const ImageData* pImage = nullptr; // lives in an image table
    RECT rcDest;
    RECT rcSource;
    RECT rcCorner;
    ARGB dwMask = 0;
    uint8_t uFade = 255;
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
    bool bHSL = false;
    bool bTried = false; // resolution attempted; a missing image is not looked up again

    TDrawInfo() = default;
    explicit TDrawInfo(std::wstring drawString) : sDrawString(std::move(drawString)) {}
    // Forgets everything but the draw string, so that the next use resolves it again.
    void Reset();
};

// Fills the fields of the info from its draw string.
void ParseDrawString(TDrawInfo& info);

} // namespace SkinUI
