// Status output of an uninstaller, as CUnInstaller parses it.
#include "StatusFuzzing.h"
#include "install/CUnInstaller.h"

using namespace Install;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CUnInstaller uninstaller(CheckingCallback({UNIST_CODE_PROGRESS, UNIST_CODE_SUCCESS, UNIST_CODE_ERROR}),
                             L"/nowhere/uninstaller", L"/nowhere", {});
    FeedStatusOutput(uninstaller, data, size);
    return 0;
}
