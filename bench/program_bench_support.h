#pragma once
// Generated ladder programs for the benchmarks: the length most of them edit, one element placed
// as the editor places it, and what stopped a conversion.
#include <memory>
#include <string>

#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/element_registry.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

// A large program as users write them: the editing, display and import benchmarks' length.
constexpr int kBenchProgramRungs = 2000;

// An element of that coil type at `column` of line 0 of the rung, through the document (the rung
// made current, as a click there would), with its first operand when one is given.
inline void PlaceElement(CLadder& ladder, int rung, int coilType, int column, const std::string& operand)
{
    ladder.SetCurrentRung(static_cast<unsigned short>(rung));
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(column, 0));
    if (!operand.empty())
        e->SetOperand(0, operand);
    ladder.SetCurrentInPos(TWinPoint(column, 0));
    ladder.AddRungElement(std::move(e), false);
}

// A Norvet program of `rungs` rungs of a contact and an output, saved as `path` + ".LDR".
inline bool WriteNorvetProgram(const std::string& ini, const std::string& path, int rungs)
{
    CLadder doc(std::make_unique<CRungParameters>(ini));
    doc.SetPlc(CreatePlcByName("Norvet"));
    doc.InitializeFunctionAreaSettings();
    for (int r = 0; r < rungs; ++r) {
        if (r > 0)
            doc.AppendRung();
        PlaceElement(doc, r, 1001, 0, FormatText("I%04d", r % 6));
        PlaceElement(doc, r, 1003, 1, FormatText("M%04d", r % 512 / 8 * 10 + r % 8));
    }
    doc.SetFilename(path);
    return doc.WriteLadderFile();
}

// "rung 12: text" of the program's first conversion error, for a benchmark that must not go on.
inline std::string FirstConversionError(const CLadder& ladder)
{
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CErrorList* list = ladder.ItemAt(r)->GetErrorList();
        for (std::size_t i = 0; list && i < list->Count(); ++i)
            if ((*list)[i].IsError())
                return "rung " + std::to_string(r) + ": " + (*list)[i].GetText();
    }
    return "the program did not convert";
}
