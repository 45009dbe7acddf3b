/*
 * Works out the working folder afresh on each call and builds every path from it, so writing,
 * finding and recognising a file agree only while the program directory's write access stays the
 * same.
 */
#include "plc/upload_files.h"

#include <unistd.h>

#include <filesystem>

#include "platform/system/file.h"
#include "platform/system/paths.h"

std::string UploadWorkingFolder()
{
    const std::string program = GetProgramDirectory();
    if (!program.empty() && ::access(program.c_str(), W_OK) == 0)
        return program;
    const std::string settings = GetIniFileName();
    const std::string::size_type slash = settings.rfind('/');
    // The slash is kept, so "/a/b.ini" gives "/a/" and a name can be appended directly.
    return slash == std::string::npos ? std::string("./") : settings.substr(0, slash + 1);
}

std::string UploadWorkingFile(const std::string& name) { return UploadWorkingFolder() + name; }

std::string UploadSymbolFilePath() { return UploadWorkingFile(kUploadSymbolFileName); }

std::string FindUploadSymbolFile()
{
    const std::string path = UploadSymbolFilePath();
    return FileExists(path) ? path : std::string();
}

bool IsUploadWorkingFile(const std::string& path)
{
    // With ec, a file that does not exist counts as no match instead of throwing.
    std::error_code ec;
    for (const char* name : {kUploadCodeFileName, kVerifyCodeFileName, kUploadSymbolFileName})
        if (std::filesystem::equivalent(path, UploadWorkingFile(name), ec))
            return true;
    return false;
}
