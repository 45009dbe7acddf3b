#pragma once
// The folder of one test process: its HOME, XDG folders, TMPDIR and runtime folder all lie in it,
// so that nothing the program or a library writes by default (a PDF in the home folder, the file
// dialog's last folder, a font cache, temporary folders) reaches the machine's own folders. The
// places of before are kept for the check that nothing was written outside.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class TProcessFolder {
public:
    TProcessFolder()
    {
        namespace fs = std::filesystem;
        RealHome() = Env("HOME");
        RealTemp() = fs::temp_directory_path().string();
        // Numbered, not named at random: a path the random user clicks into is as wide in every run,
        // so that the click lands on the same character.
        for (int n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "varnolt-process-%06d", n);
            const std::string path = (fs::path(RealTemp()) / name).string();
            if (::mkdir(path.c_str(), 0700) == 0) {
                root_ = path;
                break;
            }
            if (errno != EEXIST || n >= 999999)
                throw std::runtime_error("cannot create the test process's folder");
        }
        Root() = root_;
        const std::string home = root_ + "/home";
        for (const std::string& dir : {home + "/.config", home + "/.local/share", home + "/.local/state",
                                       home + "/.cache", root_ + "/tmp", root_ + "/runtime"})
            fs::create_directories(dir);
        ::chmod((root_ + "/runtime").c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
        ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
        // Its temporary folders may be named in order (temp_folder.h): no other process makes any there.
        ::setenv("VARNOLT_PROCESS_FOLDER", root_.c_str(), 1);
    }
    ~TProcessFolder()
    {
        // A forked child that ended the test program as well is not the process the folder is
        // for: the process that made it still uses it.
        if (::getpid() != owner_)
            return;
        namespace fs = std::filesystem;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink(ec) && it->is_directory(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    TProcessFolder(const TProcessFolder&) = delete;
    TProcessFolder& operator=(const TProcessFolder&) = delete;

    const std::string& Path() const { return root_; }

    // The process's folder, and the home and temporary folders the process was started with
    // (empty before a TProcessFolder was made).
    static std::string& Root()
    {
        static std::string root;
        return root;
    }
    static std::string& RealHome()
    {
        static std::string home;
        return home;
    }
    static std::string& RealTemp()
    {
        static std::string temp;
        return temp;
    }

private:
    static std::string Env(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    }

    std::string root_;
    pid_t owner_ = ::getpid();
};
