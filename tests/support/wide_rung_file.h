#pragma once
// A ladder file of one rung that the reader accepts but that is costly to lay out: `lines` lines,
// each a contact and an output next to the left rail, rails at columns 0 and 2, and a vertical
// line far to the right at column 1023. Opening it moves every output out to the far column and
// fills each gap with a thousand line cells. Written as it stands, without any layout.
#include <memory>
#include <string>

#include "families/plc_factory.h"
#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/element_registry.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/plc.h"

inline bool WriteWideOutputRungFile(const std::string& path, const std::string& iniPath, int lines)
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(iniPath));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    CRung& rung = *doc->GetRung(0);
    rung.Flush();
    rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
    for (int y = 0; y < lines; ++y) {
        std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, y));
        contact->SetOperand(0, "I0000");
        rung.Append(std::move(contact));
        std::unique_ptr<CRungElement> coil = MakeRungElement(1003, TWinPoint(1, y));
        coil->SetOperand(0, "Q0000");
        rung.Append(std::move(coil));
        if (y == 0)
            rung.Append(std::make_unique<CRightPowerRail>(TWinPoint(2, 0), lines));
    }
    rung.Append(std::make_unique<CVerticalLine>(TWinPoint(1023, 0), 1));
    rung.SetLadderColumns(3);
    rung.SetLadderLines(static_cast<unsigned short>(lines));
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}
