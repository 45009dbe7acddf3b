// The factory by mnemonic name and element construction from instruction-list lines.
#include "conversion/element_from_mnemonic.h"

#include <cstdlib>
#include <map>
#include <set>

#include "conversion/mnemonic_classify.h"
#include "elements/basic/comm_items.h"
#include "elements/element_registry.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/symbol_table.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

constexpr int kMsgUnknownMnemonic = 679;
constexpr int kMsgUnknownCoilType = 680;
// Why the parse stops at a line, said of the instruction there.
constexpr int kWhyUnknownName = 9951;
constexpr int kWhyOperandsMissing = 9956;
// ReadFun147Form takes only coil types in this range: a function number that resolves outside 1138
// to 1266 stops the build even when a class exists for it.
constexpr int kFirstKvxCoilType = 1138;
constexpr int kLastKvxCoilType = 1266;

// Every instruction name the factory answers to (besides the six contact literals).
const char* const kKnownNames[] = {
    "A/D", "ADD", "ADJ", "ALT", "ANDW", "ANNEX", "ANNFT", "ANR0", "ANR1", "ATOB", "ATOH", "AVRG", "BCDLS", "BCNT",
    "BIAND", "BILD", "BIMOV", "BINOT", "BIOR", "BISCT", "BISRT", "BIST", "BIXOR", "BMOV", "BMVTM", "BRGSB", "BRGTO",
    "BTOA", "BTOH", "CALR", "CALW", "CC=", "CC>=", "CDISP", "CDP", "CLKAJ", "CLKCF", "CLKCP", "CLKR",
    "CLKRD", "CLKST", "CLKW", "CMP2", "CMP<", "CMP<=", "CMP<>",
    "CMP=", "CMP>", "CMP>=", "CNT", "CUD", "CVDU", "CVNBN", "CVXTY", "CVYTX", "DC=", "DC>=", "DEC", "DECO", "DFLBM",
    "DFLTP", "DFTOR", "DGRD", "DI", "DISP", "DIV", "DJNZ", "DRBRD", "DRBSR", "DREPL", "DSQEX", "DSQFT", "DTCB",
    "DTDV", "DTIM", "DTMH", "DTML", "DTMS", "EI", "ENCO", "END", "F147", "F247", "FIEX", "FIFOF", "FOEX", "FRA1U",
    "FRA2U", "HIIRD", "HIOWT", "HSC0", "HSC1", "HSC2", "HSC3", "HTOA", "HTOB", "IBMV", "IBMVN", "ICMP>=", "IMOV",
    "IMOVN", "INC", "IOREF", "IRET", "ITCAL", "ITJMP", "JADDC", "JBCDS", "JCMP", "JDEC", "JDISP", "JDIV", "JDSFT",
    "JEND", "JINC", "JLD0", "JLD0B", "JLD0I", "JLD1", "JLD1B", "JMP", "JMUL", "JNOP", "JST0", "JST0B", "JST0I",
    "JST1", "JST1B", "JSUBB", "JTBCD", "JTBIN", "KXNBR", "KXNBW", "KXNWR", "KXNWW", "KYMTX", "LABEL", "LCAL",
    "LJMP", "LRET", "MCR", "MCS", "MOV", "MOVN", "MUL", "NDSRC", "NEG", "NOP", "NRS", "NSET", "ORW", "OUT", "OUTN",
    "PDCMD", "PDFMT", "PID", "PULS", "PWM", "RAMP", "RET", "RMTIO", "ROOT", "ROTL", "ROTLC", "ROTR", "ROTRC", "RST",
    "RXD", "SCOWP", "SET", "SFR", "SFRN", "SFTL", "SFTR", "SFWT", "SOT", "SOTD", "SOTU", "SPFRC", "SPINH", "SPJMP",
    "SPRUN", "SRXEX", "SRXFT", "STEP", "STXEX", "STXFT", "SUB", "SUM", "T10MS", "T3TOD", "TADD3", "TAG", "TC=",
    "TC>=", "TCCST", "TCSLD", "TDIV", "TIM", "TJMP", "TMH", "TML", "TMS", "TMUL", "TSUB3", "TTIM", "TXD", "UDCMS",
    "UECIJ", "UIETM", "UITIJ", "UITPZ", "UPRWP", "W12IM", "W21IM", "WADD", "WAND3", "WBMOV", "WCMP", "WDIV", "WDTR", "WEQ",
    "WGE", "WKCMP", "WKTBL", "WKTIM", "WLE", "WLRWC", "WMOV", "WMUL", "WNRS", "WNSET", "WOR3", "WRRWC", "WSFT",
    "WSUB", "WXOR3", "XCHG", "XORW", "XYFS", "ZRN",
};

