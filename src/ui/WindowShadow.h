#pragma once
// The drop shadow of an installer window: its settings, the attributes of the skin's root
// Window element that configure it, its bitmap, and the click-through layered window that
// shows the bitmap and follows the real window by watching its messages.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas/Geometry.h"
#include "platform/canvas/PixelImage.h"
#include "platform/window/LayeredWindow.h"
#include "platform/window/WindowTypes.h"
#include "ui/ShadowBitmap.h"

namespace platform {
class WindowSystem;
}
namespace SkinUI {
struct ImageData;
}

// Makes the layered window of a shadow, null where per-pixel alpha cannot be shown.
using LayeredWindowFactory = std::function<std::unique_ptr<platform::LayeredWindow>(platform::WindowSystem& system,
                                                                                    platform::WindowHandle owner)>;

class CWindowShadow {
public:
    // The status bits.
    static constexpr uint8_t kEnabled = 1;
    static constexpr uint8_t kShadowShown = 2;
    static constexpr uint8_t kParentShown = 4;

    CWindowShadow();
    // Destroys the layered window; the window keeps working without its shadow.
    virtual ~CWindowShadow();
    CWindowShadow(const CWindowShadow&) = delete;
    CWindowShadow& operator=(const CWindowShadow&) = delete;

    // Once per process, before any shadow is created: how shadow windows are made. False,
    // and nothing changes, when it was done already or the factory is empty.
    static bool SetupClass(LayeredWindowFactory factory);

    // Makes the shadow window for `window` and starts following it. False (no shadow, the
    // window works normally) without the class setup or where no layered window can be made.
    bool Create(platform::WindowSystem& system, platform::WindowHandle window);

    // Each refuses a value out of range and keeps the previous one; a change to a shown
    // shadow is drawn at once.
    bool SetSize(int size);           // -20 to 20
    bool SetSharpness(int sharpness); // 0 to 20
    bool SetDarkness(int darkness);   // 0 to 255
    bool SetPosition(int x, int y);   // -20 to 20 each
    void SetColor(uint32_t color);
    // Image mode: the image stretched as a nine-grid around the window, reaching `corner`
    // beyond each side, with corner sizes corner + holeOffset and the centre left empty.
    // False (the previous mode stays) when the image cannot be loaded.
    bool SetImage(std::wstring_view image, const platform::Rect& corner, const platform::Rect& holeOffset);
    const ShadowParameters& GetParameters() const { return m_parameters; }
    bool HasImage() const { return m_image != nullptr; }

    // The shadow window's top-left relative to the window's.
    std::pair<int, int> Origin() const;

    ShadowBitmap ComputeBitmap(int width, int height, const std::vector<ShadowSpan>& outline) const
    {
        return ComputeShadowBitmap(width, height, outline, m_parameters);
    }
    // The shadow's pixels (rows top-down) for a window of width by height with the given
    // outline: the nine-grid image in image mode, the computed shadow otherwise.
    platform::PixelImage Render(int width, int height, const std::vector<ShadowSpan>& outline) const;

    // Recomputes the shadow and places it around the window.
    void Update(platform::WindowHandle window);

    uint8_t GetStatus() const { return m_status; }
    bool IsUpdatePending() const { return m_updatePending; }
    uint32_t GetLastSize() const { return m_lastSize; }

private:
    // What the shadow does with a message to its window, before the window's own procedure.
    void OnWindowMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                         platform::LParam lParam);
    void ShowShadow();
    void HideShadow();
    void RedrawIfShown();

    platform::WindowSystem* m_system = nullptr;
    platform::WindowHandle m_window;
    std::unique_ptr<platform::LayeredWindow> m_shadowWindow;
    platform::WindowProcedure m_parentProc;
    uint8_t m_status = 0;
    ShadowParameters m_parameters;
    uint32_t m_lastSize = 0;
    bool m_updatePending = false;
    std::unique_ptr<SkinUI::ImageData> m_image;
    platform::Rect m_corner;
    platform::Rect m_holeOffset;
};

// A root Window attribute by name (null when absent).
using WindowAttributeLookup = std::function<const std::wstring*(std::wstring_view name)>;

// Applies "shadowimage" with "shadowcorner" and "shadowholeoffset", then "shadowsize",
// "shadowsharpness", "shadowdarkness", "shadowposition" and "shadowcolor"; false (nothing
// applied) unless "showshadow" is "true" in any letter case.
bool ConfigureShadow(CWindowShadow& shadow, const WindowAttributeLookup& attribute);
