// However a wire is stored, an edit does the same: random programs of every family are written
// twice, once with each wire as one line of many cells (each run of vertical line as one line of
// many lines) and once as its pieces of one cell, opened in two windows and edited side by side as
// the user edits them, with the rail free and fixed: a block or a single cell copied and pasted at
// any cell, a contact copied onto a wire, a contact or an output typed at any cell (also after a
// move of the cursor), Delete and Insert Line and Column at any cell, a block cut and pasted back
// at its own top-left, Del, Backspace, Ctrl+Right (which erases a line), Shift+Right and Shift+Down
// (which draw one) at any cell, the line tool dragged between two cells, and the erase tool dragged
// along a line or down a column. After each edit both windows told the
// user the same (or nothing), draw every rung the same, cell for cell, and convert the rung to the
// same code; a contact pasted onto a wire went in; a block cut and pasted back gave back the
// drawing cell for cell. Undo then gives back each window's rungs as they were stored.
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/edit/enter_coil.h"
#include "elements/mnemonic.h"
#include "fix_columns_view.h"
#include "ladder/error_list.h"
#include "support/editor_probe.h"
#include "support/lattice_rungs.h"

using namespace editor_test;
using namespace random_rungs;
using namespace fix_columns_test;

namespace {

// A counter after two contacts, its reset input on the line below fed through a wire, its output
// through a wire to an output at the rail; a line below with a contact and a wire to an output.
TDrawnRung WiredCounter(const TPalette& palette)
{
    TDrawnRung rung;
    rung.shape = "wired counter";
    char counter[16];
    std::snprintf(counter, sizeof counter, palette.counter, 3);
    rung.cells = {{random_rungs::kContact, TWinPoint(0, 0), {palette.contacts[0]}},
                  {random_rungs::kContact, TWinPoint(1, 0), {palette.contacts[1]}},
                  {random_rungs::kWire, TWinPoint(2, 0), {}, 2},
                  {random_rungs::kCounter, TWinPoint(4, 0), {counter, palette.preset}},
                  {random_rungs::kWire, TWinPoint(5, 0), {}, 2},
                  {random_rungs::kOutput, TWinPoint(7, 0), {palette.outputs[0]}},
                  {random_rungs::kContact, TWinPoint(0, 1), {palette.contacts[2]}},
                  {random_rungs::kWire, TWinPoint(1, 1), {}, 3},
                  {random_rungs::kContact, TWinPoint(0, 2), {palette.contacts[3]}},
                  {random_rungs::kWire, TWinPoint(1, 2), {}, 6},
                  {random_rungs::kOutput, TWinPoint(7, 2), {palette.outputs[1]}},
                  {random_rungs::kDrop, TWinPoint(2, 1), {}, 1}};
    std::sort(rung.cells.begin(), rung.cells.end());
    rung.rail = 8;
    rung.lines = 3;
    return rung;
}

std::vector<TDrawnRung> StorageWalkProgram(const TPalette& palette, std::uint32_t seed)
{
    TRandomRungs random(palette, seed);
    TLatticeRungs lattices(palette, seed);
    return {WiredCounter(palette),
            lattices.Make(),
            lattices.Make(),
            random.Make(TShape::kBoxes, 5, 5),
            random.Make(TShape::kSeriesParallel, 8),
            random.Make(TShape::kParallelOutputs, 4),
            random.Make(TShape::kMesh, 3),
            lattices.Make()};
}

class WireStorageWalk : public FixColumnsView, public ::testing::WithParamInterface<int> {
protected:
    enum TEdit {
        kBlockPaste,
        kCellPaste,
        kContactOntoWire,
        kTypeContact,
        kTypeOutput,
        kDeleteLine,
        kInsertLine,
        kDeleteColumn,
        kInsertColumn,
        kCutPasteBack,
        kDeleteKey,
        kBackspace,
        kEraseLineRight,
        kRightThenType,
        kEraseDrag,
        kLineDrag,
        kDrawRight,
        kDrawDown,
        kEdits
    };

