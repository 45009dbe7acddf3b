#include "help/help_instruction_texts.h"

namespace {

struct TInstructionText {
    const char* mnemonic;
    const char* text;
};

const TInstructionText kInstructionTexts[] = {
    {"", ""},
};

} // namespace

std::string InstructionHelpText(const std::string& mnemonic, const std::string& description)
{
    for (const TInstructionText& row : kInstructionTexts) {
        if (mnemonic == row.mnemonic)
            return row.text;
    }
    return description.empty() ? mnemonic + "." : description + ".";
}
