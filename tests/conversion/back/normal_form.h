#pragma once
// The normal form of an instruction list, in which a list that the decoder gave back equals the
// list the ladder wrote: the texts that differ only in how the two sides write them are made one.
//  - the flags '-' (not repeated) and ' ' are one; SUM's operands carry no repeat flag (the bit that
//    would mark its first operand says XOR);
//  - item texts of TXD, RXD and CDISP as the instruction elements write them: "'4A'" becomes
//    "\"J\" (4a)", "<D0100 A4 02>" "D0100 A4 02", "[BCC XA2 01]" "BCC XA2 01", "#SKIP 03#" "SKIP 03";
//  - an unassigned offset ("*") and an empty one are one;
//  - a plain decimal number loses its leading zeros.
#include <cstdio>
#include <memory>
#include <string>

#include "elements/mnemonic.h"
#include "support/mnemonic_probe.h"

namespace back_test {

inline std::string NormalOperand(const std::string& text)
{
    const std::size_t n = text.size();
    if (n == 4 && text[0] == '\'' && text[3] == '\'') {
        const unsigned code = static_cast<unsigned>(std::stoul(text.substr(1, 2), nullptr, 16));
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", code);
        return "\"" + std::string(1, static_cast<char>(code)) + "\" (" + hex + ")";
    }
    if (n >= 2 && ((text[0] == '<' && text[n - 1] == '>') || (text[0] == '[' && text[n - 1] == ']')))
        return text.substr(1, n - 2);
    if (n >= 2 && text[0] == '#' && text[n - 1] == '#' && text.compare(1, 4, "SKIP") == 0)
        return text.substr(1, n - 2);
    if (text == "*")
        return std::string();
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t first = text.find_first_not_of('0');
        return first == std::string::npos ? std::string("0") : text.substr(first);
    }
    return text;
}

inline std::unique_ptr<CMnemonicList> NormalForm(const CMnemonicList& list)
{
    auto out = std::make_unique<CMnemonicList>();
    std::string instruction;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CMnemonic& line = *list[i];
        if (!line.GetMnemonic().empty())
            instruction = line.GetMnemonic();
        char flag = TMnemonicProbe::Flag(line) == '-' ? ' ' : TMnemonicProbe::Flag(line);
        if (instruction.compare(0, 3, "SUM") == 0)
            flag = ' ';
        out->Add(std::make_unique<CMnemonic>(line.GetPosition(), line.GetMnemonic(), NormalOperand(line.GetOperand()), flag));
    }
    return out;
}

inline std::string NormalText(const CMnemonicList& list)
{
    auto normal = NormalForm(list);
    std::string text;
    for (std::size_t i = 0; i < normal->size(); ++i)
        text += (*normal)[i]->GetMnemonic() + "|" + (*normal)[i]->GetOperand() + "|" +
                std::string(1, TMnemonicProbe::Flag(*(*normal)[i])) + ";";
    return text;
}

}  // namespace back_test
