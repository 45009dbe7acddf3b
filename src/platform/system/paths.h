#pragma once
// Where the program and its settings file live. Paths use '/' and have no length limit.
#include <string>

// Keeps the program's own path (normally the executable as the system reports it; see
// GetExecutablePath), from which the program directory is taken; answers the one kept before.
std::string SetProgramPath(const std::string& argv0);

// The executable's full path as the system knows it, or the empty text.
std::string GetExecutablePath();

// The program path up to and including its last '/'; empty when the path holds none.
std::string GetProgramDirectory();

// The settings file "Varnolt.ini": in the program directory when that can be written (or the
// file there can), else in $XDG_CONFIG_HOME/varnolt/ (default ~/.config/varnolt/), which is
// created when missing; or where the settings place given says.
std::string GetIniFileName();

// Where the settings file lies, when not by the rule above.
class ISettingsPlace {
public:
    virtual std::string IniFileName() = 0;

protected:
    ~ISettingsPlace() = default;
};
// The place asked (a test points it at its own file); null: the rule above.
ISettingsPlace*& SettingsPlace();

// The existing spelling of the path's file name, matched without regard to case when the exact
// spelling is missing; the path itself when nothing matches. Only the last component is matched.
std::string FindFileIgnoringCase(const std::string& path);

// A document's companion file: `path` with its extension replaced by `extension` (added when it
// has none), in the same folder under the same exact stem. Where that spelling is missing, an
// existing file whose extension alone differs in case stands for it ("plant.sym" for
// "plant.SYM"), so that a save never leaves a second spelling beside it; the stem is always
// matched exactly, for "Plant" and "plant" are two programs here.
std::string CompanionFile(const std::string& path, const std::string& extension);

// The file a symbolic link leads to, every link on the way followed; empty when the path is no
// link (a folder on the way that is a link does not count) or leads nowhere.
std::string LinkTarget(const std::string& path);

// The path made absolute against the present working folder (as it stands when it is given), so
// that a file a window knows stays the same file when the working folder changes.
std::string AbsolutePath(const std::string& path);

// Name of the settings file.
inline constexpr const char* kIniFileBaseName = "Varnolt.ini";
