/*
 * Turns the raw bytes of a function area into a text listing with tabbed columns and writes it to
 * a file. A bounds-checked view hands out bytes and big-endian words, small formatters turn them
 * into a value or a line, and the listing function calls these section by section with fixed byte
 * offsets. The writer appends, so the order of the calls is the order of the listing. Headings and
 * setting labels come from the string table and follow its language. The class methods at the end
 * pass a program's area to the listing or open the settings dialog.
 */
#include "families/sorbel/sorbel_function_area.h"

#include "families/norvet_series/function_area_listing.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

#include <cstdio>

namespace {

using namespace function_area_texts;

// String-table numbers of the listing.
enum : int {
    sFamilyName = 17,
    // The entries from here on count up by one from 9400, so their order must match the string
    // table. Inserting or removing one renumbers all that follow.
    sRunStop = 9400,
    sStopInput,
    sResetInput,
    sBackupError,
    sKeep,
    sRelayKeep,
    sShiftKeep,
    sCounterClear,
    sDataClear,
    sModuleId,
    sModuleIdOperation,
    sFilterCatch,
    sDataLink,
    sRefresh,
    sSimultaneous,
    sSeparate,
    sCommPort,
    sDataLinkPort,
    sPort1,
    sPort2,
    sBus,
    sBusMaster,
    sBusNodes,
    sBusColumns,
    sOthers,
    sHighSpeedCounter,
    sRotaryEncoder,
    sDualPulse,
    sCounterReset,
    sGate,
    sComparison,
    sAutoReset,
    sKeyMatrix,
    sKeyInputs,
    sKeyOutputs,
    sKeyRelay,
    sProtect,
    sWriteProtect,
    sReadProtect,
    sReadWriteProtect,
    sUnused,
    sUsed,
    sStop,
    sRun,
    sAllKeep,
    sAllClear,
    sNotSet,
    sFunctional,
    sAnalog,
    sNetwork,
    sInterbus,
    sOther,
    sLonWorks,
    sDA,
    sDeviceNet,
    sAD,
    sDigital,
    sInput,
    sOutput,
    sCombined,
    sAC,
    sDC,
    sRelay,
    sTrSink,
    sTrSource,
    sSSR,
    sDcRelay,
    sDcTrSink,
    sDcTrSource,
    s8Points,
    s16Points,
    s32Points,
    s8x8Points,
    s16x8Points,
    s16x16Points,
    s32x32Points,
    sNone,
    sOdd,
    sEven,
};
// This catches an added or dropped entry, but two entries that changed places still pass.
static_assert(sEven == 9478, "the listing's strings are numbered 9400 to 9478");

// The stored word for an operand that is not set. A word past the end of a short block reads as 0,
// so it shows as operand 0 and not as unset.
constexpr unsigned kNone = 0xFFFF;
constexpr std::size_t kModules = 15;

// Catch marks: the arrows in UTF-8 and two blanks, three columns like "-- ".
const char* const kCatchMarks[4] = {"-- ", "-- ", "\xE2\x86\x91  ", "\xE2\x86\x93  "};


std::string Text(int id) { return LoadResString(id); }

// The operand letter of a string-table entry (I or X by the user-interface language, ...).
std::string OperandLetter(int id)
{
    const std::string text = LoadResString(id);
    return text.empty() ? std::string("?") : text.substr(0, 1);
}

// Holds a reference and no copy, so the byte array must outlive the view.
class TArea {
public:
    explicit TArea(const CByteArray& area) : m_area(area) {}
    unsigned Byte(std::size_t offset) const { return offset < m_area.size() ? m_area[offset] : 0u; }
    // High byte first: the bytes 01 2C give 300. Each half is bounds-checked by itself, so a word
    // that straddles the end keeps its high byte and gets 0 as its low byte.
    unsigned Word(std::size_t offset) const { return Byte(offset) << 8 | Byte(offset + 1); }

private:
    const CByteArray& m_area;
};

std::string InputValue(unsigned word)
{
    return word == kNone ? Text(sUnused) : PlcFormat("%s%04u", OperandLetter(sInputLetter).c_str(), word);
}

// A range of operands: the whole range, none, or first to last.
std::string RangeValue(const TArea& a, std::size_t offset, unsigned all, int wholeText, int noneText, int letter,
                       const char* numberFormat)
{
    // Two consecutive words hold the first and last number, both included.
    const unsigned first = a.Word(offset);
    const unsigned last = a.Word(offset + 2);
    // The full range is recognised by its exact ends, for example 0 and 2557 for the relays. The
    // caller chooses the wording, because a full keep range and a full clear range mean opposite
    // things.
    if (first == 0 && last == all)
        return Text(wholeText);
    // One unset end is enough to make the whole range count as none.
    if (first == kNone || last == kNone)
        return Text(noneText);
    const std::string l = OperandLetter(letter);
    // The number format is used twice, so it must hold exactly one conversion for an unsigned
    // value. With letter M, 100 and 200 in "%04u" become M0100----M0200. A one-byte letter and
    // 16-bit numbers stay far below the 64 characters of the buffer.
    const std::string format = std::string("%s") + numberFormat + "----%s" + numberFormat;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format.c_str(), l.c_str(), first, l.c_str(), last);
    return buffer;
}

