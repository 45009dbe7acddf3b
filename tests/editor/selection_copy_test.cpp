// The selection of a ladder window and the copy buffer the windows share: how a selection grows,
// where pasted elements land, pasting into a window of another family, and the items that paste
// nothing. Copies bring the tags, addresses and comments they name into the program pasted into;
// a name that means another address there is asked about; a tag renamed in the program copied
// from is renamed in the copy too; an operand that names no tag converts with an error naming it.
#include <algorithm>
#include <filesystem>

#include "families/plc_factory.h"
#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/copy_buffer.h"
#include "editor/mdi_child.h"
#include "editor/tag_browser.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "families/sorbel/sorbel_family.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "elements/element_registry.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

using SelectionAndCopy = PlantTest;

TEST_F(SelectionAndCopy, ShiftClicksExtendFromTheCornerTheyLeave)
{
    struct TStep {
        int rung;
        TWinPoint cell;
        TShiftState shift;
        TWinPoint a, b;   // the corners afterwards
        int first;
    } steps[] = {
        {1, {2, 1}, 0, {2, 1}, {2, 1}, 1},
        {1, {4, 2}, ssShift, {2, 1}, {4, 2}, 1},        // below and right: the top-left stays
        {1, {1, 0}, ssShift, {1, 0}, {4, 2}, 1},        // above and left: the bottom-right stays
        {1, {3, 1}, ssShift, {1, 0}, {3, 1}, 1},        // inside: the top-left is the anchor
        {0, {3, 1}, ssShift, {3, 1}, {3, 1}, 0},        // another rung: only the cell
        {0, {0, 0}, 0, {0, 0}, {0, 0}, 0},              // a one-cell element
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.cell.x << "," << s.cell.y << " shift " << s.shift);
        ClickCell(W(), s.rung, s.cell, s.shift);
        EXPECT_EQ(TMDIChildProbe::GetSelectionKind(W()), 0);
        EXPECT_EQ(TMDIChildProbe::SelectionCornerA(W()), s.a);
        EXPECT_EQ(TMDIChildProbe::SelectionCornerB(W()), s.b);
        EXPECT_EQ(TMDIChildProbe::FirstSelectedRung(W()), s.first);
        const CRung& rung = *L().GetRung(static_cast<unsigned short>(s.rung));
        EXPECT_TRUE(rung.IsRungPartSelected());
        EXPECT_EQ(rung.GetSelectionCorner1(), s.a);
        EXPECT_EQ(rung.GetSelectionCorner2(), s.b);
    }
    // A wide element is selected whole, and an extension onto it takes its far corner.
    TStandInDialogs move({"TNvtEdit03"});
    move.Answer(Ok({"", "D0001", "D0002"}));
    ChooseTool(W(), "InsMov");
    ClickCell(W(), 1, TWinPoint(1, 1));
    const CRungElement* box = L().GetRung(1)->FindElementCovering(TWinPoint(2, 1));
    ASSERT_NE(box, nullptr);
    const TWinPoint in = box->GetInPos(0);
    ClickCell(W(), 1, TWinPoint(in.x + 1, in.y));
    EXPECT_EQ(TMDIChildProbe::SelectionCornerA(W()), in);
    EXPECT_EQ(TMDIChildProbe::SelectionCornerB(W()), TWinPoint(in.x + box->Size().width - 1, in.y));
}

TEST_F(SelectionAndCopy, RungSelectionsGrowUpAndShrinkFromTheBottom)
{
    L().AppendRung();
    L().AppendRung();
    L().RecalculateRungStartPixels();
    const auto margin = [this](int rung, TShiftState shift) {
        const TWinPoint at = MarginPoint(W(), rung, 0);
        TUserInput::ClickAt(*W().ImgLadder, at.x, at.y, shift);
        return std::pair(TMDIChildProbe::FirstSelectedRung(W()), TMDIChildProbe::LastSelectedRung(W()));
    };
    EXPECT_EQ(margin(2, 0), std::pair(2, 2));
    EXPECT_EQ(margin(4, ssShift), std::pair(2, 4));
    EXPECT_EQ(margin(0, ssShift), std::pair(0, 4));
    EXPECT_EQ(margin(2, ssShift), std::pair(0, 2));
    EXPECT_FALSE(L().GetRung(3)->IsRungSelected());
    EXPECT_TRUE(L().GetRung(1)->IsRungSelected());
    // Select All takes every rung; Select Rung the current one.
    TUserInput::Key(W(), 'A', ssCtrl);
    EXPECT_EQ(std::pair(TMDIChildProbe::FirstSelectedRung(W()), TMDIChildProbe::LastSelectedRung(W())), std::pair(0, 4));
    ClickCell(W(), 3, TWinPoint(0, 0));
    W().EditSelectRungExecute();
    EXPECT_EQ(std::pair(TMDIChildProbe::FirstSelectedRung(W()), TMDIChildProbe::LastSelectedRung(W())), std::pair(3, 3));
}

