/*
 * The main installer window binds its skin's controls by name, sends clicks and notifications
 * through a message map to its handlers, and drives an installation through m_driver. Installation
 * events from other threads come in through EventPoster: each one is queued in the shared m_events
 * and a WM_INSTALL_EVENT wake-up is posted. HandleOtherMessage then drains the queue in
 * HandlePendingEvents, which feeds m_driver.Observe and OnInstallEvent. A start runs StartInstall,
 * then either a network check that comes back as a checknet notification or an install
 * notification, then OnInstallDecision, which calls m_driver.Start. The outcomes move the main tab
 * between the quick, custom, progress and finish pages, and ShowPage restyles the frame for each;
 * m_installRunning blocks a second start until an outcome handler clears it.
 */
#include "ui/MainWnd.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "app/language/LanguageSelection.h"
#include "install/InfoEvent.h"
#include "install/InstallEventQueue.h"
#include "install/PreviousInstallation.h"
#include "platform/canvas/TextFont.h"
#include "platform/window/WindowSystem.h"
#include "ui/MessageBoxWnd.h"
#include "ui/SequenceControlFactory.h"
#include "ui/SequenceLabelUI.h"
#include "uilib/ComboUI.h"
#include "uilib/ControlUI.h"
#include "uilib/ImageDecoder.h"
#include "uilib/LabelUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/ModuleResources.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/TabLayoutUI.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace {

// Shown both when the running-programs check refuses and when OnInstallEvent receives an uninstall
// failure code.
constexpr const wchar_t* kProductRunning = L"安装程序检测到Tessaly\r\n正在运行，请退出程序后再安装";
constexpr const wchar_t* kTipCaption = L"温馨提示";
constexpr int kWindowIconResourceId = 145;
// The folder dialog's choice on its way from the dialog's thread, in the window's inbox
// beside the installation's events; the text is the folder.
constexpr int32_t kFolderChosenEvent = 3200;
// OnFolderChosen cuts the composed path down to this many characters.
constexpr size_t kMaxPathCharacters = 259;
// A bar image that a skin may leave beside the program to mark the finished installation.
constexpr const wchar_t* kFinishedBarImage = L"res\\mainWnd\\installPrg3.png";
// The same image as a path relative to the executable folder, used only to test whether the file
// exists; kFinishedBarImage is what the bar is actually given.
constexpr const wchar_t* kFinishedBarFile = L"res/mainWnd/installPrg3.png";
// The longest single wait in PumpMessagesFor, so the clock is read again soon even when no message
// arrives.
constexpr uint64_t kPumpWaitMs = 10;

// What each page shows. The title tab is left as it is where the row says -1.
struct PageLook {
    // Set as winCtn's background image.
    const wchar_t* background;
    int titleTab;
    // Visibility of titleGrpCtn; false on the progress page, where HandleMessage also refuses
    // WM_CLOSE.
    bool titleButtons;
    bool installLogo;
    bool backButton;
};
// ShowPage indexes this directly by page number for pages from kQuickPage to kFinishPage, so the
// row order must match those page numbers.
constexpr PageLook kPageLooks[] = {
    /* quick */ {L"res\\mainWnd\\bg1.png", 1, true, false, false},
    /* custom */ {L"res\\mainWnd\\bg2.png", 1, true, false, true},
    /* progress */ {L"res\\mainWnd\\bg3.png", -1, false, true, false},
    /* finish */ {L"res\\mainWnd\\bg4.png", 2, true, false, false},
};
// A page the skin adds beyond these.
constexpr PageLook kOtherPageLook{L"res\\mainWnd\\bg1.png", 0, true, false, false};

// The interface name each control class answers to.
template <typename Control>
constexpr const wchar_t* kInterfaceOf = nullptr;
// Each control class that As is used with needs a specialisation here; the plain CControlUI case
// never reads this table.
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::CTabLayoutUI> = L"TabLayout";
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::CProgressUI> = L"Progress";
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::CComboUI> = L"Combo";
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::COptionUI> = L"Option";
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::CLabelUI> = L"Label";
template <>
constexpr const wchar_t* kInterfaceOf<SkinUI::CSequenceLabelUI> = L"SequenceLabel";

// The control as the class asked for; null when it is missing or of another kind.
template <typename Control>
Control* As(SkinUI::CControlUI* control)
{
    // A name missing from the skin gives null here, so callers can pass FindControl results
    // straight in.
    if (!control) return nullptr;
    // A plain control needs no interface check, so any control is returned as it is.
    if constexpr (std::is_same_v<Control, SkinUI::CControlUI>) return control;
    else return static_cast<Control*>(control->GetInterface(kInterfaceOf<Control>));
}