std::string ModuleText(const TArea& a, std::size_t module)
{
    // Records are four bytes each, so the fifteenth module (index 14) starts at 358. A first byte
    // other than 0x80 means that no module is set, and the rest of the record is not looked at.
    const std::size_t record = 302 + 4 * module;
    if (a.Byte(record) != 0x80)
        return PlcFormat("\t%s", Text(sNotSet).c_str());
    const unsigned d = a.Byte(record + 1);
    // Bit 7 marks a functional module. Bit 2 then picks the analog or the network table and bits
    // 0-1 the entry: 0xB6 has bit 2 set and entry 2, which is D/A, while 0xB8 is network entry 0,
    // DeviceNet.
    if (d & 0x80) {
        const bool analog = (d & 4) != 0;
        static const int kNetworkKinds[4] = {sDeviceNet, sInterbus, sLonWorks, sOther};
        static const int kAnalogKinds[4] = {sAD, sInterbus, sDA, sOther};
        return PlcFormat("\t%-16s%-16s%s", Text(sFunctional).c_str(), Text(analog ? sAnalog : sNetwork).c_str(),
                      Text((analog ? kAnalogKinds : kNetworkKinds)[d & 3]).c_str());
    }
    // A digital module packs its points in bits 0-1, its kind in bits 2-3 and its signal type in
    // bits 4-5. For example 0x15 gives points 1, kind 1 and type 1: an output with sink
    // transistors and 16 points.
    const unsigned kind = (d >> 2) & 3, type = (d >> 4) & 3, points = d & 3;
    static const int kInputTypes[4] = {sDC, sAC, sDC, sDC};
    static const int kOutputTypes[4] = {sRelay, sTrSink, sTrSource, sSSR};
    static const int kCombinedTypes[4] = {sDcRelay, sDcTrSink, sDcTrSource, sDC};
    static const int kPoints[4] = {s8Points, s16Points, s32Points, s8Points};
    static const int kCombinedPoints[4] = {s8x8Points, s16x8Points, s16x16Points, s32x32Points};
    // The input texts are the starting values, so kind 0 and the unassigned kind 3 both list as
    // input. Combined modules need their own points table as well, since they count inputs and
    // outputs separately.
    int kindText = sInput, typeText = kInputTypes[type], pointsText = kPoints[points];
    if (kind == 1) {
        kindText = sOutput;
        typeText = kOutputTypes[type];
    } else if (kind == 2) {
        kindText = sCombined;
        typeText = kCombinedTypes[type];
        pointsText = kCombinedPoints[points];
    }
    return PlcFormat("\t%-16s%-16s%-16s%s", Text(sDigital).c_str(), Text(kindText).c_str(), Text(typeText).c_str(),
                  Text(pointsText).c_str());
}

// Filter code c is 2^(c - 2) ms, shown as 0 below 0.5 ms.
std::string FilterText(unsigned code)
{
    static const double kTimes[8] = {0, 0.5, 1, 2, 4, 8, 16, 32};
    // The mask keeps the index inside the eight entries; higher bits of the byte are ignored.
    return PlcFormat("%3gms", kTimes[code & 7]);
}

std::string PortLine(const TArea& a, std::size_t record)
{
    const std::string input = OperandLetter(sInputLetter);
    // The record starts with the selection input word, followed by a time word; the format byte is
    // at offset 5.
    const unsigned selection = a.Word(record);
    std::string line = selection == kNone
                           ? PlcFormat("\t\t\t%s\t%s----", Text(sUnused).c_str(), input.c_str())
                           : PlcFormat("\t\t\t%s\t%s%04u", Text(sUsed).c_str(), input.c_str(), selection);
    // Bits 0-2 are the baud rate, 3-4 the parity, 5 the data bits and 6 the stop bits. 0x23
    // therefore lists as 9600bps, no parity, 8bit and (1bit).
    const unsigned format = a.Byte(record + 5);
    static const char* const kBauds[8] = {"\t 1200bps", "\t 2400bps", "\t 4800bps", "\t 9600bps",
                                          "\t19200bps", "\t38400bps", "\t     bps", "\t     bps"};
    line += kBauds[format & 7];
    static const int kParities[3] = {sNone, sOdd, sEven};
    const unsigned parity = (format >> 3) & 3;
    // Parity code 3 has no text, so its column is left out altogether.
    if (parity < 3)
        line += PlcFormat("  %-8s", Text(kParities[parity]).c_str());
    line += format & 0x20 ? "8bit" : "7bit";
    line += format & 0x40 ? "(2bit)" : "(1bit)";
    // The time is stored in units of 10 ms: 50 lists as 500ms.
    line += PlcFormat("  %4ums", a.Word(record + 2) * 10);
    return line;
}