TEST_F(SelectionAndCopy, CopiesPasteAtTheCursorOffsetAlsoInAWindowOfAnotherFamily)
{
    DragCells(W(), 0, TWinPoint(0, 0), TWinPoint(1, 1));
    TUserInput::Key(W(), 'C', ssCtrl);
    // After Copy the selection is the cursor cell.
    EXPECT_EQ(TMDIChildProbe::SelectionCornerA(W()), TMDIChildProbe::SelectionCornerB(W()));
    const CCutCopyPasteItem* item = frame->GetCopyBuffer();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsRungCopy());
    EXPECT_EQ(item->GetPosition(), TWinPoint(0, 0));
    ASSERT_EQ(item->GetElements()->size(), 3u);

    // Pasted two columns right in the same rung: the copies stand two columns right.
    ClickCell(W(), 1, TWinPoint(2, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    ASSERT_NE(ElementAt(L(), 1, TWinPoint(2, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(2, 1))->GetOperand(0), "I0000");
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(3, 1))->GetOperand(0), "I0001");
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(2, 2))->GetOperand(0), "I0002");
    EXPECT_EQ(frame->GetCopyBuffer(), item);   // pasting leaves the buffer as it was

    // Another window, another family; beyond the rung's edge the rung grows.
    WriteIni("Preferences", "Default PLC", "Dravon");
    frame->FileNewExecute();
    TMDIChild& other = *Child(1);
    ASSERT_EQ(&other.GetPlc()->Family(), &kSorbelFamily);
    TUserInput::Activate(other);
    ClickCell(other, 0, TWinPoint(1, 0));
    TUserInput::Key(other, 'V', ssCtrl);
    CLadder& pasted = *other.GetLadder();
    ASSERT_NE(ElementAt(pasted, 0, TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(1, 0))->GetOperand(0), "I0000");
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(2, 0))->GetCoilType(), 1002);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(1, 1))->GetOperand(0), "I0002");
    EXPECT_GE(pasted.GetRung(0)->GetLadderColumns(), 3);
    EXPECT_GE(pasted.GetRung(0)->GetLadderLines(), 2);
    EXPECT_TRUE(pasted.IsDirty());

    // Rungs copied in the first window go in before the current rung of the other.
    TUserInput::Activate(W());
    const TWinPoint margin = MarginPoint(W(), 1, 0);
    TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y);
    TUserInput::Key(W(), 'C', ssCtrl);
    TUserInput::Activate(other);
    ClickCell(other, 0, TWinPoint(0, 0));
    TUserInput::Key(other, 'V', ssCtrl);
    ASSERT_EQ(pasted.GetItemsInContainer(), 2);
    EXPECT_EQ(ElementAt(pasted, 0, TWinPoint(0, 0))->GetOperand(0), "M0000");
    EXPECT_EQ(pasted.GetRung(0)->GetRungParameters(), pasted.GetLadderParameters());
}

