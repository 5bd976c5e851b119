#include "ui/MainWnd.h"

#include <algorithm>
#include <utility>

#include "install/InstallEventQueue.h"
#include "install/PreviousInstallation.h"
#include "language/LanguageSelection.h"
#include "language/WindowTexts.h"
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
#include "utils/Thread.h"

namespace {

constexpr uint64_t kOneGigabyte = 1073741824ull;
constexpr int kWindowIconResourceId = 145;
// Answers of the worker threads, handled on the window thread.
constexpr uint32_t kNetworkCheckedMessage = platform::WM_USER + 0x7E9;
constexpr uint32_t kFolderChosenMessage = platform::WM_USER + 0x7EA;
constexpr size_t kMaxPathCharacters = 259;
// A bar image that a skin may leave beside the program to mark the finished installation.
constexpr const wchar_t* kFinishedBarImage = L"res\\mainWnd\\installPrg3.png";
constexpr const wchar_t* kFinishedBarFile = L"res/mainWnd/installPrg3.png";
// The start address is opened only when it can be one ("http:" alone is not).
constexpr size_t kMinStartUrlLength = 6;
constexpr uint64_t kPumpWaitMs = 10;

bool IsTicked(SkinUI::CControlUI* control)
{
    auto* option = control ? static_cast<SkinUI::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    return option && option->IsSelected();
}

void SetTicked(SkinUI::CControlUI* control, bool ticked)
{
    auto* option = control ? static_cast<SkinUI::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    if (option) option->SetSelected(ticked);
}

SkinUI::CSequenceLabelUI* AsSequenceLabel(SkinUI::CControlUI* control)
{
    return control ? static_cast<SkinUI::CSequenceLabelUI*>(control->GetInterface(L"SequenceLabel")) : nullptr;
}

SkinUI::CLabelUI* AsLabel(SkinUI::CControlUI* control)
{
    return control ? static_cast<SkinUI::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
}

// The text's width as the label draws it: its own font and text style, one line.
int TextWidth(SkinUI::CManagerUI& manager, SkinUI::CLabelUI& label, std::wstring_view text)
{
    return platform::MeasureText(manager.FindFont(label.GetFont()), SkinUI::SubstituteLanguageTokens(text), 0,
                                 label.GetTextStyle())
        .cx;
}

} // namespace

CMainWnd::CMainWnd(platform::WindowSystem& system, MainWndServices services)
    : CSkinFrame(system, SkinDescriptor::ForMarkup(L"MainWnd.xml")),
      m_services(std::move(services)),
      m_progress(m_services.downloadScale, m_services.nowMs),
      m_events(std::make_shared<Install::InstallEventQueue>())
{
}

CMainWnd::~CMainWnd()
{
    // Events still queued for the window die with it; their records must not outlive it.
    DestroyNativeWindow();
    // A probe still running posts to a window that is gone, which is dropped.
    if (m_netCheckThread) m_netCheckThread->Join();
}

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
    // Boxes that arrive together are shown one after the other in the order they came: while
    // an event's box is open, the events behind it wait for it to close instead of opening
    // their boxes over it.
    if (m_handlingEvents) {
        m_eventsWaiting = true;
        return;
    }
    m_handlingEvents = true;
    do {
        m_eventsWaiting = false;
        // Only the events waiting now are taken: those that come meanwhile bring their own
        // wake-up, so a worker that never pauses cannot hold the window here.
        for (size_t waiting = m_events->Wake(); waiting > 0; --waiting) {
            std::optional<Install::InstallEventRecord> event = m_events->Pop();
            if (!event) break;
            OnInstallEvent(event->code, event->value, event->text);
            if (m_hWnd.IsNull()) {
                m_handlingEvents = false;
                return;
            }
        }
    } while (m_eventsWaiting);
    m_handlingEvents = false;
    // A paint waits for an empty queue, which a steady stream of events never leaves: show
    // what these events changed before taking the next ones.
    m_system.UpdateWindow(m_hWnd);
}

SkinUI::ControlPtr CMainWnd::CreateControl(std::wstring_view tag)
{
    return SkinUI::CreateSequenceControl(tag);
}

