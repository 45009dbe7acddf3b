/*
 * Gives each model its names, feature flags, operand checks, dialogs and function-area defaults on
 * top of what CKvxSeriesPlc supplies. Variants derive from the JorvanA or the JorvanC and override
 * only what differs. Operand checks go to the model's operand class, whose CheckOperandForModel
 * decides. Function-area defaults are written in layers, the line's first and the model code last,
 * so a later layer replaces an earlier one. The Pellic also keeps an expansion module code that
 * its operand checks read at each call.
 */
#include "families/kvx/kvx_models.h"

#include <memory>

#include "families/kvx/kvx_dialogs.h"
#include "families/kvx/kvx_instruction_tables.h"
#include "families/kvx/kvx_model_operands.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"

namespace {

// Function-area bytes the models write after the line's defaults.
constexpr int kCapacityHigh = 2;
// The capacity is stored high byte first: 0x07 and 0xFE make 0x07FE, which is 2046.
constexpr int kCapacityLow = 3;
constexpr int kModelMarker = 15;
constexpr int kModelCode = 16;

// Writes by index and does not resize, so the area must already hold at least 17 bytes. Derived
// models call it a second time to put their own code over the base model's.
void MarkModel(CByteArray* area, uint8_t code)
{
    (*area)[kModelMarker] = 0x80;
    (*area)[kModelCode] = code;
}

// The line's defaults, a 2K program capacity and the model.
void ModelDefaults(CKvxSeriesPlc& plc, CByteArray* area, uint8_t code)
{
    // The class name in the call makes the line's own version run. A plain virtual call would
    // reach the model's override, which calls this function again without end. It has to come
    // first, since the bytes below replace defaults.
    plc.CKvxSeriesPlc::InitializeFunctionAreaSettings(area);
    (*area)[kCapacityHigh] = 0x07;
    (*area)[kCapacityLow] = 0xFE;
    MarkModel(area, code);
}

// An operand of the model's own class is checked with the given module code, because its IsValid
// would use a fixed one (6 for the Pellic). An operand of another class is judged by its own
// IsValid. `operand` must not be null, and `error` is written only on a refusal.
template <class TOperand> bool CheckOperand(COperand* operand, std::string& error, uint8_t moduleCode)
{
    auto* own = dynamic_cast<TOperand*>(operand);
    if (own ? own->CheckOperandForModel(moduleCode) : operand->IsValid())
        return true;
    error = operand->GetErrorMessage();
    return false;
}

// The advanced-instruction toolbars, zero-terminated.
const int kJorvanAButtons[] = {5684, 5683, 5682, 5681, 5679, 5677, 5671, 5670, 5669, 5667, 5662,
                               5661, 5660, 5659, 5656, 5655, 5653, 5652, 5651, 5650, 5649, 5648,
                               5647, 5646, 5645, 5631, 5629, 5624, 5623, 5622, 0};

const int kJorvanCButtons[] = {5685, 5684, 5683, 5682, 5681, 5680, 5679, 5678, 5677, 5676, 5675, 5674, 5673,
                               5672, 5671, 5670, 5669, 5668, 5667, 5666, 5665, 5664, 5663, 5662, 5661, 5660,
                               5659, 5658, 5657, 5656, 5655, 5654, 5574, 5653, 5652, 5651, 5650, 5649, 5648,
                               5647, 5646, 5645, 5644, 5643, 5642, 5641, 5640, 5639, 5638, 5637, 5636, 5635,
                               5634, 5632, 5631, 5630, 5629, 5628, 5627, 5626, 5625, 5624, 5623, 5622, 0};

} // namespace

// ---- JorvanA, Tamsel, JorvanB ------------------------------------------------------------------

CJorvanA::CJorvanA() { SetCoilTable(JorvanAInstructions()); }

std::string CJorvanA::GetPlcName() const { return LoadResString(205); }

