#include "families/tesrin/tesrin.h"

#include "families/tesrin/tesrin_coil_tables.h"
#include "foundation/resource_strings.h"
#include "plc/operand.h"
#include "plc/text_format.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

const int kBasicButtons[] = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606, 5601,
                             5602, 5593, 5598, 5587, 5586, 5535, 5585, 5553, 5549, 5526, 0};
const int kSmallAdvancedButtons[] = {5582, 5576, 5694, 5575, 5693, 5607, 5530, 5562, 5563,
                                     5531, 5533, 5595, 5529, 5536, 5570, 5579, 0};
const int kAdvancedButtons[] = {5582, 5576, 5691, 5611, 5694, 5575, 5693, 5607, 5544, 5545,
                                5530, 5562, 5563, 5531, 5533, 5595, 5529, 5536, 5570, 5579, 0};

// Area codes of the range tables: the operand type codes, with 5 for the special relays.
enum : int { AreaInput = 2, AreaOutput = 3, AreaRelay = 4, AreaSpecialRelay = 5, AreaTimer = 6,
             AreaCounter = 7, AreaData = 8, AreaShift = 9 };

struct TRange {
    int area;
    unsigned long first, last;
};

// Address ranges of the models; numbers as written after the letter (I107 is 107).
const TRange kRanges16[] = {{AreaInput, 0, 5}, {AreaOutput, 0, 3}, {AreaRelay, 0, 317},
                            {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 63}, {AreaTimer, 0, 31},
                            {AreaCounter, 0, 31}, {AreaData, 0, 399}, {AreaData, 8000, 8099}};
const TRange kRanges17[] = {{AreaInput, 0, 10}, {AreaOutput, 0, 6}, {AreaRelay, 0, 1277},
                            {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 127}, {AreaTimer, 0, 99},
                            {AreaCounter, 0, 99}, {AreaData, 0, 1299}, {AreaData, 8000, 8199}};
const TRange kRanges19[] = {{AreaInput, 0, 15}, {AreaInput, 30, 107}, {AreaOutput, 0, 11}, {AreaOutput, 30, 107},
                            {AreaRelay, 0, 1277}, {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 127},
                            {AreaTimer, 0, 99}, {AreaCounter, 0, 99}, {AreaData, 0, 1299},
                            {AreaData, 8000, 8199}};
const TRange kRanges18[] = {{AreaInput, 0, 13}, {AreaInput, 30, 187}, {AreaOutput, 0, 7}, {AreaOutput, 30, 187},
                            {AreaRelay, 0, 1277}, {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 127},
                            {AreaTimer, 0, 99}, {AreaCounter, 0, 99}, {AreaData, 0, 1299},
                            {AreaData, 8000, 8199}};
const TRange kRanges22[] = {{AreaInput, 0, 13}, {AreaInput, 30, 307}, {AreaOutput, 0, 7}, {AreaOutput, 30, 307},
                            {AreaRelay, 0, 1277}, {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 127},
                            {AreaTimer, 0, 99}, {AreaCounter, 0, 99}, {AreaData, 0, 1299},
                            {AreaData, 2000, 7999}, {AreaData, 8000, 8199}};
const TRange kRanges40[] = {{AreaInput, 0, 307}, {AreaOutput, 0, 17}, {AreaOutput, 30, 307},
                            {AreaRelay, 0, 1277}, {AreaSpecialRelay, 8000, 8157}, {AreaShift, 0, 127},
                            {AreaTimer, 0, 99}, {AreaCounter, 0, 99}, {AreaData, 0, 1299},
                            {AreaData, 2000, 7999}, {AreaData, 8000, 8199}};

template <std::size_t N>
bool InRanges(const TRange (&ranges)[N], int area, unsigned long number)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [&](const TRange& r) { return r.area == area && r.first <= number && number <= r.last; });
}

// Last numbers of the operand areas per model group: types 16, 17, 19, 18, others.
struct TEndRow {
    unsigned char key;
    int last[5];
};
const TEndRow kOperandEnds[] = {
    {2, {5, 10, 107, 187, 307}},      {3, {3, 6, 107, 187, 307}},
    {4, {317, 1277, 1277, 1277, 1277}}, {5, {8157, 8157, 8157, 8157, 8157}},
    {9, {63, 127, 127, 127, 127}},    {6, {31, 99, 99, 99, 99}},
    {7, {31, 99, 99, 99, 99}},        {8, {399, 1299, 1299, 1299, 1299}},
    {26, {-1, 8199, 8199, 8199, 8199}},
};

// The decimal number written after the operand letter; false when there is none.
bool NumberAfterLetter(const std::string& text, unsigned long& number)
{
    if (text.size() < 2)
        return false;
    std::size_t end = 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == 1)
        return false;
    number = std::strtoul(text.substr(1, end - 1).c_str(), nullptr, 10);
    return true;
}

