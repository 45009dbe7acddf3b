#include "help/help_operands.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "elements/advanced_instruction.h"
#include "elements/basic/hsc_instructions.h"
#include "elements/element_registry.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "elements/rung_element.h"
#include "plc/coil_table.h"
#include "plc/main_window_services.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

// Entries whose element labels them with no prompt: the contacts, coils, timers and counters,
// and the advanced instructions whose entry 0 is their only operand. Named as their dialogs name
// the rows.
struct TEntryName {
    unsigned short coilType;
    int index;
    const char* name;
};

const TEntryName kEntryNames[] = {
    {1001, 0, "Bit"}, {1002, 0, "Bit"}, {1003, 0, "Bit"}, {1004, 0, "Bit"}, {1007, 0, "Bit"}, {1008, 0, "Bit"},
    {1019, 0, "Timer"}, {1019, 1, "Preset"}, {1020, 0, "Timer"}, {1020, 1, "Preset"},
    {1021, 0, "Timer"}, {1021, 1, "Preset"}, {1022, 0, "Timer"}, {1022, 1, "Preset"},
    {1023, 0, "Counter"}, {1023, 1, "Preset"}, {1033, 0, "Counter"}, {1033, 1, "Preset"},
    {1034, 0, "Counter"}, {1034, 1, "Preset"},
    {1024, 0, "First bit"}, {1024, 1, "Bits"}, {1025, 0, "First bit"}, {1025, 1, "Bits"},
    {1026, 0, "Counter"}, {1026, 1, "Value"}, {1027, 0, "Counter"}, {1027, 1, "Value"},
    {1092, 0, "Data register"}, {1092, 1, "Value"}, {1093, 0, "Data register"}, {1093, 1, "Value"},
    {1094, 0, "Timer"}, {1094, 1, "Value"}, {1095, 0, "Timer"}, {1095, 1, "Value"},
    {1030, 0, "Function or operand number"}, {1031, 0, "Value"},
    {1073, 0, "First data register"}, {1074, 0, "First data register"},
    {1075, 0, "First data register"}, {1076, 0, "First data register"},
    {1080, 0, "Destination"}, {1081, 0, "Destination"}, {1132, 0, "Label number"},
};

// Entries that hold a setting written as a word or a code rather than an operand.
struct TSetting {
    unsigned short coilType;
    int index;
    const char* name;
    const char* values;
};

const TSetting kSettings[] = {
    {1078, 0, "Data format", "BCD or BIN followed by the digit count (BCD4 when new)"},
    {1078, 3, "LAT DAT", "the latch and the data polarity: L (low) or H (high) each"},
    {1121, 3, "LAT DAT", "the latch and the data polarity: L (low) or H (high) each"},
    {1079, 0, "Data format", "BCD or BIN followed by the digit count (BCD4 when new)"},
    {1084, 0, "Resolution", "08 or 12 bits"},
    {1082, 0, "Output mode", "MODE1 to MODE4"},
    {1083, 0, "Output mode", "MODE1 to MODE4"},
    {1085, 0, "Counting edge", "LOW or HIGH"},
    {1086, 0, "Counting edge", "LOW or HIGH"},
    {1087, 0, "Counting edge", "LOW or HIGH"},
    {1088, 0, "Counting edge", "LOW or HIGH"},
    {1090, 0, "Port", "the communication port's number"},
    {1091, 0, "Port", "the communication port's number"},
    {1261, 0, "Comm. port", "1 (Port1) or 2 (Port2)"},
    {1106, 0, "Mode", "ADD or XOR"},
    {1119, 0, "Mode", "ON or OFF"},
    {1267, 0, "Special dates", "0 (Disable Table), 1 (Additional Days in Table) or 2 (Skip Days in Table)"},
    {1268, 0, "Output", "1 (Q0000) or 2 (Q0001)"},
    {1269, 0, "Output", "1 (Q0000) or 2 (Q0001)"},
    {1275, 0, "Bits", "1 to 256"},
    {1287, 0, "Output", "1 or 2"},
};

// What the format entry of a Kvx instruction holds, as its dialog names it.
struct TFormatName {
    unsigned short coilType;
    const char* name;
};

const TFormatName kFormatNames[] = {
    {1183, "Data format"}, {1184, "Data format"}, {1190, "Number"}, {1192, "Number"}, {1193, "Number"},
    {1194, "Data format"}, {1195, "Data format"}, {1196, "Data format"}, {1206, "Instruction number"},
    {1207, "Instruction number"}, {1208, "Instruction number"}, {1213, "Block"}, {1216, "Data format"},
    {1229, "Data format"}, {1230, "Data format"}, {1231, "Data format"}, {1235, "Data format"},
    {1236, "Data format"}, {1247, "Data format"}, {1248, "Number"}, {1249, "Tag number"}, {1250, "Tag number"},
    {1251, "Step number"},
};

