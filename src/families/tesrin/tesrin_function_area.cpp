/*
 * Turns the function-area block of a PLC into a text report and hands two settings commands on to
 * the dialogs. One TTesrinListing is made per report: Build goes through the settings in print
 * order, reads each from its fixed byte position, turns it into words with the decoders of
 * tesrin_fa and the string table, and adds lines to one shared writer. The order of the calls is
 * therefore the order of the lines. The model given by the caller sets the ranges and the
 * capacity, while the model byte stored in the block is used for the PLC type line.
 */
#include "families/tesrin/tesrin_function_area.h"

#include "families/norvet_series/function_area_listing.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "families/tesrin/tesrin_function_area_codes.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

using namespace function_area_texts;

// String-table numbers of the listing.
enum : int {
    sParityEven = 4,
    sParityOdd = 5,
    sParityNone = 6,
    sAllClear = 524,
    sAllKeep = 525,
    sFamilyName = 702,
    sPoints = 737,
    sSlaveLine = 2953,
    sRunStopHeading = 9300,
    sStopInput,
    sResetInput,
    sRunStopAtBackupError,
    sStop,
    sRun,
    sKeepHeading,
    sRelayKeep,
    sShiftKeep,
    sCounterClear,
    sDataClear,
    sSpecialInputHeading,
    sGroup1,
    sGroup2,
    sGroup3,
    sGroup4,
    sAnalogInput,
    sUsed,
    sUnused,
    sCommunicationHeading,
    sPort1,
    sPort2,
    sOthersHeading,
    sInputFilter,
    sFilterGroup1,
    sFilterGroup2,
    sFilterGroup3,
    sFilterGroup4Small,
    sFilterGroup4,
    sClockAdjustment,
    sNotSpecialMode,
    sProtectHeading,
    sProtectMode,
    sUnprotected,
    sWriteProtected,
    sReadProtected,
    sReadWriteProtected,
    sNormalInput,
    sTwoPhaseCounter,
    sSinglePhaseCounter,
    sComparisonOutput,
    sCounterResetInput,
    sCatchInput,
    sCatchFalling,
    sCatchRising,
    sInterruptInput,
    sInterruptFalling,
    sInterruptRising,
    sInterruptBoth,
    sModemProtocol,
    sMaintenanceProtocol,
    sUserProtocol,
    sBaudRate,
    sDataBit,
    sParity,
    sStopBit,
    sReceiveTimeOver,
    sDeviceNumber,
    sExchangeInput,
    sNotSet,
    sLinkMaster,
    sSlaves,
    sLinkSlave,
    sSlaveNumber,
};
// Only the last number is checked. An entry added or removed after 9300 changes it and stops the
// build, but two entries that trade places still compile and print each other's text.
static_assert(sSlaveNumber == 9363, "the listing's texts are numbered in this order");

using namespace tesrin_fa;

// Kinds of communication lines.
enum class TCommKind { Maintenance, User, Modem };

std::string Text(int id) { return LoadResString(id); }

// The type letters come from the string table, so a missing or empty text gives "?" and the
// operand is still printed with its number.
std::string Letter(int id)
{
    const std::string text = Text(id);
    return text.empty() ? std::string("?") : text.substr(0, 1);
}

// The operand's normal text ("Q0010" for output 10).
std::string NormalOperand(int letterId, unsigned number)
{
    return CTesrinOperand(Letter(letterId) + std::to_string(number)).GetFormattedText();
}

// Lives for one report: the writer collects lines and is not emptied, so a second Build on the
// same object would add to the first report.
class TTesrinListing {
public:
    // The block is held by reference and not copied, so it must outlive the object. The model
    // reference points into the static model table and needs no such care.
    TTesrinListing(const CByteArray& area, unsigned char modelType)
        : area_(area), model_(LumivexModel(modelType)), modelType_(modelType)
    {
    }

    std::string Build();

private:
    // Every read of the block goes through here, so a short block needs no check elsewhere. A
    // position outside it gives 0, which is then decoded like a stored 0: a missing stop input is
    // listed as input 0, not as unused, because unused is 255.
    unsigned Byte(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < area_.size() ? area_[static_cast<std::size_t>(index)]
                                                                             : 0u;
    }
    // Low byte first: bytes 0x3D, 0x01 give 0x013D, which is 317. If the block ends between the
    // two, the high byte counts as 0.
    unsigned Word(int index) const { return Byte(index) | (Byte(index + 1) << 8); }

