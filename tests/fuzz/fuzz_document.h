#pragma once
// What an imported program holds, as one text: its rungs with their comments and every element
// with its place and operands, then its tags. An import saved and opened again must give the same.
#include <string>

#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

namespace fuzz {

inline std::string DocumentText(const CLadder& doc)
{
    std::string text;
    for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
        const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
        text += "\n[" + rung.GetRungComment().GetText() + "]";
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            const CRungElement& e = *rung[k];
            text += " " + std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos().x) + "," +
                    std::to_string(e.GetInPos().y);
            for (int n = 0; n < e.nOperands(); ++n)
                text += ":" + e.GetOperand(n);
        }
    }
    if (const CSymbolTable* tags = doc.GetSymbolTable())
        for (const auto& tag : *tags)
            text += "\n" + tag->GetSymbol() + "=" + tag->GetAllocationNumber() + "/" + tag->GetComment();
    return text;
}

// True when no rung holds an element besides its power rails or a comment.
inline bool HoldsNothing(const CLadder& doc)
{
    for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
        const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
        if (!rung.GetRungComment().GetText().empty() || !rung.HasOnlyPowerRails())
            return false;
    }
    return true;
}

} // namespace fuzz
