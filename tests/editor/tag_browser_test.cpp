// The tag name editor as the user uses it: from the Edit menu over a mixed tag table, and as the
// F2 pick of an operand field.
#include <algorithm>
#include "edit_test_support.h"
#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/operand_fields.h"
#include "editor/mdi_child.h"
#include "editor/tag_browser.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/application.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

// Replaces the symbol table of the plant's ladder with ten known tags, of which only Start is used
// by an operand, and clears the dirty flag. The tests can therefore name the exact rows a filter
// shows and blame any later change on the browser. The helpers open the browser from the menu and
// read its grid, where row 0 is the header and column 1 holds the tag.
class TagBrowserTest : public PlantTest {
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        CSymbolTable& t = *L().GetSymbolTable();
        // Only the tags of the test: the plant's operands left entries of their own.
        std::vector<std::string> old;
        // The names are copied out first, because deleting from the table while looping over it
        // could invalidate the loop.
        for (const auto& symbol : t)
            old.push_back(symbol->GetSymbol());
        for (const std::string& tag : old)
            t.Delete(tag);
        t.Add("Start", "start button", "I0000");
        t.Add("Stop", "", "I0001");
        t.Add("Lamp", "", "Q0000");
        t.Add("Aux", "", "M0005");
        t.Add("Level", "", "D0010");
        t.Add("Link", "", "L0001");
        t.Add("Delay", "", "T0001");
        t.Add("Parts", "", "C0002");
        t.Add("Flag", "", "R0001");
        // Setting a comment on a name the table lacks creates an entry without a number, which is
        // what the filter for empty numbers needs.
        t.SetComment("Loose", "no number yet");
        L().GetRung(0)->FindElementCovering(TWinPoint(0, 0))->SetOperand(0, "Start");
        // Cleared last, so that the IsDirty checks in the tests see only what happens after the
        // setup.
        L().SetDirty(false);
    }
    // Opened this way the browser is not modal: the call returns while it is still open, and the
    // test drives it directly. The reference holds only until the browser is closed and released.
    TTagBrowser& Open()
    {
        TUserInput::OpenMenu(*W().MenuItem("Edit1"));
        TUserInput::MenuClick(*W().MenuItem("MenuTagNameEditor"));
        auto* browser = W().Find<TTagBrowser>("TagBrowser");
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    // Returns the tags in the order shown, so one comparison checks both the filter and the
    // sorting.
    static std::vector<std::string> Tags(const TTagBrowser& b)
    {
        std::vector<std::string> tags;
        for (int r = 1; r < b.GrdBrowse->RowCount(); ++r)
            tags.push_back(b.GrdBrowse->Cells(1, r));
        return tags;
    }
    using Names = std::vector<std::string>;
    // Gives -1 when the current filter hides the tag. Filtering and sorting move rows, so look the
    // row up again after either instead of keeping an index.
    static int RowOf(const TTagBrowser& b, const std::string& tag)
    {
        for (int r = 1; r < b.GrdBrowse->RowCount(); ++r)
            if (b.GrdBrowse->Cells(1, r) == tag)
                return r;
        return -1;
    }
};