// A missing control, or one that is not an option, counts as unticked.
bool IsTicked(SkinUI::CControlUI* control)
{
    auto* option = As<SkinUI::COptionUI>(control);
    return option && option->IsSelected();
}

void SetTicked(SkinUI::CControlUI* control, bool ticked)
{
    // Controls that are not options are left untouched.
    if (auto* option = As<SkinUI::COptionUI>(control)) option->SetSelected(ticked);
}

// The text's width as the label draws it: its own font and text style, one line.
int TextWidth(SkinUI::CManagerUI& manager, SkinUI::CLabelUI& label, std::wstring_view text)
{
    // Language tokens are substituted before measuring, so the width matches the text as it is
    // shown; only the cx of the measured extent is used.
    return platform::MeasureText(manager.FindFont(label.GetFont()), SkinUI::SubstituteLanguageTokens(text), 0,
                                 label.GetTextStyle())
        .cx;
}

} // namespace

// Each entry pairs a notification type, and optionally a control name, with a handler, and both
// arrow buttons share OnArrowClick. Entries without a name receive that type from any sender, so
// OnSelectChanged and OnTimer compare the sender themselves.
const SkinUI::MessageMapEntry CMainWnd::kMessageEntries[] = {
    SkinUI::MapNotify<&CMainWnd::OnQuickInstallClick>(L"click", L"defaultInstallBtn"),
    SkinUI::MapNotify<&CMainWnd::OnCustomClick>(L"click", L"customeBtn"),
    SkinUI::MapNotify<&CMainWnd::OnBackClick>(L"click", L"backBtn"),
    SkinUI::MapNotify<&CMainWnd::OnTreatyLinkClick>(L"click", L"treatyBtn"),
    SkinUI::MapNotify<&CMainWnd::OnArrowClick>(L"click", L"ableftBtn"),
    SkinUI::MapNotify<&CMainWnd::OnArrowClick>(L"click", L"abrightBtn"),
    SkinUI::MapNotify<&CMainWnd::OnChangeDirClick>(L"click", L"chDirBtn"),
    SkinUI::MapNotify<&CMainWnd::OnCustomInstallClick>(L"click", L"customeInstallBtn"),
    SkinUI::MapNotify<&CMainWnd::OnOpenProductClick>(L"click", L"openProduceBtn"),
    SkinUI::MapNotify<&CMainWnd::OnCloseClick>(L"click", L"closebtn"),
    SkinUI::MapNotify<&CMainWnd::OnSelectChanged>(L"selectchanged"),
    SkinUI::MapNotify<&CMainWnd::OnTabSelect>(L"tabselect"),
    SkinUI::MapNotify<&CMainWnd::OnCheckNet>(L"checknet"),
    SkinUI::MapNotify<&CMainWnd::OnInstallNotify>(L"install"),
    SkinUI::MapNotify<&CMainWnd::OnTimer>(L"timer"),
    SkinUI::MapNotify<&CMainWnd::OnLanguageItemSelect>(L"itemselect", L"languageCombo"),
};
// Links these entries to WindowImplBase's map, which is given as the parent.
const SkinUI::MessageMap CMainWnd::kMessageMap{&SkinUI::WindowImplBase::kMessageMap, kMessageEntries};

int MainWndServices::ShowMessageBox(platform::WindowSystem& system, platform::WindowHandle owner,
                                    const std::wstring& markup, std::optional<std::wstring_view> text,
                                    std::optional<std::wstring_view> caption)
{
    // Turns the markup file name into a skin descriptor and returns the box's result code, such as
    // kOk or kCancel.
    return CMessageBoxWnd::ShowMessageBox(system, owner, SkinDescriptor::ForMarkup(markup), text, caption);
}

// The progress tracker gets the download scale and a clock that is read through services on each
// call. The lambda captures services by reference, so services must outlive the window. The event
// queue is a shared_ptr so that posters made by EventPoster keep it alive.
CMainWnd::CMainWnd(platform::WindowSystem& system, MainWndServices& services)
    : CSkinFrame(system, SkinDescriptor::ForMarkup(L"MainWnd.xml")),
      m_services(services),
      m_driver(services.Driver()),
      m_progress(services.Settings().downloadScale, [&services] { return services.NowMs(); }),
      m_events(std::make_shared<Install::InstallEventQueue>())
{
}

CMainWnd::~CMainWnd()
{
    // Events still queued for the window die with it; their records must not outlive it.
    DestroyNativeWindow();
}

const std::wstring& CMainWnd::GetInstallPath() const
{
    return m_driver.Facts().installPath;
}

const std::wstring& CMainWnd::GetProductExePath() const
{
    return m_driver.Facts().productExePath;
}

int CMainWnd::GetStartupStyle() const
{
    return m_driver.Facts().startupStyle;
}

