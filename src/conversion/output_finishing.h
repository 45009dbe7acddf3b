#pragma once
// The last touch of a rung made from an instruction list: out-positions recomputed from widths,
// and every output that reaches the right rail only through horizontal lines moved next to the
// rail, its lines moving in front of it.
class CPlc;
class CRungElementList;

bool FinishLayoutFromMnemonics(CRungElementList& list, CPlc* plc);