// These three number their XYFS conversions up to 29.
TPlcFeatures CJorvanA::Features() const
{
    TPlcFeatures features = CKvxSeriesPlc::Features();
    features.xyfsHighestNumber = 29;
    return features;
}
std::string CJorvanA::GetHelpFileName() const { return LoadResString(206); }
int CJorvanA::GetRightMouseMenuId() { return 5136; }

bool CJorvanA::IsAllocationNumberValid(const std::string& operand)
{
    // The operand lives only for this call, so the reason for a refusal is lost with it. The
    // overload that takes a COperand pointer hands the reason back.
    CJorvanAOperand o(operand);
    return o.CheckOperandForModel(0);
}

std::unique_ptr<COperand> CJorvanA::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    // An empty text gives null, which the caller must expect. Otherwise the caller owns the new
    // operand, on which CheckOperandForModel has not been called here.
    return operand.empty() ? nullptr : std::make_unique<CJorvanAOperand>(LookupOperand(symbols, operand));
}

bool CJorvanA::IsAllocationNumberValid(COperand* operand, std::string& error)
{
    return CheckOperand<CJorvanAOperand>(operand, error, 0);
}

// The array is static, so the caller must not free it. No length is passed, so a reader has to
// stop at the 0.
const int* CJorvanA::GetAdvancedInstructionButtonList() { return kJorvanAButtons; }

int CJorvanA::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::JorvanA, owner, ladder, this);
}

// Writes model code 6. The Tamsel and the JorvanB build on this method, so a default changed here
// changes theirs too.
void CJorvanA::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (functionArea)
        ModelDefaults(*this, functionArea, 6);
}

// With a null area nothing is written, and the caller is not told.
void CJorvanA::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    if (functionArea)
        WriteListingFile(fileName, *functionArea);
}

std::string CTamsel::GetPlcName() const { return LoadResString(199); }
std::string CTamsel::GetHelpFileName() const { return LoadResString(200); }

int CTamsel::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::Tamsel, owner, ladder, this);
}

void CTamsel::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    // The base writes code 6 and MarkModel then replaces it with 3. In the reverse order the area
    // would stay marked as a JorvanA.
    CJorvanA::InitializeFunctionAreaSettings(functionArea);
    MarkModel(functionArea, 3);
}

// The JorvanA constructor has already run and set its own instruction table, so this call must
// follow it. The Tamsel has no constructor of its own and keeps the JorvanA's table.
CJorvanB::CJorvanB() { SetCoilTable(JorvanBInstructions()); }

std::string CJorvanB::GetPlcName() const { return LoadResString(207); }
std::string CJorvanB::GetHelpFileName() const { return LoadResString(208); }
int CJorvanB::GetRightMouseMenuId() { return 5137; }

int CJorvanB::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::JorvanB, owner, ladder, this);
}

void CJorvanB::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    CJorvanA::InitializeFunctionAreaSettings(functionArea);
    MarkModel(functionArea, 5);
}

// ---- JorvanC, JorvanD --------------------------------------------------------------------------

CJorvanC::CJorvanC() { SetCoilTable(JorvanCInstructions()); }

std::string CJorvanC::GetPlcName() const { return LoadResString(201); }

TPlcFeatures CJorvanC::Features() const
{
    // Starts from the line's flags, not the JorvanA's, so the limit of 29 set there does not reach
    // this model. The JorvanD inherits these values.
    TPlcFeatures features = CKvxSeriesPlc::Features();
    features.singleOutputLimit = 256;
    features.forcedInputs = true;
    features.monitorWordsAligned = false;
    return features;
}
std::string CJorvanC::GetHelpFileName() const { return LoadResString(202); }
int CJorvanC::GetRightMouseMenuId() { return 5138; }

bool CJorvanC::IsAllocationNumberValid(const std::string& operand)
{
    CJorvanCOperand o(operand);
    // ModelCheck runs in its JorvanC form here, so a single formula symbol such as "(" is
    // accepted.
    return o.CheckOperandForModel(0);
}