    void Level1(int label) { out_.Heading(Text(label)); }
    void Level1(int label, const std::string& value) { out_.HeadingValue(Text(label), value); }
    void Level2(int label)
    {
        out_.SettingLabel(Text(label));
        out_.EndLine();
    }
    void Level2(int label, const std::string& value) { out_.Setting(Text(label), value); }
    void Level3(int label) { Level3Text(Text(label)); }
    void Level3(int label, const std::string& value)
    {
        out_.Append("\t\t      " + TFunctionAreaListingWriter::PadRight(Text(label), 42));
        out_.Append(TFunctionAreaListingWriter::PadLeft(value, 16));
        out_.EndLine();
    }
    void Level3Text(const std::string& text)
    {
        out_.Append("\t\t      " + TFunctionAreaListingWriter::PadRight(text, 42));
        out_.EndLine();
    }
    // With tabs of eight columns the value field starts at column 64 here (24 + 4 + 36), the same
    // as in Level3 (16 + 6 + 42), so the two kinds of line align. A null value ends the line after
    // the label.
    void SlaveLine(const std::string& label, const std::string* value)
    {
        out_.Append("\t\t\t    " + TFunctionAreaListingWriter::PadRight(label, 36));
        if (value)
            out_.Append(TFunctionAreaListingWriter::PadLeft(*value, 16));
        out_.EndLine();
    }

    // 255 stands for no input, since 0 is a real input number. Input 10 is printed as the letter
    // and 0010.
    std::string InputText(unsigned input) const
    {
        return input == kNoByte ? Text(sUnused) : PlcFormat("%s%04u", Letter(sInputLetter).c_str(), input);
    }
    // A range kept or cleared at power-up: "none" in either end names the opposite of the whole.
    std::string RangeText(unsigned first, unsigned last, unsigned none, unsigned char endKey, int letter,
                          const char* format, int noneText, int wholeText) const;

    void ListingNormalInput() { Level3(sNormalInput); }
    void ListingHsc(unsigned mode, unsigned comparisonOutput, bool twoPhaseAllowed);
    void ListingCatchInput(unsigned mode);
    void ListingInterruptInput(unsigned mode);
    void ListingSpecialInput(int heading, int modeByte, bool twoPhaseAllowed);
    void ListingPortSetting(int first, unsigned deviceNumber, bool hasSlaveTable);
    void ListingCommSettings(unsigned modeInput, unsigned timeout, unsigned format, unsigned deviceNumber,
                             TCommKind kind);
    void ListingLinkMaster(unsigned format, bool hasSlaveTable);
    void ListingLinkSlave(unsigned format, unsigned slaveNumber);

    const CByteArray& area_;
    const TLumivexModel& model_;
    unsigned char modelType_;
    TFunctionAreaListingWriter out_{kFamilyListingLayout};
};

// The format must take letter, number, letter, number in that order, as nothing checks it. On
// model 17, whose last relay is 1277, a stored 0 to 1277 prints the whole text, while 0 to 317
// prints both ends with four digits.
std::string TTesrinListing::RangeText(unsigned first, unsigned last, unsigned none, unsigned char endKey, int letter,
                                      const char* format, int noneText, int wholeText) const
{
    const TRange range = DecodeRange(first, last, none, model_.EndNumber(endKey));
    if (range.kind == TDesignation::None)
        return Text(noneText);
    if (range.kind == TDesignation::Whole)
        return Text(wholeText);
    const std::string l = Letter(letter);
    return PlcFormat(format, l.c_str(), first, l.c_str(), last);
}

