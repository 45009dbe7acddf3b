#include "editor/ladder_window.h"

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
