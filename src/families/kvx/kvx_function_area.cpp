// The Kvx function area: the common bytes, their listing items, the models' listings and the field
// checks of the models' function-area dialogs.
#include <cstdio>
#include <functional>

#include "families/kvx/kvx_model_operands.h"
#include "families/kvx/kvx_models.h"
#include "foundation/resource_strings.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"
#include "plc/text_format.h"

namespace {

// Texts of the string table.
enum : int {
    sLetterI = 7, sLetterQ = 8, sLetterM = 9, sLetterC = 12, sLetterR = 14,
    sEven = 4, sOdd = 5, sNone = 6,
    sErrorCaption = 77,
    sAllClear = 524, sAllKeep = 525, sIn0To7 = 526, sIn10To17 = 527, sUnused = 528, sLow = 530, sHigh = 531,
    s5ms = 532, s10ms = 533, sOn = 534, sOff = 535, sSync = 699, sAsync = 700,
    sPlcType = 1490,
    sNotValidForPlc = 236,
    sStopMustBeInput = 3258, sResetMustBeInput = 3259, sCounterKeepType = 3261, sShiftKeepType = 3262,
    sDeviceNumberRange = 3263,
    sFun01 = 3281, sFun04 = 3282, sFun05 = 3283, sFun06 = 3284, sFun07 = 3285, sFun08 = 3286,
    // FUN32 and FUN34 have two labels each, because the Pellic listing gives these functions
    // another meaning than the Tamsel listing does.
    sFun30 = 3299, sFun31 = 3301, sFun32Hsc1 = 3302, sFun33 = 3304, sFun34Hsc3 = 3305, sFun35 = 3307,
    sFun36 = 3308, sFun37 = 3309, sFun38 = 3310, sFun39 = 3311, sFun40 = 3312, sFun60 = 3320, sFun61 = 3321,
    sSeparator = 3323,
    sFun17 = 9983, sFun32Display = 9984, sFun34KeyMatrix = 9985, sFun42 = 9986, sFun43 = 9987, sFun44 = 9988,
    sFun45 = 9989, sFun46 = 9990,
};

// A missing area and an index past its end both read as 0, so the items below accept a null or
// short area and show what zero bytes mean.
unsigned Byte(const CByteArray* area, int index)
{
    return area && static_cast<std::size_t>(index) < area->size() ? (*area)[static_cast<std::size_t>(index)] : 0u;
}

// High byte first: 0x1F followed by 0xFE is 0x1FFE.
unsigned Word(const CByteArray* area, int index) { return Byte(area, index) * 256 + Byte(area, index + 1); }

// The display text of a letter and a number, as the line's operand class writes it.
std::string Display(int letter, unsigned number)
{
    return CKvxSeriesOperand(LoadResString(letter) + std::to_string(number)).GetFormattedText();
}

// The same for the Pellic, whose own operand class does the formatting.
std::string PellicDisplay(int letter, unsigned number)
{
    return CPellicOperand(LoadResString(letter) + std::to_string(number)).GetFormattedText();
}

// A keep byte: 0 all clear, allKeep all kept, above it all clear, else kept from an operand.
int KeepItem(unsigned b, unsigned allKeep, std::string& text, const std::function<std::string(unsigned)>& from)
{
    // The text is filled for result 2 alone; for 0 and 1 it stays empty and Keep supplies the
    // words.
    text.clear();
    if (b == 0 || b > allKeep)
        return 0;
    if (b == allKeep)
        return 1;
    // The byte is one above the operand's index, because 0 is taken by "all clear": byte 1 keeps
    // from index 0, byte 9 from index 8.
    text = from(b - 1);
    return 2;
}

// Turns a linear index into the octal-style number of a relay, the low three bits being the last
// digit: 8 gives 10, 238 gives 6 + 29 * 10 = 296.
unsigned OctalCoded(unsigned v) { return (v & 7) + ((v >> 3) & 31) * 10; }

// A word that names an operand of one type: 1 and its text, else 0 and the fallback.
int OperandWord(const CByteArray* area, int index, unsigned char type, std::string& text, const std::string& fallback)
{
    CKvxSeriesOperand o(Word(area, index));
    // A word that names an operand of another type counts as not set, just like one that names
    // none; the caller then shows the fallback.
    if (!o.GetText().empty() && o.GetOperandType() == type) {
        text = o.GetFormattedText();
        return 1;
    }
    text = fallback;
    return 0;
}

unsigned RoundUpTo8(unsigned n) { return (n + 7) / 8 * 8; }

int CountItem(const CByteArray* area, int index, std::string& text)
{
    const unsigned first = Byte(area, index);
    const unsigned second = Byte(area, index + 1);
    unsigned count = second;
    // Two pairs have fixed meanings: 0, 0 is 128 and 1, 0 is 256. In other pairs the second byte
    // alone counts and is rounded up to a multiple of 8, so 0, 20 gives 24.
    if (first == 0 && second == 0)
        count = 128;
    else if (first == 1 && second == 0)
        count = 256;
    count = RoundUpTo8(count);
    text = std::to_string(count);
    return static_cast<int>(count);
}

// Collects a listing line by line in memory: a tab, the label in 50 columns to the left, the value
// in 15 to the right, then CR LF. The reference from Text() lasts no longer than the writer, so
// the listings return a copy.
class TListingWriter {
public:
    void Item(int label, const std::string& value)
    {
        text_ += "\t";
        Pad(LoadResString(label), 50, false);
        Pad(value, 15, true);
        text_ += "\r\n";
    }