TEST_F(TagBrowserTest, FiltersAndDisplayChoicesSelectTheRows)
{
    TTagBrowser& b = Open();
    EXPECT_EQ(b.Caption(), "Tag Name Editor");
    EXPECT_EQ(b.GrdBrowse->Cells(2, 0), "Alloc No");
    // "Used" is chosen at first; operands written without a tag are entries of their own.
    EXPECT_EQ(Tags(b), (Names{"I0001", "I0002", "M0000", "M0001", "Q0000", "Q0001", "Start"}));
    EXPECT_EQ(b.GrdBrowse->Cells(0, 1), "*");
    // These nine and the seven used ones above make up the sixteen entries, with none in both
    // lists.
    TUserInput::Select(*b.RgpDisplay, 3);   // unused
    EXPECT_EQ(Tags(b), (Names{"Aux", "Delay", "Flag", "Lamp", "Level", "Link", "Loose", "Parts", "Stop"}));
    TUserInput::Select(*b.RgpDisplay, 0);
    // Kinds go by the allocation number and not by the name, so Start is listed under X for its
    // I0000. Lamp holds Q0000, yet the operand written as plain Q0000 keeps its own entry, so both
    // appear under Y. RdoEmpty has to come last, because leaving it with Loose selected raises a
    // message box.
    const struct {
        TRadioButton* button;
        Names tags;
    } cases[] = {
        {b.RdoX, {"I0001", "I0002", "Start", "Stop"}},
        {b.RdoY, {"Lamp", "Q0000", "Q0001"}},
        {b.RdoM, {"Aux", "M0000", "M0001"}},
        {b.RdoDR, {"Level"}},
        {b.RdoL, {"Link"}},
        {b.RdoT, {"Delay"}},
        {b.RdoC, {"Parts"}},
        {b.RdoTC, {"Delay", "Parts"}},
        {b.RdoR, {"Flag"}},
        {b.RdoEmpty, {"Loose"}},
    };
    for (const auto& c : cases) {
        TUserInput::Click(*c.button);
        EXPECT_EQ(Tags(b), c.tags) << c.button->Caption();
    }
    EXPECT_TRUE(b.RdoDR->Enabled());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(L().IsDirty());
    // Loose has a tag and no number: leaving it for another filter is refused.
    boxes.Answer(mrOk);
    // The refusal has to undo the click as well: the button goes back to RdoEmpty and the rows
    // stay as they were.
    TUserInput::Click(*b.RdoAll);
    EXPECT_EQ(boxes.Last().text, "Invalid Data");
    EXPECT_TRUE(b.RdoEmpty->Checked());
    EXPECT_EQ(Tags(b), Names{"Loose"});   // still the tags without a number
}

TEST_F(TagBrowserTest, RenamingAUsedTagRenamesItsOperandsAndMovesTheUsedMark)
{
    TTagBrowser& b = Open();
    TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, "Start"));
    ASSERT_EQ(b.TxtCoilTag->Text(), "Start");
    TUserInput::Retype(*b.TxtCoilTag, "Go");
    // Typing alone does not finish the rename; it is committed when the focus leaves the tag
    // field.
    TUserInput::Focus(*b.TxtAllocationNo);
    EXPECT_EQ(L().GetRung(0)->FindElementCovering(TWinPoint(0, 0))->GetOperand(0), "Go");
    EXPECT_EQ(L().GetSymbolTable()->Find("Start"), nullptr);
    ASSERT_NE(L().GetSymbolTable()->Find("Go"), nullptr);
    EXPECT_TRUE(L().GetSymbolTable()->GetIsUsed("Go"));
    EXPECT_EQ(L().GetSymbolTable()->GetAllocationNumber("Go"), "I0000");
    EXPECT_TRUE(L().IsDirty());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(TagBrowserTest, ATagRenamedToAnAddressKeepsTheCommentThatAddressHadWithoutATag)
{
    CSymbolTable& t = *L().GetSymbolTable();
    t.SetComment("Q0003", "spare valve");
    t.SetComment("Q0004", "old lamp");
    TTagBrowser& b = Open();
    TUserInput::Select(*b.RgpDisplay, 0);
    // A short address is completed on commit, so q3 becomes Q0003. Where both entries have a
    // comment, the two are joined by a line break.
    const struct {
        std::string tag, typed, address, comment;
    } cases[] = {
        {"Stop", "q3", "Q0003", "spare valve"},                    // the renamed tag had no comment
        {"Start", "Q0004", "Q0004", "old lamp\r\nstart button"},   // both kept, the address's first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, c.tag));
        ASSERT_EQ(b.TxtCoilTag->Text(), c.tag);
        TUserInput::Retype(*b.TxtCoilTag, c.typed);
        TUserInput::Focus(*b.TxtAllocationNo);
        ASSERT_NE(t.Find(c.address), nullptr);
        EXPECT_EQ(t.Find(c.tag), nullptr);
        // After the rename the entry's name and its number are the same address; the number the
        // tag had before is dropped.
        EXPECT_EQ(t.GetAllocationNumber(c.address), c.address);
        EXPECT_EQ(t.GetComment(c.address), c.comment);
        EXPECT_EQ(b.MemComment->Text(), c.comment);
    }
    EXPECT_EQ(L().GetRung(0)->FindElementCovering(TWinPoint(0, 0))->GetOperand(0), "Q0004");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(TagBrowserTest, ANameAnotherTagHoldsIsRefusedAndTheTwoTagsStayApart)
{
    // With Stop in a second contact both names are in use, so merging the two tags would show in
    // the operands as well as in the table.
    L().GetRung(0)->FindElementCovering(TWinPoint(1, 0))->SetOperand(0, "Stop");
    // Comparing the whole saved document also catches changes that the single checks below do not
    // look at.
    const std::string before = DocumentBytes(L(), folder.File("tags_before.ldr"));
    TTagBrowser& b = Open();
    // Renaming Start to Stop, and a new row named Lamp: both names are held by another tag.
    for (const std::string& row : {std::string("Start"), std::string()}) {
        SCOPED_TRACE(row.empty() ? "new row" : row);
        if (row.empty()) {
            TUserInput::Select(*b.RgpDisplay, 0);
            TUserInput::Click(*b.CmdNew);
        } else {
            TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, row));
        }
        TUserInput::Retype(*b.TxtCoilTag, row.empty() ? "Lamp" : "Stop");
        boxes.Answer(mrOk);
        // Clicking the comment field takes the focus from the tag field, which triggers the check
        // of the name. After the refusal the field shows the row's own tag again, which is empty
        // for the new row.
        TUserInput::Click(*b.MemComment);
        EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(9240), row.empty() ? "Lamp" : "Stop"));
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_EQ(b.TxtCoilTag->Text(), row);
    }
    CSymbolTable& t = *L().GetSymbolTable();
    EXPECT_EQ(t.GetAllocationNumber("Start"), "I0000");
    EXPECT_EQ(t.GetAllocationNumber("Stop"), "I0001");
    EXPECT_EQ(t.GetAllocationNumber("Lamp"), "Q0000");
    EXPECT_EQ(L().GetRung(0)->FindElementCovering(TWinPoint(0, 0))->GetOperand(0), "Start");
    EXPECT_EQ(L().GetRung(0)->FindElementCovering(TWinPoint(1, 0))->GetOperand(0), "Stop");
    EXPECT_FALSE(L().IsDirty());
    EXPECT_EQ(DocumentBytes(L(), folder.File("tags_after.ldr")), before);
}

