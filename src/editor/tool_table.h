#pragma once
// What an instruction tool places: the coil type of each tool id (the same number as its mouse
// cursor). A family may place an element of its own with a tool (its record's tools).
#include <span>

#include "plc/plc_family.h"   // TToolCoilType

class CPlc;

// The coil type the tool places on the PLC; 0 for a tool id without an entry.
int ToolCoilType(int toolId, CPlc* plc);

inline constexpr int kLineDrawTool = 1045;
inline constexpr int kEraseTool = 1068;
