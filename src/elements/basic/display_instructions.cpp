/*
 * Defines four instruction classes that keep their parameters as a short list of operand strings.
 * The constructors fill that list with defaults, and the prompt, field-type and monitor-type
 * methods tell callers how to treat each operand by its index, so the operand order must agree
 * across all of them. AppendMnemonic turns the same list into program lines, and EditRungElement
 * hands the element to a dialog chosen by name. CCharacterDisplay builds on CDisplay but also owns
 * communication data items, which are stored after the base record and listed after the operands.
 */
#include "elements/basic/display_instructions.h"

#include <memory>

#include "elements/basic/comm_items.h"
#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CDisplay, 1078, sidDisplayName, sidDisplayDescription, 1058)
DEFINE_ELEMENT_IDENTITY(CDigitalRead, 1079, sidDigitalReadName, sidDigitalReadDescription, 1059)
DEFINE_ELEMENT_IDENTITY(CAtoDConversion, 1084, sidAtoDName, sidAtoDDescription, 1063)

std::string CCharacterDisplay::GetCoilName() const { return LoadResString(sidCharacterDisplayName); }
std::string CCharacterDisplay::GetCoilDescription() const { return LoadResString(sidCharacterDisplayDescription); }
// CCharacterDisplay overrides only the name, description and coil type. It has no help context of
// its own, so GetHelpId still answers CDisplay's 1058.
uint16_t CCharacterDisplay::GetCoilType() const { return 1121; }

namespace {

// Shared by DISP and CDISP, so both show the same prompt and start with the same polarity text: an
// L, three blanks and another L.
const char* const kLatchDataPrompt = "LAT DAT";
const char* const kLatchDataDefault = "L   L";

} // namespace

// ---- DISP: format, S1, Q, latch and data polarity ----

CDisplay::CDisplay(TWinPoint position) : CAdvancedInstruction(position)
{
    // The order is fixed by the other methods: 0 is the format, 1 and 2 are the monitored operands
    // and 3 is the latch and data text.
    SetInitialOperands(*this, {"BCD4", FourStars(), FourStars(), kLatchDataDefault});
}

std::string CDisplay::GetOperandPrompt(int n) const
{
    // Prompt numbers leave out the format operand, so they run one behind the operand numbers:
    // prompt 0 belongs to operand 1 (S1), prompt 1 to operand 2 (Q), and the default covers the
    // latch text.
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return LoadResString(sidOutputLetter);
    default: return kLatchDataPrompt;
    }
}

int CDisplay::GetOperandFieldType(int n) const { return n == 1 || n == 2 ? 1 : 2; }

// Only S1 and Q can have a live value. The format and the latch text are literals and answer 0,
// which means nothing to monitor.
int CDisplay::GetRawMonitorType(int n) const { return n == 1 || n == 2 ? 3 : 0; }

bool CDisplay::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Gives four lines: the name with the format, then operands 1 to 3 on lines without a name.
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    for (int i = 1; i <= 3; ++i)
        AddLine(list, *this, std::string(), GetOperand(i));
    return true;
}

bool CDisplay::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit07", owner, symbols, ladder, coilType);
}

// ---- CDISP: the characters are communication data items ----

CCharacterDisplay::CCharacterDisplay(TWinPoint position) : CDisplay(position)
{
    // The container is made only if no base constructor has made one, so an existing one is kept.
    if (!communicationData_)
        communicationData_ = std::make_unique<CStringArray>();
    // CDisplay's constructor has already run with "BCD4". CDISP has no format, so operand 0 is set
    // empty here while the other three keep the DISP layout, which lets the inherited
    // GetRawMonitorType stay valid.
    SetInitialOperands(*this, {"", FourStars(), FourStars(), kLatchDataDefault});
}

bool CCharacterDisplay::ReadStream(uint8_t version, TFile& file)
{
    // The items follow the base record in the file, so the base must be read first. If it fails,
    // the file position cannot be relied on and no items are read.
    if (!CAdvancedInstruction::ReadStream(version, file))
        return false;
    return comm_items::ReadItemsRecord(*this, file);
}

bool CCharacterDisplay::WriteStream(TFile& file) const
{
    // Checked before the first byte goes out, so an element that cannot be stored leaves no
    // partial record behind. The write order below must mirror ReadStream.
    if (!GetStoreError().empty())
        return false;
    if (!CAdvancedInstruction::WriteStream(file))
        return false;
    return comm_items::WriteItemsRecord(*this, file);
}

std::string CCharacterDisplay::GetStoreError() const
{
    // A base record error is reported first; the items are examined only when the base has none.
    std::string error = GetBaseRecordError();
    return error.empty() ? comm_items::ItemStoreError(*this) : error;
}

std::string CCharacterDisplay::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return GetOperandPrefix(opDest1);
    default: return kLatchDataPrompt;
    }
}

int CCharacterDisplay::GetOperandFieldType(int n) const
{
    // Operand 0 is the unused format place, so it gets field type 0 instead of the 2 that DISP
    // gives its format.
    if (n == 0)
        return 0;
    return n == 1 || n == 2 ? 1 : 2;
}

bool CCharacterDisplay::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The name stands alone, because operand 0 is empty. Operands 1 to 3 follow, and then the
    // lines of each item in container order; with no items the listing ends after four lines.
    AddLine(list, *this, GetCoilName());
    for (int i = 1; i <= 3; ++i)
        AddLine(list, *this, std::string(), GetOperand(i));
    for (int i = 0; i < GetCommunicationDataItemsInContainer(); ++i)
        comm_items::AppendItemLines(list, *this, GetCommunicationData(i), comm_items::TItemKinds::CharacterDisplay);
    return true;
}

bool CCharacterDisplay::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCharacterDisplay", owner, symbols, ladder, coilType);
}

// ---- DGRD: format, first input, first output, destination ----

CDigitalRead::CDigitalRead(TWinPoint position) : CAdvancedInstruction(position)
{
    // The dialog adds I, Q and D1; a new element has only the format and one placeholder.
    SetInitialOperands(*this, {"BCD4", FourStars()});
}

std::string CDigitalRead::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return LoadResString(sidInputLetter);
    case 1: return LoadResString(sidOutputLetter);
    default: return GetOperandPrefix(opDest1);
    }
}

int CDigitalRead::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

int CDigitalRead::GetRawMonitorType(int n) const
{
    // The first input and first output (operands 1 and 2) use type 1, while the destination
    // (operand 3) uses type 3, as the DISP operands do. The format gives 0.
    if (n == 1 || n == 2)
        return 1;
    return n == 3 ? 3 : 0;
}

bool CDigitalRead::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    for (int i = 1; i <= 3; ++i)
        AddLine(list, *this, std::string(), GetOperand(i));
    return true;
}

bool CDigitalRead::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit08", owner, symbols, ladder, coilType);
}

// ---- A/D: resolution and destination ----

CAtoDConversion::CAtoDConversion(TWinPoint position) : CAdvancedInstruction(position)
{
    SetInitialOperands(*this, {"08", FourStars()});
}

// The destination is the only operand with a prompt, so the index is ignored.
std::string CAtoDConversion::GetOperandPrompt(int) const { return GetOperandPrefix(opDest1); }

int CAtoDConversion::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

// Operand 1 is the destination and the only one with a live value; the resolution in operand 0 is
// a literal.
int CAtoDConversion::GetRawMonitorType(int n) const { return n == 1 ? 3 : 0; }

bool CAtoDConversion::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    AddLine(list, *this, std::string(), GetOperand(1));
    return true;
}

bool CAtoDConversion::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit10", owner, symbols, ladder, coilType);
}