void CMainWnd::OnSkinAttached()
{
    CSkinFrame::OnSkinAttached();
    const auto find = [this](const wchar_t* name) { return m_pm.FindControl(name); };
    const auto tab = [&](const wchar_t* name) {
        SkinUI::CControlUI* control = find(name);
        return control ? static_cast<SkinUI::CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
    };
    m_winCtn = find(L"winCtn");
    m_titleTab = tab(L"titleTabLt");
    m_mainTab = tab(L"mainTabLt");
    m_defaultInstallBtn = find(L"defaultInstallBtn");
    m_customeBtn = find(L"customeBtn");
    m_tipLbl = find(L"tipLbl");
    m_treatyCb = find(L"treatyCb");
    m_installDirEdit = find(L"installDirEdit");
    m_createDSCb = find(L"createDSCb");
    m_createQSCb = find(L"createQSCb");
    m_customeInstallBtn = find(L"customeInstallBtn");
    m_backBtn = find(L"backBtn");
    m_progressAnLb = find(L"progressAnLb");
    m_progressLb = find(L"progressLb");
    if (SkinUI::CControlUI* bar = find(L"installPrg"))
        m_installPrg = static_cast<SkinUI::CProgressUI*>(bar->GetInterface(L"Progress"));
    m_titleGrpCtn = find(L"titleGrpCtn");
    m_treatyBtn = find(L"treatyBtn");
    m_serviceCb = find(L"serviceCb");
    m_softNameLbl = find(L"softNameLbl");
    m_installLogo = find(L"installLogo");
    m_finishedLbl = find(L"finishedLbl");
    if (SkinUI::CControlUI* combo = find(L"languageCombo"))
        m_languageCombo = static_cast<SkinUI::CComboUI*>(combo->GetInterface(L"Combo"));
    const std::span<const uint8_t> icon = SkinUI::FindModuleResource(L"ICON", kWindowIconResourceId);
    if (const auto decoded = icon.empty() ? nullptr : SkinUI::DecodeImageBytes(icon, 0)) SetIcon(decoded->bitmap);
    m_languageFile = Language::ReadLanguageFile();
    if (m_languageCombo) StartupLanguage();
    for (const wchar_t* name : {L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) ShowProductName(find(name));
    ShowProductName(m_softNameLbl);
    if (m_installDirEdit) m_installDirEdit->SetText(m_services.defaultInstallDir);
}

void CMainWnd::ShowProductName(SkinUI::CControlUI* control)
{
    SkinUI::CLabelUI* label = AsLabel(control);
    if (!label) return;
    label->SetFixedWidth(TextWidth(m_pm, *label, m_services.productName));
    label->SetText(m_services.productName);
}

void CMainWnd::StartupLanguage()
{
    const std::optional<int> recorded =
        m_services.existingInstallPath.empty()
            ? std::nullopt
            : Language::RecordedLanguageIndex(Utils::WideToPath(m_services.existingInstallPath));
    const int index = Language::StartupLanguageIndex(m_services.language, recorded, m_services.messagesLocale);
    SelectLanguageItem(index);
    ApplyLanguage(index);
}

void CMainWnd::SelectLanguageItem(int index)
{
    if (m_languageCombo) m_languageCombo->SelectItem(index);
}

void CMainWnd::ApplyLanguage(int index)
{
    const int applied = Language::SetLanguage(index, L"", m_languageFile);
    // Texts of every control may have changed with the strings behind them.
    m_pm.RequestLayout();
    m_pm.Invalidate();
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) FitWidthToText(m_pm.FindControl(name));
    m_language = applied;
    if (m_services.languageApplied) m_services.languageApplied(applied);
}

void CMainWnd::FitWidthToText(SkinUI::CControlUI* control)
{
    SkinUI::CLabelUI* label = AsLabel(control);
    if (label) label->SetFixedWidth(TextWidth(m_pm, *label, label->GetText()) + label->GetTextPadding().left);
}

std::wstring CMainWnd::GetLanguageCode() const
{
    return Language::GetLanguageCode(m_languageCombo ? std::optional<int>(m_languageCombo->GetCurSel())
                                                      : std::nullopt);
}

int CMainWnd::GetCurrentPage() const
{
    return m_mainTab ? m_mainTab->GetCurSel() : -1;
}

int CMainWnd::ShowBox(const wchar_t* markup, std::optional<std::wstring_view> text,
                      std::optional<std::wstring_view> caption)
{
    if (m_services.showMessageBox) return m_services.showMessageBox(m_hWnd, markup, text, caption);
    return CMessageBoxWnd::ShowMessageBox(m_system, m_hWnd, SkinDescriptor::ForMarkup(markup), text, caption);
}

