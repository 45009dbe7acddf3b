#include "families/tesrin/tesrin.h"

#include "families/tesrin/tesrin_coil_tables.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_operand.h"
#include "families/norvet/norvet_code_file.h"
#include "plc/text_format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"

#include <algorithm>
#include <cstdlib>

namespace {

const int kBasicButtons[] = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606, 5601,
                             5602, 5593, 5598, 5587, 5586, 5535, 5585, 5553, 5549, 5526, 0};
const int kSmallAdvancedButtons[] = {5582, 5576, 5694, 5575, 5693, 5607, 5530, 5562, 5563,
                                     5531, 5533, 5595, 5529, 5536, 5570, 5579, 0};
const int kAdvancedButtons[] = {5582, 5576, 5691, 5611, 5694, 5575, 5693, 5607, 5544, 5545,
                                5530, 5562, 5563, 5531, 5533, 5595, 5529, 5536, 5570, 5579, 0};

// What a kind of another model answers: no element.
constexpr int kNoElement = 0;

// The line and blank elements every model draws.
bool IsLineElement(int coilType)
{
    return coilType == 1000 || (coilType >= 1015 && coilType <= 1018) || (coilType >= 1035 && coilType <= 1037);
}

} // namespace

CTesrin::CTesrin()
{
    SetCoilTable(TesrinCoilTableFor(Lumivex24));
    CPlc::SetPLCExtensionType(Lumivex24);
}

std::unique_ptr<CTesrin> NewTesrin() { return std::make_unique<CTesrin>(); }

namespace {

// Older files number the models from 0; any byte that still names no model is the Lumivex-24.
unsigned char LumivexModelOfByte(unsigned char type)
{
    if (type < 6)
        type = static_cast<unsigned char>(type + 16);
    return IsLumivexModelByte(type) ? type : static_cast<unsigned char>(CTesrin::Lumivex24);
}

} // namespace

void CTesrin::SetPLCExtensionType(unsigned char type)
{
    // Whatever chose the model (a file, the PLC, a dialog, another family's byte), the object holds
    // one of the six, so that the ranges, the addresses and the model byte written agree.
    type = LumivexModelOfByte(type);
    CPlc::SetPLCExtensionType(type);
    SetCoilTable(TesrinCoilTableFor(type));
}

std::string CTesrin::GetLumivexTypeName(unsigned char type) { return LumivexModel(type).Name(); }

void CTesrin::ReadModelFromFunctionArea(const CByteArray& area)
{
    if (area.size() > 2)
        SetPLCExtensionType(area[2]);
}

void CTesrin::WriteModelToFunctionArea(CByteArray& area) const
{
    if (area.size() > 2)
        area[2] = GetPLCExtensionType();
}

bool CTesrin::CheckOperandRun(const std::string& operand, const std::string& count, int unit,
                              std::string& error) const
{
    return OperandRangeCheck(operand, count, unit, error);
}

bool CTesrin::HasBitWord(unsigned char type, int number, const COperand& next)
{
    if ((type == OperandType::Input || type == OperandType::Output) && number == 0)
        return true;
    return CPlc::HasBitWord(type, number, next);
}

TPlcFeatures CTesrin::Features() const
{
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    TPlcFeatures features = CNorvetSeriesPlc::Features();
    features.modelByExtensionType = true;
    features.codeInBytes = true;
    features.commentsInCode = true;
    features.loader = false;
    features.keepOutputRelay = "M8025";
    features.expansionDataRegisters = model.expansionDataRegisters;
    features.pidLimit = model.pidLimit;
    features.instructionLimitsInDialogs = true;
    features.confirmsPresets = true;
    features.operandRunsChecked = true;
    features.singleOutputLimit = model.singleOutputLimit;
    features.xyfsPoints = 5;
    features.weekTableEntries = 20;
    features.indirectBitMoves = GetPLCExtensionType() == Lumivex40 || GetPLCExtensionType() == Lumivex20Ry;
    features.doubleWordTypeCompares = true;
    features.nrsDtcbDtdv = false;
    features.textPassword = true;
    // The Lumivex-10 has one port only.
    features.secondPort = GetPLCExtensionType() != Lumivex10;
    return features;
}

