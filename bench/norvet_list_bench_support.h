#pragma once
// A generated Norvet-series instruction list for the conversion benchmarks.
#include <memory>
#include <string>

#include "elements/mnemonic.h"

// `rungs` rungs in four repeating shapes: contacts in series and parallel, blocks joined, a branch
// pushed and popped, and a timer with its output (no END).
inline std::unique_ptr<CMnemonicList> GeneratedNorvetList(int rungs)
{
    auto list = std::make_unique<CMnemonicList>();
    auto add = [&list](const char* mnemonic, const std::string& operand) {
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), mnemonic, operand));
    };
    for (int r = 0; r < rungs; ++r) {
        const std::string i = "I000" + std::to_string(r % 8);
        switch (r % 4) {
        case 0: add("LOD", i); add("AND", "M0010"); add("OR", "M0011"); add("OUT", "Q0000"); break;
        case 1: add("LOD", i); add("LOD", "M0012"); add("OR", "M0013"); add("ANDLOD", ""); add("OUT", "Q0001"); add("OUT", "Q0002"); break;
        case 2: add("LOD", i); add("BPS", ""); add("AND", "M0014"); add("OUT", "Q0003"); add("BPP", ""); add("ANDN", "M0015"); add("OUT", "Q0004"); break;
        default: add("LOD", i); add("TIM", "T001"); add("", "00100"); add("LOD", "T001"); add("OUT", "Q0005"); break;
        }
    }
    return list;
}
