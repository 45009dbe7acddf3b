#include "editor/ladder_window.h"

#include <cstdint>

#include "platform/system/file.h"
#include "platform/system/paths.h"

namespace {
TLadderWindowMaker g_maker;
}

void SetLadderWindowMaker(TLadderWindowMaker maker)
{
    g_maker = std::move(maker);
}

const TLadderWindowMaker& GetLadderWindowMaker()
{
    return g_maker;
}

std::string LadderFileName(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + ".LDR";
}

namespace {

// The bytes of a file as a short text: its size and a 64-bit FNV-1a hash, or "-" when missing.
std::string FileStamp(const std::string& path)
{
    TFile file(path, fmOpenRead);
    if (!file.IsOpen())
        return "-";
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::uint64_t size = 0;
    char buffer[16384];
    for (std::size_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) {
        size += n;
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ull;
    }
    return std::to_string(size) + ":" + std::to_string(hash);
}

} // namespace

std::string DiskStampOf(const std::string& ladderName)
{
    const std::string ladder = LadderFileName(ladderName);
    const std::string symbols = ladder.substr(0, ladder.size() - 4) + ".SYM";
    return FileStamp(FindFileIgnoringCase(ladder)) + " " + FileStamp(FindFileIgnoringCase(symbols));
}
