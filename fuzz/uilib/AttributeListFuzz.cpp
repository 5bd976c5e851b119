// Attribute lists (name="value" items) applied to each kind of standard control, which
// then measure and paint themselves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas/Canvas.h"
#include "uilib/ControlFactory.h"
#include "uilib/ControlUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the tag, so an empty input has nothing to choose with.
    if (size == 0) return 0;
    static const wchar_t* const kTags[] = {L"Control", L"VerticalLayout", L"HorizontalLayout", L"TabLayout",
                                           L"Label",   L"Button",         L"Option",           L"CheckBox",
                                           L"Edit",    L"Progress"};
    std::wstring text;
    // The remaining bytes are widened one by one, so the attribute text holds only code points 0
    // to 255.
    for (size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);

    // Any image file the attributes name is looked up in a folder that does not exist.
    SkinUI::SetSkinFolder(L"/nonexistent-skin-folder");
    SkinUI::HeadlessWindow window(48, 32);
    SkinUI::CManagerUI manager;
    manager.Init(&window);
    // data[0] modulo the 10 tags, so every byte value picks some control.
    SkinUI::ControlPtr owned = SkinUI::CreateControlForTag(kTags[data[0] % std::size(kTags)]);
    SkinUI::CControlUI* control = owned.get();
    // Attributes are applied while the control has a manager; it is detached before ownership
    // moves to the manager as root, and `control` stays usable as a plain pointer.
    control->SetManager(&manager, nullptr, false);
    control->ApplyAttributeText(text);
    control->SetManager(nullptr, nullptr, false);
    manager.AttachRoot(std::move(owned));
    platform::Canvas canvas(48, 32);
    // Paints the whole 48 x 32 surface, then the control measures itself against 40 x 30.
    manager.Paint(canvas, SkinUI::RECT{0, 0, 48, 32});
    (void)control->MeasureSize(SkinUI::SIZE{40, 30});
    return 0;
}
