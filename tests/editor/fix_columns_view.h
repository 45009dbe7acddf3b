#pragma once
// The window a Fix Columns test works in, and what it does as the user: programs of drawn rungs
// written as the user's files and opened through File Open, Ctrl+M with the code file's bytes and
// every rung's instruction list and errors, Ladder Preferences, Save As, clicks on cells and
// margins where the window shows them, each rung cut, copied, pasted and undone; and the program
// as the window draws it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "folder_support.h"
#include "editor/copy_buffer.h"
#include "editor/ladder_preference.h"
#include "elements/element_edit_dialog.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "families/plc_factory.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/system/modal_result.h"
#include "platform/system/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/element_dialogs.h"
#include "support/random_rungs.h"
#include "support/ui_recorder.h"

namespace fix_columns_test {

using namespace editor_test;
using namespace random_rungs;

// What Ctrl+M made of a program: the code file's bytes, each rung's instruction list and every
// error, as text.
struct TConverted {
    std::string code;
    std::vector<std::string> rungs;
    std::string errors;
};

class FixColumnsView : public EditorTest {
protected:
    void FixRail(bool fixed)
    {
        WriteIni("Display", "RPR Fixed", fixed ? "1" : "0");
        WriteIni("Display", "RPR Column", fixed ? "6" : "2");
    }