// Copies the poster, the current handle and the shared queue into the callback, so it can run on
// another thread without touching this object. Call it only once the native window exists, because
// m_hWnd is captured at this point. A wake-up is posted only when Post returns true.
InstallEventCallback CMainWnd::EventPoster()
{
    const platform::MessagePoster poster = m_system.Poster();
    const platform::WindowHandle window = m_hWnd;
    return [poster, window, events = m_events](int32_t code, double value, const wchar_t* text) {
        if (events->Post(code, value, text)) poster.Post(window, platform::WM_INSTALL_EVENT, 0, 0);
    };
}

void CMainWnd::HandlePendingEvents()
{
    // A box opened for one event runs a loop that handles the following ones; what is left
    // afterwards is still taken in order. Only the events waiting now are taken: those that
    // come meanwhile bring their own wake-up, so a worker that never pauses cannot hold the
    // window here.
    for (size_t waiting = m_events->Wake(); waiting > 0; --waiting) {
        // A nested loop may already have taken some of the events, so Pop can come back empty
        // before the count from Wake runs out.
        std::optional<Install::InstallEventRecord> event = m_events->Pop();
        if (!event) break;
        // Folder choices come from BrowseForFolder's callback rather than from the installation,
        // so they skip the driver.
        if (event->code == kFolderChosenEvent) {
            OnFolderChosen(event->text);
            continue;
        }
        // The network result is passed on as a checknet notification on the root, with the value
        // as wParam, so that OnCheckNet runs through the message map.
        if (event->code == Install::NET_CODE_CHECKED) {
            if (SkinUI::CControlUI* root = m_pm.GetRoot())
                m_pm.DispatchNotification(root, L"checknet", static_cast<uint32_t>(event->value), 0);
        } else {
            m_driver.Observe(event->code, event->value, event->text);
            OnInstallEvent(event->code, event->value, event->text);
        }
        // A handler may have closed and destroyed the window; stop before touching it again.
        if (m_hWnd.IsNull()) return;
    }
    // A paint waits for an empty queue, which a steady stream of events never leaves: show
    // what these events changed before taking the next ones.
    m_system.UpdateWindow(m_hWnd);
}

SkinUI::ControlPtr CMainWnd::CreateControl(std::wstring_view tag)
{
    // Every tag from the markup is passed to CreateSequenceControl.
    return SkinUI::CreateSequenceControl(tag);
}

