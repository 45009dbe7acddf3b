/*
 * Implements instructions that carry at most one visible operand and are edited through the same
 * dialog. The constructors fill operand 0 and, for those drawn with cells, place the output to the
 * right of the box. The calendar, clock and analog classes share one implementation and differ by
 * identity, while the label and the adjust instruction add their own rung rules.
 */
#include "elements/basic/calendar_label.h"

#include "elements/mnemonic.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

DEFINE_ELEMENT_IDENTITY(CCalendarRead, 1073, sidCalendarReadName, sidCalendarReadDescription, 1057)
DEFINE_ELEMENT_IDENTITY(CCalendarWrite, 1074, sidCalendarWriteName, sidCalendarWriteDescription, 1057)
DEFINE_ELEMENT_IDENTITY(CClockRead, 1075, sidClockReadName, sidClockReadDescription, 1057)
DEFINE_ELEMENT_IDENTITY(CClockWrite, 1076, sidClockWriteName, sidClockWriteDescription, 1057)
DEFINE_ELEMENT_IDENTITY(CAnalogRead0, 1080, sidAnalogRead0Name, sidAnalogRead0Description, 1060)
DEFINE_ELEMENT_IDENTITY(CAnalogRead1, 1081, sidAnalogRead1Name, sidAnalogRead1Description, 1060)
DEFINE_ELEMENT_IDENTITY(CAdjust, 1077, sidAdjustName, sidAdjustDescription, 1006)
DEFINE_ELEMENT_IDENTITY(CLabel, 1132, sidLabelName, sidLabelDescription, 227)

namespace {

// An advanced instruction's output leaves right of its last cell.
void PlaceOutput(CRungElement& element)
{
    // The width comes from Size(), so the constructors call this last, after the operand is set.
    // An input at x 100 and a width of 48 put the output at x 148 on the same y.
    TWinPoint in = element.GetInPos(0);
    element.SetOutPos(TWinPoint(in.x + element.Size().width, in.y));
}

} // namespace

// ---- CCalendarRead and its kin ----

CCalendarRead::CCalendarRead(TWinPoint position) : CAdvancedInstruction(position)
{
    SetOperand(0, GetOperandPrefix(opFourStars));
    PlaceOutput(*this);
}

// The one operand is a value to show in the box, not the instruction's setting.
int CCalendarRead::GetOperandFieldType(int) const { return 1; }

int CCalendarRead::GetRawMonitorType(int n) const { return n == 0 ? 3 : 0; }

bool CCalendarRead::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The second line has an empty name and the same position, so the operand follows its
    // instruction as a separate line; the order of the two calls matters.
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName()));
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), std::string(), GetOperand(0)));
    return true;
}

bool CCalendarRead::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCoil", owner, symbols, ladder, coilType);
}

// ---- CAdjust ----

// The coil dialog writes into operand 0, so the list exists even though nothing else sees it.
CAdjust::CAdjust(TWinPoint position) : CBoxElements(position)
{
    CreateOperandList();
    SetOperand(0, std::string());
}

// Answering 0 hides the dialog's slot from code that walks the operands by this count.
int CAdjust::nOperands() const { return 0; }
bool CAdjust::IsLodEquivalent() const { return false; }
bool CAdjust::IsOutputEquivalent() const { return true; }
// It counts as an output, yet needs nothing connected behind it.
bool CAdjust::OutputMustBeConnected() const { return false; }
bool CAdjust::ShouldPlaceNextToRPR() const { return true; }

bool CAdjust::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCoil", owner, symbols, ladder, coilType);
}

// ---- CLabel ----

CLabel::CLabel(TWinPoint position) : CAdvancedInstruction(position)
{
    SetOperand(0, GetOperandPrefix(opFourStars));
    PlaceOutput(*this);
}

int CLabel::GetOperandFieldType(int) const { return 1; }
bool CLabel::IsOutputEquivalent() const { return true; }
bool CLabel::IsStandAloneCoil() const { return true; }
// These are the same three answers as in CStandAloneBox, repeated because a label derives from
// CAdvancedInstruction; a change to that rule concerns both places.
bool CLabel::MustNotFollowLod() const { return true; }
int CLabel::GetRawMonitorType(int n) const { return n == 0 ? 3 : 0; }

bool CLabel::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Name and operand share one line here, unlike the calendar instructions' two.
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName(), GetOperand(0)));
    return true;
}

bool CLabel::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TEditCoil", owner, symbols, ladder, coilType);
}
