/*
 * Keeps an option's selection and its place in the manager's option group table in step, and
 * paints the selected look. The option joins the table when it is attached with init set, or when
 * its group changes while it is already a member. It leaves the table when destroyed, when moved
 * to another manager, and when its group changes. Selecting a grouped option deselects the other
 * members without notifying them.
 */
#include "uilib/OptionUI.h"

#include <vector>

#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

COptionUI::~COptionUI()
{
    if (m_pManager && m_bInGroupTable) m_pManager->LeaveOptionGroup(m_sGroupName, this);
}

std::wstring_view COptionUI::GetClass() const
{
    return L"Option";
}

void* COptionUI::GetInterface(std::wstring_view name)
{
    return name == L"Option" ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CManagerUI* manager, CControlUI* parent, bool init)
{
    // The group table belongs to the old manager, so the option must leave it before the base
    // class switches managers.
    if (m_pManager && m_pManager != manager && m_bInGroupTable) {
        m_pManager->LeaveOptionGroup(m_sGroupName, this);
        m_bInGroupTable = false;
    }
    CButtonUI::SetManager(manager, parent, init);
    if (init && m_pManager && !m_sGroupName.empty()) {
        m_pManager->JoinOptionGroup(m_sGroupName, this);
        m_bInGroupTable = true;
    }
}

void COptionUI::SetGroup(std::wstring_view group)
{
    if (m_sGroupName == group) return;
    if (m_pManager && m_bInGroupTable) m_pManager->LeaveOptionGroup(m_sGroupName, this);
    m_sGroupName = group;
    // The option rejoins only if it was already in a table. Otherwise it first joins when
    // SetManager runs with init set.
    m_bInGroupTable = m_bInGroupTable && m_pManager && !m_sGroupName.empty();
    if (m_bInGroupTable) m_pManager->JoinOptionGroup(m_sGroupName, this);
    Invalidate();
}

bool COptionUI::Activate()
{
    if (!CButtonUI::Activate()) return false;
    // A grouped option only ever selects, so clicking one that is already selected keeps it
    // selected. An ungrouped option toggles.
    if (!m_sGroupName.empty()) SetSelected(true);
    else SetSelected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool enabled)
{
    CButtonUI::SetEnabled(enabled); // the selection is kept apart from the state bits
}

void COptionUI::SetSelected(bool selected, bool notify)
{
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    if (m_pManager) {
        if (!m_sGroupName.empty()) {
            // A grouped option that loses its selection sends no notification; only the newly
            // selected one does.
            if (m_bSelected) {
                const auto members = m_pManager->GetOptionGroupMembers(m_sGroupName);
                // The loop walks a copy of the member list, so it does not depend on the manager's
                // table staying unchanged while members are updated. Members are deselected with
                // notify set to false, so only this option sends selectchanged.
                for (CControlUI* member : std::vector<CControlUI*>(members.begin(), members.end()))
                    if (member != this)
                        if (auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option")))
                            option->SetSelected(false, false);
                if (notify) SendNotify(L"selectchanged");
            }
        } else if (notify) {
            SendNotify(L"selectchanged");
        }
    }
    Invalidate();
}

const AttributeTable<COptionUI>& COptionUI::Attributes()
{
    using C = COptionUI;
    using A = const Attribute&;
    static const AttributeTable<COptionUI> table{
        {
            {L"group", NameRule::Exact, [](C& c, A a) { c.SetGroup(a.value); }},
            {L"selected", NameRule::Exact, [](C& c, A a) { c.SetSelected(IsTrue(a.value)); }},
            {L"selectedimage", NameRule::Exact, [](C& c, A a) { c.SetSelectedImage(a.value); }},
            {L"selectedhotimage", NameRule::Exact, [](C& c, A a) { c.SetSelectedHotImage(a.value); }},
            {L"foreimage", NameRule::Exact, [](C& c, A a) { c.SetOptionForeImage(a.value); }},
            {L"selectedbkcolor", NameRule::Exact, [](C& c, A a) { c.SetSelectedBkColor(ParseColor(a.value)); }},
            {L"selectedtextcolor", NameRule::Exact, [](C& c, A a) { c.SetSelectedTextColor(ParseColor(a.value)); }},
        },
        CButtonUI::Attributes()};
    return table;
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

void COptionUI::PaintStateImage(Canvas& dc)
{
    bool drawn = false;
    if (m_bSelected) {
        // The order of precedence is: the selected hot image when the option is hot, then the
        // selected image, then a non-zero selected background colour. Otherwise the button's own
        // state painting runs with the pushed bit cleared.
        if ((m_uButtonState & UISTATE_HOT) && DrawIfSet(dc, m_diSelectedHot)) drawn = true;
        if (!drawn && DrawIfSet(dc, m_diSelected)) drawn = true;
        if (!drawn && m_dwSelectedBkColor != 0) {
            FillColor(dc, m_rcPaint, m_dwSelectedBkColor);
            drawn = true;
        }
    }
    if (!drawn) {
        m_uButtonState &= ~UISTATE_PUSHED;
        CButtonUI::PaintStateImage(dc);
    }
    // The fore image is drawn last, on top of whichever state image was painted.
    DrawIfSet(dc, m_diOptionFore);
}

void COptionUI::PaintText(Canvas& dc)
{
    if (!m_bSelected) {
        m_uButtonState &= ~UISTATE_PUSHED;
        CButtonUI::PaintText(dc);
        return;
    }
    if (m_sText.empty()) return;
    // A selected text colour of 0 means unset and falls back to the effective text colour. A
    // disabled option always uses the disabled colour.
    ARGB colour = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : EffectiveTextColor();
    if (!IsEnabled()) colour = EffectiveDisabledColor();
    DrawTextIn(dc, TextRect(), m_sText, colour);
}

} // namespace SkinUI