// A high-speed counter input (used, operand type, number).
std::string CounterInputValue(const TArea& a, std::size_t offset)
{
    // Exactly 1 counts as used; any other flag value hides the operand that follows it.
    if (a.Byte(offset) != 1)
        return Text(sUnused);
    const std::string letter = OperandLetter(a.Byte(offset + 1) != 0 ? sRelayLetter : sInputLetter);
    const unsigned number = a.Word(offset + 2);
    return PlcFormat("%-8s", Text(sUsed).c_str()) +
           (number == kNone ? letter + "----" : PlcFormat("%s%04u", letter.c_str(), number));
}

std::string KeyMatrixValue(const TArea& a, std::size_t offset, int letter, bool withQuantity)
{
    // The start operand is a word and the quantity is the low byte of the word after it. An unset
    // operand shows dashes and no quantity, even if one is stored.
    const unsigned word = a.Word(offset);
    const std::string l = OperandLetter(letter);
    if (word == kNone)
        return "\t" + l + "----";
    std::string value = PlcFormat("\t%s%04u", l.c_str(), word);
    if (withQuantity)
        value += PlcFormat("\t%2u", a.Byte(offset + 3));
    return value;
}

} // namespace

std::string SorbelFunctionAreaListingText(const CByteArray& bytes)
{
    const TArea a(bytes);
    TFunctionAreaListingWriter out(kFamilyListingLayout);
    auto line = [&out](const std::string& text) {
        out.Append(text);
        out.EndLine();
    };

    // The size word counts the 768 bytes of this block; the capacity is the program's 2000-byte blocks.
    const unsigned size = a.Word(8);
    // A size of 8768 gives (8768 - 768) / 2000 = 4, shown as 4K. The comparison comes first
    // because the unsigned subtraction would wrap to a huge number for a smaller size.
    out.HeadingValue(Text(sCapacity), PlcFormat("%uK", size >= 768 ? (size - 768) / 2000 : 0u));
    out.HeadingValue(Text(sPlcType), Text(sFamilyName));

    out.Heading(Text(sRunStop));
    out.Setting(Text(sStopInput), InputValue(a.Word(364)));
    out.Setting(Text(sResetInput), InputValue(a.Word(366)));
    out.Setting(Text(sBackupError), Text(a.Byte(601) != 0 ? sStop : sRun));

    out.Heading(Text(sKeep));
    out.Setting(Text(sRelayKeep), RangeValue(a, 368, 2557, sAllKeep, sAllClear, sRelayLetter, "%04u"));
    out.Setting(Text(sShiftKeep), RangeValue(a, 372, 255, sAllKeep, sAllClear, sShiftLetter, "%03u"));
    // For the counters and data registers the stored range is the one to clear, so the two texts
    // change places: a full range is all clear and an unset one all keep.
    out.Setting(Text(sCounterClear), RangeValue(a, 376, 255, sAllClear, sAllKeep, sCounterLetter, "%04u"));
    out.Setting(Text(sDataClear), RangeValue(a, 380, 7999, sAllClear, sAllKeep, sDataLetter, "%04u"));

    out.Heading(Text(sModuleId));
    out.Setting(Text(sModuleIdOperation), Text(a.Byte(301) == 0 ? sUsed : sUnused));
    for (std::size_t m = 0; m < kModules; ++m)
        line(PlcFormat("\t\t%02zu", m + 1) + ModuleText(a, m));

    out.Heading(Text(sFilterCatch));
    std::string columns = "\t\t\t";
    for (int group = 0; group < 4; ++group)
        columns += PlcFormat(" FLT%1d\t", group);
    for (int input = 0; input < 8; ++input)
        columns += PlcFormat("%2d ", input);
    line(columns);
    for (std::size_t m = 0; m < kModules; ++m) {
        std::string text = PlcFormat("\t\t%02zu", m + 1);
        for (std::size_t group = 0; group < 4; ++group)
            text += "\t" + FilterText(a.Byte(414 + 4 * m + group));
        text += "\t";
        for (std::size_t input = 0; input < 8; ++input) {
            // Each module has two bytes with two bits an input, lowest input in the lowest bits.
            // Input 5 of the first module is in byte 385, bits 2-3.
            const unsigned catchByte = a.Byte(384 + 2 * m + input / 4);
            text += kCatchMarks[(catchByte >> (2 * (input % 4))) & 3];
        }
        line(text);
    }

    out.Heading(Text(sDataLink));
    out.SettingLabel(Text(sRefresh));
    line(Text(a.Byte(509) != 0 ? sSimultaneous : sSeparate));
    for (std::size_t s = 0; s < 31; ++s)
        line(PlcFormat("\t\t%02zu\t\t%2uword\t\t%2uword", s + 1, a.Byte(510 + 2 * s), a.Byte(511 + 2 * s)));

    out.Heading(Text(sCommPort));
    static const int kPorts[3] = {sDataLinkPort, sPort1, sPort2};
    // The port records follow each other at 474, 482 and 490, in the order of the labels.
    for (std::size_t port = 0; port < 3; ++port) {
        out.SettingLabel(Text(kPorts[port]));
        out.EndLine();
        line(PortLine(a, 474 + 8 * port));
    }

    out.Heading(Text(sBus));
    // One byte serves both settings: it is the number of nodes, and zero nodes means that the bus
    // master is unused.
    out.Setting(Text(sBusMaster), Text(a.Byte(363) != 0 ? sUsed : sUnused));
    out.Setting(Text(sBusNodes), PlcFormat("%u", a.Byte(363)));
    out.SettingLabel(Text(sBusColumns));
    out.EndLine();
    for (std::size_t n = 0; n < 7; ++n)
        line(PlcFormat("\t\t\t%02zu\t%2uByte\t%2uByte", n + 1, a.Byte(572 + 2 * n), a.Byte(573 + 2 * n)));

    out.Heading(Text(sOthers));
    auto others = [](int label) { return PlcFormat("\t\t%-32s", Text(label).c_str()); };
    auto detail = [](int label) { return PlcFormat("\t\t\t%-24s", Text(label).c_str()); };
    std::string counter = others(sHighSpeedCounter);
    switch (a.Byte(587)) {
    case 0: counter += PlcFormat("%-8s", Text(sUnused).c_str()); break;
    case 1: counter += PlcFormat("%-8s%-24s", Text(sUsed).c_str(), Text(sRotaryEncoder).c_str()); break;
    case 2: counter += PlcFormat("%-8s%-24s", Text(sUsed).c_str(), Text(sDualPulse).c_str()); break;
    // An unknown mode leaves the value blank, but the line and its details are still written.
    default: break;
    }
    line(counter);
    line(detail(sCounterReset) + CounterInputValue(a, 588));
    line(detail(sGate) + CounterInputValue(a, 592));
    line(detail(sComparison) + Text(a.Byte(596) == 1 ? sUsed : sUnused));
    line(detail(sAutoReset) + Text(a.Byte(597) == 1 ? sUsed : sUnused));
    line(others(sKeyMatrix) + Text(a.Byte(498) == 255 ? sUnused : sUsed));
    line(detail(sKeyInputs) + KeyMatrixValue(a, 498, sInputLetter, true));
    line(detail(sKeyOutputs) + KeyMatrixValue(a, 502, sOutputLetter, true));
    line(detail(sKeyRelay) + KeyMatrixValue(a, 506, sRelayLetter, false));
    std::string protect = others(sProtect);
    static const int kProtections[4] = {sUnused, sWriteProtect, sReadProtect, sReadWriteProtect};
    // The check guards the table of four texts; a larger code leaves the value blank.
    if (a.Byte(603) < 4)
        protect += PlcFormat("%-16s", Text(kProtections[a.Byte(603)]).c_str());
    line(protect);
    return out.Text();
}

bool WriteSorbelFunctionAreaListing(const std::string& fileName, const CByteArray& area)
{
    return WriteFunctionAreaListingFile(fileName, SorbelFunctionAreaListingText(area));
}

void CSorbel::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    // Without a function area no file is written, and an existing one stays as it is.
    if (functionArea)
        WriteSorbelFunctionAreaListing(fileName, *functionArea);
}

int CSorbel::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    if (!ladder)
        return 0;
    return GetSorbelDialogs().RunFunctionAreaSettings(owner, ladder, this);
}

int CSorbel::PLCHardwareSettings(TForm*, CLadder*) { return 2; }
