#pragma once
// What crossed a simulated serial line: the bytes of the frames logged from one index on.
#include <cstddef>
#include <string>
#include <vector>

inline std::size_t LineBytes(const std::vector<std::string>& frames, std::size_t from)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < frames.size(); ++i)
        n += frames[i].size();
    return n;
}
