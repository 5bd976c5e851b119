/*
 * Looks up the package's two messages for the person installing, by language code, in a fixed
 * table of fifteen languages. Codes are compared exactly. A code in another case or form than the
 * table's, such as "de-de" or "de", counts as unknown and falls back to kDefaultLanguage.
 * InstallationLanguage and Text both go through TextsOf, so the recorded code and the language of
 * the messages always agree.
 */
#include "PackageTexts.h"

#include <array>

namespace DemoPackage {

namespace {

struct LanguageTexts {
    std::string_view code;
    std::string_view shortcutNotCreated;
    std::string_view installFailed;
};

// The array size must equal the number of rows: with fewer rows, the remaining entries would have
// empty codes and texts, and an empty code argument would match them.
constexpr std::array<LanguageTexts, 15> kTexts = {{
    {"en-US", "The desktop shortcut could not be created.", "Tessaly could not be installed."},
    {"zh-CN", "无法创建桌面快捷方式。", "Tessaly 安装失败。"},
    {"zh-TW", "無法建立桌面捷徑。", "Tessaly 安裝失敗。"},
    {"id-ID", "Pintasan desktop tidak dapat dibuat.", "Tessaly tidak dapat diinstal."},
    {"tr-TR", "Masaüstü kısayolu oluşturulamadı.", "Tessaly yüklenemedi."},
    {"de-DE", "Die Verknüpfung auf dem Desktop konnte nicht erstellt werden.",
     "Tessaly konnte nicht installiert werden."},
    {"fr-FR", "Le raccourci sur le bureau n’a pas pu être créé.", "Tessaly n’a pas pu être installé."},
    {"es-ES", "No se pudo crear el acceso directo en el escritorio.", "No se pudo instalar Tessaly."},
    {"pt-PT", "Não foi possível criar o atalho no ambiente de trabalho.", "Não foi possível instalar o Tessaly."},
    {"ja-JP", "デスクトップにショートカットを作成できませんでした。", "Tessaly をインストールできませんでした。"},
    {"ko-KR", "바탕 화면 바로 가기를 만들 수 없습니다.", "Tessaly를 설치할 수 없습니다."},
    {"pl-PL", "Nie udało się utworzyć skrótu na pulpicie.", "Nie udało się zainstalować Tessaly."},
    {"nl-NL", "De snelkoppeling op het bureaublad kon niet worden gemaakt.", "Tessaly kon niet worden geïnstalleerd."},
    {"it-IT", "Impossibile creare il collegamento sul desktop.", "Impossibile installare Tessaly."},
    {"ru-RU", "Не удалось создать ярлык на рабочем столе.", "Не удалось установить Tessaly."},
}};

// Recurses at most once while kDefaultLanguage is a row of kTexts; without that row, an unknown
// code would recurse without end.
const LanguageTexts& TextsOf(std::string_view code)
{
    for (const LanguageTexts& texts : kTexts)
        if (texts.code == code) return texts;
    return TextsOf(kDefaultLanguage);
}

} // namespace

std::string InstallationLanguage(std::string_view code)
{
    // Returns the table's own code, so the recorded code is always a row: "xx-XX" or an empty code
    // becomes "zh-CN".
    return std::string(TextsOf(code).code);
}

std::string Text(PackageText text, std::string_view code)
{
    const LanguageTexts& texts = TextsOf(code);
    // Any value other than ShortcutNotCreated picks the failure lead.
    return std::string(text == PackageText::ShortcutNotCreated ? texts.shortcutNotCreated : texts.installFailed);
}

} // namespace DemoPackage