    void Separator()
    {
        text_ += "\t";
        Pad(LoadResString(sSeparator), 50, false);
        text_ += "\r\n";
    }

    const std::string& Text() const { return text_; }

private:
    // "%-50s" and "%15s": padded to the width, never cut.
    void Pad(const std::string& part, std::size_t width, bool right)
    {
        // The sizes are unsigned; without the comparison a part longer than its column would make
        // the difference wrap to a huge count.
        const std::string fill(part.size() < width ? width - part.size() : 0, ' ');
        text_ += right ? fill + part : part + fill;
    }

    std::string text_;
};

// A code the listing has no text for is written as its number, never as an undefined text.
std::string Choice(int code, std::initializer_list<int> texts)
{
    // The code is the position in the list, so the order of the texts at the call matters. With
    // three texts, code 2 takes the last and code 5 is written as "5".
    if (code >= 0 && static_cast<std::size_t>(code) < texts.size())
        return LoadResString(*(texts.begin() + code));
    return std::to_string(code);
}

std::string Keep(int code, const std::string& text)
{
    // Takes the result of KeepItem: 2 means that the text names the first kept operand, 0 and 1
    // pick one of the two fixed texts.
    return code == 2 ? text : Choice(code, {sAllClear, sAllKeep});
}

// The lines that every Kvx listing begins with: FUN01 to FUN08.
void Head(CKvxSeriesPlc& plc, const CByteArray& area, TListingWriter& out)
{
    std::string text;
    // The capacity counts steps (two bytes each): the code file's 0x07FE bytes are 1K steps.
    out.Item(sFun01, PlcFormat("%dK steps", plc.GetProgramCapacity(&area)));
    // GetPlcType takes a pointer to a changeable array, so it is given a copy of the constant
    // area.
    CByteArray copy(area);
    out.Item(sPlcType, plc.GetPlcType(&copy));
    out.Item(sFun04, plc.FormatStopInputNumber(&area, text) == 1 ? text : LoadResString(sLetterI) + "----");
    out.Item(sFun05, plc.FormatResetInputNumber(&area, text) == 1 ? text : LoadResString(sLetterI) + "----");
    // The code is fetched in a statement of its own, since the text must be filled before Keep
    // receives it; in a single argument list the order of the two would not be fixed.
    int code = plc.FormatKeepInternalRelayNumber(&area, text);
    out.Item(sFun06, Keep(code, text));
    code = plc.FormatKeepCounterNumber(&area, text);
    out.Item(sFun07, Keep(code, text));
    code = plc.FormatKeepShiftRegisterNumber(&area, text);
    out.Item(sFun08, Keep(code, text));
}

// The Tamsel and JorvanA listing; the Tamsel lists the high-speed counters, the JorvanA separates
// its groups.
std::string JorvanAListing(CKvxSeriesPlc& plc, const CByteArray& area, bool tamsel)
{
    TListingWriter out;
    std::string text;
    Head(plc, area, out);
    if (!tamsel)
        out.Separator();
    // The result is ignored because the text is filled either way: an unset word shows input 0.
    // FUN31 below tests the result and shows dashes instead.
    plc.FormatDigitalSwitchFirstInput(&area, text);
    out.Item(sFun30, text);
    out.Item(sFun31, plc.FormatDigitalSwitchFirstOutput(&area, text) == 1 ? text : LoadResString(sLetterQ) + "----");
    if (!tamsel) {
        out.Separator();
    } else {
        plc.FormatHsc1InputNumber(&area, text);
        out.Item(sFun32Hsc1, text);
        plc.FormatHsc2InputHeadNumber(&area, text);
        out.Item(sFun33, text);
        plc.FormatHsc3InputHeadNumber(&area, text);
        out.Item(sFun34Hsc3, text);
    }
    out.Item(sFun35, Choice(plc.FormatExternalDisplayLatch(&area), {sLow, sHigh}));
    // A separate string, filled while the FUN36 line is made and written on the FUN37 line, so
    // these two lines must keep their order.
    std::string errorOutput;
    out.Item(sFun36, Choice(plc.FormatErrorOutputSetting(&area, errorOutput), {sUnused, sOn, sOff}));
    out.Item(sFun37, errorOutput);
    out.Item(sFun38, plc.FormatCommunicationMode(&area, text) == 1 ? text : "-----");
    plc.FormatCommunicationModeInput(&area, text);
    out.Item(sFun39, text);
    plc.FormatMaximumIONumber(&area, text);
    out.Item(sFun40, text);
    plc.FormatNetworkDeviceNumber(&area, text);
    out.Item(sFun60, text);
    out.Item(sFun61, Choice(plc.FormatAutomaticStart(&area), {sOff, sOn}));
    return out.Text();
}

// Field checks with an operand class: the steps of the models' dialogs.
struct TFieldRule {
    // Text number of the letter that is put before an entry beginning with a digit.
    int letter;
    unsigned char type;
    int typeMessage;       // 236 is filled with the operand's text
    long maximum;          // number rule: -1 none
    // When true, a number out of range is refused before the field is rewritten, so the user's own
    // text stays; when false, the field already holds the formatted text by then.
    bool numberBeforeFormat;
};

// Returns 0 for an accepted entry and -1 after showing a message. A missing or empty field is
// accepted, so a caller that needs a value must test for that itself. The steps are syntax by the
// operand class, number and formatting in the rule's order, and the operand type last.
template <class TOperand> int CheckField(TWinControl* owner, TEdit* edit, const TFieldRule& rule)
{
    if (!edit)
        return 0;
    std::string text = edit->Text();
    if (text.empty())
        return 0;
    if (text[0] >= '0' && text[0] <= '9')
        text = LoadResString(rule.letter) + text;
    auto refuse = [owner](const std::string& message) {
        MessageBox(message, LoadResString(sErrorCaption), mbOK, miError, owner);
        return -1;
    };
    TOperand operand(text);
    if (!operand.IsValid())
        return refuse(operand.GetErrorMessage());
    auto numberOk = [&] {
        // The number is read from index 1, behind the letter. The limit itself is allowed: with 44
        // as the maximum, 44 passes and 45 is refused.
        return rule.maximum < 0 || ParseLeadingNumber(operand.GetText(), 1) <= rule.maximum;
    };
    auto notValid = [&] { return PlcFormat(LoadResString(sNotValidForPlc).c_str(), operand.GetText().c_str()); };
    if (rule.numberBeforeFormat && !numberOk())
        return refuse(notValid());
    edit->SetText(operand.GetFormattedText());
    if (!rule.numberBeforeFormat && !numberOk())
        return refuse(notValid());
    // The type is tested after the field was rewritten, so an operand of the wrong type is refused
    // with its formatted text left in the field.
    if (operand.GetOperandType() != rule.type)
        return refuse(rule.typeMessage == sNotValidForPlc ? notValid() : LoadResString(rule.typeMessage));
    return 0;
}

int CheckDevice(TWinControl* owner, TEdit* edit)
{
    if (!edit)
        return 0;
    std::size_t i = edit->Text().find_first_not_of(' ');
    // A field that is empty or holds only spaces counts as 0 and passes. The range 0 to 255 is
    // that of the single byte FormatNetworkDeviceNumber reads.
    const long n = i == std::string::npos ? 0 : ParseLeadingNumber(edit->Text(), i);
    if (n >= 0 && n <= 255)
        return 0;
    MessageBox(LoadResString(sDeviceNumberRange), LoadResString(sErrorCaption), mbOK, miError, owner);
    return -1;
}

using namespace OperandType;

const TFieldRule kStop{sLetterI, Input, sStopMustBeInput, -1, false};
const TFieldRule kReset{sLetterI, Input, sResetMustBeInput, -1, false};
// 297 is OctalCoded(239), and 239 is one below the all-keep byte 240 of the relay item. Number and
// type refusals share one message here, filled with the operand's text.
const TFieldRule kRelayKeep{sLetterM, InternalRelay, sNotValidForPlc, 297, false};
// 44 is likewise one below 45, the all-keep byte of the counters in CJorvanA.
const TFieldRule kCounterKeepA{sLetterC, Counter, sCounterKeepType, 44, true};
const TFieldRule kCounterKeepC{sLetterC, Counter, sCounterKeepType, -1, false};
const TFieldRule kShiftKeep{sLetterR, ShiftRegister, sShiftKeepType, -1, false};

}  // namespace

