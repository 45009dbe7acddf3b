#pragma once
// What a test wrote outside its own folders: the entries of the machine's folders that a test
// could reach by mistake (the home and temporary folders the process was started with, the root
// folder, the parents of the working folder) are listed before and compared after.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "support/process_folder.h"

class TOutsideWrites {
public:
    // `names`: further names (without extension) the test may have given files.
    explicit TOutsideWrites(std::vector<std::string> names = {}) : names_(std::move(names))
    {
        namespace fs = std::filesystem;
        std::vector<std::string> folders = {"/", "/tmp", TProcessFolder::RealHome(), TProcessFolder::RealTemp()};
        for (const char* sub : {"/.config", "/.local/share", "/.cache"})
            if (!TProcessFolder::RealHome().empty())
                folders.push_back(TProcessFolder::RealHome() + sub);
        std::error_code ec;
        for (fs::path p = fs::current_path(ec); !ec && p.has_relative_path(); p = p.parent_path())
            folders.push_back(p.parent_path().string());
        for (const std::string& f : folders) {
            if (f.empty() || Inside(f) || std::find(folders_.begin(), folders_.end(), f) != folders_.end())
                continue;
            folders_.push_back(f);
            before_[f] = List(f);
        }
    }

    // "folder/name" of every entry written since that is the test's own: other programs write in
    // these folders at the same time, so an entry counts when it is one of the files the test
    // named (`paths`, without their extension: a program's ladder, symbol, code and listing
    // files share one) or begins with a name given to the constructor.
    std::vector<std::string> Written(const std::set<std::string>& paths) const
    {
        std::set<std::string> stems;
        for (const std::string& p : paths)
            stems.insert(Stem(p));
        std::vector<std::string> written;
        for (const std::string& folder : folders_) {
            const auto& before = before_.at(folder);
            for (const auto& [name, stamp] : List(folder)) {
                const auto old = before.find(name);
                // A folder that was there counts only as new: its time tells that something in it
                // changed, which the folders listed here show themselves.
                if (old != before.end() && (old->second == stamp || std::get<2>(stamp)))
                    continue;
                const std::string path = (folder == "/" ? "" : folder) + "/" + name;
                if (Inside(path) || (stems.count(Stem(path)) == 0 && !LooksOurs(name)))
                    continue;
                written.push_back(path);
            }
        }
        return written;
    }

    const std::vector<std::string>& Folders() const { return folders_; }

    // True for the process's own folder and what lies in it.
    static bool Inside(const std::string& path)
    {
        const std::string& root = TProcessFolder::Root();
        return !root.empty() && (path == root || path.rfind(root + "/", 0) == 0);
    }

private:
    using Stamp = std::tuple<long long, long long, bool>;   // modified (ns), size, a folder

    static std::map<std::string, Stamp> List(const std::string& folder)
    {
        namespace fs = std::filesystem;
        std::map<std::string, Stamp> entries;
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0)
                continue;
            entries[it->path().filename().string()] =
                Stamp(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                      static_cast<long long>(st.st_size), S_ISDIR(st.st_mode));
        }
        return entries;
    }

    static std::string Stem(std::string path)
    {
        const std::size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.erase(dot);
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
        return path;
    }

    bool LooksOurs(const std::string& name) const
    {
        // The names the test gave. (A file dialog's "New Folder" cannot be told from another
        // program's: the dialogs are kept out of those folders instead.)
        for (const std::string& n : names_)
            if (!n.empty() && name.rfind(n, 0) == 0)
                return true;
        return false;
    }

    std::vector<std::string> names_;
    std::vector<std::string> folders_;
    std::map<std::string, std::map<std::string, Stamp>> before_;
};
