// The code-image and function-area operations of the Norvet-series class, which the code-image
// and function-area modules carry out.
#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_function_area.h"
#include "families/norvet/norvet_series_plc.h"

// Passes the CRC, code-size and function-area calls of the class on to free functions, so callers
// keep using the virtual interface while the work is done elsewhere. The size and check-code calls
// go straight through with their arguments. Calls that get the function area as a pointer test it
// first, because the functions behind them take a reference. The FUN calls are all stamped out by
// one macro, which also empties the output text.
unsigned int CNorvetSeriesPlc::CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code,
                                             CByteArray& second)
{
    return NorvetCalculateCRCC(start, end, code, second);
}

long CNorvetSeriesPlc::GetCodeFileSizeInByte(long programSize) { return NorvetCodeFileSizeInByte(programSize); }

void CNorvetSeriesPlc::SetCodeFileSize(CByteArray& code, long size) { NorvetSetCodeFileSize(code, size); }

void CNorvetSeriesPlc::SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size)
{
    NorvetSetCrccOrSumcheckCode(code, second, size);
}

int CNorvetSeriesPlc::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    // The object passes itself along, so virtual calls made through it reach the derived model
    // class.
    return NorvetFunctionAreaSettings(owner, ladder, this);
}

void CNorvetSeriesPlc::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    // The PLC name goes with the area because the free function gets no object it could ask.
    if (functionArea)
        NorvetInitializeFunctionArea(*functionArea, GetPlcName());
}

void CNorvetSeriesPlc::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    // With a null area the writer is not called, so no listing is written.
    if (functionArea)
        WriteNorvetFunctionAreaListing(fileName, *functionArea);
}

// The text is cleared before the null test, so a null area gives an empty line and not what the
// caller's string held before. Each use defines a member, so the name must match one declared in
// the class.
#define NORVET_FUN_FORWARD(name, function)                                  \
    void CNorvetSeriesPlc::name(CByteArray* functionArea, std::string& line) \
    {                                                                        \
        line.clear();                                                        \
        if (functionArea)                                                    \
            function(*functionArea, line);                                   \
    }

NORVET_FUN_FORWARD(FUN01StopInputNumber, NorvetFun01StopInputNumber)
NORVET_FUN_FORWARD(FUN02ResetInputNumber, NorvetFun02ResetInputNumber)
NORVET_FUN_FORWARD(FUN03InternalRelayKeepDesignation, NorvetFun03InternalRelayKeepDesignation)
NORVET_FUN_FORWARD(FUN04ShiftRegisterKeepDesignation, NorvetFun04ShiftRegisterKeepDesignation)
NORVET_FUN_FORWARD(FUN05ProcessingModeSelection, NorvetFun05ProcessingModeSelection)
NORVET_FUN_FORWARD(FUN06EdgeSelectionForCatchInput, NorvetFun06EdgeSelectionForCatchInput)
NORVET_FUN_FORWARD(FUN07InputFilterTimeSelection, NorvetFun07InputFilterTimeSelection)
NORVET_FUN_FORWARD(FUN08LoaderPortCommunicationModeSetting, NorvetFun08LoaderPortCommunicationModeSetting)
NORVET_FUN_FORWARD(FUN09PLCAddressForNetworkCommunication, NorvetFun09PLCAddressForNetworkCommunication)
NORVET_FUN_FORWARD(FUN10ControlDataRegisterSetting, NorvetFun10ControlDataRegisterSetting)

#undef NORVET_FUN_FORWARD