// Bit 0x10 tells two-phase from single-phase, 0x20 the comparison output and 0x04 the reset input.
// Where the group cannot count in two phases, bit 0x10 is ignored and the reset line is left out.
void TTesrinListing::ListingHsc(unsigned mode, unsigned comparisonOutput, bool twoPhaseAllowed)
{
    Level3(twoPhaseAllowed && (mode & 0x10) ? sTwoPhaseCounter : sSinglePhaseCounter);
    Level3(sComparisonOutput, Text(mode & 0x20 ? sUsed : sUnused));
    // The output number depends on its own byte and not on bit 0x20: any value but 255 adds this
    // second line.
    if (comparisonOutput != kNoByte)
        Level3(sComparisonOutput, NormalOperand(sOutputLetter, comparisonOutput));
    if (twoPhaseAllowed)
        Level3(sCounterResetInput, Text(mode & 0x04 ? sUsed : sUnused));
}

void TTesrinListing::ListingCatchInput(unsigned mode)
{
    Level3(sCatchInput);
    // Of the two low bits only the value 1 means the falling edge; 0, 2 and 3 are listed as
    // rising.
    Level3((mode & 3) == 1 ? sCatchFalling : sCatchRising);
}

void TTesrinListing::ListingInterruptInput(unsigned mode)
{
    Level3(sInterruptInput);
    // Indexed by the two low mode bits: 0 and 2 rising, 1 falling, 3 both. The mask keeps the
    // index inside the four entries.
    static const int kEdges[4] = {sInterruptRising, sInterruptFalling, sInterruptRising, sInterruptBoth};
    Level3(kEdges[mode & 3]);
}

// A group takes two bytes, the flags and then the comparison output, and the second is read for a
// counter only. Flags 0x85, for example, decode to a catch input, and their low bits 01 then give
// the falling edge.
void TTesrinListing::ListingSpecialInput(int heading, int modeByte, bool twoPhaseAllowed)
{
    Level2(heading);
    const unsigned mode = Byte(modeByte);
    switch (DecodeGroupFunction(mode)) {
    case gfNormal: ListingNormalInput(); break;
    case gfCounter: ListingHsc(mode, Byte(modeByte + 1), twoPhaseAllowed); break;
    case gfCatch: ListingCatchInput(mode); break;
    case gfInterrupt: ListingInterruptInput(mode); break;
    }
}

// Prints the lines the three protocols share. Format 0x2B reads as baud code 3 (1200 shifted left
// by 3 is 9600), parity code 1 (odd), bit 0x20 set for 8 data bits and bit 0x40 clear for 1 stop
// bit.
void TTesrinListing::ListingCommSettings(unsigned modeInput, unsigned timeout, unsigned format, unsigned deviceNumber,
                                         TCommKind kind)
{
    Level2(sBaudRate, PlcFormat("%u", 1200u << (format & 7)));
    Level2(sDataBit, format & 0x20 ? "8" : "7");
    static const int kParities[3] = {sParityNone, sParityOdd, sParityEven};
    const unsigned parity = (format >> 3) & 3;
    // Parity code 3 has no text and would run past the table, so its number is printed instead.
    Level2(sParity, parity < 3 ? Text(kParities[parity]) : PlcFormat("%u", parity));
    Level2(sStopBit, format & 0x40 ? "2" : "1");
    // The stored timeout counts in steps of ten: 50 is listed as 500.
    Level2(sReceiveTimeOver, PlcFormat("%u", timeout * 10));
    // The user protocol has no device number line, and the mode selection input is listed for the
    // maintenance protocol alone.
    if (kind != TCommKind::User)
        Level2(sDeviceNumber, PlcFormat("%u", deviceNumber));
    if (kind == TCommKind::Maintenance)
        Level2(sExchangeInput, modeInput == kNoByte ? Text(sNotSet) : NormalOperand(sInputLetter, modeInput));
}

// Both data link modes run at 19200 or 38400 bit/s, told by the baud code.
std::string LinkBaudRate(unsigned format) { return (format & 7) == 5 ? "38400" : "19200"; }