    // The two windows: the wire in lines of many cells, and in pieces.
    TMDIChild* w[2] = {nullptr, nullptr};
    std::mt19937 random{1};
    TPalette palette;
    int failures = 0;
    int contactsOntoWire = 0;
    int pastedBack = 0;
    int codesCompared = 0;

    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); }
    static CRung& R(TMDIChild& window, int r) { return *window.GetLadder()->GetRung(static_cast<unsigned short>(r)); }
    TWinPoint AnyCell(int r) { return TWinPoint(Pick(R(*w[0], r).GetLadderColumns()), Pick(R(*w[0], r).GetLadderLines())); }

    static void Menu(TMDIChild& window, const char* item)
    {
        TUserInput::OpenMenu(*window.MenuItem("Edit1"));
        TUserInput::MenuClick(*window.MenuItem(item));
    }

    // The cells of rung `r` that wire alone holds.
    static std::vector<TWinPoint> WireCells(const CRung& rung)
    {
        std::vector<TWinPoint> cells;
        for (int y = 0; y < rung.GetLadderLines(); ++y)
            for (int x = 0; x < rung.GetLadderColumns(); ++x)
                if (const CRungElement* e = rung.FindElementCovering(TWinPoint(x, y)); e && e->GetCoilType() == random_rungs::kWire)
                    cells.emplace_back(x, y);
        return cells;
    }
    static std::vector<TWinPoint> ContactCells(const CRung& rung)
    {
        std::vector<TWinPoint> cells;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            if (rung[k]->GetCoilType() == random_rungs::kContact || rung[k]->GetCoilType() == random_rungs::kClosedContact)
                cells.push_back(rung[k]->GetInPos(0));
        return cells;
    }

    // The rung's code as Ctrl+B makes it: its instruction list and its errors, as text.
    static std::string Code(TMDIChild& window, int r)
    {
        ClickCellInView(window, r, TWinPoint(0, 0));
        TUserInput::Key(window, 'B', ssCtrl);
        std::ostringstream text;
        const CRung& rung = R(window, r);
        if (const CMnemonicList* list = rung.GetMnemonicList())
            for (std::size_t i = 0; i < list->size(); ++i)
                text << (*list)[i]->GetDisplayText() << "\n";
        // The errors as a set: the checks go through the elements in the order they are stored.
        std::multiset<std::string> told;
        const CErrorList& errors = *rung.GetErrorList();
        for (std::size_t i = 0; i < errors.Count(); ++i)
            told.insert((errors[i].IsError() ? "error: " : "warning: ") + errors[i].GetText());
        for (const std::string& line : told)
            text << line << "\n";
        return text.str();
    }

    void Type(TMDIChild& window, int coilType, const std::string& operand)
    {
        TStandInDialogs coil{{"TEditCoil"}};
        coil.Answer(Ok({operand}));
        const std::string name = MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(0, 0))->GetCoilName();
        Headless().ExpectModal("EnterCoil", [name](TForm& form) {
            auto& dialog = static_cast<TEnterCoil&>(form);
            TUserInput::Select(*dialog.LstCoilList, dialog.LstCoilList->Items().IndexOf(name));
            TUserInput::Click(*dialog.CmdOK);
        });
        TUserInput::Char(window, static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    }

    void Fail(const std::string& what, const std::string& step, const std::vector<std::string> (&before)[2],
              const std::vector<std::string> (&after)[2], int r)
    {
        if (++failures > 4)
            return;
        ADD_FAILURE() << step << ": " << what << "\nbefore, in lines:  " << before[0][static_cast<std::size_t>(r)]
                      << "\nbefore, in pieces: " << before[1][static_cast<std::size_t>(r)]
                      << "\nafter, in lines:   " << after[0][static_cast<std::size_t>(r)]
                      << "\nafter, in pieces:  " << after[1][static_cast<std::size_t>(r)];
    }

    void Walk(int rungs, int steps)
    {
        for (int step = 0; step < steps && failures < 4; ++step) {
            const int r = Pick(rungs);
            const auto edit = static_cast<TEdit>(Pick(kEdits));
            std::ostringstream name;
            name << palette.model << ", step " << step << ", rung " << r;
            std::vector<std::string> stored[2], before[2];
            int records[2];
            for (int k = 0; k < 2; ++k) {
                stored[k] = Drawn(*w[k]->GetLadder());
                before[k] = DrawnPieces(*w[k]->GetLadder());
                records[k] = TMDIChildProbe::UndoList(*w[k]).Count();
            }
            if (before[0] != before[1]) {
                Fail("the two windows draw the program otherwise before the step", name.str(), before, before, r);
                return;
            }
            const CRung& rung = R(*w[0], r);
            std::vector<std::string> told[2];
            bool expectPasted = false;
            bool expectBack = false;
            const auto each = [&](const std::function<void(TMDIChild&)>& run) {
                for (int k = 0; k < 2; ++k) {
                    boxes.ClearLog();
                    boxes.Answer(mrOk).Answer(mrOk);
                    run(*w[k]);
                    for (const auto& box : boxes.Log())
                        told[k].push_back(box.text);
                }
            };
            switch (edit) {
            case kBlockPaste:
            case kCellPaste:
            case kCutPasteBack: {
                const TWinPoint a = AnyCell(r);
                const TWinPoint b = edit == kCellPaste ? a : AnyCell(r);
                const TWinPoint at = AnyCell(r);
                const bool back = edit == kCutPasteBack;
                name << (back ? ", cells cut from " : ", cells copied from ") << a.x << "," << a.y << " to " << b.x << ","
                     << b.y;
                if (!back)
                    name << ", pasted at " << at.x << "," << at.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, a);
                    if (b != a)
                        ClickCellInView(window, r, b, ssShift);
                    TUserInput::Key(window, back ? 'X' : 'C', ssCtrl);
                    ClickCellInView(window, r, back ? frame->GetCopyBuffer()->GetPosition() : at);
                    TUserInput::Key(window, 'V', ssCtrl);
                });
                expectBack = back;
                break;
            }
            case kContactOntoWire: {
                const std::vector<TWinPoint> wires = WireCells(rung);
                const std::vector<TWinPoint> contacts = ContactCells(rung);
                if (wires.empty() || contacts.empty())
                    continue;
                const TWinPoint from = contacts[static_cast<std::size_t>(Pick(static_cast<int>(contacts.size())))];
                const TWinPoint at = wires[static_cast<std::size_t>(Pick(static_cast<int>(wires.size())))];
                name << ", the contact at " << from.x << "," << from.y << " copied onto the wire at " << at.x << "," << at.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, from);
                    TUserInput::Key(window, 'C', ssCtrl);
                    ClickCellInView(window, r, at);
                    TUserInput::Key(window, 'V', ssCtrl);
                });
                expectPasted = true;
                break;
            }
            case kTypeContact:
            case kTypeOutput: {
                const TWinPoint at = AnyCell(r);
                const bool contact = edit == kTypeContact;
                const std::string operand = contact ? palette.contacts[static_cast<std::size_t>(Pick(6))]
                                                    : palette.outputs[static_cast<std::size_t>(Pick(10))];
                name << (contact ? ", a contact typed at " : ", an output typed at ") << at.x << "," << at.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, at);
                    Type(window, contact ? random_rungs::kContact : random_rungs::kOutput, operand);
                });
                break;
            }
            case kDeleteKey:
            case kBackspace:
            case kEraseLineRight:
            case kRightThenType: {
                // A key at a cell: Del, Backspace, Ctrl+Right (which erases the line there), or Right
                // and a contact typed where the cursor went.
                const TWinPoint at = AnyCell(r);
                static const char* const kKeys[] = {"Del", "Backspace", "Ctrl+Right", "Right and a contact typed"};
                name << ", " << kKeys[edit - kDeleteKey] << " at " << at.x << "," << at.y;
                const std::string operand = palette.contacts[static_cast<std::size_t>(Pick(6))];
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, at);
                    switch (edit) {
                    case kDeleteKey: TUserInput::Key(window, VK_DELETE, 0); break;
                    case kBackspace: TUserInput::Key(window, VK_BACK, 0); break;
                    case kEraseLineRight: TUserInput::Key(window, VK_RIGHT, ssCtrl); break;
                    default:
                        TUserInput::Key(window, VK_RIGHT, 0);
                        Type(window, random_rungs::kContact, operand);
                        break;
                    }
                });
                break;
            }
            case kDrawRight:
            case kDrawDown: {
                // Shift with Right or Down: a line drawn from the cell.
                const TWinPoint at = AnyCell(r);
                const bool right = edit == kDrawRight;
                name << (right ? ", Shift+Right at " : ", Shift+Down at ") << at.x << "," << at.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, at);
                    TUserInput::Key(window, right ? VK_RIGHT : VK_DOWN, ssShift);
                });
                break;
            }
            case kLineDrag:
            case kEraseDrag: {
                // The line or the erase tool dragged from a cell to another (the line drawn along the
                // first cell's line, then down or up the last one's column), the erase tool along a
                // line or down a column.
                const bool erase = edit == kEraseDrag;
                const TWinPoint from = AnyCell(r);
                TWinPoint to = AnyCell(r);
                if (erase && Pick(2) == 0)
                    to.y = from.y;
                else if (erase)
                    to.x = from.x;
                name << (erase ? ", the erase tool dragged from " : ", the line tool dragged from ") << from.x << ","
                     << from.y << " to " << to.x << "," << to.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, from);
                    ChooseTool(window, erase ? "InsErase" : "InsDrawline");
                    DragCells(window, r, from, to);
                    ChooseTool(window, "InsArrow");
                });
                break;
            }
            default: {
                const TWinPoint at = AnyCell(r);
                static const char* const kCommands[] = {"MenuDeleteRow", "MenuInsertRow", "MenuDeleteColumn", "MenuInsertColumn"};
                const char* command = kCommands[edit - kDeleteLine];
                name << ", " << command << " at " << at.x << "," << at.y;
                each([&](TMDIChild& window) {
                    ClickCellInView(window, r, at);
                    Menu(window, command);
                });
                break;
            }
            }
            if (HasFatalFailure())
                return;
            std::vector<std::string> after[2];
            for (int k = 0; k < 2; ++k)
                after[k] = DrawnPieces(*w[k]->GetLadder());
            if (told[0] != told[1]) {
                Fail("the windows told otherwise: \"" + (told[0].empty() ? std::string() : told[0].front()) + "\" and \"" +
                         (told[1].empty() ? std::string() : told[1].front()) + "\"",
                     name.str(), before, after, r);
            } else if (after[0] != after[1]) {
                Fail("the windows draw the rung otherwise after the edit", name.str(), before, after, r);
            } else {
                if (expectPasted && !told[0].empty())
                    Fail("the contact was not pasted onto the wire: \"" + told[0].front() + "\"", name.str(), before, after, r);
                if (expectPasted && told[0].empty())
                    ++contactsOntoWire;
                if (expectBack && (!told[0].empty() || after[0] != before[0]))
                    Fail(told[0].empty() ? "cut and pasted back, the block is drawn otherwise"
                                         : "cut and pasted back, refused: \"" + told[0].front() + "\"",
                         name.str(), before, after, r);
                if (expectBack && told[0].empty())
                    ++pastedBack;
                if (const std::string lines = Code(*w[0], r), pieces = Code(*w[1], r); lines != pieces)
                    Fail("the rung converts otherwise:\n" + lines + "against\n" + pieces, name.str(), before, after, r);
                else
                    ++codesCompared;
            }
            // Every record of the edit taken back: each window's rungs as they were stored.
            for (int k = 0; k < 2; ++k) {
                // (A click makes the window the active one, which Ctrl+Z goes to.)
                ClickCellInView(*w[k], r, TWinPoint(0, 0));
                while (TMDIChildProbe::UndoList(*w[k]).Count() > records[k]) {
                    const int left = TMDIChildProbe::UndoList(*w[k]).Count();
                    TUserInput::Key(*w[k], 'Z', ssCtrl);
                    if (TMDIChildProbe::UndoList(*w[k]).Count() >= left)
                        break;
                }
                if (Drawn(*w[k]->GetLadder()) != stored[k]) {
                    Fail(std::string("Undo gives back another rung, in ") + (k == 0 ? "lines" : "pieces"), name.str(), before,
                         after, r);
                    break;
                }
            }
        }
    }
};