const TSetting* FindSetting(unsigned short coilType, int index)
{
    for (const TSetting& row : kSettings)
        if (row.coilType == coilType && row.index == index)
            return &row;
    return nullptr;
}

std::string EntryName(unsigned short coilType, int index)
{
    for (const TEntryName& row : kEntryNames)
        if (row.coilType == coilType && row.index == index)
            return row.name;
    return "Operand " + std::to_string(index + 1);
}

std::string FormatName(unsigned short coilType)
{
    for (const TFormatName& row : kFormatNames)
        if (row.coilType == coilType)
            return row.name;
    return "Number";
}

// The labels of entries 1 to count - 1 of an advanced instruction.
std::vector<std::string> AdvancedLabels(const CRungElement& element, int count)
{
    // The high-speed counters label entry k with prompt k itself.
    const bool ownIndex = dynamic_cast<const CHsc0*>(&element) != nullptr;
    std::vector<std::string> labels;
    for (int k = 1; k < count; ++k)
        labels.push_back(element.GetOperandPrompt(ownIndex ? k : k - 1));
    return labels;
}

bool IsAdvanced(const CRungElement& element)
{
    return dynamic_cast<const CAdvancedInstruction*>(&element) != nullptr ||
           dynamic_cast<const CKVXAdvancedInstruction*>(&element) != nullptr;
}

// Whether the labels go on past the element's entries as it is made: a longer list shows labels
// the short one has not (another point, block or tag), or renames the ones it had.
bool LabelsGrow(const CRungElement& element)
{
    const int count = element.nOperands();
    if (!IsAdvanced(element) || count < 2)
        return false;
    std::unique_ptr<CRungElement> longer = MakeRungElement(element.GetCoilType(), TWinPoint(0, 0));
    if (!longer)
        return false;
    *longer = element;
    longer->SetOperand(count + 3, std::string());
    const std::vector<std::string> before = AdvancedLabels(element, count);
    const std::vector<std::string> after = AdvancedLabels(*longer, count + 4);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (after[i] != before[i])
            return true;
    for (std::size_t i = before.size(); i < after.size(); ++i)
        if (!after[i].empty() && after[i] != before.back())
            return true;
    return false;
}

std::string Digits(long long n) { return std::to_string(n); }

// A constant as the page shows it, with a true minus sign.
std::string Constant(long long n) { return n < 0 ? "&minus;" + Digits(-n) : Digits(n); }

// The letters in the order the program's own tables list the areas; others after them.
int LetterRank(char letter)
{
    static const char kOrder[] = "IQMTCDRLHF";
    for (int i = 0; kOrder[i] != '\0'; ++i)
        if (kOrder[i] == letter)
            return i;
    return 100 + letter;
}

// The end of the span of constants taken from `taken` towards `limit`, by halving; `limit` itself
// when it is taken.
template <class TTakes>
long long SpanEnd(const TTakes& takes, long long taken, long long limit)
{
    if (takes(limit))
        return limit;
    long long refused = limit;
    while (std::max(taken, refused) - std::min(taken, refused) > 1) {
        const long long lower = std::min(taken, refused);
        const long long mid = lower + (std::max(taken, refused) - lower) / 2;
        (takes(mid) ? taken : refused) = mid;
    }
    return taken;
}

} // namespace

THelpOperandLayout HelpOperandLayout(const CRungElement& element)
{
    THelpOperandLayout layout;
    const auto coilType = element.GetCoilType();
    const int count = element.nOperands();
    const auto add = [&](int index, std::string name) {
        THelpOperand entry;
        entry.index = index;
        if (const TSetting* setting = FindSetting(coilType, index)) {
            entry.name = setting->name;
            entry.setting = setting->values;
        } else {
            entry.name = name.empty() ? EntryName(coilType, index) : std::move(name);
        }
        layout.entries.push_back(std::move(entry));
    };
    if (const auto* kvx = dynamic_cast<const CKVXAdvancedInstruction*>(&element)) {
        if (kvx->HasFormatOperand())
            add(0, FormatName(coilType));
        const std::vector<std::string> labels = AdvancedLabels(element, count);
        for (int k = 1; k < count; ++k)
            add(k, labels[static_cast<std::size_t>(k - 1)]);
    } else if (IsAdvanced(element)) {
        // Entry 0 is a spare unless it holds the instruction's setting or, drawn as a value, its
        // only operand.
        if (FindSetting(coilType, 0) || element.GetOperandFieldType(0) == 1)
            add(0, std::string());
        const std::vector<std::string> labels = AdvancedLabels(element, count);
        for (int k = 1; k < count; ++k)
            add(k, labels[static_cast<std::size_t>(k - 1)]);
    } else {
        for (int k = 0; k < count; ++k)
            add(k, element.GetOperandPrompt(k));
    }
    layout.grows = LabelsGrow(element);
    return layout;
}

