/*
 * Sends a notification first to the virtual window it names, if there is one, and then through
 * this pump's chain of message maps, starting with the most derived class. Virtual windows are
 * stored under lower-cased keys, so lookups ignore letter case.
 */
#include "uilib/NotifyPump.h"

#include "uilib/ControlUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

bool CNotifyPump::AddVirtualWnd(std::wstring_view name, CNotifyPump* pump)
{
    if (name.empty() || !pump) return false;
    // emplace never replaces an entry, so a second pump under the same name, in any letter case,
    // is refused and false is returned.
    return m_virtualWnds.emplace(ToLower(name), pump).second;
}

bool CNotifyPump::RemoveVirtualWnd(std::wstring_view name)
{
    return m_virtualWnds.erase(ToLower(name)) > 0;
}

void CNotifyPump::NotifyPump(NotifyMsg& msg)
{
    if (!msg.sVirtualWnd.empty()) {
        const auto it = m_virtualWnds.find(ToLower(msg.sVirtualWnd));
        if (it != m_virtualWnds.end() && it->second->LoopDispatch(msg)) return;
    }
    LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(NotifyMsg& msg)
{
    // The sender may be gone (an asynchronous notification outliving it): only unnamed
    // entries can match then.
    const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
    // Within one map, an entry naming the sender wins at once. Failing that, the first unnamed
    // entry of the same type handles the notification. Only when neither is found is the base map
    // tried.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        const MessageMapEntry* any = nullptr;
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.type != msg.sType) continue;
            if (entry.control.empty()) {
                if (!any) any = &entry;
            } else if (!name.empty() && entry.control == name) {
                entry.call(*this, msg);
                return true;
            }
        }
        if (any) {
            any->call(*this, msg);
            return true;
        }
    }
    return false;
}

} // namespace SkinUI
