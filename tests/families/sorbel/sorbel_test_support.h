#pragma once
// Instruction lists written as text, and their machine code as text, for the Dravon tests.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "support/mnemonic_probe.h"

namespace sorbel_test {

// Lines separated by ";". A line is "MNEMONIC|OPERAND" or "|OPERAND" for an operand line, with
// "|R" after the operand for a repeated one.
inline std::unique_ptr<CMnemonicList> List(const std::string& text)
{
    auto list = std::make_unique<CMnemonicList>();
    std::size_t start = 0;
    int address = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t bar = line.find('|');
        std::string mnemonic = line.substr(0, bar);
        std::string operand = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        char flag = ' ';
        if (operand.size() >= 2 && operand.compare(operand.size() - 2, 2, "|R") == 0) {
            operand.resize(operand.size() - 2);
            flag = 'R';
        }
        if (!line.empty())
            list->Add(std::make_unique<CMnemonic>(TWinPoint(address++, 0), mnemonic, operand, flag));
        start = end + 1;
    }
    return list;
}

// "[11 00 00 0C] [00 64] []": the code of each line.
inline std::string CodeText(const CMnemonicList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += i ? " [" : "[";
        for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, b ? " %02X" : "%02X", list[i]->GetMachineCode(b));
            text += hex;
        }
        text += "]";
    }
    return text;
}

// The bytes of all lines, in order.
inline std::vector<uint8_t> CodeBytes(const CMnemonicList& list)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
            bytes.push_back(list[i]->GetMachineCode(b));
    return bytes;
}

// "mnemonic|operand|flag;" per line.
inline std::string LinesText(const CMnemonicList& list)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
        text += list[i]->GetMnemonic() + "|" + list[i]->GetOperand() + "|" + std::string(1, TMnemonicProbe::Flag(*list[i])) + ";";
    return text;
}

// Bytes from "11 00 00 0C" text.
inline std::vector<uint8_t> HexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size() + 1;) {
        while (i < hex.size() && hex[i] == ' ')
            ++i;
        if (i >= hex.size())
            break;
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

}  // namespace sorbel_test