void CMainWnd::SelectPage(int page)
{
    if (m_mainTab) m_mainTab->SelectItem(page);
}

void CMainWnd::SetEnabled(SkinUI::CControlUI* control, bool enabled)
{
    if (control) control->SetEnabled(enabled);
}

bool CMainWnd::StartInstall(const std::wstring& directory, bool desktopShortcut, bool quickLaunchShortcut)
{
    // A second click before the first installation got going must not start another one.
    if (m_installRunning) return false;
    if (!m_services.installAnew && m_services.isProcessRunning) {
        if (m_services.isProcessRunning(Install::kUninstallerCopyName)) {
            ShowBox(L"MessageBox1Wnd.xml", Language::Text(Language::WindowText::ProductRunning),
                    Language::Text(Language::WindowText::TipCaption));
            if (!m_services.existingInstallPath.empty()) Close(1);
            return false;
        }
        if (m_services.isProcessRunning(Install::kProductProcessName)) {
            ShowBox(L"MessageBox1Wnd.xml", Language::Text(Language::WindowText::ProductRunning),
                    Language::Text(Language::WindowText::TipCaption));
            Close(1);
            return false;
        }
    }
    SetEnabled(m_customeInstallBtn, false);
    if (!m_services.createDirectories || !m_services.createDirectories(directory)) {
        ShowBox(L"MessageBox2Wnd.xml", Language::Text(Language::WindowText::InvalidPath),
                Language::Text(Language::WindowText::TipCaption));
        OnInstallDecision(false);
        return false;
    }
    const std::optional<uint64_t> free = m_services.freeBytes ? m_services.freeBytes(directory) : std::nullopt;
    if (!free || static_cast<double>(*free) / static_cast<double>(kOneGigabyte) < 1.0) {
        ShowBox(L"MessageBox2Wnd.xml", Language::Text(Language::WindowText::LowDiskSpace),
                Language::Text(Language::WindowText::TipCaption));
        OnInstallDecision(false);
        return false;
    }
    m_installPath = directory;
    m_pendingDirectory = directory;
    m_pendingDesktop = desktopShortcut;
    m_pendingQuickLaunch = quickLaunchShortcut;
    m_installRunning = true;
    if (m_services.checkNetworkFirst && m_services.checkNetwork) StartNetworkCheck();
    else if (SkinUI::CControlUI* root = m_pm.GetRoot()) m_pm.DispatchNotification(root, L"install", 1, 0, true, false);
    return true;
}

void CMainWnd::StartNetworkCheck()
{
    if (m_netCheckThread) m_netCheckThread->Join();
    const platform::MessagePoster poster = m_system.Poster();
    const platform::WindowHandle window = m_hWnd;
    m_netCheckThread = std::make_unique<Utils::Thread>(
        nullptr, L"ABDEF", [poster, window, check = m_services.checkNetwork](void*) -> uint32_t {
            poster.Post(window, kNetworkCheckedMessage, check(), 0);
            return 0;
        });
    m_netCheckThread->Resume();
}

void CMainWnd::OnNetworkChecked(uint32_t result)
{
    if (SkinUI::CControlUI* root = m_pm.GetRoot()) m_pm.DispatchNotification(root, L"checknet", result, 0);
}

void CMainWnd::BrowseForFolder()
{
    if (!m_services.browseFolder) return;
    const platform::MessagePoster poster = m_system.Poster();
    const platform::WindowHandle window = m_hWnd;
    const std::wstring start = m_installDirEdit ? m_installDirEdit->GetText() : m_services.defaultInstallDir;
    m_services.browseFolder(start, [poster, window](std::optional<std::wstring> folder) {
        if (!folder) return;
        auto chosen = std::make_unique<std::wstring>(std::move(*folder));
        if (poster.Post(window, kFolderChosenMessage, 0, reinterpret_cast<platform::LParam>(chosen.get())))
            chosen.release(); // the window thread owns it now
    });
}