// ---- common bytes and listing items ----------------------------------------------------------

std::string CKvxSeriesPlc::GetPlcType(CByteArray* settings)
{
    // Pairs the model code in byte 16 with the model's name in the string table; the same text
    // numbers identify the models in kKvxModels. Byte 15 must be 0x80 for the code to count.
    // Without that mark, with an unknown code or with no settings, the answer is text 201, the
    // model made as CJorvanC.
    static const struct {
        unsigned code;
        int name;
    } kModels[] = {{3, 199}, {4, 193}, {5, 207}, {6, 205}, {17, 201}, {19, 203}};
    if (Byte(settings, 15) == 0x80)
        for (const auto& m : kModels)
            if (m.code == Byte(settings, 16))
                return LoadResString(m.name);
    return LoadResString(201);
}

int CKvxSeriesPlc::GetProgramCapacity(const CByteArray* area)
{
    // The word is the size in bytes less 2, and a step takes two bytes: 0x1FFE + 2 = 8192 bytes
    // are 4K steps. A size not listed counts as 1K, as 0x07FE does.
    switch (Word(area, 2)) {
    case 0x1FFE: return 4;
    case 0x2FFE: return 6;
    case 0x3FFE: return 8;
    case 0x4FFE: return 10;
    case 0x5FFE: return 12;
    case 0x6FFE: return 14;
    case 0x7FFE: return 16;
    default: return 1;
    }
}

