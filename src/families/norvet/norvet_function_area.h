#pragma once
// The Norvet-series function area: the 18-byte configuration block at the head of every code
// image and download (stop and reset inputs, keep ranges, operation mode, catch-input edges,
// input filters, loader port, device number, data-register services), its defaults, the texts
// of its fields and its ".FAS" listing.
//
// CNorvetSeriesPlc forwards InitializeFunctionAreaSettings, ListingFunctionAreaSettings and its
// FUN01..FUN10 operations to these functions.

#include <functional>
#include <string>

#include "foundation/arrays.h"

class TForm;
class CLadder;
class CPlc;

inline constexpr int kNorvetFunctionAreaSize = 18;

// Byte positions within the area.
enum TNorvetFunctionAreaByte {
    nfaCheckValueHigh = 0,
    nfaCheckValueLow = 1,
    nfaPlcType = 2,
    nfaCapacityCode = 3,
    nfaStopInput = 4,
    nfaResetInput = 5,
    nfaRelayKeepEnd = 6,
    nfaShiftRegisterKeepEnd = 7,
    nfaOperationMode = 8,
    nfaCatchEdges = 9,
    nfaSoftFilters = 10,
    nfaHardFilter = 11,
    nfaLoaderPortMode = 12,
    nfaReceiveTimeout = 13,
    nfaLoaderPortFormat = 14,
    nfaDeviceNumber = 15,
    nfaServicesSecond = 16,
    nfaServicesFirst = 17,
};

// Byte i of the area; a byte beyond the end of a shorter array reads as 0.
unsigned NorvetFunctionAreaByte(const CByteArray& area, int index);

// An input number n (0..15) is stored as (n / 10) * 8 + n % 10; this reads it back.
unsigned NorvetInputCodeToNumber(unsigned code);

// Empties the area and fills it with the 18 default bytes; byte 2 (PLC type) is 0 when the
// PLC's name is the Norvet model's name, else 1.
void NorvetInitializeFunctionArea(CByteArray& area, const std::string& plcName);

// The field texts. Each fills `text` and answers a number, as the listing and the settings
// dialog read them:
//  FUN01/FUN02: 255 (no input) gives "" and 0; else the input operand ("I15") and 1.
//  FUN03: above 230 gives "" and 1 for 231 (all keep), else 0; else the relay operand and 2.
//  FUN04: above 62 gives "" and 1 for 63 (all keep), else 0; else the shift-register bit and 2.
//  FUN05: "" and 1 for the standard mode (byte 0), else 0.
//  FUN06..FUN10: "" and 0 (the listing decodes these fields itself).
int NorvetFun01StopInputNumber(const CByteArray& area, std::string& text);
int NorvetFun02ResetInputNumber(const CByteArray& area, std::string& text);
int NorvetFun03InternalRelayKeepDesignation(const CByteArray& area, std::string& text);
int NorvetFun04ShiftRegisterKeepDesignation(const CByteArray& area, std::string& text);
int NorvetFun05ProcessingModeSelection(const CByteArray& area, std::string& text);
int NorvetFun06EdgeSelectionForCatchInput(const CByteArray& area, std::string& text);
int NorvetFun07InputFilterTimeSelection(const CByteArray& area, std::string& text);
int NorvetFun08LoaderPortCommunicationModeSetting(const CByteArray& area, std::string& text);
int NorvetFun09PLCAddressForNetworkCommunication(const CByteArray& area, std::string& text);
int NorvetFun10ControlDataRegisterSetting(const CByteArray& area, std::string& text);

// The text of the ".FAS" listing of an area: one line per setting, CR LF line ends.
std::string NorvetFunctionAreaListingText(const CByteArray& area);

// Writes the listing to the file, replacing it as a whole (a failed write leaves the previous
// file untouched). False when the file could not be written completely.
bool WriteNorvetFunctionAreaListing(const std::string& fileName, const CByteArray& area);

// The settings entry. The family's settings dialog lives above this layer; it registers how it
// is run (create with the owner, hand it the ladder and the PLC, load the ladder's bytes, show it
// modally, destroy it) and answers the dialog's modal result.
using TNorvetFunctionAreaDialogRunner = std::function<int(TForm* owner, CLadder* ladder, CPlc* plc)>;
// Registers the runner and answers the one registered before.
TNorvetFunctionAreaDialogRunner SetNorvetFunctionAreaDialogRunner(TNorvetFunctionAreaDialogRunner runner);

// Runs the registered dialog and answers its modal result (1 when the user confirmed; the ladder
// window then marks the ladder changed and in need of conversion). Without a registered dialog,
// or without a ladder, nothing is shown and the answer is 0.
int NorvetFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc);
