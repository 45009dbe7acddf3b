#pragma once
// Settings the whole program shares: the default PLC model and the user-interface language.
#include <string>

// The model name new ladders start with: [Preferences] "Default PLC", or "Dravon" when the key
// is missing or empty.
std::string GetDefaultPlcName();
// False when the settings file could not be written.
bool SetDefaultPlcName(const std::string& name);

enum LANGUAGETYPE : unsigned char { LANGUAGE_JAPANESE = 0, LANGUAGE_ENGLISH = 1, LANGUAGE_ITALIAN = 2 };

// Worked out once from the language name in the string table.
LANGUAGETYPE GetUiLanguage();
// "Italian" 2, "English" 1, anything else 0.
LANGUAGETYPE UiLanguageFromName(const std::string& name);

// The fixed-pitch font of the ladder view for the user-interface language.
std::string GetFixedFontName();
std::string FixedFontNameFor(LANGUAGETYPE language);
