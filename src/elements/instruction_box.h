#pragma once
// The box of an instruction drawn as its name and a row of operand cells, which the instruction
// bases of the Norvet-series families and of the Kvx line share: its size, its drawing with and
// without monitor values, and its record in a ladder file.
#include <cstdint>

#include "elements/rung_element.h"

namespace instruction_box {

// The cells fill the columns up to the rail, continuing on the next ladder lines when the rail
// is fixed and the instruction would reach it.
TWinSize InstructionSize(int operands);

// The box with its stubs and cells. The Kvx line places its cells a line width further apart,
// shows every operand, and always draws its box down to half a ladder line above the next one.
void DrawInstructionBox(const CRungElement& element, TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                        CRungParameters* parameters, bool kvx);

// The current values under the cells whose operands are monitored.
void DrawMonitorValues(const CRungElement& element, TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point,
                       const ITagLookup* symbols, const CRungParameters* parameters, bool kvx);

TWinRect InstructionMonitorRect(const CRungElement& element, TWinPoint point, const CRungParameters* parameters);

// Operands, then (record A only) the data type and repeat flags.
bool ReadInstructionRecord(CStringArray& operands, TFile& file, bool withTypeAndFlags, uint8_t& dataType,
                           uint8_t& flags);

} // namespace instruction_box