void TTesrinListing::ListingLinkMaster(unsigned format, bool hasSlaveTable)
{
    Level2(sLinkMaster);
    Level3(sBaudRate, LinkBaudRate(format));
    if (!hasSlaveTable)
        return;
    // Drops empty stations from the end of the table but keeps gaps: with data for stations 1 and
    // 3 the list runs from 1 to 3 and shows 2 with zeros. The loop stops at 1 without looking at
    // that station's byte, hence the separate test after it.
    int stations = kSlaveStations;
    while (stations > 1 && Byte(kSlaveTable + stations - 1) == 0)
        --stations;
    if (stations == 1 && Byte(kSlaveTable) == 0)
        stations = kSlaveStations;   // an empty table lists every station
    const std::string count = PlcFormat("%2d", stations);
    SlaveLine(Text(sSlaves), &count);
    for (int station = 1; station <= stations; ++station) {
        const unsigned data = Byte(kSlaveTable + station - 1);
        // The text from the string table is itself the format, so it must hold places for three
        // numbers: station, low half and high half of the byte. Data 0x21 fills in 1 and 2.
        SlaveLine(PlcFormat(Text(sSlaveLine).c_str(), station, data & 0x0F, data >> 4), nullptr);
    }
}

void TTesrinListing::ListingLinkSlave(unsigned format, unsigned slaveNumber)
{
    Level2(sLinkSlave);
    Level3(sSlaveNumber, PlcFormat("%2u", slaveNumber));
    Level2(sBaudRate, LinkBaudRate(format));
}

// Reads four bytes in a row from first: mode input, timeout, format, protocol. The device number
// is stored apart from them, so the caller passes it; for a link slave the same byte is the slave
// number.
void TTesrinListing::ListingPortSetting(int first, unsigned deviceNumber, bool hasSlaveTable)
{
    const unsigned modeInput = Byte(first), timeout = Byte(first + 1), format = Byte(first + 2),
                   protocol = Byte(first + 3);
    // The low four bits are tested before the high ones, so 0x21 is listed as modem and not as
    // link master. Port2Protocol decides in the same order, and the two must stay in step.
    if (protocol & 0x0F) {
        Level2(sModemProtocol);
        ListingCommSettings(modeInput, timeout, format, deviceNumber, TCommKind::Modem);
        return;
    }
    switch (protocol & 0xF0) {
    case 0x00:
        Level2(sMaintenanceProtocol);
        ListingCommSettings(modeInput, timeout, format, deviceNumber, TCommKind::Maintenance);
        break;
    case 0x10:
        Level2(sUserProtocol);
        ListingCommSettings(modeInput, timeout, format, deviceNumber, TCommKind::User);
        break;
    case 0x20:
        ListingLinkMaster(format, hasSlaveTable);
        break;
    case 0x30:
        ListingLinkSlave(format, deviceNumber);
        break;
    // High bits of 0x40 and above name no protocol, so nothing follows the port's heading.
    default:
        break;
    }
}