namespace {

int InputByte(unsigned b, std::string& text)
{
    text.clear();
    // Bit 7 tells a set input from none, so input 0 is 0x80 and not 0. Below it, bits 0 to 2 are
    // the last digit and bits 3 to 6 the tens: 0x8A is input 12.
    if (!(b & 0x80))
        return 0;
    text = Display(sLetterI, (b & 7) + ((b >> 3) & 15) * 10);
    return 1;
}

int HscItem(unsigned b, std::string& text)
{
    if (b == 0) {
        text = LoadResString(sUnused);
        return 0;
    }
    // Brings the number down to the head of its group of ten: 23 gives input 20, and 1 to 9 give
    // input 0.
    text = Display(sLetterI, b / 10 * 10);
    return 1;
}

}  // namespace

int CKvxSeriesPlc::FormatStopInputNumber(const CByteArray* area, std::string& text)
{
    return InputByte(Byte(area, 4), text);
}

int CKvxSeriesPlc::FormatResetInputNumber(const CByteArray* area, std::string& text)
{
    return InputByte(Byte(area, 5), text);
}

int CKvxSeriesPlc::FormatKeepInternalRelayNumber(const CByteArray* area, std::string& text)
{
    // Byte 240 keeps all relays and 1 to 239 keep from a relay on: 9 is index 8, shown as relay
    // 10.
    return KeepItem(Byte(area, 6), 240, text, [](unsigned n) { return Display(sLetterM, OctalCoded(n)); });
}