void CMainWnd::OnSkinAttached()
{
    // The base attach runs first, so the controls exist before FindControls looks them up.
    CSkinFrame::OnSkinAttached();
    FindControls();
    const std::span<const uint8_t> icon = SkinUI::FindModuleResource(L"ICON", kWindowIconResourceId);
    // The icon is optional: a missing resource or a failed decode leaves the window icon unset.
    if (const auto decoded = icon.empty() ? nullptr : SkinUI::DecodeImageBytes(icon, 0)) SetIcon(decoded->bitmap);
    // Read before StartupLanguage, which applies a language from this file.
    m_languageFile = Language::ReadLanguageFile();
    if (m_languageCombo) StartupLanguage();
    // The three title labels are looked up by name here instead of being kept as members.
    for (const wchar_t* name : {L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) ShowProductName(m_pm.FindControl(name));
    ShowProductName(m_softNameLbl);
    // The field starts with the default directory, which CustomDirectory later compares against.
    if (m_installDirEdit) m_installDirEdit->SetText(m_driver.DefaultDirectory());
}

template <typename Control>
Control* CMainWnd::FindControl(const wchar_t* name)
{
    return As<Control>(m_pm.FindControl(name));
}

void CMainWnd::FindControls()
{
    using Plain = SkinUI::CControlUI* CMainWnd::*;
    // Maps each skin name to the pointer member it fills; controls of specific kinds are found
    // separately below, with a type check.
    static const std::pair<const wchar_t*, Plain> kPlainControls[] = {
        {L"winCtn", &CMainWnd::m_winCtn},
        {L"defaultInstallBtn", &CMainWnd::m_defaultInstallBtn},
        {L"customeBtn", &CMainWnd::m_customeBtn},
        {L"tipLbl", &CMainWnd::m_tipLbl},
        {L"treatyCb", &CMainWnd::m_treatyCb},
        {L"installDirEdit", &CMainWnd::m_installDirEdit},
        {L"createDSCb", &CMainWnd::m_createDSCb},
        {L"createQSCb", &CMainWnd::m_createQSCb},
        {L"customeInstallBtn", &CMainWnd::m_customeInstallBtn},
        {L"backBtn", &CMainWnd::m_backBtn},
        {L"progressAnLb", &CMainWnd::m_progressAnLb},
        {L"progressLb", &CMainWnd::m_progressLb},
        {L"titleGrpCtn", &CMainWnd::m_titleGrpCtn},
        {L"treatyBtn", &CMainWnd::m_treatyBtn},
        {L"serviceCb", &CMainWnd::m_serviceCb},
        {L"softNameLbl", &CMainWnd::m_softNameLbl},
        {L"installLogo", &CMainWnd::m_installLogo},
        {L"finishedLbl", &CMainWnd::m_finishedLbl},
    };
    // Each member is overwritten, and is null when its name is absent, so a skin without a control
    // only disables the code that uses it.
    for (const auto& [name, member] : kPlainControls) this->*member = FindControl<SkinUI::CControlUI>(name);
    m_titleTab = FindControl<SkinUI::CTabLayoutUI>(L"titleTabLt");
    m_mainTab = FindControl<SkinUI::CTabLayoutUI>(L"mainTabLt");
    m_installPrg = FindControl<SkinUI::CProgressUI>(L"installPrg");
    m_languageCombo = FindControl<SkinUI::CComboUI>(L"languageCombo");
}

void CMainWnd::ShowProductName(SkinUI::CControlUI* control)
{
    SkinUI::CLabelUI* label = As<SkinUI::CLabelUI>(control);
    if (!label) return;
    const std::wstring& name = m_services.Settings().productName;
    // The width is fixed to the measured text, so the label fits the configured product name
    // exactly.
    label->SetFixedWidth(TextWidth(m_pm, *label, name));
    label->SetText(name);
}

void CMainWnd::StartupLanguage()
{
    // Picks an index from the configured language and messages locale; the combo selection and the
    // applied strings are then both set to that index.
    const int index =
        Language::StartupLanguageIndex(m_services.Settings().language, m_services.Settings().messagesLocale);
    SelectLanguageItem(index);
    ApplyLanguage(index);
}

void CMainWnd::SelectLanguageItem(int index)
{
    if (m_languageCombo) m_languageCombo->SelectItem(index);
}

void CMainWnd::ApplyLanguage(int index)
{
    // The value stored and reported is SetLanguage's result, not the requested index; the combo
    // keeps its own selection.
    const int applied = Language::SetLanguage(index, L"", m_languageFile);
    // Texts of every control may have changed with the strings behind them.
    m_pm.RequestLayout();
    m_pm.Invalidate();
    // Only these labels are refitted to their new text; other controls keep their widths.
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) FitWidthToText(m_pm.FindControl(name));
    m_language = applied;
    m_services.LanguageApplied(applied);
}

void CMainWnd::FitWidthToText(SkinUI::CControlUI* control)
{
    SkinUI::CLabelUI* label = As<SkinUI::CLabelUI>(control);
    // The left padding is added to the text width: text 80 wide with a padding of 6 gives a label
    // 86 wide.
    if (label) label->SetFixedWidth(TextWidth(m_pm, *label, label->GetText()) + label->GetTextPadding().left);
}

std::wstring CMainWnd::GetLanguageCode() const
{
    // Without a combo, the language code is requested with nullopt instead of an index.
    return Language::GetLanguageCode(m_languageCombo ? std::optional<int>(m_languageCombo->GetCurSel()) : std::nullopt);
}

int CMainWnd::GetCurrentPage() const
{
    // Returns -1 when the main tab is missing; ShowPage then uses kOtherPageLook.
    return m_mainTab ? m_mainTab->GetCurSel() : -1;
}

int CMainWnd::ShowBox(const wchar_t* markup, std::optional<std::wstring_view> text,
                      std::optional<std::wstring_view> caption)
{
    return m_services.ShowMessageBox(m_system, m_hWnd, markup, text, caption);
}

void CMainWnd::SelectPage(int page)
{
    if (m_mainTab) m_mainTab->SelectItem(page);
}

void CMainWnd::SetEnabled(SkinUI::CControlUI* control, bool enabled)
{
    if (control) control->SetEnabled(enabled);
}

bool CMainWnd::AcceptRunningCheck(Install::RunningCheck check)
{
    if (check == Install::RunningCheck::Clear) return true;
    ShowBox(L"MessageBox1Wnd.xml", kProductRunning, kTipCaption);
    // An unfinished update may end by itself; a running product needs the user first.
    if (check == Install::RunningCheck::ProductRunning || !m_driver.ExistingInstallation().empty()) Close(1);
    return false;
}

