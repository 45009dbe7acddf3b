#pragma once
// What the whole-program checks look up over and over during one conversion: every element of
// the uncommented rungs in document order, and for each kind of check the first place a key was
// used or how often. Built once per run, so the checks stay linear in the size of the program.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ladder/ladder.h"

class CRungElement;

struct CLadder::TProgramIndex {
    std::unordered_map<const CRungElement*, uint32_t> ordinal;   // document order
    std::unordered_map<std::string, uint32_t> first;             // key -> ordinal of its first use
    std::unordered_map<std::string, std::vector<uint32_t>> uses; // key -> ordinals, ascending
    std::unordered_map<std::string, uint32_t> count;             // key -> number of uses
};