int CKvxSeriesPlc::FormatKeepCounterNumber(const CByteArray* area, std::string& text)
{
    // The counters are in byte 8 and the shift registers in byte 7, the reverse of their order in
    // the listing (FUN07, FUN08).
    return KeepItem(Byte(area, 8), 103, text, [](unsigned n) { return Display(sLetterC, n); });
}

int CKvxSeriesPlc::FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text)
{
    return KeepItem(Byte(area, 7), 224, text, [](unsigned n) { return Display(sLetterR, n); });
}

int CKvxSeriesPlc::FormatClockSelection(const CByteArray* area) { return Byte(area, 10) == 1 ? 1 : 0; }

int CKvxSeriesPlc::FormatDigitalSwitchFirstInput(const CByteArray* area, std::string& text)
{
    return OperandWord(area, 21, Input, text, Display(sLetterI, 0));
}

int CKvxSeriesPlc::FormatDigitalSwitchFirstOutput(const CByteArray* area, std::string& text)
{
    return OperandWord(area, 24, Output, text, Display(sLetterQ, 0));
}

int CKvxSeriesPlc::FormatExternalDisplayTimerCounter(const CByteArray* area, std::string& text)
{
    // The word is read with the Pellic operand class, and a timer and a counter are both accepted,
    // which OperandWord with its single type could not do.
    CPellicOperand o(Word(area, 27));
    text.clear();
    if (o.GetText().empty() || (o.GetOperandType() != Timer && o.GetOperandType() != Counter))
        return 0;
    text = o.GetFormattedText();
    return 1;
}

int CKvxSeriesPlc::FormatHsc1InputNumber(const CByteArray* area, std::string& text)
{
    // Byte 28 is also the low byte of the word that FormatExternalDisplayTimerCounter reads at 27.
    // The Tamsel listing uses this reading, the Pellic listing the other.
    return HscItem(Byte(area, 28), text);
}

int CKvxSeriesPlc::FormatHsc2InputHeadNumber(const CByteArray* area, std::string& text)
{
    return HscItem(Byte(area, 31), text);
}

int CKvxSeriesPlc::FormatHsc3InputHeadNumber(const CByteArray* area, std::string& text)
{
    return HscItem(Byte(area, 34), text);
}

int CKvxSeriesPlc::FormatKeyMatrixSetting(const CByteArray* area)
{
    const unsigned b = Byte(area, 34);
    // The stored values 1 and 10 become 1 and 2, so that Choice can use them as positions. Byte 34
    // is read as the third high-speed counter in the Tamsel listing.
    return b == 1 ? 1 : b == 10 ? 2 : 0;
}

int CKvxSeriesPlc::FormatExternalDisplayLatch(const CByteArray* area) { return Byte(area, 37) != 0 ? 1 : 0; }

int CKvxSeriesPlc::FormatErrorOutputSetting(const CByteArray* area, std::string& text)
{
    OperandWord(area, 42, Output, text, Display(sLetterQ, 0));
    // The raw byte is returned, not limited to the three listed settings; Choice writes a higher
    // one as a number. The text is filled even when no output is set.
    return static_cast<int>(Byte(area, 40));
}

int CKvxSeriesPlc::FormatCommunicationMode(const CByteArray* area, std::string& text)
{
    // Three bytes form one number whose decimal digits are the fields: thousands times 100, then
    // parity, then two single digits. Bytes 1, 119, 181 are 96181, which gives 9600, odd parity, 8
    // and 1. A parity digit above 1 counts as even.
    const unsigned v = Byte(area, 44) * 65536 + Byte(area, 45) * 256 + Byte(area, 46);
    const unsigned parity = (v % 1000) / 100;
    text = PlcFormat("%u,%s,%u,%u", v / 1000 * 100, LoadResString(parity == 0 ? sNone : parity == 1 ? sOdd : sEven).c_str(),
                     (v % 100) / 10, v % 10);
    // Zero means not set. The text is filled then too, so callers go by the result and show
    // dashes.
    return v != 0 ? 1 : 0;
}

int CKvxSeriesPlc::FormatCommunicationModeInput(const CByteArray* area, std::string& text)
{
    return OperandWord(area, 48, Input, text, Display(sLetterI, 0));
}

int CKvxSeriesPlc::FormatMaximumIONumber(const CByteArray* area, std::string& text)
{
    const unsigned b = Byte(area, 52);
    // Text and result differ: byte 20 gives the text "24" but returns 20.
    text = std::to_string(RoundUpTo8(b));
    return static_cast<int>(b);
}