TEST_F(TagBrowserTest, UndoingAnEditMadeBeforeARenameKeepsTheNewName)
{
    // Rung 0 deleted (the undo record keeps it, with Start), then Start renamed to Go.
    ClickCell(W(), 0, TWinPoint(0, 1));
    // Ctrl+R deletes the rung under the cursor. The next rung moves up, so M0000 now stands in the
    // first cell.
    TUserInput::Key(W(), 'R', ssCtrl);
    ASSERT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "M0000");
    ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    TTagBrowser& b = Open();
    TUserInput::Select(*b.RgpDisplay, 0);   // Start is no longer used: all tags are shown
    // RowOf gives -1 for a hidden tag and row 0 is the header, so only a positive row may be
    // selected.
    ASSERT_GT(RowOf(b, "Start"), 0);
    TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, "Start"));
    TUserInput::Retype(*b.TxtCoilTag, "Go");
    TUserInput::Focus(*b.TxtAllocationNo);
    TUserInput::Click(*b.CmdClose);
    // Carries out the release that closing left pending; b must not be used after this.
    Application()->ProcessReleases();

    // The undo record was made while the operand still read Start. Restoring that text unchanged
    // would bring back a name the table no longer has, so the rename has to reach the record too.
    TUserInput::Key(W(), 'Z', ssCtrl);
    ASSERT_EQ(ElementAt(L(), 0, TWinPoint(0, 1))->GetOperand(0), "I0002");
    EXPECT_EQ(ElementAt(L(), 0, TWinPoint(0, 0))->GetOperand(0), "Go");
    EXPECT_EQ(L().GetSymbolTable()->Find("Start"), nullptr);
    EXPECT_EQ(L().GetSymbolTable()->GetAllocationNumber("Go"), "I0000");
}

