#pragma once
// The help topics that are not instructions: the dialogs, windows, messages and conversion errors
// that open help at a context number. One row per context; the help documents carry every row
// under the context's anchor, and an instruction's topic comes from the family's coil table.
#include <span>

struct THelpTopic {
    int context;
    const char* title;
    const char* text;   // a sentence or two in the program's own words
};

std::span<const THelpTopic> GeneralHelpTopics();
