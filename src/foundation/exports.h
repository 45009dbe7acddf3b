#pragma once
// Entry points offered to programs that load this one; nothing inside the program calls them.
#include "foundation/settings.h"

#include <string>

const char* SetHomeDirectory(const char* path);
const char* SetInitializeFile(const char* name);
void SetFontName(const std::string& name);
LANGUAGETYPE SetDLLLanguageType(LANGUAGETYPE type);
// True for the window messages that close a balloon hint: kill focus (8), key down (256),
// character (258), vertical scroll (277) and left button down (513).
bool ShouldDestroyBalloonWindow(unsigned message);

// What the setters stored.
const std::string& GetExportedHomeDirectory();
const std::string& GetExportedInitializeFile();
const std::string& GetExportedFontName();
LANGUAGETYPE GetExportedLanguageType();
