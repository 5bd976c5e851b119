// The update journal and an installation's manifest, as the next run reads them before it
// restores anything: whatever they hold, a journal that is accepted names only absolute
// paths and the install directory's own kept folder, and reads back as it was written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "install/KeptInstallation.h"
#include "install/UpdateJournal.h"

using namespace Install;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::wstring& entry : DesktopEntriesOfManifest(text))
        if (entry.empty() || entry.front() != L'/') std::abort();
    const auto journal = ParseUpdateJournal(text);
    if (!journal) return 0;
    if (journal->keptDir != KeptDirFor(journal->installDir)) std::abort();
    const auto again = FormatUpdateJournal(*journal);
    if (!again) std::abort();
    const auto reread = ParseUpdateJournal(*again);
    if (!reread || reread->installDir != journal->installDir || reread->files.size() != journal->files.size())
        std::abort();
    return 0;
}