bool CMainWnd::AcceptDirectoryCheck(const Install::DirectoryCheck& check)
{
    switch (check.verdict) {
    case Install::DirectoryVerdict::Ready: return true;
    // Both path verdicts show the same invalid-path box.
    case Install::DirectoryVerdict::NotAbsolute:
    case Install::DirectoryVerdict::CannotCreate: ShowBox(L"MessageBox2Wnd.xml", L"无效路径", kTipCaption); break;
    case Install::DirectoryVerdict::NotEnoughSpace:
        ShowBox(L"MessageBox2Wnd.xml", L"当前磁盘剩余空间低于1GB，请修改安装路径", kTipCaption);
        break;
    }
    // Every verdict other than Ready refuses.
    return false;
}

bool CMainWnd::StartInstall(const std::wstring& directory, bool desktopShortcut, bool quickLaunchShortcut)
{
    // A second click before the first installation got going must not start another one.
    if (m_installRunning) return false;
    // The running check comes before the button is disabled, so a refusal here leaves the button
    // enabled.
    if (!AcceptRunningCheck(m_driver.CheckRunningPrograms(directory, true))) return false;
    // OnInstallDecision enables it again, whatever it decides.
    SetEnabled(m_customeInstallBtn, false);
    const Install::DirectoryCheck check = m_driver.PrepareDirectory(directory);
    if (!AcceptDirectoryCheck(check)) {
        // A refusal goes through OnInstallDecision(false), which only enables the button again.
        OnInstallDecision(false);
        return false;
    }
    // The language code is left empty here; OnInstallDecision fills it in just before the driver
    // starts.
    m_pending = Install::InstallRequest{check.directory, desktopShortcut, quickLaunchShortcut, std::wstring()};
    m_installRunning = true;
    // With a network check first, the decision arrives later as a NET_CODE_CHECKED event turned
    // into checknet. Otherwise an install notification with wParam 1 reaches OnInstallNotify,
    // which goes ahead.
    if (m_driver.ChecksNetworkFirst()) m_driver.StartNetworkCheck(EventPoster());
    else if (SkinUI::CControlUI* root = m_pm.GetRoot()) m_pm.DispatchNotification(root, L"install", 1, 0, true, false);
    return true;
}

void CMainWnd::BrowseForFolder()
{
    // Starts from the typed directory, or from the default when the field is missing.
    const std::wstring start = m_installDirEdit ? m_installDirEdit->GetText() : m_driver.DefaultDirectory();
    // The choice is posted as an event instead of setting controls from the dialog's thread; an
    // empty optional posts nothing.
    m_services.BrowseFolder(start, [post = EventPoster()](std::optional<std::wstring> folder) {
        if (folder) post(kFolderChosenEvent, 0, folder->c_str());
    });
}

void CMainWnd::OnFolderChosen(const std::wstring& folder)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
    path += L"Tessaly";
    // A longer result is cut off: 300 characters become 259.
    if (path.size() > kMaxPathCharacters) path.resize(kMaxPathCharacters);
    if (m_installDirEdit) m_installDirEdit->SetText(path);
}

void CMainWnd::OnOpened()
{
    // Nothing happens unless a previous installation was found.
    const std::wstring& existing = m_driver.ExistingInstallation();
    if (existing.empty()) return;
    // The combo is set to the language recorded for that installation.
    const int recorded = Language::LanguageOfInstallation(Utils::WideToPath(existing), m_languageFile);
    m_pm.RequestLayout();
    SelectLanguageItem(recorded);
    // When the driver does not install anew, the user is asked first. Cancel starts the installed
    // product and closes, any answer other than OK closes, and OK reinstalls into the existing
    // directory.
    if (!m_driver.InstallsAnew()) {
        if (!AcceptRunningCheck(m_driver.CheckRunningPrograms(existing, false))) return;
        const int answer = ShowBox(L"InstalledPathTipWnd.xml", std::nullopt, std::nullopt);
        if (answer == CMessageBoxWnd::kCancel) m_driver.StartInstalledProduct();
        if (answer != CMessageBoxWnd::kOk) {
            Close(1);
            return;
        }
    }
    // A reinstall keeps the existing directory and creates both shortcuts.
    StartInstall(existing, true, true);
}

void CMainWnd::OnInstallDecision(bool go)
{
    if (go) {
        // Remembered so that download and uninstall failures return to the page the user started
        // from.
        m_pageBeforeInstall = GetCurrentPage();
        SelectPage(kProgressPage);
        m_pending.languageCode = GetLanguageCode();
        // A fresh EventPoster, so the driver's events reach this window's queue.
        m_driver.Start(m_pending, EventPoster());
    }
    SetEnabled(m_customeInstallBtn, true);
}

void CMainWnd::OnTabSelect(SkinUI::NotifyMsg&)
{
    ShowPage(GetCurrentPage());
}