std::unique_ptr<COperand> CJorvanC::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    return operand.empty() ? nullptr : std::make_unique<CJorvanCOperand>(LookupOperand(symbols, operand));
}

bool CJorvanC::IsAllocationNumberValid(COperand* operand, std::string& error)
{
    return CheckOperand<CJorvanCOperand>(operand, error, 0);
}

const int* CJorvanC::GetAdvancedInstructionButtonList() { return kJorvanCButtons; }

int CJorvanC::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::JorvanC, owner, ladder, this);
}

void CJorvanC::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (functionArea)
        ModelDefaults(*this, functionArea, 17);
}

void CJorvanC::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    if (functionArea)
        WriteListingFile(fileName, *functionArea);
}

std::string CJorvanD::GetPlcName() const { return LoadResString(203); }
std::string CJorvanD::GetHelpFileName() const { return LoadResString(204); }
// Applies to the JorvanD alone; the JorvanC keeps the line's limit.
long CJorvanD::GetMaximumCodeFileSizeInByte() { return 16264; }

int CJorvanD::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::JorvanD, owner, ladder, this);
}

void CJorvanD::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    // Byte 16 is written twice, 17 by the JorvanC and then 19 here, and the last write counts.
    CJorvanC::InitializeFunctionAreaSettings(functionArea);
    MarkModel(functionArea, 19);
}

// ---- Pellic --------------------------------------------------------------------------------------

CPellic::CPellic() { SetCoilTable(PellicInstructions()); }

std::string CPellic::GetPlcName() const { return LoadResString(193); }
std::string CPellic::GetHelpFileName() const { return LoadResString(194); }
int CPellic::GetRightMouseMenuId() { return 5132; }
std::string CPellic::GetPlcDetailString() const { return GetExpansionModuleName(m_expansionModule); }
std::string CPellic::GetExpansionModuleName(int code) const { return PellicExpansionModuleName(code); }

TPlcFeatures CPellic::Features() const
{
    // The register flags agree with the Pellic's operand table, which has no D or H rows;
    // switching one on would need ranges there as well. Both counters named here, C045 and C046,
    // lie within its counter range of 0 to 46.
    TPlcFeatures features = CKvxSeriesPlc::Features();
    features.decimalFirmwareVersion = true;
    features.batchDataRegisters = false;
    features.dataRegisters = false;
    features.linkWords = false;
    features.dualPulseCounter = "C045";
    features.upDownCounter = "C046";
    features.batchHWords = false;
    return features;
}
long CPellic::GetMaximumCodeFileSizeInByte() { return 2048; }
bool CPellic::IsBitOperandWordAccess() { return false; }
int CPellic::MnemonicCheck(CLadder*) { return 0; }

void CPellic::ReadSettings(const std::string& settingsFile)
{
    const std::string& file = settingsFile;
    // The default is the name of module 1, so a file without this entry selects module 1 and not
    // the 6 the member starts with.
    const std::string module = IniReadString(file, LoadResString(46), LoadResString(47), GetExpansionModuleName(1));
    // The names compared as the settings file spells them, in the order the older program wrote them.
    for (int code : {1, 2, 6, 3, 4, 5, 7}) {
        // The match is exact, letter case included, and the first one ends the loop. A name that
        // matches none leaves the module as it was. Changing a module's resource string means that
        // settings saved under the old name no longer match.
        if (module.substr(0, 80) == GetExpansionModuleName(code)) {
            m_expansionModule = static_cast<uint8_t>(code);
            break;
        }
    }
    SetComPort(IniReadString(file, LoadResString(251), LoadResString(48), "COM1").substr(0, 80));
}

bool CPellic::IsAllocationNumberValid(const std::string& operand)
{
    CPellicOperand o(operand);
    // The answer depends on the current module: Q15 passes with module 2 (outputs 10 to 15) and
    // fails with module 3. A result kept from before a module change may no longer hold.
    return o.CheckOperandForModel(m_expansionModule);
}

