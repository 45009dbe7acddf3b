/*
 * Ties the program's settings file name override to the object's lifetime: the constructor sets
 * Path(), the destructor replaces it.
 */
#include "norvet_test_support.h"

#include "platform/system/paths.h"
#include "support/settings_file.h"

TTempSettings::TTempSettings()
{
    SetIniFileNameOverride(Path());
}

TTempSettings::~TTempSettings()
{
    SetIniFileNameOverride("");
}

void TTempSettings::Write(const std::string& name, const std::string& text) const
{
    TTempFolder::Write(folder_.File(name), text);
}
