// Markup bytes: parsed, walked, built into a control tree, laid out and painted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/canvas/Canvas.h"
#include "uilib/ControlUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"
#include "uilib/XmlDocument.h"
#include "utils/StringUtils.h"

namespace {

void Walk(const SkinUI::CXmlNode& node, int budget)
{
    for (SkinUI::CXmlNode n = node; n.IsValid() && budget > 0; n = n.GetSibling(), --budget) {
        (void)n.GetName();
        (void)n.GetValue();
        for (size_t i = 0; i < n.GetAttributeCount(); ++i) (void)n.GetAttributeValue(i);
        Walk(n.GetChild(), budget / 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    SkinUI::CXmlDocument doc;
    if (doc.LoadFromMemory(bytes, size > 0 ? data[0] % 3 : 0)) Walk(doc.GetRoot(), 64);

    // Markup text goes through the builder with a manager, and gets painted.
    // Included files and images are looked for where there are none.
    SkinUI::SetSkinFolder(L"/nonexistent-skin-folder");
    SkinUI::HeadlessWindow window(64, 48);
    SkinUI::CManagerUI manager;
    manager.Init(&window);
    SkinUI::CSkinBuilder builder;
    const std::wstring markup =
        Utils::MultiByteToWide(std::string_view(reinterpret_cast<const char*>(data), size), Utils::CP_UTF8);
    if (markup.empty() || markup.front() != L'<') return 0;
    SkinUI::ControlPtr root = builder.Create(markup, nullptr, &manager);
    if (!root) return 0;
    manager.AttachRoot(std::move(root));
    const SkinUI::SIZE client = window.GetClientSize();
    if (client.cx <= 0 || client.cy <= 0 || client.cx > 512 || client.cy > 512) return 0;
    platform::Canvas canvas(client.cx, client.cy);
    manager.Paint(canvas, SkinUI::RECT{0, 0, client.cx, client.cy});
    return 0;
}
