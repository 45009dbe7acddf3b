/*
 * Edits the encode and decode instructions in one modal dialog whose Type choice switches between
 * them. Operand 0 is the bit count, operand 1 the source and operand 2 the destination; decode
 * leaves operand 0 empty. Execute shows the caller's element, the controls feed a working element
 * during editing, and after mrOk the caller's element is written from the controls themselves. The
 * OK handler checks the rows, their input, the bit count and the Lumivex ranges in that order, and
 * stores tags last.
 */
#include "dialogs/edit/encode_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {
enum : uint16_t { ctEncode = 1275, ctDecode = 1276 };
enum : int { sidConstantOutOfRange = 226, kMinBits = 1, kMaxBits = 256 };
} // namespace

// Returns the count, or 0 for text that is no whole number from 1 to 256: "16" gives 16, while
// "0", "257" and "1-2" give 0. The limit of three characters keeps value at 999 or less, so it
// cannot overflow, but it also refuses "0016".
int EncodeBitCount(const std::string& text)
{
    if (text.empty() || text.size() > 3)
        return 0;
    int value = 0;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        value = value * 10 + (c - '0');
    }
    return value >= kMinBits && value <= kMaxBits ? value : 0;
}

TEditENCO::TEditENCO(TComponent* owner, CLadder* ladder) : TSingleInstructionDialog(owner, ladder)
{
    SetName("TEditENCO");
    SetCaption("Coil Edit Dialog");
    SetClientSize(612, 188);
    MakeRowHeadings("Label1", "Label2", "Label3", "Tag Name Comment:", 28);
    Label1 = Find<TLabel>("Label1");
    Label2 = Find<TLabel>("Label2");
    Label3 = Find<TLabel>("Label3");
    MakeRowInto({"TxtS1Tag", "TxtS1AllocationNumber", "MemS1Comment", "LblS1Prompt", "S1"}, 0, 28,
                LblS1Prompt, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment);
    MakeRowInto({"TxtD1Tag", "TxtD1AllocationNumber", "MemD1Comment", "LblD1Prompt", "D1"}, 1, 28,
                LblD1Prompt, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment);
    GrpType = CreateControl<TRadioGroup>(this, "GrpType", ColumnsRight(2) + 11, 8, 152, 65);
    GrpType->SetCaption("Type");
    GrpType->Items().Add("Encode (ENCO)");
    GrpType->Items().Add("Decode (DECO)");
    GrpType->OnClick = [this](TComponent*) { GrpTypeClick(); };
    GrpBits = CreateControl<TGroupBox>(this, "GrpBits", ColumnsRight(2) + 11, 80, 152, 53);
    GrpBits->SetCaption("Bits");
    TxtBits = CreateControl<TEdit>(GrpBits, "TxtBits", 12, 20, 57, 21);
    TxtBits->SetText("1");
    UdBits = CreateControl<TUpDown>(GrpBits, "UdBits", 69, 20, 16, 21);
    UdBits->SetMin(kMinBits);
    UdBits->SetMax(kMaxBits);
    UdBits->SetAssociate(TxtBits);
    UdBits->SetPosition(1);
    MakeButtons(152, 612);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    // The numbers 1 and 2 are the operands of the two rows; operand 0 has no row, as it comes from
    // the Bits field.
    BindRow(RowS1(), 1, [this] { StoreControls(); });
    BindRow(RowD1(), 2, [this] { StoreControls(); });
    // DECO takes its value as a register or a constant.
    AcceptConstants(RowS1());
}

// Anything but the second entry counts as encode, including no selection at all.
uint16_t TEditENCO::GetCoilType() const
{
    return GrpType->ItemIndex() == 1 ? ctDecode : ctEncode;
}

std::string TEditENCO::BitsOperand() const
{
    return Encoding() ? TxtBits->Text() : std::string();
}

void TEditENCO::StoreControls()
{
    // Without a working element nothing is stored. Operand 0 is rewritten as well, so switching to
    // decode clears a count stored earlier.
    if (CRungElement* working = GetElement()) {
        working->SetOperand(0, BitsOperand());
        working->SetOperand(1, TxtS1Tag->Text());
        working->SetOperand(2, TxtD1Tag->Text());
    }
}

void TEditENCO::UpdateCaption()
{
    if (CRungElement* working = GetElement()) {
        SetCaption(working->GetCoilDescription());
        SetHelpContextNumber(working->GetHelpId());
    }
}

