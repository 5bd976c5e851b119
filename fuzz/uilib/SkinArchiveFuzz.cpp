// Skin archives: opened as 7z and as zip, their entries looked up and the markup among
// them parsed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "uilib/SkinArchive.h"
#include "uilib/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    for (const auto format : {SkinUI::SkinArchive::Format::SevenZip, SkinUI::SkinArchive::Format::Zip}) {
        const auto archive = SkinUI::SkinArchive::Open(bytes, format);
        if (!archive) continue;
        for (const auto& entry : archive->Entries()) {
            const auto* found = archive->Find(entry.name);
            if (found && found->extracted) {
                SkinUI::CXmlDocument doc;
                doc.LoadFromMemory(found->bytes, 0);
            }
        }
        (void)archive->Find(L"MainWnd.xml");
    }
    return 0;
}
