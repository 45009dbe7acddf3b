// A file may hold a rung with an element on a cell another element holds (an older version or
// another writer wrote it, or it was damaged by hand). Opened through File Open it shows both as
// read; Ctrl+M refuses that rung with an error naming it and the cell, and writes no code file (a
// code file without one of them would not be what the window shows); saved and opened again, and
// shown with Fix Columns, both are still there and the rung is refused alike.
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/ladder_preference.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"

using namespace editor_test;
using namespace large_rungs;
using grid_helpers::IsRail;
using grid_helpers::kHorizontalLine;

namespace cell_held_twice_file {

class CellHeldTwiceFile : public EditorTest {
protected:
    // Rung 0 as laid (appended as a file lists it, nothing replaced), then END, as "<name>.LDR".
    std::string WriteProgram(const std::function<void(CRung&)>& lay, const std::string& name)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(CreatePlcByName("Norvet"));
        doc->InitializeFunctionAreaSettings();
        lay(*doc->GetRung(0));
        doc->AppendRung();
        Lay(*doc->GetRung(1), 1, 2, [](CRung& r) {
            r.Append(MakeRungElement(1014, TWinPoint(0, 0)));
            r.Append(std::make_unique<CRightPowerRail>(TWinPoint(1, 0), 1));
        });
        doc->SetFilename(folder.File(name + ".ldr"));
        EXPECT_TRUE(doc->WriteLadderFile());
        return doc->OwnFile(".LDR");
    }

    TMDIChild& Open(const std::string& path)
    {
        EXPECT_TRUE(OpenThroughFileOpen(*frame, path)) << path;
        return *Child(frame->LadderWindowCount() - 1);
    }