std::unique_ptr<CRungElement> HelpDialogElement(const CRungElement& element, const std::vector<std::string>& captions)
{
    if (!IsAdvanced(element))
        return nullptr;
    // The labels the instruction gives its entries at each count the dialog may fill.
    constexpr int kMoreEntries = 16;
    const int count = element.nOperands();
    std::vector<std::pair<std::unique_ptr<CRungElement>, std::vector<std::string>>> grown;
    std::set<std::string> given;
    for (int c = count; c <= count + kMoreEntries; ++c) {
        std::unique_ptr<CRungElement> longer = MakeRungElement(element.GetCoilType(), TWinPoint(0, 0));
        if (!longer)
            return nullptr;
        *longer = element;
        if (c > count)
            longer->SetOperand(c - 1, std::string());
        std::vector<std::string> labels = AdvancedLabels(*longer, c);
        given.insert(labels.begin(), labels.end());
        grown.emplace_back(std::move(longer), std::move(labels));
    }
    std::vector<std::string> rows;
    for (const std::string& caption : captions)
        if (given.count(caption) && std::find(rows.begin(), rows.end(), caption) == rows.end())
            rows.push_back(caption);
    for (std::size_t i = 0; i < grown.size(); ++i)
        if (!rows.empty() && grown[i].second == rows)
            return i == 0 ? nullptr : std::move(grown[i].first);
    return nullptr;
}

struct THelpActiveModel::TServices : TPlainMainWindowServices {};

THelpActiveModel::THelpActiveModel(CPlc& plc)
    : services_(std::make_unique<TServices>()), previous_(&GetMainWindowServices())
{
    services_->SetActiveLadderPlc(&plc);
    SetMainWindowServices(services_.get());
}

THelpActiveModel::~THelpActiveModel() { SetMainWindowServices(previous_); }

THelpOperandProbe::THelpOperandProbe(CPlc& plc, const THelpOperandRanges& ranges) : plc_(plc)
{
    const THelpActiveModel active(plc_);
    for (const auto& [letter, runs] : ranges) {
        std::vector<int>& all = numbers_[letter];
        TArea* area = nullptr;
        unsigned key = 0;
        for (const auto& [first, last] : runs) {
            for (int n = first; n <= last; ++n) {
                // A model table's runs may hold numbers no operand has (I8 where inputs count in
                // octal): only those the model's check takes are its numbers.
                if (!plc_.IsAllocationNumberValid(letter + std::to_string(n)))
                    continue;
                all.push_back(n);
                // Areas of one kind: the check takes or refuses a kind as a whole, except where
                // it tells the numbers of a kind apart (the counter kinds, special registers).
                std::unique_ptr<COperand> operand(plc_.LookupAllocationNumber(nullptr, letter + std::to_string(n)));
                const unsigned mask = operand ? operand->GetTypeMask() : 0;
                const unsigned kind = mask | (operand && operand->IsSpecialDataRegister() ? 0x10000u : 0u);
                if (!area || kind != key) {
                    areas_.push_back({letter, {}, (mask & TypeMask::Counter) != 0});
                    area = &areas_.back();
                    key = kind;
                }
                area->numbers.push_back(n);
            }
        }
    }
}

bool THelpOperandProbe::Takes(CRungElement& element, int index, const std::string& text)
{
    element.SetOperand(index, text);
    std::string error;
    return plc_.IsOperandValid(nullptr, index, &element, error, false);
}

std::string THelpOperandProbe::Constants(CRungElement& element, int index)
{
    static const long long kSeeds[] = {0, 1, 2, 3, 5, 7, 8, 16, 100, 255, 999, 9999, 32767, 65535, -1, -9999, -32768};
    constexpr long long kLowest = -2147483648LL, kHighest = 4294967295LL;
    const auto takes = [&](long long n) { return Takes(element, index, Digits(n)); };
    long long seed = 0;
    bool found = false;
    for (long long s : kSeeds) {
        if (takes(s)) {
            seed = s;
            found = true;
            break;
        }
    }
    if (!found)
        return {};
    // The constants taken are one span around the seed.
    const long long low = SpanEnd(takes, seed, kLowest);
    const long long high = SpanEnd(takes, seed, kHighest);
    return low == high ? Constant(low) : Constant(low) + " to " + Constant(high);
}

