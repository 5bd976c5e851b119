#pragma once
// Routes notifications to handlers by message maps: static tables of (type, control name,
// handler) chained to the base class's table, and named sub-dispatchers (virtual windows)
// for notifications sent from a part of the tree marked with `virtualwnd`.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "uilib/UIDefs.h"

namespace SkinUI {

class CNotifyPump;

struct MessageMapEntry {
    enum Kind { kParams = 1, kNotify = 2 }; // handler(wParam, lParam) or handler(notification)
    std::wstring_view type;
    std::wstring_view control; // empty: any sender whose name no entry of the same map names
    Kind kind = kNotify;
    void (*call)(CNotifyPump& pump, NotifyMsg& msg) = nullptr;
};

struct MessageMap {
    const MessageMap* base = nullptr;
    std::span<const MessageMapEntry> entries;
};

namespace detail {
template <typename T>
struct MemberOf;
template <typename C, typename R, typename... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
} // namespace detail

// One entry calling a member of the pump's class: void C::Handler(NotifyMsg&) or
// void C::Handler(uintptr_t wParam, intptr_t lParam). Virtual members dispatch as usual.
template <auto Method>
constexpr MessageMapEntry MapNotify(std::wstring_view type, std::wstring_view control = {})
{
    using C = typename detail::MemberOf<decltype(Method)>::Class;
    if constexpr (std::is_invocable_v<decltype(Method), C&, NotifyMsg&>)
        return {type, control, MessageMapEntry::kNotify,
                [](CNotifyPump& pump, NotifyMsg& msg) { (static_cast<C&>(pump).*Method)(msg); }};
    else
        return {type, control, MessageMapEntry::kParams,
                [](CNotifyPump& pump, NotifyMsg& msg) { (static_cast<C&>(pump).*Method)(msg.wParam, msg.lParam); }};
}

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;

    // Virtual windows, found by name without regard to case. Not owned.
    bool AddVirtualWnd(std::wstring_view name, CNotifyPump* pump);
    bool RemoveVirtualWnd(std::wstring_view name);
    // The virtual window first (when the notification names one), then this pump's maps.
    void NotifyPump(NotifyMsg& msg);
    // This pump's map and its bases; true when an entry handled the notification.
    bool LoopDispatch(NotifyMsg& msg);

protected:
    // The most derived class's map; an empty one by default.
    virtual const MessageMap* GetMessageMap() const { return nullptr; }

private:
    std::map<std::wstring, CNotifyPump*> m_virtualWnds; // keys in lower case
};

} // namespace SkinUI