std::string CTesrin::GetPlcName() const { return LoadResString(702); }
std::string CTesrin::GetHelpFileName() const { return LoadResString(703); }
int CTesrin::GetRightMouseMenuId() { return LumivexModel(GetPLCExtensionType()).popupMenuId; }
std::string CTesrin::GetPlcDetailString() const { return std::string(); }
void CTesrin::SetFunctionAreaDeviceNumber(CByteArray*, unsigned char) {}
int CTesrin::GetFunctionAreaDeviceNumber(CByteArray*) { return 255; }
int CTesrin::GetGenericCoilCode(unsigned short elementKind)
{
    // The older ladder files' kind table is the Norvet series' own.
    const int coilType = CNorvetSeriesPlc::GetGenericCoilCode(elementKind);
    // Another model's instruction is left out (and reported by the import), never drawn as
    // something it is not.
    if (IsLineElement(coilType) || IsValidInstructionCode(static_cast<unsigned int>(coilType)))
        return coilType;
    return kNoElement;
}

int CTesrin::GetRungCommentMaximumChars() { return 32767; }
const int* CTesrin::GetBasicInstructionButtonList() { return kBasicButtons; }

const int* CTesrin::GetAdvancedInstructionButtonList()
{
    return LumivexModel(GetPLCExtensionType()).smallButtonList ? kSmallAdvancedButtons : kAdvancedButtons;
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
    return LumivexModel(GetPLCExtensionType()).MaximumCodeFileSize(GetFunctionAreaSize());
}

std::string CTesrin::GetPlcTypeName(int modelNumber)
{
    static const int kModelTexts[] = {705, 706, 708, 707, 710, 0, 709};
    if (modelNumber < 0 || modelNumber >= 7 || kModelTexts[modelNumber] == 0)
        return std::string();
    return LoadResString(kModelTexts[modelNumber]);
}

bool CTesrin::IsBookType() { return false; }
int CTesrin::GetLabelPoints() { return LumivexModel(GetPLCExtensionType()).labelPoints; }
int CTesrin::BytesPerStep() { return 6; }


void CTesrin::ClearStopResetInput(CByteArray& functionArea)
{
    if (functionArea.size() < 8)
        functionArea.resize(8);
    functionArea[6] = 0xFF;
    functionArea[7] = 0xFF;
}

int CTesrin::GetOperandEndNo(unsigned char key) const { return LumivexModel(GetPLCExtensionType()).EndNumber(key); }

bool CTesrin::OperandRangeCheck(const std::string& operandText, const std::string& countText, int unit,
                                std::string& error) const
{
    if (operandText.empty())
        return true;
    CTesrinOperand operand(operandText);
    const long count = countText.empty() ? 1 : std::strtol(countText.c_str(), nullptr, 10);
    if (!operand.CheckOperandBlockRange(count, unit)) {
        error = operand.GetErrorMessage();
        return false;
    }
    error.clear();
    return true;
}

namespace {

// Offsets of the function area in the two code-image layouts.
constexpr long kSmallHeader = 338;
constexpr long kLargeHeader = 874;

} // namespace

long CTesrin::GetCodeFileSizeInByte(long programSize) { return programSize; }

long CTesrin::GetTotalCodeSize(long programSize)
{
    return programSize + LumivexModel(GetPLCExtensionType()).imageHeader + GetFunctionAreaSize();
}

