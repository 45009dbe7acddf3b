#include "dialogs/edit/nvt_dialog_support.h"

#include <cctype>

#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"

namespace {

enum : int { sidDigitsOutOfRange = 615 };

} // namespace

TDisplayCode ParseDisplayCode(const std::string& text)
{
    TDisplayCode code;
    code.bcd = text.empty() || text.compare(0, 3, "BCD") == 0;
    code.digits = 1;
    if (text.size() >= 4 && text[3] >= '1' && text[3] <= '5')
        code.digits = text[3] - '0';
    return code;
}

std::string FormatDisplayCode(bool bcd, int digits)
{
    return FormatText("%s%d", bcd ? "BCD" : "BIN", digits);
}

int MaximumDigits(bool bcd)
{
    return bcd ? 5 : 4;
}

bool ParseWholeNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = std::stoi(text);
    return true;
}

bool ParseDigits(const std::string& text, bool bcd, int& digits)
{
    int value = 0;
    if (!ParseWholeNumber(text, value) || value < 1 || value > MaximumDigits(bcd))
        return false;
    digits = value;
    return true;
}

std::string DigitsRangeMessage(bool bcd)
{
    return FormatText(LoadResString(sidDigitsOutOfRange), 1u, unsigned(MaximumDigits(bcd)));
}

int CountOtherInstructions(const CLadder& ladder, int coilType)
{
    const int current = ladder.GetCurrentRungIndex();
    const TWinPoint cursor = ladder.GetCurrentInPos();
    int count = 0;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CRung* rung = ladder.ItemAt(r);
        if (rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            if (e->GetCoilType() != coilType)
                continue;
            if (r == current && e->GetInPos() == cursor)
                continue;
            ++count;
        }
    }
    return count;
}

void StoreRowSymbol(CSymbolTable* symbols, const TOperandRow& row)
{
    const std::string tag = row.Tag->Text();
    if (!symbols || tag.empty() || COperand(tag).GetOperandType() == OperandType::Constant)
        return;
    if (CSymbol* symbol = symbols->GetSymbol(tag)) {
        symbol->SetAllocationNumber(row.AllocationNumber->Text());
        symbol->SetComment(row.Comment->Text());
    } else {
        symbols->Add(tag, row.Comment->Text(), row.AllocationNumber->Text());
    }
}
