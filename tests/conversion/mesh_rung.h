#pragma once
// A mesh rung: contacts I000.. in column 0 of every line, `columns` columns of horizontal lines
// with vertical lines joining every line to the next in each of them, and one output Q0000 next
// to the rail. A user can draw it, and the ladder from machine code lays out such rungs; each
// element is reached over very many paths.
#include <memory>
#include <string>

#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"

inline std::unique_ptr<CRung> MeshRung(int lines, int columns)
{
    auto rung = std::make_unique<CRung>(nullptr, 0);
    const int rail = columns + 2;
    rung->AddPowerRails(rail, lines);
    for (int y = 0; y < lines; ++y) {
        auto contact = MakeRungElement(1001, TWinPoint(0, y));
        contact->SetOperand(0, "I" + std::to_string(1000 + y).substr(1));
        rung->InsertOrDelete(std::move(contact));
        for (int x = 1; x <= columns; ++x)
            rung->InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, y)));
    }
    for (int x = 1; x <= columns + 1; ++x)
        for (int y = 0; y + 1 < lines; ++y)
            rung->InsertOrDelete(std::make_unique<CVerticalLine>(TWinPoint(x, y), 1));
    auto out = MakeRungElement(1003, TWinPoint(rail - 1, 0));
    out->SetOperand(0, "Q0000");
    rung->InsertOrDelete(std::move(out));
    return rung;
}