// Unlike FormatMaximumIONumber, these two return the rounded count that the text shows.
int CKvxSeriesPlc::FormatMaximumInputs(const CByteArray* area, std::string& text) { return CountItem(area, 57, text); }
int CKvxSeriesPlc::FormatMaximumOutputs(const CByteArray* area, std::string& text) { return CountItem(area, 60, text); }

int CKvxSeriesPlc::FormatRemoteIOSync(const CByteArray* area, std::string& text)
{
    text = std::to_string(Byte(area, 64));
    return static_cast<int>(Byte(area, 64));
}

int CKvxSeriesPlc::FormatRemoteIODigitalSwitch(const CByteArray* area, std::string& text)
{
    const unsigned b = Byte(area, 67);
    // Outside 70 to 85 the text is "--"; the CJorvanC listing puts "FUN" before either form.
    if (b >= 70 && b <= 85) {
        text = PlcFormat("%02u", b);
        return 1;
    }
    text = "--";
    return 0;
}

int CKvxSeriesPlc::FormatSmallestExternalScanTime(const CByteArray* area, std::string& text)
{
    text = std::to_string(Byte(area, 70));
    return static_cast<int>(Byte(area, 70));
}

int CKvxSeriesPlc::FormatNetworkDeviceNumber(const CByteArray* area, std::string& text)
{
    text = PlcFormat("%03u", Byte(area, 112));
    return static_cast<int>(Byte(area, 112));
}

int CKvxSeriesPlc::FormatAutomaticStart(const CByteArray* area)
{
    // Both bytes must match exactly; any other pair counts as off.
    return Byte(area, 114) == 0x01 && Byte(area, 115) == 0xF4 ? 1 : 0;
}

// The base class has no listing of its own and gives an empty text; the models' versions follow
// below.
std::string CKvxSeriesPlc::FunctionAreaListingText(const CByteArray&) { return std::string(); }

bool CKvxSeriesPlc::WriteListingFile(const std::string& fileName, const CByteArray& area)
{
    const std::string text = FunctionAreaListingText(area);
    TAtomicFile file(fileName);
    // The order matters: Commit is reached only after the file was opened and the whole text
    // written, so a short write ends in false without a commit.
    return file.Open() && file.File().Write(text.data(), text.size()) == text.size() && file.Commit();
}

// ---- the models' items and listings --------------------------------------------------------------

int CJorvanA::FormatKeepCounterNumber(const CByteArray* area, std::string& text)
{
    // The limit decides how a byte reads: 45 means all counters kept here, while the base class,
    // with 103, reads it as kept from counter 44. Bytes above 45 mean all clear here.
    return KeepItem(Byte(area, 8), 45, text, [](unsigned n) { return Display(sLetterC, n); });
}

int CJorvanA::FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text)
{
    return KeepItem(Byte(area, 7), 128, text, [](unsigned n) { return Display(sLetterR, n); });
}

std::string CJorvanA::FunctionAreaListingText(const CByteArray& area) { return JorvanAListing(*this, area, false); }
std::string CTamsel::FunctionAreaListingText(const CByteArray& area) { return JorvanAListing(*this, area, true); }

std::string CJorvanC::FunctionAreaListingText(const CByteArray& area)
{
    TListingWriter out;
    std::string text;
    Head(*this, area, out);
    out.Item(sFun17, Choice(FormatClockSelection(&area), {s10ms, s5ms}));
    FormatDigitalSwitchFirstInput(&area, text);
    out.Item(sFun30, text);
    out.Item(sFun31, FormatDigitalSwitchFirstOutput(&area, text) == 1 ? text : LoadResString(sLetterQ) + "---");
    out.Item(sFun35, Choice(FormatExternalDisplayLatch(&area), {sLow, sHigh}));
    std::string errorOutput;
    out.Item(sFun36, Choice(FormatErrorOutputSetting(&area, errorOutput), {sUnused, sOn, sOff}));
    out.Item(sFun37, errorOutput);
    out.Item(sFun38, FormatCommunicationMode(&area, text) == 1 ? text : "-----");
    FormatCommunicationModeInput(&area, text);
    out.Item(sFun39, text);
    FormatMaximumInputs(&area, text);
    out.Item(sFun42, text);
    FormatMaximumOutputs(&area, text);
    out.Item(sFun43, text);
    // The returned byte picks the text; the string is filled as well but not used for this line.
    out.Item(sFun44, Choice(FormatRemoteIOSync(&area, text), {sSync, sAsync}));
    FormatRemoteIODigitalSwitch(&area, text);
    out.Item(sFun45, "FUN" + text);
    FormatSmallestExternalScanTime(&area, text);
    out.Item(sFun46, text);
    FormatNetworkDeviceNumber(&area, text);
    out.Item(sFun60, text);
    out.Item(sFun61, Choice(FormatAutomaticStart(&area), {sOff, sOn}));
    return out.Text();
}