// Which family question picks between the two classes of a shared name.
// Mnemonics whose coil type a family may code its own way (its record's ownMnemonics), and the
// coil type they take otherwise.
struct TSharedName {
    const char* name;
    int otherwise;
};
// These names are settled here and never reach CNameIndex. "PULS" gives 1082 unless the PLC's
// family lists the name in its ownMnemonics.
constexpr TSharedName kSharedNames[] = {
    {"IBMV", 1099}, {"IBMVN", 1100}, {"BCDLS", 1110}, {"PULS", 1082}, {"PWM", 1083},
    {"XYFS", 1206}, {"CVXTY", 1207}, {"CVYTX", 1208}, {"DJNZ", 1131},
};

// Name to coil type of every registered class, rebuilt when the set of registered classes grows
// (element groups install their makers as they load).
class CNameIndex {
public:
    // The number of known coil types is the change test. It starts at -1, so the first call builds
    // the map, and later calls rebuild it only when the count differs.
    int Find(const std::string& name)
    {
        int known = 0;
        for (int code = kFirstCoilType; code <= kLastCoilType; ++code)
            known += IsKnownCoilType(code) ? 1 : 0;
        if (known != knownCount_) {
            knownCount_ = known;
            byName_.clear();
            for (int code = kFirstCoilType; code <= kLastCoilType; ++code) {
                if (!IsKnownCoilType(code))
                    continue;
                // The name is read from an element, so one is made for each known coil type and
                // dropped again. Codes are tried in rising order and emplace keeps an existing
                // key, so the lowest coil type holds a name that several classes share.
                std::unique_ptr<CRungElement> probe = MakeRungElement(code, TWinPoint(-1, -1));
                if (probe)
                    byName_.emplace(probe->GetCoilName(), code);   // the first class of a name wins
            }
        }
        auto it = byName_.find(name);
        return it == byName_.end() ? -1 : it->second;
    }

private:
    int knownCount_ = -1;
    std::map<std::string, int> byName_;
};

bool IsKnownName(const std::string& name)
{
    static const std::set<std::string> names(std::begin(kKnownNames), std::end(kKnownNames));
    return names.count(name) != 0;
}

const CMnemonic* LineAt(const CMnemonicList& list, int index)
{
    // The test comes before the cast, which would turn -1 into a huge index.
    return index >= 0 ? list.At(static_cast<std::size_t>(index)) : nullptr;
}

// The operand text of a line, replaced by its tag name when the symbol table has one. Without a
// symbol table or a tag the text stays as written, and a null line gives an empty string.
std::string Operand(const TBuildContext& context, int index)
{
    const CMnemonic* line = LineAt(*context.list, index);
    if (!line)
        return std::string();
    const std::string& text = line->GetOperand();
    if (text.empty() || !context.symbols)
        return text;
    const std::string tag = context.symbols->GetTagName(text);
    return tag.empty() ? text : tag;
}

// A line with an empty mnemonic carries a further operand of the instruction above it. A null line
// counts as no continuation, which ends the loops that gather operands.
bool IsContinuation(const CMnemonicList& list, int index)
{
    const CMnemonic* line = LineAt(list, index);
    return line && line->GetMnemonic().empty();
}

// The message is filed under rung 0, cell (0, 0), with the name as its detail. Without an error
// list nothing is reported, so callers set the Stop outcome themselves.
void Unknown(const TBuildContext& context, const std::string& name)
{
    if (context.errors)
        context.errors->AddError(0, TWinPoint(0, 0), LoadResString(kMsgUnknownMnemonic), name);
}

}  // namespace