void CMainWnd::OnOpened()
{
    const std::wstring& existing = m_services.existingInstallPath;
    if (existing.empty()) return;
    // With a language combo the start-up has chosen already, the earlier installation's
    // language among the others.
    if (!m_languageCombo) {
        Language::LanguageOfInstallation(Utils::WideToPath(existing), m_languageFile);
        m_pm.RequestLayout();
    }
    if (!m_services.installAnew) {
        if (m_services.isProcessRunning && m_services.isProcessRunning(Install::kProductProcessName)) {
            ShowBox(L"MessageBox1Wnd.xml", Language::Text(Language::WindowText::ProductRunning),
                    Language::Text(Language::WindowText::TipCaption));
            Close(1);
            return;
        }
        const int answer = ShowBox(L"InstalledPathTipWnd.xml", std::nullopt, std::nullopt);
        if (answer == CMessageBoxWnd::kCancel) {
            m_productExePath = Install::JoinPath(existing, Install::kProductProcessName);
            if (m_services.startProgram) m_services.startProgram(m_productExePath, existing);
        }
        if (answer != CMessageBoxWnd::kOk) {
            Close(1);
            return;
        }
    }
    StartInstall(existing, true, true);
}

void CMainWnd::OnInstallDecision(bool go)
{
    if (go) {
        m_pageBeforeInstall = GetCurrentPage();
        SelectPage(kProgressPage);
        if (m_services.startInstallation)
            m_services.startInstallation(EventPoster(), m_pendingDirectory, m_pendingDesktop, m_pendingQuickLaunch,
                                         GetLanguageCode());
    }
    SetEnabled(m_customeInstallBtn, true);
}

void CMainWnd::Notify(SkinUI::NotifyMsg& msg)
{
    const std::wstring& type = msg.sType;
    if (type == L"selectchanged") {
        OnSelectChanged(msg.pSender);
    } else if (type == L"tabselect") {
        ShowPage(GetCurrentPage());
    } else if (type == L"checknet") {
        const bool usable = (msg.wParam >> 16) == 0;
        if (!usable) {
            m_installRunning = false;
            ShowBox(L"MessageBox2Wnd.xml", Language::Text(Language::WindowText::PoorNetwork),
                    Language::Text(Language::WindowText::TipCaption));
        }
        OnInstallDecision(usable);
    } else if (type == L"install") {
        OnInstallDecision(msg.wParam != 0);
    } else if (type == L"timer" && msg.pSender && msg.pSender == m_pm.GetRoot()) {
        if (msg.wParam == kForegroundTimer) {
            m_system.SetForegroundWindow(m_hWnd);
            m_pm.KillTimer(msg.pSender, kForegroundTimer);
        } else if (msg.wParam == kCloseTimer) {
            Close(1);
            m_pm.KillTimer(msg.pSender, kCloseTimer);
        }
    } else if (type == L"itemselect" && msg.pSender && msg.pSender == m_languageCombo) {
        ApplyLanguage(m_languageCombo->GetCurSel());
    }
    CSkinFrame::Notify(msg);
}

