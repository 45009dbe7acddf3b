#include "foundation/exports.h"

namespace {

struct TExported {
    std::string homeDirectory;
    std::string initializeFile;
    std::string fontName;
    LANGUAGETYPE language = LANGUAGE_JAPANESE;
};

TExported& Exported()
{
    static TExported values;
    return values;
}

} // namespace

const char* SetHomeDirectory(const char* path)
{
    Exported().homeDirectory = path ? path : "";
    return Exported().homeDirectory.c_str();
}

const char* SetInitializeFile(const char* name)
{
    Exported().initializeFile = name ? name : "";
    return Exported().initializeFile.c_str();
}

void SetFontName(const std::string& name)
{
    Exported().fontName = name;
}

LANGUAGETYPE SetDLLLanguageType(LANGUAGETYPE type)
{
    Exported().language = type;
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

const std::string& GetExportedHomeDirectory() { return Exported().homeDirectory; }
const std::string& GetExportedInitializeFile() { return Exported().initializeFile; }
const std::string& GetExportedFontName() { return Exported().fontName; }
LANGUAGETYPE GetExportedLanguageType() { return Exported().language; }
