#include "editor/ladder_window.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "ladder/ladder.h"
#include "platform/system/file.h"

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

// The bytes of a file as a short text: its size and a 64-bit hash of them, or "-" when missing.
// The hash takes eight bytes a step (a multiply and a shift each), so that even the largest
// program costs little next to reading it.
std::string FileContentStamp(const std::string& path)
{
    TFile file(path, fmOpenRead);
    if (!file.IsOpen())
        return "-";
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    std::uint64_t size = 0;
    static constexpr std::size_t kChunk = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk + 8]);
    for (std::size_t n; (n = file.Read(buffer.get(), kChunk)) > 0;) {
        size += n;
        std::memset(buffer.get() + n, 0, 8);
        for (std::size_t i = 0; i < n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, buffer.get() + i, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 29;
        }
    }
    return std::to_string(size) + ":" + std::to_string(hash);
}

std::string DiskStampOf(const CLadder& ladder)
{
    return FileContentStamp(ladder.OwnFile(".LDR")) + " " + FileContentStamp(ladder.OwnFile(".SYM"));
}
