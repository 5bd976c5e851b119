/*
 * Picks the product window's texts from a fixed table of fifteen languages by an exact,
 * case-sensitive match on the code read from config.ini. An empty or unknown code falls back to
 * the table's first row, en-US. TextsFor then puts the given version into that row's "%s" and
 * copies the views into owning strings.
 */
#include "ProductTexts.h"

#include <array>
#include <string_view>

#include "platform/ProfileFile.h"

namespace DemoProduct {

namespace {

struct Texts {
    std::wstring_view code;
    std::wstring_view version;
    std::wstring_view ready;
    std::wstring_view close;
};

constexpr std::array<Texts, 15> kTexts = {{
    {L"en-US", L"Version %s", L"Installed and ready.", L"Close"},
    {L"zh-CN", L"版本 %s", L"已安装，可以使用了。", L"关闭"},
    {L"zh-TW", L"版本 %s", L"已安裝，可以使用了。", L"關閉"},
    {L"id-ID", L"Versi %s", L"Terinstal dan siap digunakan.", L"Tutup"},
    {L"tr-TR", L"Sürüm %s", L"Yüklendi ve kullanıma hazır.", L"Kapat"},
    {L"de-DE", L"Version %s", L"Installiert und einsatzbereit.", L"Schließen"},
    {L"fr-FR", L"Version %s", L"Installé et prêt à l’emploi.", L"Fermer"},
    {L"es-ES", L"Versión %s", L"Instalado y listo para usar.", L"Cerrar"},
    {L"pt-PT", L"Versão %s", L"Instalado e pronto a usar.", L"Fechar"},
    {L"ja-JP", L"バージョン %s", L"インストールが完了し、使用できます。", L"閉じる"},
    {L"ko-KR", L"버전 %s", L"설치되었으며 사용할 준비가 되었습니다.", L"닫기"},
    {L"pl-PL", L"Wersja %s", L"Zainstalowano i gotowe do pracy.", L"Zamknij"},
    {L"nl-NL", L"Versie %s", L"Geïnstalleerd en klaar voor gebruik.", L"Sluiten"},
    {L"it-IT", L"Versione %s", L"Installato e pronto all’uso.", L"Chiudi"},
    {L"ru-RU", L"Версия %s", L"Установлено и готово к работе.", L"Закрыть"},
}};

} // namespace

ProductTexts TextsFor(const std::wstring& code, const std::wstring& version)
{
    // Starts at the English row so that an empty or unknown code still yields texts. The loop
    // keeps the last match, and every code in the table is distinct.
    const Texts* chosen = &kTexts[0];
    for (const Texts& texts : kTexts)
        if (texts.code == code) chosen = &texts;
    std::wstring versionText(chosen->version);
    // Every row's version text contains "%s", so find never returns npos here. For ru-RU and
    // version 1.2 the result is "Версия 1.2".
    versionText.replace(versionText.find(L"%s"), 2, version);
    // The code is narrowed one wide character at a time, which is exact because every code in the
    // table is ASCII.
    return ProductTexts{std::string(chosen->code.begin(), chosen->code.end()), versionText, std::wstring(chosen->ready),
                        std::wstring(chosen->close)};
}

std::wstring InstalledLanguage(const std::filesystem::path& folder)
{
    // When the lookup yields nothing, the result is "", which TextsFor maps to the English row.
    return platform::FindProfileString(folder / "config.ini", L"Install", L"Language").value_or(L"");
}

} // namespace DemoProduct