// The area a block's start and end must share.
int AreaCode(const COperand& operand, unsigned long number)
{
    const int type = operand.GetOperandType();
    if (type == OperandType::InternalRelay)
        return number >= 8000 ? AreaSpecialRelay : AreaRelay;
    if (type == OperandType::DataRegister)
        return number >= 8000 ? 26 : number >= 2000 ? 27 : AreaData;
    return type;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CTesrin::CTesrin()
{
    SetCoilTable(TesrinCoilTableFor(Lumivex24));
    CPlc::SetPLCExtensionType(Lumivex24);
}

CTesrin* NewTesrin() { return new CTesrin(); }

void CTesrin::SetPLCExtensionType(unsigned char type)
{
    CPlc::SetPLCExtensionType(type);
    SetCoilTable(TesrinCoilTableFor(type));
}

std::string CTesrin::GetPlcName() const { return LoadResString(702); }
std::string CTesrin::GetHelpFileName() const { return LoadResString(703); }
int CTesrin::GetRightMouseMenuId() { return GetPLCExtensionType() >= 16 && GetPLCExtensionType() <= 19 ? 5173 : 5174; }
std::string CTesrin::GetPlcDetailString() const { return std::string(); }
void CTesrin::SetFunctionAreaDeviceNumber(CByteArray*, unsigned char) {}
int CTesrin::GetFunctionAreaDeviceNumber(CByteArray*) { return 255; }
int CTesrin::GetGenericCoilCode(unsigned short) { return 1001; }
int CTesrin::GetRungCommentMaximumChars() { return 32767; }
const int* CTesrin::GetBasicInstructionButtonList() { return kBasicButtons; }

const int* CTesrin::GetAdvancedInstructionButtonList()
{
    const unsigned char type = GetPLCExtensionType();
    return type == Lumivex10 || type == Lumivex16 ? kSmallAdvancedButtons : kAdvancedButtons;
}

void CTesrin::SetPlcType(CByteArray*) {}
int CTesrin::MnemonicCheck(CLadder*) { return 1; }
std::string CTesrin::GetMnemonicToLadderProgramName() { return "VASDRO.EXE"; }
int CTesrin::GetFunctionAreaSize() { return 94; }

void CTesrin::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    CByteArray& a = *functionArea;
    a.assign(94, 0);
    a[2] = GetPLCExtensionType();
    std::fill(a.begin() + 6, a.begin() + 20, 0xFF);   // no stop or reset input, no keep or clear range
    for (int group = 0; group < 4; ++group)
        a[21 + 2 * group] = 0xFF;   // special inputs: normal, no comparison output
    std::fill(a.begin() + 28, a.begin() + 32, 3);   // input filters 3 ms
    for (int port = 0; port < 2; ++port) {
        a[33 + 4 * port] = 0xFF;   // no mode selection input
        a[34 + 4 * port] = 50;     // 500 ms receive timeout
        a[35 + 4 * port] = 0x13;   // 9600 bit/s, even, 7 data bits, 1 stop bit
    }
    a[84] = 0xFF;   // clock adjustment not used
}

long CTesrin::GetMaximumCodeFileSizeInByte()
{
    switch (GetPLCExtensionType()) {
    case Lumivex10: return 5232;
    case Lumivex16: return 15968;
    case Lumivex20Tr:
    case Lumivex24: return 27968;
    default: return 32168;
    }
}

std::string CTesrin::GetPlcTypeName(int modelNumber)
{
    static const int kModelTexts[] = {705, 706, 708, 707, 710, 0, 709};
    if (modelNumber < 0 || modelNumber >= 7 || kModelTexts[modelNumber] == 0)
        return std::string();
    return LoadResString(kModelTexts[modelNumber]);
}

bool CTesrin::IsTesrin() { return true; }
int CTesrin::GetLabelPoints() { return GetPLCExtensionType() == Lumivex10 ? 64 : 128; }
int CTesrin::BytesPerStep() { return 6; }

std::string CTesrin::GetLumivexTypeName(unsigned char type)
{
    switch (type) {
    case Lumivex10: return LoadResString(739);
    case Lumivex16: return LoadResString(740);
    case Lumivex20Tr: return LoadResString(741);
    case Lumivex40: return LoadResString(744);
    case Lumivex20Ry: return LoadResString(742);
    default: return LoadResString(743);
    }
}

void CTesrin::ClearStopResetInput(CByteArray& functionArea)
{
    if (functionArea.size() < 8)
        functionArea.resize(8);
    functionArea[6] = 0xFF;
    functionArea[7] = 0xFF;
}

int CTesrin::GetOperandEndNo(unsigned char key) const
{
    int column = 4;
    switch (GetPLCExtensionType()) {
    case Lumivex10: column = 0; break;
    case Lumivex16: column = 1; break;
    case Lumivex24: column = 2; break;
    case Lumivex20Tr: column = 3; break;
    default: break;
    }
    for (const TEndRow& row : kOperandEnds)
        if (row.key == key)
            return row.last[column];
    return -1;
}