void CMainWnd::OnCheckNet(SkinUI::NotifyMsg& msg)
{
    const bool usable = Install::IsNetworkUsable(static_cast<uint32_t>(msg.wParam));
    if (!usable) {
        // A refused network clears the flag, so a later click may start again.
        m_installRunning = false;
        ShowBox(L"MessageBox2Wnd.xml", L"当前网络环境较差，请在网络通畅时进行安装", kTipCaption);
    }
    OnInstallDecision(usable);
}

void CMainWnd::OnInstallNotify(SkinUI::NotifyMsg& msg)
{
    OnInstallDecision(msg.wParam != 0);
}

void CMainWnd::OnTimer(SkinUI::NotifyMsg& msg)
{
    // Timers from other senders, such as the arrow timer set on winCtn, are ignored here.
    if (!msg.pSender || msg.pSender != m_pm.GetRoot()) return;
    // Both timers fire once: each is killed on its first tick.
    if (msg.wParam == kForegroundTimer) {
        m_system.SetForegroundWindow(m_hWnd);
        m_pm.KillTimer(msg.pSender, kForegroundTimer);
    } else if (msg.wParam == kCloseTimer) {
        Close(1);
        m_pm.KillTimer(msg.pSender, kCloseTimer);
    }
}

void CMainWnd::OnLanguageItemSelect(SkinUI::NotifyMsg&)
{
    if (m_languageCombo) ApplyLanguage(m_languageCombo->GetCurSel());
}

void CMainWnd::OnSelectChanged(SkinUI::NotifyMsg& msg)
{
    SkinUI::CControlUI* sender = msg.pSender;
    if (!sender) return;
    // An absent second box counts as ticked.
    const bool serviceTicked = !m_serviceCb || IsTicked(m_serviceCb);
    if (sender == m_treatyCb) {
        // The link's tick mirrors the agreement box.
        SetTicked(m_treatyBtn, IsTicked(m_treatyCb));
        // Custom install needs both boxes ticked; the quick button follows the service box alone,
        // and OnQuickInstallClick checks the agreement box again on each click.
        if (IsTicked(m_treatyCb) && serviceTicked) {
            SetEnabled(m_customeBtn, true);
            if (m_tipLbl) m_tipLbl->SetVisible(false);
        } else {
            SetEnabled(m_customeBtn, false);
        }
    } else if (sender == m_serviceCb) {
        if (!serviceTicked) {
            SetEnabled(m_customeBtn, false);
            SetEnabled(m_defaultInstallBtn, false);
        } else {
            if (IsTicked(m_treatyCb)) SetEnabled(m_customeBtn, true);
            SetEnabled(m_defaultInstallBtn, true);
        }
    } else if (sender == m_treatyBtn) {
        // The link is a check box only for its look, which follows the agreement box.
        SetTicked(m_treatyBtn, IsTicked(m_treatyCb));
    }
}

void CMainWnd::ShowPage(int page)
{
    // Page 2 uses its own row of kPageLooks, while -1 or a page added by the skin gets
    // kOtherPageLook.
    const bool known = page >= kQuickPage && page <= kFinishPage;
    const PageLook& look = known ? kPageLooks[page] : kOtherPageLook;
    if (m_winCtn) {
        m_winCtn->SetBkImage(look.background);
        m_winCtn->Invalidate();
    }
    if (m_titleTab && look.titleTab >= 0) m_titleTab->SelectItem(look.titleTab);
    if (SkinUI::CSequenceLabelUI* animation = As<SkinUI::CSequenceLabelUI>(m_progressAnLb)) {
        if (page == kProgressPage) animation->Start();
        // On the finish page the progress animation stops when its sequence timer is killed; Start
        // runs it again on the progress page.
        if (page == kFinishPage) m_pm.KillTimer(animation, SkinUI::kSequenceTimerKey);
    }
    if (SkinUI::CSequenceLabelUI* finished = As<SkinUI::CSequenceLabelUI>(m_finishedLbl);
        finished && page == kFinishPage)
        finished->Start();
    if (m_titleGrpCtn) m_titleGrpCtn->SetVisible(look.titleButtons);
    if (m_installLogo) m_installLogo->SetVisible(look.installLogo);
    if (m_backBtn) m_backBtn->SetVisible(look.backButton);
}

std::wstring CMainWnd::CustomDirectory() const
{
    // The typed directory unless it names the default one, whose own spelling is used then.
    // An emptied field is what the user typed: the check refuses it.
    const std::wstring& fallback = m_driver.DefaultDirectory();
    // A typed path that IsSameDirectory matches with the default, for example one differing only
    // in its separators, is replaced by the default's own spelling.
    const std::wstring typed = m_installDirEdit ? m_installDirEdit->GetText() : fallback;
    // An empty field skips the comparison and is returned as it is, so the directory check refuses
    // it.
    if (!typed.empty() && Install::IsSameDirectory(typed, fallback)) return fallback;
    return typed;
}