TEST_F(TagBrowserTest, AnIncompleteEntryIsRefusedOnLeavingAndANumberHeldByAnotherIsNeverStored)
{
    TTagBrowser& b = Open();
    TUserInput::Select(*b.RgpDisplay, 0);
    TUserInput::Click(*b.CmdNew);
    const int newRow = b.GrdBrowse->Row();
    EXPECT_EQ(b.TxtCoilTag->Text(), "");
    TUserInput::Retype(*b.TxtCoilTag, "Fan");
    // One answer for each refusal to come: the change of row, the change of filter, and the number
    // that is already taken.
    boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    // Picks a row that is certainly not the new one: row 2 if the new row is row 1, otherwise row
    // 1.
    TUserInput::SelectCell(*b.GrdBrowse, 1, newRow == 1 ? 2 : 1);   // another row
    EXPECT_EQ(b.GrdBrowse->Row(), newRow);
    EXPECT_EQ(boxes.Last().text, "Invalid Data");
    EXPECT_EQ(boxes.Last().caption, "Error");
    TUserInput::Click(*b.RdoM);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(b.RdoAll->Checked());
    const Names shown = Tags(b);   // still every tag, not only the M ones
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Lamp"), shown.end());
    // A number that Lamp holds: not stored, not even while it is typed.
    TUserInput::Type(*b.TxtAllocationNo, "q000");
    EXPECT_EQ(b.TxtAllocationNo->Text(), "Q000");
    // This last digit completes Q0000, the first moment at which the typed number collides with
    // Lamp's. The message comes only when the field is left, but the table must already be
    // unharmed here.
    TUserInput::Type(*b.TxtAllocationNo, "0");
    EXPECT_EQ(L().GetSymbolTable()->GetTagName("Q0000"), "Lamp");
    EXPECT_NE(L().GetSymbolTable()->GetAllocationNumber("Fan"), "Q0000");
    TUserInput::Click(*b.MemComment);
    EXPECT_EQ(boxes.Last().text, "Allocation number already assigned");
    EXPECT_NE(L().GetSymbolTable()->GetAllocationNumber("Fan"), "Q0000");
    // A free number clears the conflict, and leaving the field then stores it for Fan.
    TUserInput::Retype(*b.TxtAllocationNo, "Q0007");
    TUserInput::Click(*b.MemComment);
    EXPECT_EQ(L().GetSymbolTable()->GetAllocationNumber("Fan"), "Q0007");
}

// Clicking a row shows that row in the fields and changes no row: the row left keeps its own
// tag, number and comment, whichever rows are clicked in turn, also after a sort.
TEST_F(TagBrowserTest, EveryRowKeepsItsOwnValuesWhenAnotherIsClicked)
{
    TTagBrowser& b = Open();
    TUserInput::Select(*b.RgpDisplay, 0);
    TUserInput::Click(*b.RdoX);
    const auto rows = [&b] {
        std::vector<std::vector<std::string>> all;
        for (int r = 1; r < b.GrdBrowse->RowCount(); ++r)
            all.push_back(b.GrdBrowse->Rows(r));
        return all;
    };
    // Compares the edit fields with the selected grid row, where column 2 is the number and column
    // 3 the comment.
    const auto expectShown = [&](const std::string& tag) {
        const int row = b.GrdBrowse->Row();
        EXPECT_EQ(b.GrdBrowse->Cells(1, row), tag);
        EXPECT_EQ(b.TxtCoilTag->Text(), tag);
        EXPECT_EQ(b.TxtAllocationNo->Text(), b.GrdBrowse->Cells(2, row));
        EXPECT_EQ(b.MemComment->Text(), b.GrdBrowse->Cells(3, row));
    };
    // Taken before the first click, so every later comparison is against the untouched table.
    const auto table = rows();
    ASSERT_EQ(Tags(b), (Names{"I0001", "I0002", "Start", "Stop"}));
    // The order goes up and down the list and returns to Start. Start has a comment and Stop has
    // none, so a field value written back to the wrong row would alter the snapshot.
    for (const char* tag : {"Start", "I0001", "Stop", "Start", "I0002"}) {
        SCOPED_TRACE(tag);
        TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, tag));
        expectShown(tag);
        EXPECT_EQ(rows(), table);
    }
    // Sorting by number moves the rows, so a row index remembered from before the sort could now
    // point at another tag.
    b.SortByColumn(2);
    TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, "Stop"));
    expectShown("Stop");
    EXPECT_EQ(L().GetSymbolTable()->GetAllocationNumber("Start"), "I0000");
    EXPECT_FALSE(L().IsDirty());
}

