#pragma once
// The document as the user sees it, as one text: name, state and every element with its place
// and first operand. Tests compare it before and after to show that nothing changed.
#include <string>

#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

namespace editor_test {

inline std::string Fingerprint(const CLadder& doc)
{
    std::string text = doc.GetFilename() + (doc.IsDirty() ? " dirty" : " clean");
    for (int r = 0; r < doc.GetItemsInContainer(); ++r) {
        const CRung& rung = *doc.GetRung(static_cast<unsigned short>(r));
        text += "\n" + rung.GetRungComment().GetText();
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            const CRungElement& e = *rung[k];
            text += " " + std::to_string(e.GetCoilType()) + "@" + std::to_string(e.GetInPos().x) + "," +
                    std::to_string(e.GetInPos().y) + ":" + e.GetOperand(0);
        }
    }
    return text;
}

} // namespace editor_test
