/*
 * Writes a data file instruction as program lines and restores its bytes when the instruction is
 * rebuilt. The head comes first, then the file number and word count, each after its own f247
 * line, then one DATA line per word. All lines carry the instruction's first input position. The
 * list takes ownership of each line.
 */
#include "elements/kvx/data_file_top.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "elements/kvx/data_file_layout.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"

namespace {
enum : int { sidDataFileTopF147 = 1090, sidDataFileTopF247 = 1092 };
const char kDataFileTopFunction[] = "904";
}

void AppendDataFileTopMnemonics(const CRungElement& top, CMnemonicList* list)
{
    const TWinPoint at = top.GetInPos(0);
    const std::string f147 = LoadResString(sidDataFileTopF147);
    const std::string f247 = LoadResString(sidDataFileTopF247);
    std::vector<uint8_t> bytes(top.GetSizeOfByteData());
    for (unsigned i = 0; i < bytes.size(); ++i)
        bytes[i] = top.GetByteData(i);
    const std::vector<uint16_t> words = DataFileWords(bytes);

    list->Add(std::make_unique<CMnemonic>(at, f147));
    list->Add(std::make_unique<CMnemonic>(at, std::string(), kDataFileTopFunction));
    list->Add(std::make_unique<CMnemonic>(at, f247));
    // Parsing and printing again normalises the number: "007" becomes 7, and text without leading
    // digits becomes 0.
    const long number = std::strtol(top.GetOperand(1).c_str(), nullptr, 10);
    list->Add(std::make_unique<CMnemonic>(at, std::string(), std::to_string(int(number))));
    list->Add(std::make_unique<CMnemonic>(at, f247));
    // The word count follows the data, not operand 2, so the code always matches the lines.
    list->Add(std::make_unique<CMnemonic>(at, std::string(), std::to_string(uint16_t(words.size()))));
    for (uint16_t word : words) {
        auto line = std::make_unique<CMnemonic>(at, "DATA", DataLineOperand(word));
        // The code bytes repeat the operand's order, high byte first, so the word 0x3412 gives 34
        // then 12.
        line->SetMachineCode(0, uint8_t(word >> 8));
        line->SetMachineCode(1, uint8_t(word & 0xFF));
        line->SetNumberOfBytes(2);
        list->Add(std::move(line));
    }
}

void TakeDataFileBytes(const CRungElement& f147, CRungElement& top)
{
    // Cleared first, so the bytes from the lines replace the old ones instead of following them.
    // The two elements must be different, or the source would be emptied before it is copied.
    top.FlushByteData();
    for (unsigned i = 0; i < f147.GetSizeOfByteData(); ++i)
        top.AddByteData(f147.GetByteData(i));
}