TEST_F(SelectionAndCopy, ItemsThatPasteNothingLeaveTheDocumentAlone)
{
    // Empty cells copied: pasting them changes nothing and records nothing.
    DragCells(W(), 0, TWinPoint(2, 1), TWinPoint(4, 1));
    TUserInput::Key(W(), 'C', ssCtrl);
    ASSERT_NE(frame->GetCopyBuffer(), nullptr);
    EXPECT_TRUE(frame->GetCopyBuffer()->GetElements()->empty());
    ClickCell(W(), 1, TWinPoint(2, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    EXPECT_FALSE(L().IsDirty());

    // An element whose class this build cannot make is left out of the copy.
    const TElementMaker closed = SetElementMaker(1002, nullptr);
    DragCells(W(), 0, TWinPoint(0, 0), TWinPoint(1, 0));
    TUserInput::Key(W(), 'C', ssCtrl);
    SetElementMaker(1002, closed);
    ASSERT_EQ(frame->GetCopyBuffer()->GetElements()->size(), 1u);
    EXPECT_EQ((*frame->GetCopyBuffer()->GetElements())[0]->GetCoilType(), 1001);

    // A copy that would land left of the rail is not pasted: a box that reaches into the
    // rectangle from the left starts left of the rectangle's origin.
    TStandInDialogs move({"TNvtEdit03"});
    move.Answer(Ok({"", "D0001", "D0002"}));
    ChooseTool(W(), "InsMov");
    ClickCell(W(), 0, TWinPoint(1, 1));
    const CRungElement* box = L().GetRung(0)->FindElementCovering(TWinPoint(4, 1));
    ASSERT_NE(box, nullptr);
    ASSERT_LT(box->GetInPos(0).x, 5);
    ClickCell(W(), 0, TWinPoint(5, 0));
    ClickCell(W(), 0, TWinPoint(4, 1), ssShift);
    ASSERT_EQ(W().GetSelectionOrigin().x, 5);
    TUserInput::Key(W(), 'C', ssCtrl);
    ASSERT_EQ(frame->GetCopyBuffer()->GetElements()->size(), 2u);
    ClickCell(W(), 1, TWinPoint(0, 1));
    TUserInput::Key(W(), 'V', ssCtrl);
    EXPECT_FALSE(L().GetRung(1)->HasInstruction(1052));
    ASSERT_NE(ElementAt(L(), 1, TWinPoint(0, 1)), nullptr);
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(0, 1))->GetOperand(0), "Q0000");
    for (int i = 0; i < L().GetRung(1)->GetItemsInContainer(); ++i)
        EXPECT_GE((*L().GetRung(1))[i]->GetInPos(0).x, 0);
}

TEST_F(SelectionAndCopy, DeletingARectangleTakesEveryElementItTouches)
{
    // One cell: the element at the cursor goes, as Delete Coil does.
    ClickCell(W(), 0, TWinPoint(1, 0));
    W().DeleteSelection();
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(W().GetUndoCaption(), "&Undo Normally Closed delete");
    // Several: also the elements that stick out of it; the rails stay.
    DragCells(W(), 1, TWinPoint(0, 0), TWinPoint(1, 1));
    W().DeleteSelection();
    EXPECT_EQ(ElementAt(L(), 1, TWinPoint(0, 0)), nullptr);
    EXPECT_EQ(L().GetRung(1)->FindVerticalLineAt(TWinPoint(1, 1)), nullptr);
    EXPECT_NE(ElementAt(L(), 1, TWinPoint(0, 2)), nullptr);
    EXPECT_TRUE(L().GetRung(1)->HasInstruction(1036));
    EXPECT_TRUE(L().GetRung(1)->HasInstruction(1037));
    EXPECT_EQ(W().GetUndoCaption(), "&Undo coil array delete");
}