TEST_P(WireStorageWalk, AnEditDoesTheSameHoweverAWireIsStored)
{
    StartWith("Norvet");
    palette = FamilyPalettes()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(palette.model);
    const std::uint32_t seed = 137u + static_cast<std::uint32_t>(GetParam());
    const std::vector<TDrawnRung> rungs = StorageWalkProgram(palette, seed);
    std::vector<TDrawnRung> stored[2];
    for (const TDrawnRung& rung : rungs)
        for (int k = 0; k < 2; ++k)
            stored[k].push_back(WithWiresStored(rung, k == 1));
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "rail fixed" : "rail free");
        FixRail(fixed);
        for (int k = 0; k < 2; ++k) {
            w[k] = Open(WriteProgram(palette, stored[k], std::string(palette.model) + (k == 0 ? "-lines" : "-pieces")));
            ASSERT_TRUE(w[k]);
        }
        random.seed(seed + (fixed ? 1000u : 0u));
        failures = 0;
        Walk(static_cast<int>(rungs.size()), 300);
        if (HasFatalFailure())
            return;
        Close(*w[1]);
        Close(*w[0]);
    }
    EXPECT_GT(contactsOntoWire, 0) << "no contact was pasted onto a wire";
    EXPECT_GT(pastedBack, 0) << "no block was cut and pasted back";
    EXPECT_GT(codesCompared, 0);
}

INSTANTIATE_TEST_SUITE_P(Slow, WireStorageWalk, ::testing::Range(0, static_cast<int>(FamilyPalettes().size())));

} // namespace
