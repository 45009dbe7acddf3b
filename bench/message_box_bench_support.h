#pragma once
// Message boxes answered at once with OK while a benchmark runs, the last text kept for one that
// wants to say what went wrong.
#include <string>

#include "platform/system/message_box.h"

class TQuietBoxes : public IMessageBoxService {
public:
    TQuietBoxes() { SetMessageBoxService(this); }
    ~TQuietBoxes() override { SetMessageBoxService(nullptr); }
    TQuietBoxes(const TQuietBoxes&) = delete;
    TQuietBoxes& operator=(const TQuietBoxes&) = delete;
    int Show(const TMessageBoxRequest& request) override
    {
        last = request.text;
        return mrOk;
    }
    std::string last;
};