namespace {

// The byte at a position of a two-part image; past the end reads as 0xFF.
uint8_t ImageByte(const CByteArray& image, const CByteArray& tail, unsigned int position)
{
    if (position < image.size())
        return image[position];
    position -= static_cast<unsigned int>(image.size());
    return position < tail.size() ? tail[position] : 0xFF;
}

// The program-area size that function-area bytes 3-5 hold.
long ProgramAreaSize(const TLumivexModel& model, int functionAreaSize, long size)
{
    return size - (2L * model.timerCounterBytes + model.labelTableBytes + 16 + functionAreaSize);
}

void Put24(CByteArray& bytes, std::size_t at, long value)
{
    if (bytes.size() < at + 3)
        bytes.resize(at + 3, 0);
    for (std::size_t i = 0; i < 3; ++i)
        bytes[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

constexpr std::size_t kProgramSizeByte = 3;
constexpr int kSumCheckParts = 16;

} // namespace

void CTesrin::SetCodeFileSize(CByteArray& image, long size)
{
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    Put24(image, static_cast<std::size_t>(model.imageHeader) + kProgramSizeByte,
          ProgramAreaSize(model, GetFunctionAreaSize(), size));
}

void CTesrin::SetCodeFileSizeToFunArea(CByteArray* functionArea, long size)
{
    if (functionArea)
        Put24(*functionArea, kProgramSizeByte,
              ProgramAreaSize(LumivexModel(GetPLCExtensionType()), GetFunctionAreaSize(), size));
}

int CTesrin::CalculateSumCheck(unsigned int start, unsigned int end, CByteArray& image, CByteArray& tail)
{
    uint8_t sum = 0;
    for (unsigned int p = start; p <= end && start <= end; ++p) {
        sum = static_cast<uint8_t>(sum ^ ImageByte(image, tail, p));
        if (p == end)
            break;   // end may be the largest position
    }
    return sum;
}

void CTesrin::SetCrccOrSumcheckCode(CByteArray& image, CByteArray& tail, long size)
{
    const long header = LumivexModel(GetPLCExtensionType()).imageHeader;
    const long functionArea = GetFunctionAreaSize();
    if (size < header + functionArea || image.size() < static_cast<std::size_t>(header + functionArea))
        return;   // not a whole frame: nothing to check
    const unsigned value =
        CalculateCRCC(static_cast<unsigned>(header + 2), static_cast<unsigned>(size - 1), image, tail);
    image[static_cast<std::size_t>(header)] = static_cast<uint8_t>(value & 0xFF);
    image[static_cast<std::size_t>(header + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);

    // Sixteen XOR bytes over the program area; the remainder of the division goes to the first.
    const long length = size - header - functionArea;
    const unsigned start = static_cast<unsigned>(header + functionArea);
    const std::size_t table = static_cast<std::size_t>(header - kSumCheckParts);
    if (length < kSumCheckParts) {
        image[table] = static_cast<uint8_t>(
            length == 0 ? 0 : CalculateSumCheck(start, start + static_cast<unsigned>(length) - 1, image, tail));
        std::fill(image.begin() + static_cast<long>(table) + 1, image.begin() + static_cast<long>(table) + kSumCheckParts,
                  0xFF);
        return;
    }
    const unsigned part = static_cast<unsigned>(length / kSumCheckParts);
    unsigned from = start;
    for (int i = 0; i < kSumCheckParts; ++i) {
        const unsigned bytes = i == 0 ? part + static_cast<unsigned>(length % kSumCheckParts) : part;
        image[table + static_cast<std::size_t>(i)] = static_cast<uint8_t>(CalculateSumCheck(from, from + bytes - 1, image, tail));
        from += bytes;
    }
}

namespace {

// No Lumivex program reaches past what the 16-bit offsets of its function area can address.
constexpr unsigned kLumivexLastPosition = 0xFFFF;

} // namespace

unsigned int CTesrin::CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second)
{
    return NorvetCalculateCRCC(start, end, code, second, kLumivexLastPosition);
}

namespace {

enum : int {
    sLumivexSizeDiffers = 24594,
    sLumivexCheckValue = 24595,
    sLumivexSumTable = 24596,
    sLumivexOffset = 24597,
    sLumivexTooLarge = 24598,
};

long Get24(const CByteArray& image, std::size_t at)
{
    return image[at] | (static_cast<long>(image[at + 1]) << 8) | (static_cast<long>(image[at + 2]) << 16);
}

// One layout's verdict: not this layout, or whole, or damaged, with the weight of its marks; the
// model byte the layout names goes to `named`.
TCodeImageProbe ProbeLayout(const CByteArray& image, long header, unsigned char& named)
{
    CTesrin plc;
    const long size = static_cast<long>(image.size());
    const long frame = header + plc.GetFunctionAreaSize();
    const bool small = header == kSmallHeader;
    if (size < frame)
        return TCodeImageProbe::NotMine();
    const unsigned char model = image[static_cast<std::size_t>(header + 2)];
    if (small ? model != CTesrin::Lumivex10 : (!IsLumivexModelByte(model) || model == CTesrin::Lumivex10))
        return TCodeImageProbe::NotMine();
    // One byte naming a model is a weak mark; the 24-bit program size equal to what the file
    // holds and the check values are strong ones.
    const int modelMarks = small ? 8 : 5;
    constexpr int kSizeMarks = 24;
    named = model;
    plc.SetPLCExtensionType(model);
    const std::string name = CTesrin::GetLumivexTypeName(model);
    const long field = Get24(image, static_cast<std::size_t>(header + 3));
    if (field != size - frame)
        return TCodeImageProbe::Damaged(PlcFormat(LoadResString(sLumivexSizeDiffers).c_str(), name.c_str(),
                                                  static_cast<unsigned long>(size - frame),
                                                  static_cast<unsigned long>(field)),
                                        modelMarks);
    int marks = modelMarks + kSizeMarks;
    // The check value ends where the expansion data begins, when there is some.
    long codeSize = size;
    if (!small) {
        const long offset = image[959] | (static_cast<long>(image[960]) << 8);
        if (offset != 0 && (offset < frame || offset > size))
            return TCodeImageProbe::Damaged(
                PlcFormat(LoadResString(sLumivexOffset).c_str(), static_cast<unsigned long>(offset)), marks);
        if (offset != 0)
            codeSize = offset;
    }
    if (codeSize - 1 > static_cast<long>(kLumivexLastPosition))
        return TCodeImageProbe::Damaged(PlcFormat(LoadResString(sLumivexTooLarge).c_str(),
                                                  static_cast<unsigned long>(codeSize)),
                                        marks);
    CByteArray expected(image.begin(), image.begin() + codeSize), none;
    plc.SetCrccOrSumcheckCode(expected, none, codeSize);
    const auto at = static_cast<std::size_t>(header);
    const bool checkValue = expected[at] == image[at] && expected[at + 1] == image[at + 1];
    const bool sumTable = std::equal(expected.begin() + header - 16, expected.begin() + header, image.begin() + header - 16);
    marks += (checkValue ? code_image_marks::kCheckValue : 0) + (sumTable ? code_image_marks::kCheckValue : 0);
    if (!checkValue)
        return TCodeImageProbe::Damaged(LoadResString(sLumivexCheckValue), marks);
    if (!sumTable)
        return TCodeImageProbe::Damaged(LoadResString(sLumivexSumTable), marks);
    return TCodeImageProbe::Whole(name, marks);
}

} // namespace

namespace {

// The verdict of the layout whose marks say most, and the model byte it names.
TCodeImageProbe ProbeLayouts(const CByteArray& image, unsigned char& model)
{
    TCodeImageProbe best;
    model = 0;
    for (const long header : {kSmallHeader, kLargeHeader}) {
        unsigned char named = 0;
        TCodeImageProbe probe = ProbeLayout(image, header, named);
        if (probe.SaysMoreThan(best)) {
            best = std::move(probe);
            model = named;
        }
    }
    return best;
}

} // namespace

TCodeImageProbe ProbeLumivexCodeImage(const CByteArray& image)
{
    // The family's own check first: a Lumivex PLC of its own checks the image, which also sets its
    // model from it. An image whose check value it accepts is of that model, and that model's
    // layout says whether the rest agrees (the size field, the sum-check table).
    CTesrin plc;
    CByteArray checked = image;
    if (plc.CheckCodFile(static_cast<long>(image.size()), checked)) {
        const unsigned char model = plc.GetPLCExtensionType();
        unsigned char named = 0;
        TCodeImageProbe probe = ProbeLayout(image, model == CTesrin::Lumivex10 ? kSmallHeader : kLargeHeader, named);
        if (probe.verdict != TCodeImageVerdict::NotMine)
            return probe;
    }
    // Refused (or of no model's layout): the model byte says which layout the image claims, and
    // the layout whose marks say most names the damage, or finds the image none of the family's.
    unsigned char model = 0;
    return ProbeLayouts(image, model);
}

unsigned char LumivexCodeImageModel(const CByteArray& image)
{
    unsigned char model = 0;
    return ProbeLayouts(image, model).verdict == TCodeImageVerdict::Whole ? model : 0;
}

bool CTesrin::CheckCodFile(long size, CByteArray& image)
{
    AnalizePlcExtentionCode(image);
    const long header = GetPLCExtensionType() == Lumivex10 ? kSmallHeader : kLargeHeader;
    const long frame = header + GetFunctionAreaSize();
    if (size < frame || image.size() < static_cast<std::size_t>(frame))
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

void CTesrin::AnalizePlcExtentionCode(CByteArray image)
{
    // A whole image names its model in the layout it is found whole in: in a large image byte 340
    // is a counter's control byte, whatever it holds.
    if (const unsigned char whole = LumivexCodeImageModel(image)) {
        SetPLCExtensionType(whole);
        return;
    }
    if (image.size() < static_cast<std::size_t>(GetFunctionAreaSize() + kLargeHeader)) {
        SetPLCExtensionType(Lumivex10);
        return;
    }
    unsigned char model = image[kSmallHeader + 2];
    if (model != Lumivex10)
        model = image[kLargeHeader + 2];
    SetPLCExtensionType(model);
}