// A rectangle over the middle of a line of many cells (I0000, a line over columns 1 to 4, M0000):
// a copy of it holds the line's cells in it alone, and Delete takes them and leaves the line's
// cells on either side.
TEST_F(SelectionAndCopy, ARectangleOverPartOfALineTakesAndCopiesOnlyItsCells)
{
    L().DetachRung(1);
    CRung& rung = *L().GetRung(0);
    rung.Flush();
    rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), 1));
    const auto put = [&](int coilType, TWinPoint at, const char* operand) {
        std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), at);
        e->SetOperand(0, operand);
        rung.Append(std::move(e));
    };
    put(1001, TWinPoint(0, 0), "I0000");
    rung.Append(std::make_unique<CHorizontalLine>(TWinPoint(1, 0), 4));
    put(1003, TWinPoint(5, 0), "M0000");
    rung.Append(std::make_unique<CRightPowerRail>(TWinPoint(6, 0), 1));
    rung.SetLadderColumns(6);
    rung.SetLadderLines(1);
    L().RecalculateRungStartPixels();
    // Columns 1 to 4: '-' where a line runs through the cell.
    const auto wired = [&] {
        std::string cells;
        const CRung& now = *L().GetRung(0);
        for (int x = 1; x <= 4; ++x) {
            bool line = false;
            for (int i = 0; i < now.GetItemsInContainer(); ++i) {
                const CRungElement& e = *now[i];
                line = line || (dynamic_cast<const CHorizontalLine*>(&e) && e.GetInPos(0).y == 0 &&
                                e.GetInPos(0).x <= x && x < e.GetOutPos().x);
            }
            cells += line ? '-' : '.';
        }
        return cells;
    };
    ASSERT_EQ(wired(), "----");
    ClickCell(W(), 0, TWinPoint(2, 0));
    ClickCell(W(), 0, TWinPoint(3, 0), ssShift);
    TUserInput::Key(W(), 'C', ssCtrl);
    std::vector<std::string> copied;
    for (const auto& e : *frame->GetCopyBuffer()->GetElements())
        copied.push_back(std::to_string(e->GetInPos(0).x) + ">" + std::to_string(e->GetOutPos().x));
    EXPECT_EQ(copied, (std::vector<std::string> {"2>4"}));
    ClickCell(W(), 0, TWinPoint(2, 0));
    ClickCell(W(), 0, TWinPoint(3, 0), ssShift);
    W().DeleteSelection();
    EXPECT_EQ(wired(), "-..-");
    EXPECT_NE(ElementAt(L(), 0, TWinPoint(5, 0)), nullptr);
}

// The plant (window 0) with its tags: START for I0000 on rung 0's first contact, PUMP+1 naming an
// offset from PUMP on its second, and the comment of Q0000 without a tag. Window 1 is a new
// Norvet program to paste into.
// A Norvet line as another writer draws it: I0000, a line over columns 1-2 and another over
// columns 2-3 (they overlap in column 2), M0000 at the rail in column 5. Every cell of it
// selected (a click on the contact, Shift and a click on the output), cut and pasted at column 0:
// the line is drawn as it was, element for element, and converts as before.
TEST_F(SelectionAndCopy, ABlockCutAndPastedBackKeepsLinesDrawnOverOneAnother)
{
    L().DetachRung(1);
    CRung& rung = *L().GetRung(0);
    rung.Flush();
    rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), 1));
    const auto put = [&](int coilType, TWinPoint at, const char* operand) {
        std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), at);
        e->SetOperand(0, operand);
        rung.Append(std::move(e));
    };
    put(1001, TWinPoint(0, 0), "I0000");
    rung.Append(std::make_unique<CHorizontalLine>(TWinPoint(1, 0), 2));
    rung.Append(std::make_unique<CHorizontalLine>(TWinPoint(2, 0), 2));
    put(1003, TWinPoint(4, 0), "M0000");
    rung.Append(std::make_unique<CRightPowerRail>(TWinPoint(5, 0), 1));
    rung.SetLadderColumns(5);
    rung.SetLadderLines(1);
    L().RecalculateRungStartPixels();
    const auto drawn = [&] {
        std::string text;
        const CRung& now = *L().GetRung(0);
        for (int i = 0; i < now.GetItemsInContainer(); ++i)
            text += " " + std::to_string(now[i]->GetCoilType()) + "@" + std::to_string(now[i]->GetInPos(0).x) + ">" +
                    std::to_string(now[i]->GetOutPos().x);
        return text;
    };
    const auto convert = [&] {
        const std::string code = L().GetFilenameCode();
        std::filesystem::remove(code);
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(W(), 'M', ssCtrl);
        return FileBytes(code);
    };
    const std::string shown = drawn();
    const std::string code = convert();
    ASSERT_FALSE(code.empty());

    ClickCell(W(), 0, TWinPoint(0, 0));
    ClickCell(W(), 0, TWinPoint(4, 0), ssShift);
    TUserInput::Key(W(), 'X', ssCtrl);
    ASSERT_TRUE(L().GetRung(0)->HasOnlyPowerRails());
    ClickCell(W(), 0, TWinPoint(0, 0));
    TUserInput::Key(W(), 'V', ssCtrl);
    EXPECT_EQ(drawn(), shown);
    EXPECT_TRUE(convert() == code);
}

