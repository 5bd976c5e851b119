/*
 * Sorts each package information event into the field it sets, and tells the driver whether an
 * event was one of these.
 */
#include "install/InstallationFacts.h"

#include "install/InfoEvent.h"

namespace Install {

bool InstallationFacts::Take(int32_t code, double value, const std::wstring& text)
{
    switch (code) {
    case INFO_CODE_INSTPATH: installPath = text; return true;
    case INFO_CODE_EXEPATH: productExePath = text; return true;
    case INFO_CODE_UNINSTEP: uninstallerPath = text; return true;
    case INFO_CODE_STARTURL: startUrl = text; return true;
    // Numeric facts come in the event's value and are truncated toward zero; text fields take the
    // event's text as it is.
    case INFO_CODE_STARTUPSTYLE: startupStyle = static_cast<int>(value); return true;
    case INFO_CODE_TOPSHOWDETENTION: topShowDelay = static_cast<uint32_t>(value); return true;
    case INFO_CODE_CLOSEDETENTION: closeDelay = static_cast<uint32_t>(value); return true;
    default: return false;
    }
}

} // namespace Install
