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
std::string FileContentStamp(const std::string& path)
{
    TFile file(path, fmOpenRead);
    return ContentStampOf(file);
}

std::string DiskStampOf(const CLadder& ladder)
{
    return FileContentStamp(ladder.OwnFile(".LDR")) + " " + FileContentStamp(ladder.OwnFile(".SYM"));
}
