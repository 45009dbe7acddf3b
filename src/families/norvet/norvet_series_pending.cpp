// Operations of the Norvet-series class whose bodies belong to the link, transfer, conversion,
// import and function-area work that comes later. Until each lands it answers "failed" or
// "nothing", never a false success: reads and commands return 0 (-1 where a communication
// failure is the answer), transfers raise or return no image, conversions fail.
// The work that builds an operation deletes its line here.
#include "families/norvet/norvet_series_plc.h"

int CNorvetSeriesPlc::ReadLabelFile(int, const std::string&, CSymbolTable*) { return 0; }
int CNorvetSeriesPlc::ReadLadderFile(int, const std::string&, CLadder*) { return 0; }
int CNorvetSeriesPlc::GetGenericCoilCode(unsigned short) { return -1; }

int CNorvetSeriesPlc::ReadOstra100LadderFile(const std::string&, CLadder*) { return 0; }
int CNorvetSeriesPlc::ReadOstra200LadderFile(const std::string&, CLadder*) { return 0; }
void CNorvetSeriesPlc::ReadOstraRecord(int, LDR_INFO*, CoilTypeB*, CSymbolTable*) {}
void CNorvetSeriesPlc::ProcessTxdRxdData(CLadder*, int, unsigned int) {}
void CNorvetSeriesPlc::ConvertMoveToMacroInstruction(CLadder*, int, unsigned int) {}