bool CTesrin::IsNumberInModelRange(int area, unsigned long number) const
{
    switch (GetPLCExtensionType()) {
    case Lumivex10: return InRanges(kRanges16, area, number);
    case Lumivex16: return InRanges(kRanges17, area, number);
    case Lumivex20Tr: return InRanges(kRanges18, area, number);
    case Lumivex24: return InRanges(kRanges19, area, number);
    case Lumivex20Ry: return InRanges(kRanges22, area, number);
    default: return InRanges(kRanges40, area, number);
    }
}

bool CTesrin::OperandRangeCheck(const std::string& operandText, const std::string& countText, int unit,
                                std::string& error) const
{
    if (operandText.empty())
        return true;
    const std::string text = Upper(operandText);
    const char first = text[0];
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
        error.clear();
        return true;
    }
    long count = countText.empty() ? 1 : std::strtol(countText.c_str(), nullptr, 10);
    if (count < 1)
        count = 1;
    const std::string failure = PlcFormat(LoadResString(236).c_str(), text.c_str());

    COperand start(text);
    unsigned long b = 0;
    if (!NumberAfterLetter(text, b)) {
        error = failure;
        return false;
    }
    const unsigned char type = GetPLCExtensionType();
    const int operandType = start.GetOperandType();
    long steps = 0;
    if (operandType == OperandType::Input || operandType == OperandType::Output) {
        const bool small = type == Lumivex10 || type == Lumivex16;
        // Outside the 40 I/O model's inputs, word access to the base unit's inputs and outputs
        // below 30 is limited to the first word.
        const bool split = type == Lumivex20Tr || type == Lumivex24 || type == Lumivex20Ry ||
                           (type == Lumivex40 && operandType == OperandType::Output);
        if (unit == UnitDoubleWords) {
            if (small || (split && b < 30)) {
                error = failure;
                return false;
            }
            steps = 32 * count - 1;
        } else if (unit == UnitWords) {
            if ((small || split) && b == 0 && count == 1) {
                error.clear();
                return true;
            }
            if (small || (split && b >= 1 && b <= 29)) {
                error = failure;
                return false;
            }
            steps = 16 * count - 1;
        } else {
            steps = count - 1;
        }
    } else if (operandType == OperandType::InternalRelay || operandType == OperandType::ShiftRegister) {
        steps = unit == UnitDoubleWords ? 32 * count - 1 : unit == UnitWords ? 16 * count - 1 : count - 1;
    } else {
        steps = unit == UnitDoubleWords ? 2 * count - 1 : unit == UnitWords ? count - 1 : (count - 1) / 16;
    }
    COperand end(text);
    if (steps > 0)
        end.Increment(static_cast<int>(steps));
    unsigned long e = 0;
    bool ok = NumberAfterLetter(end.GetText(), e) && AreaCode(start, b) == AreaCode(end, e);
    if (ok)
        ok = IsNumberInModelRange(operandType, e) ||
             (operandType == OperandType::InternalRelay && IsNumberInModelRange(AreaSpecialRelay, e));
    if (ok)
        error.clear();
    else
        error = failure;
    return ok;
}

namespace {

// Offsets of the function area in the two code-image layouts.
constexpr long kSmallHeader = 338;
constexpr long kLargeHeader = 874;

} // namespace

long CTesrin::GetCodeFileSizeInByte(long programSize) { return programSize; }

long CTesrin::GetTotalCodeSize(long programSize)
{
    return programSize + (GetPLCExtensionType() == Lumivex10 ? kSmallHeader : kLargeHeader) + GetFunctionAreaSize();
}

void CTesrin::AnalizePlcExtentionCode(CByteArray image)
{
    if (image.size() < static_cast<std::size_t>(GetFunctionAreaSize() + kLargeHeader)) {
        SetPLCExtensionType(Lumivex10);
        return;
    }
    unsigned char model = image[kSmallHeader + 2];
    if (model != Lumivex10)
        model = image[kLargeHeader + 2];
    switch (model) {
    case Lumivex10: case Lumivex16: case Lumivex20Tr: case Lumivex24: case Lumivex40: case Lumivex20Ry:
        break;
    default:
        model = static_cast<unsigned char>(model < 6 ? model + 16 : 19);
        break;
    }
    SetPLCExtensionType(model);
}

bool CTesrin::CheckCodFile(long size, CByteArray& image)
{
    AnalizePlcExtentionCode(image);
    const long header = GetPLCExtensionType() == Lumivex10 ? kSmallHeader : kLargeHeader;
    // A file too short to hold its check value is not one of ours.
    if (size <= header + 2 || image.size() < static_cast<std::size_t>(header + 2))
        return false;
    long end = size - 1;
    if (header == kLargeHeader && image.size() > 960) {
        const long codeSize = image[959] + 256L * image[960];
        if (codeSize != 0)
            end = codeSize - 1;
    }
    CByteArray tail;
    const unsigned value = CalculateCRCC(static_cast<unsigned>(header + 2), static_cast<unsigned>(end), image, tail);
    return image[header] == (value & 0xFF) && image[header + 1] == ((value >> 8) & 0xFF);
}
