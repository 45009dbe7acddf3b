#pragma once
// Points the program's settings file at a test's own: a non-empty path replaces where the
// program looks for it; the empty text puts the program's rule back.
#include <string>

#include "platform/system/paths.h"

class TSettingsFileAt : public ISettingsPlace {
public:
    std::string IniFileName() override { return path; }
    std::string path;
};

inline void SetIniFileNameOverride(const std::string& path)
{
    static TSettingsFileAt place;
    place.path = path;
    SettingsPlace() = path.empty() ? nullptr : &place;
}