void CMainWnd::OnQuickInstallClick(SkinUI::NotifyMsg&)
{
    // Without the agreement ticked, the tip label is shown instead of installing.
    if (IsTicked(m_treatyCb)) StartInstall(m_driver.DefaultDirectory(), true, true);
    else if (m_tipLbl) m_tipLbl->SetVisible(true);
}

void CMainWnd::OnCustomClick(SkinUI::NotifyMsg&)
{
    SelectPage(kCustomPage);
    if (m_customeInstallBtn) m_customeInstallBtn->SetFocus();
}

void CMainWnd::OnBackClick(SkinUI::NotifyMsg&)
{
    SelectPage(kQuickPage);
}

void CMainWnd::OnTreatyLinkClick(SkinUI::NotifyMsg&)
{
    OpenLicence();
}

void CMainWnd::OnArrowClick(SkinUI::NotifyMsg&)
{
    // Only a timer is set on winCtn; what the arrow does runs wherever that timer is handled.
    if (m_winCtn) m_pm.SetTimer(m_winCtn, kArrowTimer, kArrowTimerMs);
}

void CMainWnd::OnChangeDirClick(SkinUI::NotifyMsg&)
{
    BrowseForFolder();
}

void CMainWnd::OnCustomInstallClick(SkinUI::NotifyMsg&)
{
    StartInstall(CustomDirectory(), IsTicked(m_createDSCb), IsTicked(m_createQSCb));
}

void CMainWnd::OnOpenProductClick(SkinUI::NotifyMsg&)
{
    // Launches only for the user startup style, because the auto style has already launched in
    // OnInstallSucceeded; the window closes either way.
    if (m_driver.Facts().startupStyle == kUserStartup) LaunchProduct();
    Close(1);
}

void CMainWnd::OnCloseClick(SkinUI::NotifyMsg&)
{
    // On the finish page the window closes without asking; on any other page only OK in the exit
    // box closes it.
    if (GetCurrentPage() == kFinishPage ||
        ShowBox(L"ExitTipWnd.xml", std::nullopt, std::nullopt) == CMessageBoxWnd::kOk)
        Close(1);
}

platform::LResult CMainWnd::HandleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    // No way out while the package runs; the title buttons are hidden then as well.
    if (message == platform::WM_CLOSE && GetCurrentPage() == kProgressPage) return 0;
    return CSkinFrame::HandleMessage(message, wParam, lParam);
}

platform::LResult CMainWnd::OnDestroy(uint32_t message, WParam wParam, LParam lParam, bool& handled)
{
    // Ends the message loop only when m_quitOnDestroy is set.
    if (m_quitOnDestroy) m_system.PostQuitMessage(0);
    return CSkinFrame::OnDestroy(message, wParam, lParam, handled);
}

void CMainWnd::OnSkinLoadFailed()
{
    LOG_LINE(L"SkinUI: 加载资源文件失败 (%s)", GetSkinMarkupName());
    // Only logs and records the failure in m_skinFailed.
    m_skinFailed = true;
}

platform::LResult CMainWnd::HandleOtherMessage(uint32_t message, WParam, LParam, bool& handled)
{
    // Other messages are marked unhandled, so the base frame processes them.
    if (message != platform::WM_INSTALL_EVENT) {
        handled = false;
        return 0;
    }
    HandlePendingEvents();
    return 0;
}

std::wstring CMainWnd::ProgressFormat() const
{
    // The progress label's user data holds the format string that the tracker fills in.
    return m_progressLb ? m_progressLb->GetUserData() : std::wstring();
}

void CMainWnd::ShowProgress(const ProgressShown& shown)
{
    if (m_progressLb) m_progressLb->SetText(shown.text);
    if (m_installPrg) m_installPrg->SetValue(shown.percent);
}

void CMainWnd::OnInstallEvent(int32_t code, double value, const std::wstring& text)
{
    switch (code) {
    case DL_CODE_START: m_progress.OnDownloadStart(); break;
    case DL_CODE_PROGRESS: ShowProgress(m_progress.OnDownloadProgress(value, ProgressFormat())); break;
    case DL_CODE_FAIL: OnDownloadFailed(); break;
    case IST_CODE_PROGRESS: ShowProgress(m_progress.OnInstallProgress(value, ProgressFormat())); break;
    case IST_CODE_SUCCESS: OnInstallSucceeded(); break;
    case IST_CODE_FAIL: OnInstallFailed(text); break;
    case Install::INFO_CODE_MESSAGE: ShowBox(L"MessageBox1Wnd.xml", text, L"消息"); break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        // An uninstall failure ends the attempt in the same way as a running product: the user
        // goes back to the earlier page, and the window closes when an installation exists.
        m_installRunning = false;
        ShowBox(L"MessageBox1Wnd.xml", kProductRunning, kTipCaption);
        SelectPage(m_pageBeforeInstall);
        if (!m_driver.ExistingInstallation().empty()) Close(1);
        break;
    default: break;
    }
}