int CPellic::FormatKeepInternalRelayNumber(const CByteArray* area, std::string& text)
{
    // Relays keep the octal-style numbering, but all are kept from 160 on the Pellic: byte 159 is
    // index 158, relay 196.
    return KeepItem(Byte(area, 6), 160, text, [](unsigned n) { return PellicDisplay(sLetterM, OctalCoded(n)); });
}

int CPellic::FormatKeepCounterNumber(const CByteArray* area, std::string& text)
{
    return KeepItem(Byte(area, 8), 45, text, [](unsigned n) { return PellicDisplay(sLetterC, n); });
}

int CPellic::FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text)
{
    return KeepItem(Byte(area, 7), 128, text, [](unsigned n) { return PellicDisplay(sLetterR, n); });
}

std::string CPellic::FunctionAreaListingText(const CByteArray& area)
{
    TListingWriter out;
    std::string text;
    Head(*this, area, out);
    out.Separator();
    // The condition is evaluated before the text is taken, so a single argument is enough here,
    // unlike with Keep in Head.
    out.Item(sFun32Display, FormatExternalDisplayTimerCounter(&area, text) == 1 ? text : LoadResString(sUnused));
    out.Item(sFun34KeyMatrix, Choice(FormatKeyMatrixSetting(&area), {sUnused, sIn0To7, sIn10To17}));
    out.Separator();
    out.Item(sFun35, Choice(FormatExternalDisplayLatch(&area), {sLow, sHigh}));
    out.Separator();
    FormatNetworkDeviceNumber(&area, text);
    out.Item(sFun60, text);
    out.Separator();
    return out.Text();
}

// ---- field checks of the function-area dialogs ---------------------------------------------------

int CKvxSeriesPlc::CheckStopInputEdit(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanAOperand>(owner, edit, kStop);
}

int CKvxSeriesPlc::CheckResetInputEdit(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanAOperand>(owner, edit, kReset);
}

int CKvxSeriesPlc::CheckInternalRelayKeepEdit(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanAOperand>(owner, edit, kRelayKeep);
}

int CKvxSeriesPlc::CheckCounterKeepEdit(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanAOperand>(owner, edit, kCounterKeepA);
}

int CKvxSeriesPlc::CheckShiftRegisterKeepEdit(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanAOperand>(owner, edit, kShiftKeep);
}

int CKvxSeriesPlc::CheckDeviceNumberEdit(TWinControl* owner, TEdit* edit) { return CheckDevice(owner, edit); }

int CKvxSeriesPlc::CheckInternalRelayKeepEditC(TWinControl* owner, TEdit* edit)
{
    // The checks ending in C use the CJorvanC operand class, so the syntax an entry must meet may
    // differ while the rule stays the same.
    return CheckField<CJorvanCOperand>(owner, edit, kRelayKeep);
}

int CKvxSeriesPlc::CheckCounterKeepEditC(TWinControl* owner, TEdit* edit)
{
    // This rule sets no maximum; the operand class alone limits the number, whereas
    // CheckCounterKeepEdit stops at 44.
    return CheckField<CJorvanCOperand>(owner, edit, kCounterKeepC);
}

int CKvxSeriesPlc::CheckShiftRegisterKeepEditC(TWinControl* owner, TEdit* edit)
{
    return CheckField<CJorvanCOperand>(owner, edit, kShiftKeep);
}

int CKvxSeriesPlc::CheckDeviceNumberEditC(TWinControl* owner, TEdit* edit) { return CheckDevice(owner, edit); }
