#pragma once
// What the tests of a user's files share: every file of a folder with its bytes (compared before
// and after what the user does), the working folder of a user who started the program in a
// folder, and the program's own folder (where its working files lie) put elsewhere.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/system/paths.h"

namespace editor_test {

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of a folder and below, by its path inside the folder, with its bytes; a folder is
// listed as one too. Temporary files left behind show as files of their own.
inline std::map<std::string, std::string> FolderContents(const std::string& root)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        contents[name] = entry.is_directory() ? std::string("<folder>") : FileBytes(entry.path().string());
    }
    return contents;
}

// Runs in the folder, as a user who started the program there; the previous working folder
// comes back afterwards.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const std::string& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~TWorkingFolder() { std::filesystem::current_path(previous_); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// The program lies in the folder while the object lives: its working files ("upload.cod",
// "Verify.cod", "upload.sym") go there.
class TProgramIn {
public:
    explicit TProgramIn(const std::string& folder) : saved_(SetProgramPath(folder + "/varnolt")) {}
    ~TProgramIn() { SetProgramPath(saved_); }
    TProgramIn(const TProgramIn&) = delete;
    TProgramIn& operator=(const TProgramIn&) = delete;

private:
    std::string saved_;
};

} // namespace editor_test
