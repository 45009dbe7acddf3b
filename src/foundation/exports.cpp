/*
 * Keeps settings handed in from outside in one shared record, and answers two questions that do
 * not touch it: about window messages and about file sizes. The text setters return pointers into
 * that record, so a pointer holds only until the same setter runs again.
 */
#include "foundation/exports.h"

#include "platform/system/file.h"

TExportedSettings& ExportedSettings()
{
    static TExportedSettings values;
    return values;
}

const char* SetHomeDirectory(const char* path)
{
    std::string& kept = ExportedSettings().homeDirectory;
    kept = path ? path : "";
    return kept.c_str();
}

const char* SetInitializeFile(const char* name)
{
    std::string& kept = ExportedSettings().initializeFile;
    kept = name ? name : "";
    return kept.c_str();
}

void SetFontName(const char* name)
{
    ExportedSettings().fontName = name ? name : "";
}

LANGUAGETYPE SetDLLLanguageType(LANGUAGETYPE type)
{
    ExportedSettings().language = type;
    return type;
}

bool ShouldDestroyBalloonWindow(unsigned message)
{
    switch (message) {
    case 8:
    case 256:
    case 258:
    case 277:
    case 513:
        return true;
    default:
        return false;
    }
}

std::int64_t FileSize(const char* fileName)
{
    TFile file;
    if (!fileName || !file.Open(fileName, fmOpenRead))
        return 0;
    const std::int64_t size = file.Size();
    // An empty file answers 0 as well, so 0 alone does not tell a failure.
    return size < 0 ? 0 : size;
}
