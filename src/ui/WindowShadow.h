#pragma once
// The drop shadow of an installer window: its settings, the attributes of the skin's root
// Window element that configure it, and its bitmap. The click-through window that shows
// the bitmap belongs to the window layer.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ShadowBitmap.h"

class CWindowShadow {
public:
    virtual ~CWindowShadow() = default;

    // Each refuses a value out of range and keeps the previous one.
    bool SetSize(int size);           // -20 to 20
    bool SetSharpness(int sharpness); // 0 to 20
    bool SetDarkness(int darkness);   // 0 to 255
    bool SetPosition(int x, int y);   // -20 to 20 each
    void SetColor(uint32_t color) { m_parameters.color = color; }
    const ShadowParameters& GetParameters() const { return m_parameters; }

    // The shadow window's top-left relative to the window's.
    std::pair<int, int> Origin() const;

    ShadowBitmap ComputeBitmap(int width, int height, const std::vector<ShadowSpan>& outline) const
    {
        return ComputeShadowBitmap(width, height, outline, m_parameters);
    }

private:
    ShadowParameters m_parameters;
};

// A root Window attribute by name (null when absent).
using WindowAttributeLookup = std::function<const std::wstring*(std::wstring_view name)>;

// Applies "shadowsize", "shadowsharpness", "shadowdarkness", "shadowposition" and
// "shadowcolor"; false (nothing applied) unless "showshadow" is "true" in any letter case.
bool ConfigureShadow(CWindowShadow& shadow, const WindowAttributeLookup& attribute);