// Tries the contact literals first, then the list of known names, then the shared names, and last
// the index of registered classes. The result is -1 as soon as one of these steps settles that
// there is no usable class.
int CoilTypeFromMnemonic(const std::string& name, CPlc* plc)
{
    static CNameIndex index;
    // The three forms differ in how the contact joins the rung, not in its class, so they share
    // one coil type; the negated forms below share another.
    if (name == "LOD" || name == "AND" || name == "OR")
        return IsKnownCoilType(1001) ? 1001 : -1;
    if (name == "LODN" || name == "ANDN" || name == "ORN")
        return IsKnownCoilType(1002) ? 1002 : -1;
    // This gate comes before the index, so a newly registered class is not found by name until its
    // name is also in kKnownNames.
    if (!IsKnownName(name))
        return -1;
    for (const TSharedName& shared : kSharedNames) {
        if (name != shared.name)
            continue;
        int code = shared.otherwise;
        // The loop runs to the end of the family's list, so the last entry for a name decides.
        if (plc)
            for (const TNamedCoilType& own : plc->Family().ownMnemonics)
                if (name == own.mnemonic)
                    code = own.coilType;
        return IsKnownCoilType(code) ? code : -1;
    }
    return index.Find(name);
}

std::unique_ptr<CRungElement> newRungElementFromMnemonic(const std::string& name, TWinPoint position, CPlc* plc)
{
    const int coilType = CoilTypeFromMnemonic(name, plc);
    return coilType < 0 ? nullptr : MakeRungElement(coilType, position);
}

// Gives -1 without a PLC and for a family that leaves the resolver null. ReadFun147Form takes that
// as "no Kvx form", not as an error.
int KvxCoilTypeFromFunctionNumber(const CPlc* plc, int functionNumber)
{
    int (*resolve)(int) = plc ? plc->Family().coilTypeOfFunctionNumber : nullptr;
    return resolve ? resolve(functionNumber) : -1;
}