    // A program of the rungs and END, written as "<name>.LDR"; the path written.
    std::string WriteProgram(const TPalette& palette, const std::vector<TDrawnRung>& rungs, const std::string& name)
    {
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(CreatePlcByName(palette.model));
        doc->InitializeFunctionAreaSettings();
        for (std::size_t r = 0; r < rungs.size(); ++r) {
            if (r > 0)
                doc->AppendRung();
            LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(r)), rungs[r]);
        }
        TDrawnRung end;
        end.cells.push_back({1014, TWinPoint(0, 0)});
        end.rail = 1;
        doc->AppendRung();
        LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(rungs.size())), end);
        doc->SetFilename(folder.File(name + ".ldr"));
        EXPECT_TRUE(doc->WriteLadderFile());
        return doc->OwnFile(".LDR");
    }

    TMDIChild* Open(const std::string& path)
    {
        if (!OpenThroughFileOpen(*frame, path)) {
            ADD_FAILURE() << "did not open " << path;
            return nullptr;
        }
        return Child(frame->LadderWindowCount() - 1);
    }

    TConverted Convert(TMDIChild& w)
    {
        CLadder& ladder = *w.GetLadder();
        const std::string codeFile = ladder.GetFilenameCode();
        std::filesystem::remove(codeFile);
        boxes.ClearLog();
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(w, 'M', ssCtrl);
        TConverted c;
        c.code = editor_test::FileBytes(codeFile);
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            std::ostringstream text;
            if (const CMnemonicList* list = ladder.GetRung(r)->GetMnemonicList())
                for (std::size_t i = 0; i < list->size(); ++i)
                    text << (*list)[i]->GetDisplayText() << "\n";
            c.rungs.push_back(text.str());
            const CErrorList& errors = *ladder.GetRung(r)->GetErrorList();
            for (std::size_t i = 0; i < errors.Count(); ++i)
                if (errors[i].IsError())
                    c.errors += "rung " + std::to_string(r) + ": " + errors[i].GetText() + "\n";
        }
        return c;
    }

    void Preferences(TMDIChild& w, bool fixed)
    {
        Headless().ExpectModal("LadderPreference", [fixed](TForm& f) {
            auto& d = static_cast<TLadderPreference&>(f);
            if (d.ChkFixedColumns->Checked() != fixed)
                TUserInput::Click(*d.ChkFixedColumns);
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::MenuClick(*w.MenuItem("MenuLadderPreferences"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    void Close(TMDIChild& w)
    {
        w.GetLadder()->SetDirty(false);
        CloseLast(*frame);
    }

    // Save As from the window's File menu under "<name>.ldr": true when it was saved without a
    // box; the path written.
    std::string SaveAs(TMDIChild& w, const std::string& name)
    {
        boxes.ClearLog();
        Recorder().AnswerDialog(TDialogKind::Save, [this, name](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(folder.File(name + ".ldr"));
            return true;
        });
        TUserInput::OpenMenu(*w.MenuItem("File1"));
        TUserInput::MenuClick(*w.MenuItem("MenuFileSaveAs"));
        EXPECT_TRUE(boxes.Log().empty()) << name << ": " << boxes.Log().front().text;
        EXPECT_FALSE(w.GetLadder()->IsDirty()) << name;
        return w.GetLadder()->OwnFile(".LDR");
    }

    // The margin of the rung's first line clicked where the window shows it: the rung scrolled
    // into view and the window painted first, as a user sees it before the click.
    static void ClickMarginInView(TMDIChild& w, int r)
    {
        CLadder& ladder = *w.GetLadder();
        const long fudge = std::max<long>(1, ladder.GetFudgeFactor());
        const long start = ladder.GetRung(static_cast<unsigned short>(r))->GetStartPixel();
        TRecordingDevice device;
        TCanvas canvas(&device);
        TUserInput::Paint(*w.ImgLadder, canvas);   // the scroll range of the program as it is now
        TUserInput::Scroll(*w.VertScrollBar, scPosition, static_cast<int>(start / fudge));
        TUserInput::Paint(*w.ImgLadder, canvas);
        const TWinPoint margin = MarginPoint(w, r, 0);
        ASSERT_TRUE(margin.y >= 0 && margin.y < w.ImgLadder->Height())
            << "rung " << r << " is not in view: line 0 at " << margin.y;
        TUserInput::ClickAt(*w.ImgLadder, margin.x, margin.y);
        ASSERT_EQ(ladder.GetCurrentRungIndex(), r);
    }

    // A cell of a rung clicked where the window shows it: its line scrolled into view first.
    static void ClickCellInView(TMDIChild& w, int r, TWinPoint cell, TShiftState shift = 0)
    {
        CLadder& ladder = *w.GetLadder();
        const long fudge = std::max<long>(1, ladder.GetFudgeFactor());
        const long top = ladder.GetRung(static_cast<unsigned short>(r))->GetStartPixel() +
                         static_cast<long>(cell.y) * ladder.GetLadderParameters()->GetLadderLineHeight();
        TRecordingDevice device;
        TCanvas canvas(&device);
        TUserInput::Paint(*w.ImgLadder, canvas);
        TUserInput::Scroll(*w.VertScrollBar, scPosition, static_cast<int>(top / fudge));
        TUserInput::Paint(*w.ImgLadder, canvas);
        const TWinPoint at = CellPoint(w, r, cell);
        ASSERT_TRUE(at.y >= 0 && at.y < w.ImgLadder->Height())
            << "cell " << cell.x << "," << cell.y << " of rung " << r << " is not in view";
        TUserInput::ClickAt(*w.ImgLadder, at.x, at.y, shift);
    }

    // Each rung but END cut (a click in its margin, Ctrl+X) and given back by Ctrl+Z; cut, pasted
    // where it stood and both undone; copied (Ctrl+C), pasted above itself and undone; a rectangle
    // of its cells selected (a click, Shift and a click), cut or copied, pasted where it was (the
    // copy over its own cells) and undone. Each time the window shows the program as before, and
    // the rung or cells pasted are the ones cut or copied, element for element. With `code`, the program with the rung pasted back converts to it, and the
    // copy converts as the rung it was copied from.
    // With `cells` false, whole rungs only.
    void CutPasteAndUndoEachRung(TMDIChild& w, const std::vector<TDrawnRung>& rungs, const std::string& when,
                                 const TConverted* code = nullptr, bool cells = true)
    {
        CLadder& ladder = *w.GetLadder();
        enum TWay { kCut, kCutPaste, kCopyPaste, kBlockCutPaste, kBlockCopyPaste };
        static const char* const kDone[] = {" cut and undone", " cut, pasted and undone", " copied, pasted and undone",
                                            " cells cut, pasted and undone", " cells copied, pasted and undone"};
        int reported = 0;
        for (int r = 0; r + 1 < ladder.GetItemsInContainer() && reported < 3; ++r) {
            for (const TWay way : {kCut, kCutPaste, kCopyPaste, kBlockCutPaste, kBlockCopyPaste}) {
                if (!cells && (way == kBlockCutPaste || way == kBlockCopyPaste))
                    continue;
                const std::string at = when + ", rung " + std::to_string(r);
                const std::vector<std::string> before = Drawn(ladder);
                const bool block = way == kBlockCutPaste || way == kBlockCopyPaste;
                if (block) {
                    // A rectangle of cells: the whole rung, or every column but the first (the
                    // elements it meets go, however far they reach), pasted back where it was.
                    const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(r));
                    const TWinPoint last(rung.GetLadderColumns() - 1, rung.GetLadderLines() - 1);
                    ClickCellInView(w, r, TWinPoint(r % 2 == 0 || last.x == 0 ? 0 : 1, 0));
                    if (!HasFatalFailure())
                        ClickCellInView(w, r, last, ssShift);
                } else {
                    ClickMarginInView(w, r);
                }
                if (HasFatalFailure())
                    return;
                TUserInput::Key(w, way == kCopyPaste || way == kBlockCopyPaste ? 'C' : 'X', ssCtrl);
                std::vector<std::string> expected = before;
                if (way == kCopyPaste)
                    expected.insert(expected.begin() + r, before[static_cast<std::size_t>(r)]);
                std::vector<std::string> pasted = expected;
                if (block) {
                    const TWinPoint origin = frame->GetCopyBuffer()->GetPosition();
                    ClickCellInView(w, r, origin);
                    if (HasFatalFailure())
                        return;
                    EXPECT_EQ(ladder.GetCurrentInPos(), origin) << at;
                }
                if (way != kCut) {
                    TUserInput::Key(w, 'V', ssCtrl);
                    pasted = Drawn(ladder);
                    // (Cells copied over themselves are drawn as before or the check below fails:
                    // the code of a drawing is its own, and is not made again for them.)
                    if (code && (way == kCutPaste || way == kBlockCutPaste))
                        ExpectSameCode(*code, Convert(w), rungs, at + kDone[way]);
                    if (code && way == kCopyPaste) {
                        // (A copy of a rung with a timer or counter uses its number twice: the
                        // program is refused for that, the rungs' lists are made all the same.)
                        const TConverted copied = Convert(w);
                        EXPECT_TRUE(copied.rungs.size() > static_cast<std::size_t>(r) + 1 &&
                                    copied.rungs[static_cast<std::size_t>(r)] == code->rungs[static_cast<std::size_t>(r)] &&
                                    copied.rungs[static_cast<std::size_t>(r) + 1] == code->rungs[static_cast<std::size_t>(r)])
                            << at << " copied and pasted: the copy converts otherwise";
                    }
                }
                if (way == kCutPaste || way == kBlockCutPaste)
                    TUserInput::Key(w, 'Z', ssCtrl);
                TUserInput::Key(w, 'Z', ssCtrl);
                const std::vector<std::string> undone = Drawn(ladder);
                if (undone == before && pasted == expected)
                    continue;
                const bool pastedOtherwise = pasted != expected;
                const std::vector<std::string>& was = pastedOtherwise ? expected : before;
                const std::vector<std::string>& after = pastedOtherwise ? pasted : undone;
                std::ostringstream out;
                out << at
                    << (pastedOtherwise ? (way == kCopyPaste || way == kBlockCopyPaste ? " copied and pasted" : " cut and pasted")
                                        : kDone[way])
                    << " leaves the program drawn otherwise; the rung was drawn " << Describe(rungs[static_cast<std::size_t>(r)]);
                for (std::size_t k = 0; k < std::max(was.size(), after.size()); ++k) {
                    const std::string a = k < was.size() ? was[k] : "none";
                    const std::string b = k < after.size() ? after[k] : "none";
                    if (a != b) {
                        out << "\nrung " << k << " shown: " << a << "\nafter: " << b;
                        break;
                    }
                }
                ADD_FAILURE() << out.str();
                ++reported;
            }
        }
    }

    // Each rung as the window draws it: its size, its comment and each element with its cells and
    // its operands.
    static std::vector<std::string> Drawn(CLadder& ladder)
    {
        std::vector<std::string> rungs;
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(r));
            std::ostringstream out;
            out << rung.GetLadderColumns() << " x " << rung.GetLadderLines() << " \"" << rung.GetRungComment().GetText()
                << "\":";
            for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
                const CRungElement& e = *rung[k];
                out << " " << e.GetCoilType() << "@" << e.GetInPos(0).x << "," << e.GetInPos(0).y << ">"
                    << e.GetOutPos().x << "," << e.GetOutPos().y;
                for (int n = 0; n < e.nOperands(); ++n)
                    out << (n == 0 ? "(" : ",") << e.GetOperand(n) << (n + 1 == e.nOperands() ? ")" : "");
            }
            rungs.push_back(out.str());
        }
        return rungs;
    }

    // Each rung as it is drawn, however its wire is stored: its size, its comment, each element but
    // the plain lines with its cells and operands, and the pieces of its wire (across from x,y to
    // x + 1,y) and of its vertical lines (down from x,y to x,y + 1).
    static std::vector<std::string> DrawnPieces(CLadder& ladder)
    {
        std::vector<std::string> rungs;
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(r));
            std::multiset<std::string> elements;
            std::set<std::pair<int, int>> across, down;
            for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
                const CRungElement& e = *rung[k];
                const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
                if (typeid(e) == typeid(CHorizontalLine)) {
                    for (int x = in.x; x < out.x; ++x)
                        across.emplace(x, in.y);
                    continue;
                }
                if (typeid(e) == typeid(CVerticalLine)) {
                    for (int y = in.y; y < out.y; ++y)
                        down.emplace(in.x, y);
                    continue;
                }
                std::ostringstream one;
                one << e.GetCoilType() << "@" << in.x << "," << in.y << ">" << out.x << "," << out.y;
                for (int n = 0; n < e.nOperands(); ++n)
                    one << (n == 0 ? "(" : ",") << e.GetOperand(n) << (n + 1 == e.nOperands() ? ")" : "");
                elements.insert(one.str());
            }
            std::ostringstream out;
            out << rung.GetLadderColumns() << " x " << rung.GetLadderLines() << " \"" << rung.GetRungComment().GetText()
                << "\":";
            for (const std::string& e : elements)
                out << " " << e;
            out << " across";
            for (const auto& [x, y] : across)
                out << " " << x << "," << y;
            out << " down";
            for (const auto& [x, y] : down)
                out << " " << x << "," << y;
            rungs.push_back(out.str());
        }
        return rungs;
    }

    // Whether the rung holds two horizontal lines over one column.
    static bool HasLinesOverLines(const TDrawnRung& drawn)
    {
        for (const TCell& a : drawn.cells)
            for (const TCell& b : drawn.cells)
                if (&a != &b && a.coilType == kWire && b.coilType == kWire && a.at.y == b.at.y && a.at.x <= b.at.x &&
                    b.at.x < a.at.x + a.span)
                    return true;
        return false;
    }

    // Every rung of these sizes is shown for the fixed rail at column 6: split where it is wider.
    // One holding lines drawn over one another may stay whole, as wide as its own rail: the split
    // lays its pieces by the grid's insert, which would take one of them out.
    static void ExpectLaidOutForTheRail(TMDIChild& w, const std::vector<TDrawnRung>& rungs, const std::string& when)
    {
        for (std::size_t r = 0; r < rungs.size(); ++r) {
            const CRung& rung = *w.GetLadder()->GetRung(static_cast<unsigned short>(r));
            if (rung.GetLadderColumns() == rungs[r].rail && HasLinesOverLines(rungs[r]))
                continue;
            if (rung.GetLadderColumns() != 6) {
                ADD_FAILURE() << when << ": rung " << r << " stands " << rung.GetLadderColumns()
                              << " columns wide: " << Describe(rungs[r]);
                return;
            }
        }
    }

    // The code is the one converted with the rail free; where it is not, the rungs that differ.
    static void ExpectSameCode(const TConverted& expected, const TConverted& got, const std::vector<TDrawnRung>& rungs,
                               const std::string& when)
    {
        if (got.code == expected.code && !expected.code.empty())
            return;
        std::ostringstream out;
        out << when << ": the code differs\n" << got.errors;
        int shown = 0;
        for (std::size_t r = 0; r < rungs.size() && shown < 3; ++r) {
            if (r < got.rungs.size() && got.rungs[r] == expected.rungs[r])
                continue;
            out << "rung " << r << ": " << Describe(rungs[r]) << "\n";
            ++shown;
        }
        ADD_FAILURE() << out.str();
    }
};

} // namespace fix_columns_test