void CMainWnd::OnDownloadFailed()
{
    m_installRunning = false;
    // OK retries with the choices of the starting page, Cancel closes when an installation exists,
    // and any other answer only returns to the page.
    const int answer = ShowBox(L"NetworkTipWnd.xml", std::nullopt, std::nullopt);
    SelectPage(m_pageBeforeInstall);
    if (answer == CMessageBoxWnd::kCancel && !m_driver.ExistingInstallation().empty()) Close(1);
    if (answer != CMessageBoxWnd::kOk) return;
    // A custom retry reads the current fields again; a quick retry uses the default directory and
    // both shortcuts.
    if (m_pageBeforeInstall == kCustomPage)
        StartInstall(CustomDirectory(), IsTicked(m_createDSCb), IsTicked(m_createQSCb));
    else StartInstall(m_driver.DefaultDirectory(), true, true);
}

void CMainWnd::OnInstallSucceeded()
{
    m_installRunning = false;
    if (m_installPrg) {
        m_installPrg->SetValue(100);
        const std::wstring& folder = m_services.Settings().executableFolder;
        // The finished bar image is used only when the file exists beside the executable;
        // otherwise the bar keeps its image, full at 100.
        if (!folder.empty() && m_services.FileExists(Install::JoinPath(folder, kFinishedBarFile))) {
            m_installPrg->SetForeImage(kFinishedBarImage);
            m_installPrg->Invalidate();
        }
    }
    if (m_softNameLbl) {
        ShowProductName(m_softNameLbl);
        m_softNameLbl->SetVisible(true);
    }
    SelectPage(kFinishPage);
    const Install::InstallationFacts& facts = m_driver.Facts();
    // Auto startup launches at once, and LaunchProduct pumps messages meanwhile so the window
    // keeps responding.
    if (facts.startupStyle == kAutoStartup) LaunchProduct();
    // The user may have closed the window while the product was being started.
    SkinUI::CControlUI* root = m_hWnd.IsNull() ? nullptr : m_pm.GetRoot();
    if (!root) return;
    // A delay of zero sets no timer; a non-zero delay later brings the window forward or closes it
    // through OnTimer.
    if (facts.topShowDelay != 0) m_pm.SetTimer(root, kForegroundTimer, facts.topShowDelay);
    if (facts.closeDelay != 0) m_pm.SetTimer(root, kCloseTimer, facts.closeDelay);
}

void CMainWnd::LaunchProduct()
{
    // The callback pumps this thread's messages for kLaunchPumpMs each time the driver calls it.
    m_driver.LaunchProduct([this] { PumpMessagesFor(kLaunchPumpMs); });
}

void CMainWnd::PumpMessagesFor(uint64_t ms)
{
    const uint64_t start = m_services.NowMs();
    platform::Message message;
    // Stops once ms have passed or the window is gone. With ms 25 and no messages, the waits are
    // 10, 10 and then 5 as the remainder shrinks.
    for (uint64_t now = start; now - start < ms && !m_hWnd.IsNull(); now = m_services.NowMs()) {
        // Short waits, so that the clock is read again soon whatever it is.
        if (!m_system.PeekMessage(message, static_cast<int>(std::min<uint64_t>(ms - (now - start), kPumpWaitMs))))
            continue;
        // WM_QUIT is posted again so that the outer loop also sees it and ends.
        if (message.message == platform::WM_QUIT) {
            m_system.PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // Messages that the skin manager translates are not dispatched.
        if (!SkinUI::CManagerUI::TranslateMessage(message)) m_system.DispatchMessage(message);
    }
}

void CMainWnd::OpenLicence()
{
    const std::wstring& address = m_services.Settings().licenceUrl;
    // An empty licence address opens nothing.
    if (!address.empty()) m_services.OpenUrl(address);
}

void CMainWnd::OnInstallFailed(const std::wstring& text)
{
    m_installRunning = false;
    ShowBox(L"MessageBox2Wnd.xml", text.empty() ? std::wstring(L"安装失败") : text, kTipCaption);
    // Only a bar at 70 or more is reset to 0, together with its label; below that both keep their
    // values.
    if (m_installPrg && m_installPrg->GetValue() >= 70) {
        if (m_progressLb) m_progressLb->SetText(L"正在安装中:0%，请稍候...");
        m_installPrg->SetValue(0);
    }
    // A failure always returns to the quick page, not to the page the user was on before
    // installing.
    SelectPage(kQuickPage);
}
