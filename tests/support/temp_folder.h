#pragma once
// Temporary folders and files of the tests: a fresh folder under the system's temporary folder,
// removed with everything in it (read-only parts included) when the object goes. Header-only, so
// that the simulated links and the benchmarks use it without the test library.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

class TTempFolder {
public:
    TTempFolder()
    {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        // In a test process's own folder (see process_folder.h) the folders are numbered in the
        // order they are made: a run of the random user that types into a field showing one of
        // their paths then finds the same text in every run. Elsewhere the name is a random one.
        const char* own = std::getenv("VARNOLT_PROCESS_FOLDER");
        if (own != nullptr && *own != 0 && temp.string().rfind(own, 0) == 0) {
            static std::atomic<unsigned> made {0};
            for (int tries = 0; tries < 100000; ++tries) {
                char name[32];
                std::snprintf(name, sizeof name, "varnolt-test-%06u", ++made % 1000000u);
                const std::string path = (temp / name).string();
                if (::mkdir(path.c_str(), 0700) == 0) {
                    path_ = path;
                    return;
                }
                if (errno != EEXIST)
                    break;
            }
            throw std::runtime_error("cannot create a temporary folder");
        }
        std::string pattern = (temp / "varnolt-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TTempFolder()
    {
        // Only the process that made the folder takes it away (a forked child shares it).
        if (::getpid() != owner_)
            return;
        // Tests make parts of the folder read-only to provoke failed writes; take them back first.
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink(ec) && it->is_directory(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder, without and with a trailing '/'.
    const std::string& Path() const { return path_; }
    std::string Dir() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder (to check that no temporary file was left behind).
    std::size_t EntryCount() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                      std::filesystem::directory_iterator()));
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        Write(path, std::string(bytes.begin(), bytes.end()));
    }
    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        const std::string bytes = Read(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

private:
    std::string path_;
    pid_t owner_ = ::getpid();
};

// One file in a folder of its own; the file itself is not created.
class TTempFile {
public:
    explicit TTempFile(const std::string& name = "file.bin") : path_(folder_.File(name)) {}

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_.Path(); }
    std::string Sibling(const std::string& name) const { return folder_.File(name); }
    void WriteBytes(const std::vector<uint8_t>& bytes) const { TTempFolder::WriteBytes(path_, bytes); }
    std::vector<uint8_t> ReadBytes() const { return TTempFolder::ReadBytes(path_); }

private:
    TTempFolder folder_;
    std::string path_;
};
