#include "families/sorbel/sorbel.h"

#include "families/sorbel/sorbel_coil_tables.h"
#include "foundation/resource_strings.h"

#include <algorithm>

namespace {

const int kBasicButtons[] = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606, 5601,
                             5602, 5593, 5598, 5587, 5586, 5535, 5585, 5553, 5549, 5526, 0};
const int kAdvancedButtons[] = {5582, 5694, 5693, 5692, 5691, 5528, 5541, 5611, 5547, 5575, 5607, 5546,
                                5544, 5545, 5551, 5530, 5562, 5563, 5531, 5580, 5533, 5604, 5595, 5571,
                                5529, 5536, 5576, 5610, 5569, 5583, 5584, 5532, 5570, 5579, 0};

// Writes a big-endian word of the function area.
void PutWord(CByteArray& a, std::size_t offset, unsigned value)
{
    a[offset] = static_cast<uint8_t>(value >> 8);
    a[offset + 1] = static_cast<uint8_t>(value);
}

} // namespace

CSorbel::CSorbel() { SetCoilTable(SorbelCoilTable()); }

std::unique_ptr<CSorbel> NewSorbel() { return std::make_unique<CSorbel>(); }

std::string CSorbel::GetPlcName() const { return LoadResString(17); }
std::string CSorbel::GetHelpFileName() const { return LoadResString(18); }
int CSorbel::GetRightMouseMenuId() { return 5135; }
std::string CSorbel::GetPlcDetailString() const { return std::string(); }
void CSorbel::SetFunctionAreaDeviceNumber(CByteArray*, unsigned char) {}
int CSorbel::GetFunctionAreaDeviceNumber(CByteArray*) { return 255; }
int CSorbel::GetRungCommentMaximumChars() { return 32767; }
const int* CSorbel::GetBasicInstructionButtonList() { return kBasicButtons; }
const int* CSorbel::GetAdvancedInstructionButtonList() { return kAdvancedButtons; }
void CSorbel::SetPlcType(CByteArray*) {}
int CSorbel::MnemonicCheck(CLadder*) { return 1; }
std::string CSorbel::GetMnemonicToLadderProgramName() { return "VASDRO.EXE"; }
int CSorbel::GetFunctionAreaSize() { return 768; }
long CSorbel::GetMaximumCodeFileSizeInByte() { return 64768; }
int CSorbel::GetLabelPoints() { return 256; }

std::string CSorbel::GetPlcTypeName(int modelNumber)
{
    if (modelNumber < 0 || modelNumber > 7)
        return std::string();
    return LoadResString(670 + modelNumber);
}

void CSorbel::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    CByteArray& a = *functionArea;
    a.assign(768, 0);
    PutWord(a, 8, 0x0AD0);   // code file size of an empty program
    PutWord(a, 300, 1);      // operation continues on a module ID mismatch
    for (int module = 0; module < 15; ++module)
        a[302 + 4 * module + 3] = 0x88;
    for (std::size_t offset = 364; offset < 384; offset += 2)
        PutWord(a, offset, 0xFFFF);   // no stop or reset input, no keep or clear range
    std::fill(a.begin() + 414, a.begin() + 474, 4);   // input filters 4 ms
    static const uint8_t kPort[] = {0xFF, 0xFF, 0x00, 0x32, 0x00, 0x13, 0x00, 0x00};
    for (std::size_t port = 0; port < 3; ++port)
        std::copy(std::begin(kPort), std::end(kPort), a.begin() + 474 + 8 * port);
    std::fill(a.begin() + 498, a.begin() + 509, 0xFF);   // no key matrix
    std::fill(a.begin() + 572, a.begin() + 586, 8);      // bus slave transmit and receive quantities
}

int CSorbel::GetGenericCoilCode(unsigned short elementKind)
{
    // The older ladder files' kind table is the Norvet series' own.
    const int coilType = CNorvetSeriesPlc::GetGenericCoilCode(elementKind);
    // An element this family does not have is left out, so that the import can report it.
    return IsValidInstructionCode(static_cast<unsigned>(coilType)) ? coilType : -1;
}

TPlcFeatures CSorbel::Features() const
{
    TPlcFeatures features = CNorvetSeriesPlc::Features();
    features.partProtection = true;
    features.commentsInCode = true;
    features.loader = false;
    features.keepOutputRelay = "M8011";
    features.singleOutputLimit = 4096;
    features.batchLinkWords = true;
    features.timerCompares = true;
    features.doubleWordTypeCompares = true;
    features.textPassword = true;
    features.passwordLength = 16;
    features.ownProtectWording = true;
    // Its frames end with CR alone.
    features.crLfTerminator = false;
    features.decimalFirmwareVersion = true;
    return features;
}