    // Rung 0's elements other than lines and rails (kind and operand, in grid order), and the
    // cells two of its elements hold. A view may move elements; it never drops one.
    static std::string Held(TMDIChild& w)
    {
        std::ostringstream out;
        const CRung& rung = *w.GetLadder()->GetRung(0);
        for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
            const CRungElement& e = *rung[i];
            if (IsRail(e.GetCoilType()) || e.GetCoilType() == kHorizontalLine)
                continue;
            out << e.GetCoilType() << " " << e.GetOperand(0) << "; ";
        }
        out << "twice:";
        for (const TWinPoint at : rung.CellsHeldTwice())
            out << " (" << at.x << "," << at.y << ")";
        return out.str();
    }

    // Ctrl+M: rung 0's errors ("(column,line) text") and whether it has an instruction list.
    std::string Convert(TMDIChild& w)
    {
        boxes.ClearLog();
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(w, 'M', ssCtrl);
        std::ostringstream out;
        const CRung& rung = *w.GetLadder()->GetRung(0);
        const CErrorList& errors = *rung.GetErrorList();
        for (std::size_t i = 0; i < errors.Count(); ++i)
            out << "rung " << errors[i].GetRung() << " (" << errors[i].GetColumn() << "," << errors[i].GetLine()
                << ") " << errors[i].GetText() << "; ";
        if (rung.GetMnemonicList() != nullptr)
            out << "converted";
        return out.str();
    }

    void SwitchFixColumns(TMDIChild& w, bool on, int column)
    {
        Headless().ExpectModal("LadderPreference", [on, column](TForm& f) {
            auto& d = static_cast<TLadderPreference&>(f);
            if (d.ChkFixedColumns->Checked() != on)
                TUserInput::Click(*d.ChkFixedColumns);
            if (on)
                TUserInput::Retype(*d.TxtColumnsLengthValue, std::to_string(column));
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
};

// I0000 at column 0 and Q0000 at column 3 around what the case lays on line 0.
std::function<void(CRung&)> Around(const std::function<void(CRung&)>& body)
{
    return [body](CRung& r) {
        Lay(r, 1, 4, [&](CRung& inner) {
            inner.Append(Contact(TWinPoint(0, 0), "I0000"));
            body(inner);
            inner.Append(Output(TWinPoint(3, 0), "Q0000"));
            inner.Append(std::make_unique<CRightPowerRail>(TWinPoint(4, 0), 1));
        });
    };
}

TEST_F(CellHeldTwiceFile, OpensWithBothAndIsRefusedOnConvertAfterSaveAndInAView)
{
    StartWith("Norvet");
    const std::string kError = "Two instructions lie on this cell";
    const struct {
        const char* name;
        std::function<void(CRung&)> lay;
        std::string refused;   // rung 0's errors after Ctrl+M
    } cases[] = {
        {"two contacts", Around([](CRung& r) {
             r.Append(Contact(TWinPoint(1, 0), "I0001"));
             r.Append(Contact(TWinPoint(1, 0), "I0002"));
             r.Append(Wire(TWinPoint(2, 0)));
         }),
         "rung 0 (1,0) " + kError + "; "},
        {"a contact inside a line", Around([](CRung& r) {
             r.Append(Wire(TWinPoint(1, 0), 2));
             r.Append(Contact(TWinPoint(2, 0), "I0001"));
         }),
         "rung 0 (2,0) " + kError + "; "},
        {"two outputs", [](CRung& r) {
             Lay(r, 1, 3, [](CRung& inner) {
                 inner.Append(Contact(TWinPoint(0, 0), "I0000"));
                 inner.Append(Wire(TWinPoint(1, 0)));
                 inner.Append(Output(TWinPoint(2, 0), "Q0001"));
                 inner.Append(Output(TWinPoint(2, 0), "Q0002"));
                 inner.Append(std::make_unique<CRightPowerRail>(TWinPoint(3, 0), 1));
             });
         },
         "rung 0 (2,0) " + kError + "; "},
        {"a contact on a counter's reset input", [](CRung& r) {
             std::unique_ptr<CRungElement> counter = MakeRungElement(1023, TWinPoint(1, 0));
             counter->SetOperand(0, "C005");
             counter->SetOperand(1, "10");
             const int rail = counter->GetInPos(0).x + counter->Size().width;
             Lay(r, 2, rail, [&](CRung& inner) {
                 inner.Append(Contact(TWinPoint(0, 0), "I0000"));
                 inner.Append(std::move(counter));
                 inner.Append(Contact(TWinPoint(0, 1), "I0001"));
                 inner.Append(Contact(TWinPoint(1, 1), "I0002"));
                 inner.Append(std::make_unique<CRightPowerRail>(TWinPoint(rail, 0), 2));
             });
         },
         "rung 0 (1,1) " + kError + "; "},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "cell" + std::to_string(file++);
        const std::string path = WriteProgram(c.lay, name);
        const auto before = FolderContents(folder.Path());

        // Opened, both are there; Ctrl+M refuses the rung, naming the cell, and writes nothing.
        TMDIChild& w = Open(path);
        const std::string held = Held(w);
        EXPECT_NE(held.find("twice: ("), std::string::npos) << held;
        EXPECT_EQ(Convert(w), c.refused) << held;
        EXPECT_EQ(FolderContents(folder.Path()), before) << "a code file was written for " << held;

        // Fix Columns shows the rung otherwise: it still holds both on one cell and is refused.
        const std::string refusedAnywhere = kError + "; ";
        auto refused = [&](TMDIChild& window) {
            const std::string got = Convert(window);
            return got.size() >= refusedAnywhere.size() &&
                   got.compare(got.size() - refusedAnywhere.size(), refusedAnywhere.size(), refusedAnywhere) == 0;
        };
        SwitchFixColumns(w, true, 6);
        EXPECT_EQ(Held(w).substr(0, held.find("twice:")), held.substr(0, held.find("twice:")));
        EXPECT_TRUE(refused(w)) << Held(w);
        SwitchFixColumns(w, false, 6);
        EXPECT_TRUE(refused(w)) << Held(w);

        // Saved and opened again: both are still there, and the rung is refused.
        const std::string shown = Held(w);
        TUserInput::Key(w, 'S', ssCtrl);
        EXPECT_FALSE(w.GetLadder()->IsDirty());
        CloseLast(*frame);
        TMDIChild& again = Open(path);
        EXPECT_EQ(Held(again), shown);
        EXPECT_TRUE(refused(again)) << Held(again);
        EXPECT_EQ(FolderContents(folder.Path()).count(name + ".COD"), 0u);
        CloseLast(*frame);
    }
}

} // namespace cell_held_twice_file