void CMainWnd::OnSelectChanged(SkinUI::CControlUI* sender)
{
    if (!sender) return;
    // An absent second box counts as ticked.
    const bool serviceTicked = !m_serviceCb || IsTicked(m_serviceCb);
    if (sender == m_treatyCb) {
        SetTicked(m_treatyBtn, IsTicked(m_treatyCb));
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
    static const wchar_t* const kBackgrounds[] = {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg2.png",
                                                  L"res\\mainWnd\\bg3.png", L"res\\mainWnd\\bg4.png"};
    const bool known = page >= kQuickPage && page <= kFinishPage;
    if (m_winCtn) {
        m_winCtn->SetBkImage(kBackgrounds[known ? page : 0]);
        m_winCtn->Invalidate();
    }
    if (m_titleTab) {
        if (page == kQuickPage || page == kCustomPage) m_titleTab->SelectItem(1);
        else if (page == kFinishPage || !known) m_titleTab->SelectItem(page == kFinishPage ? 2 : 0);
    }
    if (SkinUI::CSequenceLabelUI* animation = AsSequenceLabel(m_progressAnLb)) {
        if (page == kProgressPage) animation->Start();
        if (page == kFinishPage) m_pm.KillTimer(animation, SkinUI::kSequenceTimerKey);
    }
    if (SkinUI::CSequenceLabelUI* finished = AsSequenceLabel(m_finishedLbl); finished && page == kFinishPage)
        finished->Start();
    if (m_titleGrpCtn) m_titleGrpCtn->SetVisible(page != kProgressPage);
    if (m_installLogo) m_installLogo->SetVisible(page == kProgressPage);
    if (m_backBtn) m_backBtn->SetVisible(page == kCustomPage);
}

std::wstring CMainWnd::CustomDirectory() const
{
    // The typed directory unless it names the default one, whose own spelling is used then.
    const std::wstring typed = m_installDirEdit ? m_installDirEdit->GetText() : std::wstring();
    if (typed.empty() || Install::IsSameDirectory(typed, m_services.defaultInstallDir))
        return m_services.defaultInstallDir;
    return typed;
}

void CMainWnd::OnClick(SkinUI::NotifyMsg& msg)
{
    SkinUI::CControlUI* sender = msg.pSender;
    const std::wstring name = sender ? sender->GetName() : std::wstring();
    if (sender && sender == m_defaultInstallBtn) {
        if (IsTicked(m_treatyCb)) StartInstall(m_services.defaultInstallDir, true, true);
        else if (m_tipLbl) m_tipLbl->SetVisible(true);
    } else if (sender && sender == m_customeBtn) {
        SelectPage(kCustomPage);
        if (m_customeInstallBtn) m_customeInstallBtn->SetFocus();
    } else if (sender && sender == m_backBtn) {
        SelectPage(kQuickPage);
    } else if (sender && sender == m_treatyBtn) {
        OpenLicence();
    } else if (name == L"ableftBtn" || name == L"abrightBtn") {
        if (m_winCtn) m_pm.SetTimer(m_winCtn, kArrowTimer, kArrowTimerMs);
    } else if (name == L"chDirBtn") {
        BrowseForFolder();
    } else if (sender && sender == m_customeInstallBtn) {
        StartInstall(CustomDirectory(), IsTicked(m_createDSCb), IsTicked(m_createQSCb));
    } else if (name == L"openProduceBtn") {
        if (m_startupStyle == kUserStartup) LaunchProduct();
        Close(1);
    } else if (name == L"closebtn") {
        if (GetCurrentPage() == kFinishPage ||
            ShowBox(L"ExitTipWnd.xml", std::nullopt, std::nullopt) == CMessageBoxWnd::kOk)
            Close(1);
    } else {
        CSkinFrame::OnClick(msg);
    }
}

platform::LResult CMainWnd::HandleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    // No way out while the package runs; the title buttons are hidden then as well.
    if (message == platform::WM_CLOSE && GetCurrentPage() == kProgressPage) return 0;
    return CSkinFrame::HandleMessage(message, wParam, lParam);
}

platform::LResult CMainWnd::OnDestroy(uint32_t message, WParam wParam, LParam lParam, bool& handled)
{
    if (m_quitOnDestroy) m_system.PostQuitMessage(0);
    return CSkinFrame::OnDestroy(message, wParam, lParam, handled);
}

void CMainWnd::OnSkinLoadFailed()
{
    LOG_LINE(L"SkinUI: 加载资源文件失败 (%s)", GetSkinMarkupName());
    m_skinFailed = true;
}

platform::LResult CMainWnd::HandleOtherMessage(uint32_t message, WParam wParam, LParam lParam, bool& handled)
{
    if (message == kNetworkCheckedMessage) {
        OnNetworkChecked(static_cast<uint32_t>(wParam));
        return 0;
    }
    if (message == kFolderChosenMessage && lParam != 0) {
        const std::unique_ptr<std::wstring> folder(reinterpret_cast<std::wstring*>(lParam));
        std::wstring path = *folder;
        if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
        path += L"Tessaly";
        if (path.size() > kMaxPathCharacters) path.resize(kMaxPathCharacters);
        if (m_installDirEdit) m_installDirEdit->SetText(path);
        return 0;
    }
    if (message != platform::WM_INSTALL_EVENT) {
        handled = false;
        return 0;
    }
    HandlePendingEvents();
    return 0;
}

std::wstring CMainWnd::ProgressFormat() const
{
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
    case IST_CODE_START:
        if (m_services.recordSettings) m_services.recordSettings(m_installPath, m_uninstallerPath);
        break;
    case IST_CODE_PROGRESS: ShowProgress(m_progress.OnInstallProgress(value, ProgressFormat())); break;
    case IST_CODE_SUCCESS: OnInstallSucceeded(); break;
    case IST_CODE_FAIL: OnInstallFailed(text); break;
    case 3000: m_installPath = text; break;
    case 3001: m_productExePath = text; break;
    case 3003: m_uninstallerPath = text; break;
    case 3004: m_startUrl = text; break;
    case 3005: m_startupStyle = static_cast<int>(value); break;
    case 3007: m_topShowDelay = static_cast<uint32_t>(value); break;
    case 3008: m_closeDelay = static_cast<uint32_t>(value); break;
    case 3009: ShowBox(L"MessageBox1Wnd.xml", text, Language::Text(Language::WindowText::MessageCaption)); break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        m_installRunning = false;
        ShowBox(L"MessageBox1Wnd.xml", Language::Text(Language::WindowText::ProductRunning),
                Language::Text(Language::WindowText::TipCaption));
        SelectPage(m_pageBeforeInstall);
        if (!m_services.existingInstallPath.empty()) Close(1);
        break;
    default: break;
    }
}

