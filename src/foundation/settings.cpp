/*
 * Keeps the default PLC name in the settings file and derives the interface language and its
 * fixed-pitch font from a name in the string table. The section, key, fallback and language texts
 * are resources loaded by the ids below, so the getter and the setter meet on the same entry only
 * while both use the same two ids.
 */
#include "foundation/settings.h"

#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"

namespace {

constexpr int kStrDravon = 17;
constexpr int kStrDefaultPlcKey = 90;
constexpr int kStrPreferencesSection = 251;
constexpr int kStrLanguageName = 724;

// The Japanese fixed-pitch system font; its name is stored as the system stores texts, in
// the Japanese code page.
constexpr const char kJapaneseFixedFont[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

} // namespace

std::string GetDefaultPlcName()
{
    std::string fallback = LoadResString(kStrDravon);
    std::string name = IniReadString(GetIniFileName(), LoadResString(kStrPreferencesSection),
                                     LoadResString(kStrDefaultPlcKey), fallback);
    // The fallback goes in twice: the read gets it for a missing key, and this test covers a read
    // that comes back empty.
    return name.empty() ? fallback : name;
}

bool SetDefaultPlcName(const std::string& name)
{
    return IniWriteString(GetIniFileName(), LoadResString(kStrPreferencesSection), LoadResString(kStrDefaultPlcKey),
                          name);
}

LANGUAGETYPE UiLanguageFromName(const std::string& name)
{
    if (name == "Italian")
        return LANGUAGE_ITALIAN;
    if (name == "English")
        return LANGUAGE_ENGLISH;
    return LANGUAGE_JAPANESE;
}

LANGUAGETYPE GetUiLanguage()
{
    // Evaluated on the first call and kept until the process ends; loading another string table
    // later changes nothing here.
    static const LANGUAGETYPE language = UiLanguageFromName(LoadResString(kStrLanguageName));
    return language;
}

std::string FixedFontNameFor(LANGUAGETYPE language)
{
    return language == LANGUAGE_JAPANESE ? std::string(kJapaneseFixedFont) : std::string("Courier New");
}

std::string GetFixedFontName()
{
    return FixedFontNameFor(GetUiLanguage());
}