void TEditENCO::GrpTypeClick()
{
    // The working element is fetched again after the click, so caption and help number follow the
    // chosen type.
    UpdateCaption();
    GrpBits->SetVisible(Encoding());
}

int TEditENCO::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    if (!element)
        return 2;
    Begin(symbols);
    SetHelpContextNumber(element->GetHelpId());
    // Any code other than encode selects Decode. The type is set before the Bits frame and the
    // caption, which depend on it.
    GrpType->SetItemIndex(coilType != ctEncode ? 1 : 0);
    GrpBits->SetVisible(Encoding());
    const std::string bits = element->GetOperand(0);
    if (bits.empty()) {
        TxtBits->SetText("1");
        UdBits->SetPosition(1);
    } else {
        // The up-down follows a number it can show; the field keeps the text as stored.
        UdBits->SetPosition(EncodeBitCount(bits) ? EncodeBitCount(bits) : kMinBits);
        // Written after the position, so the stored text stands even if the up-down puts its own
        // number in the field. A stored "300" gives position 1 but still shows as "300".
        TxtBits->SetText(bits);
    }
    ShowRow(RowS1(), ShownOperand(element->GetOperand(1)));
    ShowRow(RowD1(), ShownOperand(element->GetOperand(2)));
    UpdateCaption();
    if (ShowModal() != mrOk)
        return 2;
    // Reached only after OK; on Cancel neither the element nor coilType has been changed.
    element->SetOperand(0, BitsOperand());
    element->SetOperand(1, TxtS1Tag->Text());
    element->SetOperand(2, TxtD1Tag->Text());
    coilType = GetCoilType();
    return 1;
}

void TEditENCO::CmdOKClick()
{
    // Brings the working element up to date before the row checks run.
    StoreControls();
    auto store = [this] { StoreControls(); };
    if (!CheckRow(RowS1(), 1, store) || !CheckRow(RowD1(), 2, store))
        return;
    // DECO may take its value as a constant, which names no memory to ask an allocation number for.
    const bool constantS1 = !Encoding() && IsConstantOperand(TxtS1Tag->Text());
    if ((!constantS1 && !InputCheckRow(RowS1())) || !InputCheckRow(RowD1()))
        return;
    // Whole numbers only: a sign or a range such as "1-2" is no count of bits.
    if (Encoding() && EncodeBitCount(TxtBits->Text()) == 0)
        return RefuseWith(FormatText(LoadResString(sidConstantOutOfRange), kMinBits, kMaxBits), TxtBits);
    // Lumivex() is tested first because CheckLumivexRanges uses the pointer without a test of its
    // own.
    if (Lumivex() && !CheckLumivexRanges())
        return;
    // A constant is no tag name, so it must not go into the symbol table.
    if (!constantS1)
        StoreTag(RowS1());
    StoreTag(RowD1());
}

// ENCO reads a block of bits into one word; DECO writes one word's value as bits, as many as the
// constant source asks for (one when the source is a register).
bool TEditENCO::CheckLumivexRanges()
{
    CTesrin* lumivex = Lumivex();
    // One range to check: the field with the start address, the length as text and its unit.
    struct TRange {
        TEdit* field;
        std::string count;
        int unit;
    };
    std::vector<TRange> ranges;
    if (Encoding()) {
        ranges = {{TxtS1AllocationNumber, TxtBits->Text(), CTesrin::UnitBits},
                  {TxtD1AllocationNumber, std::string(), CTesrin::UnitWords}};
    } else {
        // A constant source stands in its tag field; its allocation field stays empty.
        const std::string s1 = IsConstantOperand(TxtS1Tag->Text()) ? TxtS1Tag->Text() : TxtS1AllocationNumber->Text();
        std::string count = "1";
        // Decoding value n needs bits 0 to n, hence the added one: the constant "5" asks for 6
        // bits. The cap comes before the addition, so "70000" gives 65536 and a huge number cannot
        // overflow.
        if (!s1.empty() && std::isdigit(static_cast<unsigned char>(s1[0])))
            count = std::to_string(std::min(std::strtol(s1.c_str(), nullptr, 10), 65535L) + 1);
        ranges = {{TxtS1AllocationNumber, std::string(), CTesrin::UnitWords},
                  {TxtD1AllocationNumber, count, CTesrin::UnitBits}};
    }
    // The source is checked before the destination, and the first failure is reported on its own
    // field.
    for (const TRange& range : ranges) {
        std::string error;
        if (!lumivex->OperandRangeCheck(range.field->Text(), range.count, range.unit, error)) {
            RefuseWith(error, range.field);
            return false;
        }
    }
    return true;
}
