/*
 * Finds the program's folder, its settings file and files whose names may differ in case, asking
 * the file system afresh on each call. SetProgramPath has to run before GetProgramDirectory and
 * GetIniFileName give the real program folder; until then the folder is empty, which stands for
 * the working folder. The lookups that find nothing better mostly hand back the path they were
 * given or built, so a caller's open then reports the missing file.
 */
#include "platform/system/paths.h"

#include <utility>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_programPath;

bool IsWritableDirectory(const std::string& dir)
{
    // Creating a file in a folder takes both write and search permission.
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// Creates the folder and any missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& dir)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos <= dir.size()) {
        std::size_t slash = dir.find('/', pos);
        if (slash == std::string::npos)
            slash = dir.size();
        partial = dir.substr(0, slash);
        // For "/a/b" the steps are "" (skipped), "/a" and "/a/b". EEXIST also comes up when a
        // plain file has the name, which is why the stat below has the last word.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        pos = slash + 1;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

} // namespace

std::string SetProgramPath(const std::string& argv0)
{
    return std::exchange(g_programPath, argv0);
}

std::string GetExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink neither terminates the text nor reports that it cut it, so a completely filled
        // buffer may hold a shortened path and is doubled for another try.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetProgramDirectory()
{
    std::string::size_type slash = g_programPath.rfind('/');
    if (slash == std::string::npos)
        return {};
    return g_programPath.substr(0, slash + 1);
}

std::string GetIniFileName()
{
    if (ISettingsPlace* place = SettingsPlace())
        return place->IniFileName();
    std::string dir = GetProgramDirectory();
    std::string beside = dir + kIniFileBaseName;
    bool exists = ::access(beside.c_str(), F_OK) == 0;
    // An existing file is judged by its own permission, not the folder's: a read-only one beside
    // the program sends the settings to the config folder even when the folder can be written.
    if ((exists && ::access(beside.c_str(), W_OK) == 0) || (!exists && IsWritableDirectory(dir)))
        return beside;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        config = std::string(home) + "/.config";
    else
        return beside;   // nowhere better: reads give the defaults and writes fail honestly
    std::string folder = config + "/varnolt";
    MakeDirectories(folder);
    return folder + "/" + kIniFileBaseName;
}

// Answers a reference, so the caller installs a place by assigning to it. The pointer does not own
// the object, which must outlive its use here.
ISettingsPlace*& SettingsPlace()
{
    static ISettingsPlace* place = nullptr;
    return place;
}

std::string FindFileIgnoringCase(const std::string& path)
{
    if (path.empty() || ::access(path.c_str(), F_OK) == 0)
        return path;
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return path;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return path;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(d)) {
        if (SameIgnoringCase(entry->d_name, name))
            matches.emplace_back(entry->d_name);
    }
    ::closedir(d);
    if (matches.empty())
        return path;
    // Several case-variants: take the same one every time.
    std::sort(matches.begin(), matches.end());
    return dir + matches.front();
}

std::string CompanionFile(const std::string& path, const std::string& extension)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type dot = path.rfind('.');
    // A dot counts only behind the last slash: "v1.2/plant" has no extension, so the new one is
    // added to the whole path.
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    const std::string exact = stem + extension;
    if (::access(exact.c_str(), F_OK) == 0)
        return exact;
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = stem.substr(dir.size());
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return exact;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        // The equal length makes the part behind the stem exactly as long as the extension;
        // "plant2.sym" is no match for "plant" and ".SYM".
        if (name.size() == base.size() + extension.size() && name.compare(0, base.size(), base) == 0 &&
            SameIgnoringCase(name.substr(base.size()), extension))
            matches.push_back(name);
    }
    ::closedir(d);
    if (matches.empty())
        return exact;
    std::sort(matches.begin(), matches.end());
    return dir + matches.front();
}

std::string LinkTarget(const std::string& path)
{
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and never report a link.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::string();
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string resolved = real;
    // realpath allocates its result when given null, so it is freed here after the copy.
    std::free(real);
    return resolved;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means only that the buffer is too small; on other failures, such as a removed
        // working folder, the path stays relative.
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string folder = buffer.data();
    std::string rest = path;
    // "././a.txt" becomes "a.txt", while a leading "../" is kept. Below, a working folder of "/"
    // gets no second slash.
    while (rest.compare(0, 2, "./") == 0)
        rest.erase(0, 2);
    return folder + (folder.back() == '/' ? "" : "/") + rest;
}