class CopyTags : public PlantTest {
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        CSymbolTable& t = *L().GetSymbolTable();
        t.Add("START", "start button", "I0000");
        t.Add("PUMP", "main pump", "I0001");
        t.SetComment("Q0000", "tank full lamp");
        t.Add("SPARE", "not in rung 0", "M0007");
        L().GetRung(0)->FindElementCovering(TWinPoint(0, 0))->SetOperand(0, "START");
        L().GetRung(0)->FindElementCovering(TWinPoint(1, 0))->SetOperand(0, "PUMP+1");
        // Rung 0 without its loose contact on the second line: a whole circuit.
        L().GetRung(0)->Destroy(L().GetRung(0)->FindElementCovering(TWinPoint(0, 1)));
        frame->FileNewExecute();
        ASSERT_EQ(frame->LadderWindowCount(), 2);
    }
    TMDIChild& Target() { return *Child(1); }
    CSymbolTable& TargetTags() { return *Target().GetLadder()->GetSymbolTable(); }
    // Rung 0 of the plant copied as the user does: a click in its margin, Ctrl+C.
    void CopyFirstRung()
    {
        TUserInput::Activate(W());
        const TWinPoint margin = MarginPoint(W(), 0, 0);
        TUserInput::ClickAt(*W().ImgLadder, margin.x, margin.y);
        TUserInput::Key(W(), 'C', ssCtrl);
    }
    void Paste()
    {
        TUserInput::Activate(Target());
        TUserInput::Key(Target(), 'V', ssCtrl);
    }
    static std::string Entry(const CSymbolTable& t, const std::string& tag)
    {
        const CSymbol* s = t.Find(tag);
        return s ? s->GetAllocationNumber() + " / " + s->GetComment() : "none";
    }
};

TEST_F(CopyTags, PastedRungsBringTheTagsTheyNameAndConvert)
{
    CopyFirstRung();
    Paste();
    CLadder& target = *Target().GetLadder();
    ASSERT_EQ(target.GetItemsInContainer(), 2);
    EXPECT_EQ(Entry(TargetTags(), "START"), "I0000 / start button");
    EXPECT_EQ(Entry(TargetTags(), "PUMP"), "I0001 / main pump");
    EXPECT_EQ(Entry(TargetTags(), "Q0000"), " / tank full lamp");
    EXPECT_EQ(Entry(TargetTags(), "SPARE"), "none");
    // Converted rung by rung (Ctrl+B): the pasted rung is whole.
    ClickCell(Target(), 0, TWinPoint(0, 0));
    TUserInput::Key(Target(), 'B', ssCtrl);
    EXPECT_TRUE(target.GetRung(0)->GetErrorList()->IsEmpty());

    // Elements copied (a cell selection) come with their tags too; a tag the target has for the
    // same address keeps its own comment.
    TargetTags().Delete("START");
    TargetTags().Add("PUMP", "pump here", "I0001");
    TUserInput::Activate(W());
    ClickCell(W(), 0, TWinPoint(0, 0));
    TUserInput::Key(W(), 'C', ssCtrl);
    TUserInput::Activate(Target());
    ClickCell(Target(), 1, TWinPoint(0, 0));
    TUserInput::Key(Target(), 'V', ssCtrl);
    EXPECT_EQ(ElementAt(target, 1, TWinPoint(0, 0))->GetOperand(0), "START");
    EXPECT_EQ(Entry(TargetTags(), "START"), "I0000 / start button");
    EXPECT_EQ(Entry(TargetTags(), "PUMP"), "I0001 / pump here");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CopyTags, ANameThatMeansAnotherAddressThereIsAskedAbout)
{
    TargetTags().Add("START", "another start", "I0005");
    CopyFirstRung();
    const std::string before = DocumentBytes(*Target().GetLadder(), folder.File("before.ldr"));
    const std::string question =
        FormatText(LoadResString(9216), FormatText(LoadResString(9217), "START", "I0000", "I0005") + "\n");
    // No: nothing is pasted.
    boxes.Answer(mrNo);
    Paste();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(DocumentBytes(*Target().GetLadder(), folder.File("after.ldr")), before);
    EXPECT_EQ(Entry(TargetTags(), "PUMP"), "none");
    // Yes: pasted; the name keeps this program's address, the missing tags come along.
    boxes.Answer(mrYes);
    Paste();
    EXPECT_EQ(Target().GetLadder()->GetItemsInContainer(), 2);
    EXPECT_EQ(Entry(TargetTags(), "START"), "I0005 / another start");
    EXPECT_EQ(Entry(TargetTags(), "PUMP"), "I0001 / main pump");
}

