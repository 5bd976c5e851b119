// Status output of a package, as CInstaller parses it.
#include "StatusFuzzing.h"
#include "install/CInstaller.h"
#include "install/InfoEvent.h"

using namespace Install;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The callback aborts on any event code outside this install and info list; the package path
    // names nothing on disk.
    CInstaller installer(
        CheckingCallback({IST_CODE_PROGRESS, IST_CODE_SUCCESS, IST_CODE_FAIL, INFO_CODE_INSTPATH, INFO_CODE_EXEPATH,
                          INFO_CODE_UNINSTEXE, INFO_CODE_UNINSTEP, INFO_CODE_STARTURL, INFO_CODE_STARTUPSTYLE,
                          INFO_CODE_TOPSHOWDETENTION, INFO_CODE_CLOSEDETENTION, INFO_CODE_MESSAGE}),
        L"\"/nowhere/package\"", L"", false, false, false);
    // Each read's parse result must be 0, 1 or 1000.
    FeedStatusOutput(installer, data, size);
    return 0;
}
