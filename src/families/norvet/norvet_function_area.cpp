/*
 * Turns the configuration block into readable settings and supplies its defaults. Field reads go
 * through NorvetFunctionAreaByte, so a short array is decoded as if filled up with zeros. The
 * FUN01 to FUN05 functions split a field into a result number and an operand text, and the listing
 * picks its wording from that pair; the remaining fields it decodes straight from their bits. The
 * settings dialog is reached through a single runner kept for the whole process, which has to be
 * registered before NorvetFunctionAreaSettings can show anything.
 */
#include "families/norvet/norvet_function_area.h"

#include <cstdio>
#include <utility>

#include "families/norvet_series/function_area_listing.h"
#include "families/norvet/norvet_series_operand.h"
#include "foundation/resource_strings.h"

namespace {

using namespace function_area_texts;

// String-table numbers of the listing.
enum : int {
    sNorvetName = 195,
    sHalvicName = 196,
    sAllClear = 524,
    sAllKeep = 525,
    sStopInput = 2120,
    sResetInput = 2121,
    sRelayKeep = 2122,
    sShiftRegisterKeep = 2123,
    sOperationMode = 2124,
    sCatchHeading = 2125,
    // The listing adds the group index 0 to 3 to this number, so 2126 to 2129 must stay the four
    // group labels in order. The same holds for the filter groups from 2131 to 2134.
    sCatchGroup1 = 2126,
    sFilterHeading = 2130,
    sSoftGroup1 = 2131,
    sHardFilter = 2135,
    sStandard = 2137,
    sHighSpeed = 2138,
    sRising = 2139,
    sFalling = 2140,
    sLoaderHeading = 2142,
    sBaudRate = 2145,
    sDataBit = 2146,
    sParity = 2147,
    sStopBit = 2148,
    sTerminator = 2149,
    sReceiveTimeOver = 2150,
    sDeviceNumber = 2151,
    sServicesHeading = 2152,
    // First of ten consecutive labels, 2153 to 2162, reached by adding the service index.
    // Renumbering one of them breaks the pairing of label and bit.
    sServiceBasicUnitSystem = 2153,
    sBasicSettingMode = 2163,
    sArbitrarySettingMode = 2164,
    sNone = 2165,
    sOddNumber = 2166,
    sEvenNumber = 2167,
    sExist = 2168,
};

// The defaults, bytes 0 to 17 (byte 2 is set from the model).
const uint8_t kDefaults[kNorvetFunctionAreaSize] = {
    0, 0, 0, 0, 255, 255, 255, 255, 0, 15, 85, 10, 255, 50, 22, 0, 0, 0,
};

const unsigned kNoInput = 255;
// Still in the stored form: 230 reads back as relay 28 x 10 + 6 = 286.
const unsigned kLastRelayCode = 230;
// The code directly after the last relay. Anything higher means that no relay is kept, not that
// all are.
const unsigned kAllRelaysKeep = 231;
const unsigned kLastShiftRegisterBit = 62;
const unsigned kAllShiftRegisterBitsKeep = 63;
const unsigned kBasicSettingMode = 255;

// The fixed value words of the listing.
const char* const kSoftFilterTexts[4] = {"0 msec", "3 msec", "7 msec", "10 msec"};

// The format must hold exactly one %ld. Callers may pass unsigned values, because the parameter
// turns them into a long before they reach the variable arguments. Output beyond 31 characters is
// cut off.
std::string FormatNumber(const char* format, long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The operand in its normal form ("I0015"), as the settings dialog shows it.
std::string OperandText(int letterString, unsigned number)
{
    // Only the first character of the resource serves as the operand letter; a missing or empty
    // string yields "?" so that a letter position is still filled.
    const std::string letters = LoadResString(letterString);
    std::string text = letters.empty() ? std::string("?") : letters.substr(0, 1);
    return CNorvetSeriesOperand(text + std::to_string(number)).GetFormattedText();
}

int InputField(const CByteArray& area, int index, std::string& text)
{
    // Cleared before the code is examined, so a caller that reuses one string for several fields
    // never sees the previous operand beside a result of 0.
    text.clear();
    const unsigned code = NorvetFunctionAreaByte(area, index);
    if (code == kNoInput)
        return 0;
    text = OperandText(sInputLetter, NorvetInputCodeToNumber(code));
    return 1;
}

// The Norvet listing's lines: labels from the string table in its own column widths.
class TListingWriter {
public:
    void Setting(int labelString, const std::string& value) { lines.Setting(LoadResString(labelString), value); }
    void Heading(int labelString) { lines.Heading(LoadResString(labelString)); }
    const std::string& Text() const { return lines.Text(); }

private:
    TFunctionAreaListingWriter lines{kNorvetListingLayout};
};

std::string BaudRateText(unsigned code)
{
    switch (code) {
    case 3: return "1200";
    case 4: return "2400";
    case 5: return "4800";
    case 6: return "9600";
    case 7: return "19200";
    // The listing passes three bits, so codes 0 to 2 are the ones that end here and appear as,
    // say, "Code 2" instead of a rate.
    default: return FormatNumber("Code %ld", static_cast<long>(code));
    }
}

std::string ParityText(unsigned code)
{
    switch (code) {
    case 0: return LoadResString(sNone);
    case 1: return LoadResString(sOddNumber);
    case 2: return LoadResString(sEvenNumber);
    default: return FormatNumber("Code %ld", static_cast<long>(code));
    }
}

// A static inside the function is created on first use, so a runner can be registered even while
// other global objects are still being initialised. Until then the runner is empty.
TNorvetFunctionAreaDialogRunner& DialogRunner()
{
    static TNorvetFunctionAreaDialogRunner runner;
    return runner;
}

} // namespace

TNorvetFunctionAreaDialogRunner SetNorvetFunctionAreaDialogRunner(TNorvetFunctionAreaDialogRunner runner)
{
    // The previous runner is moved out to the caller, who can put it back later by registering it
    // again. Passing an empty runner switches the dialog off.
    return std::exchange(DialogRunner(), std::move(runner));
}

int NorvetFunctionAreaSettings(TForm* owner, CLadder* ladder, CPlc* plc)
{
    // Calling an empty std::function would throw, hence the test. The owner and the PLC are passed
    // on unchecked, so the runner must cope with a null there.
    if (!DialogRunner() || ladder == nullptr)
        return 0;
    return DialogRunner()(owner, ladder, plc);
}

unsigned NorvetFunctionAreaByte(const CByteArray& area, int index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. The 0
    // for a missing byte is an ordinary code: an absent stop input reads as input 0, not as the
    // 255 that means none.
    if (index < 0 || static_cast<size_t>(index) >= area.size())
        return 0;
    return area[static_cast<size_t>(index)];
}

unsigned NorvetInputCodeToNumber(unsigned code)
{
    // The low three bits are the units digit and the rest counts tens, so units run from 0 to 7
    // only. Code 13 gives 5 + 1 x 10 = 15, and code 8 gives 10.
    return (code & 7u) + (code / 8u) * 10u;
}

void NorvetInitializeFunctionArea(CByteArray& area, const std::string& plcName)
{
    // Replaces both contents and length, so whatever the array held before is gone. The type byte
    // is written afterwards, or the defaults would overwrite it.
    area.assign(kDefaults, kDefaults + kNorvetFunctionAreaSize);
    area[nfaPlcType] = plcName == LoadResString(sNorvetName) ? 0 : 1;
}

int NorvetFun01StopInputNumber(const CByteArray& area, std::string& text)
{
    return InputField(area, nfaStopInput, text);
}

int NorvetFun02ResetInputNumber(const CByteArray& area, std::string& text)
{
    return InputField(area, nfaResetInput, text);
}

int NorvetFun03InternalRelayKeepDesignation(const CByteArray& area, std::string& text)
{
    text.clear();
    const unsigned code = NorvetFunctionAreaByte(area, nfaRelayKeepEnd);
    if (code > kLastRelayCode)
        return code == kAllRelaysKeep ? 1 : 0;
    text = OperandText(sRelayLetter, NorvetInputCodeToNumber(code));
    return 2;
}

int NorvetFun04ShiftRegisterKeepDesignation(const CByteArray& area, std::string& text)
{
    text.clear();
    const unsigned code = NorvetFunctionAreaByte(area, nfaShiftRegisterKeepEnd);
    if (code > kLastShiftRegisterBit)
        return code == kAllShiftRegisterBitsKeep ? 1 : 0;
    // Unlike relay and input codes, this one is the bit number itself: 40 stays 40 here, while a
    // relay code of 40 reads as 50.
    text = OperandText(sShiftLetter, code);
    return 2;
}

int NorvetFun05ProcessingModeSelection(const CByteArray& area, std::string& text)
{
    text.clear();
    return NorvetFunctionAreaByte(area, nfaOperationMode) == 0 ? 1 : 0;
}

// The area is ignored here and in the four functions that follow, so their 0 says nothing about
// the stored setting.
int NorvetFun06EdgeSelectionForCatchInput(const CByteArray&, std::string& text)
{
    text.clear();
    return 0;
}

int NorvetFun07InputFilterTimeSelection(const CByteArray&, std::string& text)
{
    text.clear();
    return 0;
}

int NorvetFun08LoaderPortCommunicationModeSetting(const CByteArray&, std::string& text)
{
    text.clear();
    return 0;
}

int NorvetFun09PLCAddressForNetworkCommunication(const CByteArray&, std::string& text)
{
    text.clear();
    return 0;
}

int NorvetFun10ControlDataRegisterSetting(const CByteArray&, std::string& text)
{
    text.clear();
    return 0;
}

std::string NorvetFunctionAreaListingText(const CByteArray& area)
{
    auto byte = [&area](int index) { return NorvetFunctionAreaByte(area, index); };
    TListingWriter out;
    std::string text;

    // Half the image sizes of the transfer frames, 254 against 508 bytes. A capacity code above 2
    // is listed as 0.
    static const long kCapacitySteps[3] = {254, 510, 1022};
    const unsigned capacity = byte(nfaCapacityCode);
    out.Setting(sCapacity, FormatNumber("%ld", capacity < 3 ? kCapacitySteps[capacity] : 0));
    out.Setting(sPlcType, LoadResString(byte(nfaPlcType) == 0 ? sNorvetName : sHalvicName));

    const std::string noInput = LoadResString(sInputLetter) + "----";
    out.Setting(sStopInput, NorvetFun01StopInputNumber(area, text) == 1 ? text : noInput);
    out.Setting(sResetInput, NorvetFun02ResetInputNumber(area, text) == 1 ? text : noInput);

    // Captures text by reference because FUN03 and FUN04 fill it while the argument is evaluated,
    // just before the body runs. A copy would still hold the text of the reset input.
    auto keepText = [&text](int result) {
        return result == 0 ? LoadResString(sAllClear) : result == 1 ? LoadResString(sAllKeep) : text;
    };
    out.Setting(sRelayKeep, keepText(NorvetFun03InternalRelayKeepDesignation(area, text)));
    out.Setting(sShiftRegisterKeep, keepText(NorvetFun04ShiftRegisterKeepDesignation(area, text)));
    out.Setting(sOperationMode, LoadResString(NorvetFun05ProcessingModeSelection(area, text) == 1
                                                  ? sStandard
                                                  : sHighSpeed));

    out.Heading(sCatchHeading);
    for (int group = 0; group < 4; ++group)
        out.Setting(sCatchGroup1 + group,
                    LoadResString((byte(nfaCatchEdges) >> group) & 1u ? sRising : sFalling));

    // Two bits per group, lowest group first: E4 hex is 11 10 01 00 and lists 0, 3, 7 and 10 msec.
    // The mask keeps the index within the four texts.
    out.Heading(sFilterHeading);
    for (int group = 0; group < 4; ++group)
        out.Setting(sSoftGroup1 + group, kSoftFilterTexts[(byte(nfaSoftFilters) >> (2 * group)) & 3u]);
    out.Setting(sHardFilter, FormatNumber("%ld", byte(nfaHardFilter)));

    out.Heading(sLoaderHeading);
    if (byte(nfaLoaderPortMode) == kBasicSettingMode) {
        out.Heading(sBasicSettingMode);
        out.Setting(sReceiveTimeOver, "500 msec");
    } else {
        // One byte packs the whole line format: bits 0 to 2 rate, 3 and 4 parity, 5 data bits, 6
        // stop bits, 7 terminator. A value of 35 hex lists 4800, even parity, 8 data bits, 1 stop
        // bit and CR.
        const unsigned format = byte(nfaLoaderPortFormat);
        out.Heading(sArbitrarySettingMode);
        // Stored in steps of 10 msec: 50 is listed as "500 msec".
        out.Setting(sReceiveTimeOver, FormatNumber("%ld msec", byte(nfaReceiveTimeout) * 10L));
        out.Setting(sBaudRate, BaudRateText(format & 7u));
        out.Setting(sParity, ParityText((format >> 3) & 3u));
        out.Setting(sDataBit, format & 0x20u ? "8 bit" : "7 bit");
        out.Setting(sStopBit, format & 0x40u ? "2 bit" : "1 bit");
        out.Setting(sTerminator, format & 0x80u ? "CR/LF" : "CR");
    }
    out.Setting(sDeviceNumber, FormatNumber("%ld", byte(nfaDeviceNumber)));

    out.Heading(sServicesHeading);
    // Eight services of the first byte, then two of the second, in the order of their labels.
    for (int service = 0; service < 10; ++service) {
        // The byte named first lies at the higher position, 17, and the second at 16. Service 9
        // therefore reads bit 1 of byte 16.
        const unsigned bit = service < 8 ? (byte(nfaServicesFirst) >> service) & 1u
                                         : (byte(nfaServicesSecond) >> (service - 8)) & 1u;
        out.Setting(sServiceBasicUnitSystem + service, LoadResString(bit ? sExist : sNone));
    }
    return out.Text();
}

bool WriteNorvetFunctionAreaListing(const std::string& fileName, const CByteArray& area)
{
    return WriteFunctionAreaListingFile(fileName, NorvetFunctionAreaListingText(area));
}