void CMainWnd::OnDownloadFailed()
{
    m_installRunning = false;
    const int answer = ShowBox(L"NetworkTipWnd.xml", std::nullopt, std::nullopt);
    SelectPage(m_pageBeforeInstall);
    if (answer == CMessageBoxWnd::kCancel && !m_services.existingInstallPath.empty()) Close(1);
    if (answer != CMessageBoxWnd::kOk) return;
    if (m_pageBeforeInstall == kCustomPage)
        StartInstall(CustomDirectory(), IsTicked(m_createDSCb), IsTicked(m_createQSCb));
    else StartInstall(m_services.defaultInstallDir, true, true);
}

void CMainWnd::OnInstallSucceeded()
{
    m_installRunning = false;
    if (m_installPrg) {
        m_installPrg->SetValue(100);
        const std::wstring finishedBar = Install::JoinPath(m_services.executableFolder, kFinishedBarFile);
        if (m_services.fileExists && !m_services.executableFolder.empty() && m_services.fileExists(finishedBar)) {
            m_installPrg->SetForeImage(kFinishedBarImage);
            m_installPrg->Invalidate();
        }
    }
    if (m_softNameLbl) {
        ShowProductName(m_softNameLbl);
        m_softNameLbl->SetVisible(true);
    }
    SelectPage(kFinishPage);
    if (m_services.recordInstallation) m_services.recordInstallation(m_installPath, m_uninstallerPath);
    if (m_startupStyle == kAutoStartup) LaunchProduct();
    // The user may have closed the window while the product was being started.
    SkinUI::CControlUI* root = m_hWnd.IsNull() ? nullptr : m_pm.GetRoot();
    if (!root) return;
    if (m_topShowDelay != 0) m_pm.SetTimer(root, kForegroundTimer, m_topShowDelay);
    if (m_closeDelay != 0) m_pm.SetTimer(root, kCloseTimer, m_closeDelay);
}

void CMainWnd::LaunchProduct()
{
    if (m_startUrl.size() >= kMinStartUrlLength && m_services.openUrl) m_services.openUrl(m_startUrl);
    if (m_productExePath.empty() || !m_services.fileExists || !m_services.fileExists(m_productExePath)) return;
    PumpMessagesFor(kLaunchPumpMs);
    if (m_services.startProgram) m_services.startProgram(m_productExePath, std::wstring());
}

void CMainWnd::PumpMessagesFor(uint64_t ms)
{
    if (!m_services.nowMs) return;
    const uint64_t start = m_services.nowMs();
    platform::Message message;
    for (uint64_t now = start; now - start < ms && !m_hWnd.IsNull(); now = m_services.nowMs()) {
        // Short waits, so that the clock is read again soon whatever it is.
        if (!m_system.PeekMessage(message, static_cast<int>(std::min<uint64_t>(ms - (now - start), kPumpWaitMs))))
            continue;
        if (message.message == platform::WM_QUIT) {
            m_system.PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!SkinUI::CManagerUI::TranslateMessage(message)) m_system.DispatchMessage(message);
    }
}

void CMainWnd::OpenLicence()
{
    if (!m_services.licenceUrl.empty() && m_services.openUrl) m_services.openUrl(m_services.licenceUrl);
}

void CMainWnd::OnInstallFailed(const std::wstring& text)
{
    m_installRunning = false;
    ShowBox(L"MessageBox2Wnd.xml", text.empty() ? Language::Text(Language::WindowText::InstallFailed) : text,
            Language::Text(Language::WindowText::TipCaption));
    if (m_installPrg && m_installPrg->GetValue() >= 70) {
        if (m_progressLb) m_progressLb->SetText(FormatProgressText(ProgressFormat(), 0, false));
        m_installPrg->SetValue(0);
    }
    SelectPage(kQuickPage);
}