std::string THelpOperandProbe::Accepts(const CRungElement& made, int index)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(made.GetCoilType(), TWinPoint(0, 0));
    if (!element)
        return {};
    *element = made;
    const THelpActiveModel active(plc_);

    // The numbers of each letter taken, from the ends of each area of one kind; an area whose
    // ends disagree, or whose kind the check may split, is asked number by number.
    std::map<char, std::set<int>> taken;
    for (const TArea& area : areas_) {
        const auto asks = [&](int n) { return Takes(*element, index, area.letter + std::to_string(n)); };
        const bool first = asks(area.numbers.front());
        const bool last = asks(area.numbers.back());
        if (first == last && !area.probeEach) {
            if (first)
                taken[area.letter].insert(area.numbers.begin(), area.numbers.end());
            continue;
        }
        for (int n : area.numbers)
            if (asks(n))
                taken[area.letter].insert(n);
    }
    std::vector<char> letters;
    for (const auto& [letter, all] : numbers_)
        if (!all.empty())
            letters.push_back(letter);
    std::sort(letters.begin(), letters.end(), [](char a, char b) { return LetterRank(a) < LetterRank(b); });
    std::vector<std::string> parts;
    bool everything = true;
    for (char letter : letters) {
        const std::vector<int>& all = numbers_[letter];
        const auto it = taken.find(letter);
        if (it == taken.end() || it->second.empty()) {
            everything = false;
            continue;
        }
        if (it->second.size() == all.size()) {
            parts.push_back(std::string(1, letter));
            continue;
        }
        everything = false;
        // Runs of the letter's numbers that are all taken.
        std::string spans;
        std::size_t i = 0;
        while (i < all.size()) {
            if (!it->second.count(all[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < all.size() && it->second.count(all[j + 1]))
                ++j;
            spans += (spans.empty() ? "" : ", ") + std::string(1, letter) + Digits(all[i]);
            if (j > i)
                spans += "&ndash;" + std::string(1, letter) + Digits(all[j]);
            i = j + 1;
        }
        parts.push_back(spans);
    }
    std::string indirect;
    if (!numbers_.empty()) {
        const auto& [letter, all] = *(numbers_.count('D') ? numbers_.find('D') : numbers_.begin());
        if (!all.empty() && Takes(*element, index, "#" + std::string(1, letter) + Digits(all.front())))
            indirect = "# (indirect)";
    }

    // Constants, for each data type the instruction may carry when their bounds differ.
    std::vector<std::pair<std::string, std::string>> constants;   // data type symbol, bounds
    const unsigned char types = plc_.GetValidDataType(made.GetCoilType());
    std::vector<CRungElement::DATATYPE> asked;
    if (types != ValidDataType::None && types != ValidDataType::ElementOwn && types != 0) {
        const std::pair<unsigned char, CRungElement::DATATYPE> kTypes[] = {
            {ValidDataType::Word, CRungElement::dtWord}, {ValidDataType::Integer, CRungElement::dtInteger},
            {ValidDataType::DoubleWord, CRungElement::dtDoubleWord}, {ValidDataType::Long, CRungElement::dtLong}};
        for (const auto& [bit, type] : kTypes)
            if (types & bit)
                asked.push_back(type);
    }
    if (asked.empty())
        asked.push_back(made.GetDataType());
    for (CRungElement::DATATYPE type : asked) {
        element->SetDataType(type);
        const std::string bounds = Constants(*element, index);
        if (!bounds.empty())
            constants.emplace_back(element->GetDataTypeSymbol(), bounds);
    }
    element->SetDataType(made.GetDataType());
    if (constants.empty())
        everything = false;

    // A text of no kind at all (a formula's symbol) where nothing else is taken.
    if (parts.empty() && constants.empty() && indirect.empty()) {
        std::string symbols;
        for (const char* s : {"+", "-", "*", "/", "=", "(", ")"})
            if (Takes(*element, index, s))
                symbols += (symbols.empty() ? "" : " ") + std::string(s);
        return symbols.empty() ? std::string("nothing the program can check") : "one of " + symbols;
    }
    const bool widest = constants.size() == 1 &&
                        constants.front().second == Constant(-2147483648LL) + " to " + Constant(4294967295LL);
    if (everything && widest)
        return "any operand (not checked)";

    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    if (!indirect.empty())
        text += (text.empty() ? "" : "; ") + indirect;
    if (!constants.empty()) {
        bool same = true;
        for (const auto& c : constants)
            same = same && c.second == constants.front().second;
        text += (text.empty() ? "constants " : "; constants ");
        if (same) {
            text += constants.front().second;
        } else {
            for (std::size_t i = 0; i < constants.size(); ++i)
                text += (i ? ", " : "") + constants[i].second +
                        (constants[i].first.empty() ? std::string() : " " + constants[i].first);
        }
    }
    return text;
}