// Reading ends at the first character that is not a digit: "12A" gives 12, while "-5" and an empty
// text give 0.
int LeadingDecimal(const std::string& text)
{
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

// Makes the element by name, fills its operands from the lines that its coil type calls for, and
// sets skip to the number of lines after this one that were used up. On Stop or EndOfList the
// element stays null and why holds the string number.
TBuiltElement BuildElementFromMnemonicLine(const TBuildContext& context, int index, const std::string& name,
                                           int structureCode)
{
    TBuiltElement built;
    // Structure instructions have no element of their own: the outcome is Built with a null
    // element and skip 0, so a caller must test the element as well as the outcome. The test
    // relies on their codes lying together between these two.
    if (structureCode >= scAndLod && structureCode <= scBpp)
        return built;
    const CMnemonicList& list = *context.list;
    const CMnemonic* own = LineAt(list, index);
    std::unique_ptr<CRungElement> element(newRungElementFromMnemonic(name, TWinPoint(-1, -1), context.plc));
    if (!element) {
        Unknown(context, name);
        built.outcome = TBuildOutcome::Stop;
        built.why = kWhyUnknownName;
        return built;
    }
    const int count = static_cast<int>(list.size());
    // A name whose code is neither a structure instruction nor scElement has its one operand on
    // its own line, so skip stays 0.
    if (structureCode != scElement) {
        element->SetOperand(0, Operand(context, index));
    } else {
        element->SetMnemonicAddress(own ? own->GetPosition().x : 0);
        const int coilType = element->GetCoilType();
        // Reads operand k from line index + k while continuation lines follow, from the first.
        auto readContinuations = [&](int firstK, bool communication) {
            // k is both the operand number and the line offset. With firstK 2 and continuation
            // lines at index + 2 and index + 3, the result is 3; with none it is 1, which still
            // counts the operand line the caller read before.
            int k = firstK;
            int last = firstK - 1;
            for (; index + k < count && IsContinuation(list, index + k); ++k) {
                // Communication items start at the fifth line of the instruction, behind its four
                // operands, so line index + 4 gives item 0.
                if (communication)
                    element->SetCommunicationData(
                        k - 4, comm_items::ItemFromLineText(list[static_cast<std::size_t>(index + k)]->GetOperand()));
                else
                    element->SetOperand(k, Operand(context, index + k));
                last = k;
            }
            return last < 0 ? 0 : last;
        };
        switch (coilType) {
        case 1030: case 1031: case 1080: case 1081:
            element->SetOperand(0, Operand(context, index + 1));
            break;
        case 1085: case 1087:
            // The last line needed is index + 3. In a list of 10 lines, index 6 still fits and
            // index 7 ends the conversion.
            if (index + 3 >= count) {
                built.outcome = TBuildOutcome::EndOfList;
                built.why = kWhyOperandsMissing;
                return built;
            }
            // Its three lines are operand lines: an instruction there would vanish into it.
            if (!IsContinuation(list, index + 1) || !IsContinuation(list, index + 2) ||
                !IsContinuation(list, index + 3)) {
                built.outcome = TBuildOutcome::Stop;
                built.why = kWhyOperandsMissing;
                return built;
            }
            // The line at index + 1 must be there and counts in skip, but its operand is not
            // taken: operands 1 and 2 come from the two lines after it.
            element->SetOperand(0, Operand(context, index));
            element->SetOperand(1, Operand(context, index + 2));
            element->SetOperand(2, Operand(context, index + 3));
            built.skip = 3;
            break;
        case 1097: case 1134:
            element->SetOperand(0, Operand(context, index));
            element->SetOperand(1, Operand(context, index + 1));
            built.skip = readContinuations(2, false);
            break;
        case 1120:
            element->SetOperand(0, Operand(context, index));
            built.skip = readContinuations(1, false);
            break;
        case 1090: case 1091: case 1121:
            for (int k = 0; k < 4; ++k)
                element->SetOperand(k, Operand(context, index + k));
            built.skip = readContinuations(4, true);
            break;
        default: {
            // A new DGRD holds only its format and one placeholder, though its code always carries
            // the first input, the first output and the destination: read all four, or an uploaded
            // DGRD would lose two operands.
            const int operands = coilType == 1079 ? 4 : element->nOperands();
            // Reading stops at the first line with a mnemonic of its own, so a short instruction
            // does not swallow the next one. Operands without a line are left as the new element
            // had them.
            int read = 0;
            for (int k = 0; k < operands; ++k) {
                if (index + k >= count || (k > 0 && !IsContinuation(list, index + k)))
                    break;
                element->SetOperand(k, Operand(context, index + k));
                // Repeat flags are numbered from the first continuation line, so the flag of
                // operand 1 is number 0.
                if (k > 0 && list[static_cast<std::size_t>(index + k)]->IsRepeat())
                    element->SetRepeatFlag(static_cast<uint8_t>(k - 1), true);
                ++read;
            }
            // The count includes the instruction's own line: three operands read give skip 2.
            built.skip = read > 0 ? read - 1 : 0;
            break;
        }
        }
    }
    // The type comes from the mnemonic as the line has it, because the name passed in has already
    // lost its suffix.
    element->SetDataType(static_cast<CRungElement::DATATYPE>(GetMnemonicDataType(own ? own->GetMnemonic() : "")));
    // The address is compared with the line's index in the list, and the default of -1 matches no
    // line. PLCs without the part protection feature never set the mark.
    built.partProtect = context.plc && context.plc->Features().partProtection && index == context.partProtectAddress;
    built.element = std::move(element);
    return built;
}

// Resolves the function number in operand 0 to a coil type, works out how many line pairs the form
// has, then builds one element per pair. For coil type 1209 it also stores data words in fun147,
// which must therefore not be null.
TFun147Form ReadFun147Form(const TBuildContext& context, int index, CRungElement* fun147)
{
    TFun147Form form;
    const CMnemonicList& list = *context.list;
    const int count = static_cast<int>(list.size());
    form.kvxCoilType = KvxCoilTypeFromFunctionNumber(context.plc, LeadingDecimal(fun147->GetOperand(0)));
    // The outcome is still Built here, with skip 0 and no pairs; kvxCoilType of -1 is what tells
    // the caller that there is no form.
    if (form.kvxCoilType < 0)
        return form;
    // This element only proves that the class can be made and tells its operand count; it is not
    // handed on.
    std::unique_ptr<CRungElement> probe = MakeRungElement(form.kvxCoilType, fun147->GetInPos());
    if (!probe || form.kvxCoilType < kFirstKvxCoilType || form.kvxCoilType > kLastKvxCoilType) {
        if (context.errors)
            context.errors->AddError(0, TWinPoint(0, 0), LoadResString(kMsgUnknownCoilType), form.kvxCoilType);
        form.outcome = TBuildOutcome::Stop;
        form.why = kWhyNoFunction;
        return form;
    }
    int pairs = probe->nOperands() - 1;
    if (pairs < 0)
        pairs = 0;
    // For these coil types the number of pairs depends on a count in the list. f247Line is the
    // offset of the F247 line, the line after it holds the count, and the pairs are multiplier
    // times count plus add.
    struct TCounted {
        int coilType, f247Line, multiplier, add;
    };
    static const TCounted kCounted[] = {{1178, 2, 1, 2}, {1184, 2, 2, 1}, {1206, 2, 2, 1}, {1216, 2, 2, 1},
                                        {1236, 2, 2, 1}, {1188, 4, 1, 2}, {1189, 4, 1, 2}, {1212, 4, 1, 4},
                                        {1233, 6, 2, 3}};
    for (const TCounted& counted : kCounted) {
        if (counted.coilType != form.kvxCoilType)
            continue;
        const CMnemonic* marker = LineAt(list, index + counted.f247Line);
        const CMnemonic* countLine = LineAt(list, index + counted.f247Line + 1);
        // The count is trusted only behind an F247 line; anything else there means that the form
        // is not laid out as the table expects.
        if (!marker || !countLine || marker->GetMnemonic() != "F247") {
            form.outcome = TBuildOutcome::Stop;
            form.why = kWhyFormShort;
            return form;
        }
        // For 1233 the count is read at index + 7; a count of 5 gives 2 * 5 + 3 = 13 pairs.
        pairs = counted.multiplier * LeadingDecimal(countLine->GetOperand()) + counted.add;
    }
    // A count read from the list cannot claim more lines than the list has.
    if (pairs > count) {
        form.outcome = TBuildOutcome::Stop;
        form.why = kWhyFormShort;
        return form;
    }
    // One line follows the F147 line before the pairs start, and each pair takes two. Three pairs
    // give skip 7: heads at index + 2, 4 and 6, operands at index + 3, 5 and 7.
    form.skip = 2 * pairs + 1;
    // The word count is the operand of the second pair, and the data lines lie behind the last
    // pair. Raising skip with each word keeps index + skip + 1 on the next unread line.
    if (form.kvxCoilType == 1209) {
        const int words = LeadingDecimal(Operand(context, index + 5));
        for (int j = 0; j < words; ++j) {
            const CMnemonic* data = LineAt(list, index + form.skip + 1);
            // A list that ends early just ends the data: the words read so far are kept and the
            // form is not stopped for it.
            if (!data)
                break;
            // Each word is read as hexadecimal, cut to 16 bits and stored high byte first: "1A2B"
            // as word 0 puts 0x1A in byte 0 and 0x2B in byte 1.
            const unsigned long value = std::strtoul(data->GetOperand().c_str(), nullptr, 16) & 0xFFFF;
            fun147->SetByteData(static_cast<unsigned>(2 * j), static_cast<uint8_t>(value >> 8));
            fun147->SetByteData(static_cast<unsigned>(2 * j + 1), static_cast<uint8_t>(value & 0xFF));
            ++form.skip;
        }
    }
    for (int p = 0; p < pairs; ++p) {
        const CMnemonic* head = LineAt(list, index + 2 + 2 * p);
        // Both lines of a pair must exist and its head must be F147 or F247. On a Stop here, skip
        // and the pairs built so far stay in the form, so the outcome must be checked before they
        // are used.
        if (!LineAt(list, index + 3 + 2 * p) || !head ||
            (head->GetMnemonic() != "F147" && head->GetMnemonic() != "F247")) {
            form.outcome = TBuildOutcome::Stop;
            form.why = kWhyFormShort;
            return form;
        }
        std::unique_ptr<CRungElement> pair(newRungElementFromMnemonic(head->GetMnemonic(), TWinPoint(-1, -1),
                                                                      context.plc));
        if (!pair) {
            Unknown(context, head->GetMnemonic());
            form.outcome = TBuildOutcome::Stop;
            form.why = kWhyFormShort;
            return form;
        }
        // The operand stands on the line after the head, unlike a plain instruction, whose first
        // operand is on its own line.
        pair->SetOperand(0, Operand(context, index + 3 + 2 * p));
        form.pairs.push_back(std::move(pair));
    }
    return form;
}