TEST_F(CopyTags, ATagRenamedAfterTheCopyIsPastedUnderItsNewName)
{
    CopyFirstRung();
    // START renamed to GO in the plant's Tag Name Editor.
    TUserInput::OpenMenu(*W().MenuItem("Edit1"));
    TUserInput::MenuClick(*W().MenuItem("MenuTagNameEditor"));
    auto& browser = *W().Find<TTagBrowser>("TagBrowser");
    TUserInput::Select(*browser.RgpDisplay, 0);
    for (int r = 1; r < browser.GrdBrowse->RowCount(); ++r)
        if (browser.GrdBrowse->Cells(1, r) == "START")
            TUserInput::SelectCell(*browser.GrdBrowse, 1, r);
    ASSERT_EQ(browser.TxtCoilTag->Text(), "START");
    TUserInput::Retype(*browser.TxtCoilTag, "GO");
    TUserInput::Focus(*browser.TxtAllocationNo);
    TUserInput::Click(*browser.CmdClose);
    Application()->ProcessReleases();
    Paste();
    EXPECT_EQ(ElementAt(*Target().GetLadder(), 0, TWinPoint(0, 0))->GetOperand(0), "GO");
    EXPECT_EQ(Entry(TargetTags(), "GO"), "I0000 / start button");
    EXPECT_EQ(Entry(TargetTags(), "START"), "none");
    // A rename in the program pasted into leaves the copy as it is.
    Target().GetLadder()->SearchAndReplaceTagName("GO", "WENT");
    Paste();
    std::vector<std::string> first;
    for (int r = 0; r < 2; ++r)
        first.push_back(ElementAt(*Target().GetLadder(), r, TWinPoint(0, 0))->GetOperand(0));
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"GO", "WENT"}));
}

TEST_F(CopyTags, AnOperandThatNamesNoTagConvertsWithAnErrorNamingIt)
{
    // START deleted in the Tag Name Editor while rung 0 still names it.
    TUserInput::Activate(W());
    TUserInput::OpenMenu(*W().MenuItem("Edit1"));
    TUserInput::MenuClick(*W().MenuItem("MenuTagNameEditor"));
    auto& browser = *W().Find<TTagBrowser>("TagBrowser");
    for (int r = 1; r < browser.GrdBrowse->RowCount(); ++r)
        if (browser.GrdBrowse->Cells(1, r) == "START")
            TUserInput::SelectCell(*browser.GrdBrowse, 1, r);
    ASSERT_EQ(browser.TxtCoilTag->Text(), "START");
    TUserInput::Click(*browser.CmdDelete);
    TUserInput::Click(*browser.CmdClose);
    Application()->ProcessReleases();
    ASSERT_EQ(L().GetSymbolTable()->Find("START"), nullptr);
    boxes.Answer(mrNo);   // view the errors? No
    TUserInput::Key(W(), 'M', ssCtrl);
    const CErrorList& errors = *L().GetRung(0)->GetErrorList();
    ASSERT_EQ(errors.Count(), 1u);
    const CRungElement& contact = *ElementAt(L(), 0, TWinPoint(0, 0));
    EXPECT_EQ(errors[0].GetText(), FormatText(LoadResString(9218), contact.GetCoilName(), "START"));
    EXPECT_EQ(errors[0].GetPoint(), TWinPoint(0, 0));
}

} // namespace