// Each setting is read afresh from the block, so the sections do not depend on each other; moving
// one only moves its lines in the report.
std::string TTesrinListing::Build()
{
    // Three bytes, low byte first: C0 12 00 is 4800. The capacity adds the 94 bytes of the block
    // and the model's image header, so on model 16 (header 338) this gives 4800 + 94 + 338 = 5232.
    const unsigned long programSize = Byte(kProgramSize) | (Byte(kProgramSize + 1) << 8) |
                                      (static_cast<unsigned long>(Byte(kProgramSize + 2)) << 16);
    Level1(sCapacity,
           PlcFormat("%lu", programSize + kSize + static_cast<unsigned long>(model_.imageHeader)));

    std::string plcType = Text(sFamilyName);
    const TLumivexModel& named = LumivexModel(static_cast<unsigned char>(Byte(kModel)));
    // A model byte not in the table has a null here, and the line then shows the family name
    // alone. Two models share "-20", and the kind, "(Tr)" or "(Ry)", tells them apart.
    if (named.listingPoints)
        plcType += named.listingPoints + Text(sPoints) + named.listingKind;
    Level1(sPlcType, plcType);

    Level1(sRunStopHeading);
    Level2(sStopInput, InputText(Byte(kStopInput)));
    Level2(sResetInput, InputText(Byte(kResetInput)));
    Level2(sRunStopAtBackupError, Text(Byte(kBackupErrorStop) ? sStop : sRun));

    Level1(sKeepHeading);
    // Relays and data registers are stored as words, with 0xFFFF for none; shift registers and
    // counters as single bytes, with 255. The width read and the none value must change together.
    Level2(sRelayKeep, RangeText(Word(kRelayKeepFirst), Word(kRelayKeepLast), kNoWord, kEndRelay, sRelayLetter,
                                 "%s%04u----%s%04u", sAllClear, sAllKeep));
    Level2(sShiftKeep, RangeText(Byte(kShiftKeepFirst), Byte(kShiftKeepLast), kNoByte, kEndShift, sShiftLetter,
                                 "%s%03u----%s%03u", sAllClear, sAllKeep));
    // The last two texts are swapped against the keep lines: clearing nothing means all is kept,
    // and clearing the whole type means all is cleared.
    Level2(sCounterClear, RangeText(Byte(kCounterClearFirst), Byte(kCounterClearLast), kNoByte, kEndCounter,
                                    sCounterLetter, "%s%04u----%s%04u", sAllKeep, sAllClear));
    Level2(sDataClear, RangeText(Word(kDataClearFirst), Word(kDataClearLast), kNoWord, kEndData, sDataLetter,
                                 "%s%04u----%s%04u", sAllKeep, sAllClear));

    Level1(sSpecialInputHeading);
    // Group 4 counts in two phases on the models whose settings dialog offers it.
    const bool group4TwoPhase = GroupIsTwoPhaseCapable(3, modelType_);
    ListingSpecialInput(sGroup1, kGroupFlags, true);
    ListingSpecialInput(sGroup2, kGroupFlags + 2, false);
    ListingSpecialInput(sGroup3, kGroupFlags + 4, false);
    ListingSpecialInput(sGroup4, kGroupFlags + 6, group4TwoPhase);
    Level2(sAnalogInput, Text(Byte(kTimerInterrupt) ? sUsed : sUnused));

    Level1(sCommunicationHeading);
    Level1(sPort1);
    // The block holds a single slave table, and it is listed with port 2. For port 1 a link master
    // entry ends after the baud rate.
    ListingPortSetting(kPort1, Byte(kPort1Device), false);
    Level1(sPort2);
    ListingPortSetting(kPort2, Byte(kPort2Device), true);

    Level1(sOthersHeading);
    Level2(sInputFilter);
    // Built on each call because the last label depends on the model: type 16 has its own text for
    // group 4.
    const int filterLabels[4] = {sFilterGroup1, sFilterGroup2, sFilterGroup3,
                                 modelType_ == 16 ? sFilterGroup4Small : sFilterGroup4};
    for (int group = 0; group < 4; ++group)
        Level3(filterLabels[group], PlcFormat("%2u ms", Byte(kFilters + group)));
    const unsigned adjustment = Byte(kClockAdjustment);
    Level2(sClockAdjustment, adjustment == kNoByte ? Text(sNotSpecialMode) : PlcFormat("%u", adjustment));

    Level2(sProtectHeading);
    static const int kModes[4] = {sUnprotected, sWriteProtected, sReadProtected, sReadWriteProtected};
    const unsigned protect = Byte(kProtect);
    // Modes 0 to 3 have texts; a higher value is printed as a number, which keeps the index inside
    // the table. The password bytes are not listed.
    Level3(sProtectMode, protect < 4 ? Text(kModes[protect]) : PlcFormat("%u", protect));
    return out_.Text();
}

} // namespace

std::string TesrinFunctionAreaListingText(const CByteArray& area, unsigned char modelType)
{
    // The temporary lasts until Build has returned its text by value, so its reference to the
    // block stays valid.
    return TTesrinListing(area, modelType).Build();
}

bool WriteTesrinFunctionAreaListing(const std::string& fileName, const CByteArray& area, const CTesrin& plc)
{
    return WriteFunctionAreaListingFile(fileName, TesrinFunctionAreaListingText(area, plc.GetPLCExtensionType()));
}

void CTesrin::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    // The listing only reads the block; a file that cannot be written is left to the caller, which
    // reports it.
    if (functionArea)
        WriteTesrinFunctionAreaListing(fileName, *functionArea, *this);
}

// Without a ladder there are no settings to edit, so 0 is returned and no dialog opens.
int CTesrin::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    if (!ladder)
        return 0;
    return GetTesrinDialogs().RunFunctionAreaSettings(owner, ladder, this);
}

int CTesrin::PLCHardwareSettings(TForm* owner, CLadder* ladder)
{
    return GetTesrinDialogs().RunHardwareSettings(owner, ladder, this);
}
