#pragma once
// What the transfer benchmarks over a simulated PLC share: message boxes answered at once, and
// the bytes that crossed the line.
#include <string>
#include <vector>

#include "platform/system/message_box.h"

// An ASCII upload reports its success in a box; the benchmark answers it at once.
class TQuietBoxes : public IMessageBoxService {
public:
    TQuietBoxes() { SetMessageBoxService(this); }
    ~TQuietBoxes() override { SetMessageBoxService(nullptr); }
    int Show(const TMessageBoxRequest&) override { return mrOk; }
};

// The bytes of the frames from index `from` on.
inline std::size_t LineBytes(const std::vector<std::string>& frames, std::size_t from)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < frames.size(); ++i)
        n += frames[i].size();
    return n;
}
