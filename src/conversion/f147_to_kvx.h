#pragma once
// Runs of F147/F247 elements in a rung of a Kvx-series PLC back into the one instruction element
// each run stands for. The function number of the leading F147 element selects the instruction
// through the Kvx driver's table (conversion/element_from_mnemonic.h); the instruction's operands
// come from the elements of the run, which are removed.
class CPlc;
class CRungElementList;

// True when every F147 element of the rung was converted; false when it stopped at one it cannot
// convert (that run and every later one stay as they are).
bool ConvertFun147ToAdvancedInstruction(CRungElementList& rung, CPlc* plc);
