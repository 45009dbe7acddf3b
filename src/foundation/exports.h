#pragma once
// Entry points the program offers to programs that load it or look it up by name: nothing inside
// the program calls the setters, and what they store is read by nobody but whoever asks for it.
// They keep C names and default visibility, and the program's link puts them in its dynamic
// symbol table.
#include "foundation/settings.h"

#include <cstdint>
#include <string>

#define VARNOLT_EXPORT __attribute__((visibility("default"), used))

extern "C" {

// Each keeps the whole text (a null pointer as the empty text) and answers the kept copy.
VARNOLT_EXPORT const char* SetHomeDirectory(const char* path);
VARNOLT_EXPORT const char* SetInitializeFile(const char* name);
VARNOLT_EXPORT void SetFontName(const char* name);
// Keeps the language type and answers it.
VARNOLT_EXPORT LANGUAGETYPE SetDLLLanguageType(LANGUAGETYPE type);
// True for the window messages that close a balloon hint: kill focus (8), key down (256),
// character (258), vertical scroll (277) and left button down (513).
VARNOLT_EXPORT bool ShouldDestroyBalloonWindow(unsigned message);
// Size of the named file in bytes; 0 when it cannot be opened for reading.
VARNOLT_EXPORT std::int64_t FileSize(const char* fileName);

} // extern "C"

// What the setters above keep.
struct TExportedSettings {
    std::string homeDirectory;
    std::string initializeFile;
    std::string fontName;
    LANGUAGETYPE language = LANGUAGE_JAPANESE;
};
TExportedSettings& ExportedSettings();
