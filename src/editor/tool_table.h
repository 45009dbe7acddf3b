#pragma once
// What an instruction tool places: the coil type of each tool id (the same number as its mouse
// cursor). Tool 1016 places the Kvx line's own element on a Kvx-series PLC.
#include <span>

class CPlc;

struct TToolCoilType {
    int toolId;
    int coilType;
};

std::span<const TToolCoilType> ToolCoilTypes();
// The coil type the tool places; 0 for a tool id without an entry.
int ToolCoilType(int toolId, CPlc* plc);

inline constexpr int kLineDrawTool = 1045;
inline constexpr int kEraseTool = 1068;