std::unique_ptr<COperand> CPellic::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    return operand.empty() ? nullptr : std::make_unique<CPellicOperand>(LookupOperand(symbols, operand));
}

bool CPellic::IsAllocationNumberValid(COperand* operand, std::string& error)
{
    return CheckOperand<CPellicOperand>(operand, error, m_expansionModule);
}

void CPellic::SetPlcType(CByteArray* settings)
{
    if (!settings)
        return;
    // A shorter array grows to 17 bytes so that index 16 exists; a longer one keeps its length.
    // Only the model code is written, so the 0x80 marker and the capacity bytes stay as they are.
    if (settings->size() <= static_cast<std::size_t>(kModelCode))
        settings->resize(kModelCode + 1);
    (*settings)[kModelCode] = 4;
}

int CPellic::PLCHardwareSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunPellicHardwareSettings(owner, ladder, this);
}

int CPellic::FunctionAreaSettings(TForm* owner, CLadder* ladder)
{
    return GetKvxDialogs().RunFunctionAreaSettings(TKvxFunctionAreaDialog::Pellic, owner, ladder, this);
}

void CPellic::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    // Code 4 is also what SetPlcType writes, and the two must stay equal.
    if (functionArea)
        ModelDefaults(*this, functionArea, 4);
}

void CPellic::ParseHardwareSettingsData()
{
    const CByteArray* bytes = GetHardwareSettingsData();
    // The first byte is taken as the module code without a look at the table. A code with no row
    // there, such as 9, leaves only the CPU's own points valid. Null or empty data keep the
    // current module.
    if (bytes && !bytes->empty())
        m_expansionModule = (*bytes)[0];
}

void CPellic::ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea)
{
    if (functionArea)
        WriteListingFile(fileName, *functionArea);
}

// The start-control relays: M301 off runs the program, M302 is the stop request.
int CPellic::ReadStartControlRelayStatus(bool& status)
{
    // The byte read at M300 holds M301 in bit 1, hence the mask 0x02: 0x05 means the program runs,
    // 0x03 that it does not. A failed read also gives a false status, so the caller must look at
    // the result to tell the two apart.
    unsigned char byte = 0;
    const int result = ReadOperandByte(byte, COperand("M300"));
    status = result == 1 && (byte & 0x02) == 0;
    return result;
}

int CPellic::SetStartControlRelay()
{
    // M302 is written only after M301 was written with result 1; otherwise the first result is
    // returned and M302 stays untouched. If the second write fails, M301 has already changed.
    const int result = WriteOneBitOperand(COperand("M301"), 0);
    return result == 1 ? WriteOneBitOperand(COperand("M302"), 0) : result;
}

int CPellic::ResetStartControlRelay()
{
    // Setting M301 stops the program. M302 is cleared here too, so no stop request is left
    // standing once both writes succeed.
    const int result = WriteOneBitOperand(COperand("M301"), 1);
    return result == 1 ? WriteOneBitOperand(COperand("M302"), 0) : result;
}

int CPellic::ReadWordOperand(unsigned short& value, const COperand& operand)
{
    return ReadWordByValue(value, operand);
}

// Each factory makes a new object that the caller owns. A new Pellic starts with module 6 until
// its settings, its hardware data or SetExpansionModule change it.
std::unique_ptr<CTamsel> NewTamsel() { return std::make_unique<CTamsel>(); }
std::unique_ptr<CJorvanA> NewJorvanA() { return std::make_unique<CJorvanA>(); }
std::unique_ptr<CJorvanB> NewJorvanB() { return std::make_unique<CJorvanB>(); }
std::unique_ptr<CJorvanC> NewJorvanC() { return std::make_unique<CJorvanC>(); }
std::unique_ptr<CJorvanD> NewJorvanD() { return std::make_unique<CJorvanD>(); }
std::unique_ptr<CPellic> NewPellic() { return std::make_unique<CPellic>(); }