TEST_F(TagBrowserTest, TheHeaderSortsCaseInsensitivelyWithEmptyCellsLast)
{
    // By character code a lower-case a (97) comes after every capital letter, so aardvark comes
    // first only if case is ignored.
    L().GetSymbolTable()->Add("aardvark", "", "M0009");
    TTagBrowser& b = Open();
    TUserInput::Select(*b.RgpDisplay, 0);
    b.SortByColumn(2);
    const Names byNumber = Tags(b);
    EXPECT_EQ(byNumber.front(), "Parts");   // C0002
    EXPECT_EQ(byNumber.back(), "Loose");    // no number
    const TUiRect header = b.GrdBrowse->CellRect(1, 0);
    // Presses and releases 4 pixels inside the header cell of the tag column, so this sort goes
    // through the mouse handling and not through SortByColumn directly.
    TUserInput::MouseDown(*b.GrdBrowse, mbLeft, 0, header.Left + 4, header.Top + 4);
    TUserInput::MouseUp(*b.GrdBrowse, mbLeft, 0, header.Left + 4, header.Top + 4);
    EXPECT_EQ(Tags(b).front(), "aardvark");
    EXPECT_EQ(Tags(b)[1], "Aux");
}

TEST_F(TagBrowserTest, ThePickOpensOnTheTagAndEnterFillsCloseReturnsNothing)
{
    // The pick the editor installed.
    ITagPicker* const picker = SetTagPicker(nullptr);
    // SetTagPicker hands back the previous picker, so passing null is the way to read it. It is
    // put back at once, because the calls below and the F2 key rely on it.
    SetTagPicker(picker);
    ASSERT_NE(picker, nullptr);
    Headless().ExpectModal("TagBrowser", [](TForm& form) {
        auto& b = static_cast<TTagBrowser&>(form);
        EXPECT_EQ(b.TxtCoilTag->Text(), "Start");
        TUserInput::Focus(*b.GrdBrowse);
        TUserInput::Key(b, VK_RETURN);
    });
    EXPECT_EQ(picker->BrowseTagName(&W(), &L(), "Start"), "Start");
    Headless().ExpectModal("TagBrowser", [](TForm& form) {
        auto& b = static_cast<TTagBrowser&>(form);
        TUserInput::Click(*b.CmdClose);
    });
    // Close returns an empty string and not the number passed in, so a caller can tell that
    // nothing was picked.
    EXPECT_EQ(picker->BrowseAllocationNumber(&W(), &L(), "I0000"), "");
}

TEST_F(TagBrowserTest, F2InTheContactDialogPicksIntoItsFields)
{
    // The scripts nest as the dialogs do. This one runs inside DoubleClickCell below, and it
    // queues each TagBrowser script just before the F2 that opens that browser on top of the
    // contact dialog.
    Headless().ExpectModal("EditCoil", [&](TForm& form) {
        auto& d = static_cast<TEditCoil&>(form);
        ASSERT_EQ(d.TxtCoilTag->Text(), "Start");
        Headless().ExpectModal("TagBrowser", [&](TForm& pick) {
            auto& b = static_cast<TTagBrowser&>(pick);
            // On the row of the field's tag (the used tags are shown at first).
            EXPECT_EQ(b.TxtCoilTag->Text(), "Start");
            EXPECT_EQ(b.GrdBrowse->Cells(1, b.GrdBrowse->Row()), "Start");
            TUserInput::Select(*b.RgpDisplay, 0);
            TUserInput::SelectCell(*b.GrdBrowse, 1, RowOf(b, "Stop"));
            TUserInput::Key(b, VK_RETURN);
        });
        // F2 acts on the focused field, so the focus is set first. The pick then fills the tag and
        // its allocation number together.
        TUserInput::Focus(*d.TxtCoilTag);
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.TxtCoilTag->Text(), "Stop");
        EXPECT_EQ(d.TxtCoilAllocationNumber->Text(), "I0001");
        // Close picks nothing and leaves the fields.
        Headless().ExpectModal("TagBrowser", [&](TForm& pick) { TUserInput::CloseBox(pick); });
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.TxtCoilTag->Text(), "Stop");
        // Escape ends the contact dialog, which lets DoubleClickCell return. The pending count
        // after it covers the two nested browser scripts as well.
        TUserInput::Key(d, VK_ESCAPE);
    });
    DoubleClickCell(W(), 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

} // namespace
