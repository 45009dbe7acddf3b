// A block Paste on the real window takes out nothing the user did not paste at, as the user meets
// it on a desktop: a counter with its reset line, and a line below it holding an output; the
// counter's lower cell clicked, Ctrl+X, the same cell clicked, Ctrl+V, each through the X server.
// The paste would lay the counter's reset input onto the output: a box names the output and its
// cell, the output stays, nothing is pasted, Ctrl+Z gives back the counter, and the user's folder
// is as it was. And two contacts copied and pasted into a wire go in, in place of the wire under
// them, whether the wire is drawn as one line of three cells or as its pieces.
#include <QApplication>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "families/plc_factory.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/random_rungs.h"
#include "x_server_input.h"

namespace {

class QtRealWindowPaste : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }

    // The user's program: I0000 into counter C009 (preset 5), I0001 on its reset line, I0002 and
    // M0000 on the line below, the rail at column 2; then END.
    std::string WriteProgram()
    {
        using namespace random_rungs;
        TDrawnRung counter;
        counter.cells = {{kContact, TWinPoint(0, 0), {"I0000"}},
                         {kCounter, TWinPoint(1, 0), {"C009", "5"}},
                         {kContact, TWinPoint(0, 1), {"I0001"}},
                         {kContact, TWinPoint(0, 2), {"I0002"}},
                         {kOutput, TWinPoint(1, 2), {"M0000"}}};
        counter.rail = 2;
        counter.lines = 3;
        return WriteProgram(counter, "counter");
    }

    // A program of the rung and END, written as "<name>.ldr".
    std::string WriteProgram(const random_rungs::TDrawnRung& rung, const std::string& name)
    {
        using namespace random_rungs;
        TDrawnRung end;
        end.cells = {{1014, TWinPoint(0, 0)}};
        end.rail = 1;
        CLadder doc;
        doc.SetPlc(CreatePlcByName("Norvet"));
        doc.InitializeFunctionAreaSettings();
        LayDrawnRung(*doc.GetRung(0), rung);
        doc.AppendRung();
        LayDrawnRung(*doc.GetRung(1), end);
        doc.SetFilename(folder + "/" + name + ".ldr");
        EXPECT_TRUE(doc.WriteLadderFile());
        return doc.OwnFile(".LDR");
    }

    // A click on a cell of rung 0 and a key with Ctrl, through the X server, each taken by the
    // program before the next is sent.
    void Click(TMDIChild& w, TWinPoint cell)
    {
        QWidget* image = Widget(w.ImgLadder);
        const QPoint at = CellPointIn(&w, cell);
        x.Click(TXServerInput::Window(Main()), image->mapTo(Main(), at), image->mapToGlobal(at));
        Taken();
    }
    // The mouse pressed on one cell of rung 0 (not one selected: that drags the selection) and let
    // go on another, as a hand drags it.
    void Drag(TMDIChild& w, TWinPoint from, TWinPoint to)
    {
        QWidget* image = Widget(w.ImgLadder);
        x.PressOnScreen(image->mapToGlobal(CellPointIn(&w, from)));
        Taken();
        x.ReleaseOnScreen(image->mapToGlobal(CellPointIn(&w, to)));
        Taken();
    }
    void CtrlKey(char letter)
    {
        x.Key(TXServerInput::Window(Main()), static_cast<std::uint32_t>(letter), true);
        Taken();
    }
    void Taken()
    {
        const int want = x.Sent();
        ASSERT_TRUE(RwEventually([&] { return x.Taken() >= want; }));
        Settle();
    }

    TXServerInput x;
};

TEST_F(QtRealWindowPaste, ABlockPastedOverAnOutputIsRefusedWithABoxNamingItsCell)
{
    if (!x.Ready())
        GTEST_SKIP() << "needs an X server";
    const std::string path = WriteProgram();
    ASSERT_TRUE(frame->OpenLadderFile(path));
    auto* w = dynamic_cast<TMDIChild*>(frame->LadderWindow(frame->LadderWindowCount() - 1));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(RwKeyboardInMain());
    const std::map<std::string, std::string> before = Folder();
    CLadder& ladder = *w->GetLadder();
    auto at = [&](TWinPoint cell) { return ladder.GetRung(0)->FindElementAt(cell); };

    Click(*w, TWinPoint(1, 1));
    CtrlKey('x');
    ASSERT_EQ(at(TWinPoint(1, 0)), nullptr) << "the counter was not cut";
    Click(*w, TWinPoint(1, 1));
    ASSERT_EQ(ladder.GetCurrentInPos(), TWinPoint(1, 1));
    // The box is read and answered with Enter through the X server, as the user does.
    std::string told;
    {
        TRwModalScript script;
        script.Then([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                told = box->text().toStdString();
            x.Key(TXServerInput::Window(modal), TXServerInput::kReturn, false);
        });
        CtrlKey('v');
        ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }))
            << script.Describe();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    }
    EXPECT_EQ(told, FormatText(LoadResString(9040), FormatText(LoadResString(9041), FormatText(LoadResString(9046), "OUT"), 1, 2)));
    Settle();

    ASSERT_NE(at(TWinPoint(1, 2)), nullptr);
    EXPECT_EQ(at(TWinPoint(1, 2))->GetOperand(0), "M0000");
    EXPECT_EQ(at(TWinPoint(1, 1)), nullptr) << "the counter was pasted";
    EXPECT_TRUE(ladder.GetRung(0)->CellsHeldTwice().empty());
    ASSERT_TRUE(RwKeyboardInMain());
    CtrlKey('z');
    ASSERT_NE(at(TWinPoint(1, 0)), nullptr);
    EXPECT_EQ(at(TWinPoint(1, 0))->GetOperand(0), "C009");
    EXPECT_TRUE(Folder() == before) << "the user's folder changed";
}

// The user's rung: I0000, a wire over columns 1 to 3 and M0000 on line 0; I0001, I0002, a wire
// and M0001 on line 1; the rail at column 5. I0001 and I0002 selected (the mouse dragged from one
// to the other), Ctrl+C, column 1 of line 0 clicked, Ctrl+V, each through the X server: the two
// contacts go in at columns 1 and 2, the wire's last piece stays before M0000, and no box comes;
// the same with the wire stored as one line of three cells and as three pieces.
TEST_F(QtRealWindowPaste, TwoContactsPastedIntoAWireGoIn)
{
    if (!x.Ready() || !x.Typing())
        GTEST_SKIP() << "needs an X server with its test extension";
    using namespace random_rungs;
    TDrawnRung rung;
    rung.cells = {{kContact, TWinPoint(0, 0), {"I0000"}},   {kWire, TWinPoint(1, 0), {}, 3},
                  {kOutput, TWinPoint(4, 0), {"M0000"}},    {kContact, TWinPoint(0, 1), {"I0001"}},
                  {kContact, TWinPoint(1, 1), {"I0002"}},   {kWire, TWinPoint(2, 1), {}, 2},
                  {kOutput, TWinPoint(4, 1), {"M0001"}}};
    rung.rail = 5;
    rung.lines = 2;
    for (const bool pieces : {true, false}) {
        SCOPED_TRACE(pieces ? "the wire in pieces" : "the wire in one line");
        const std::string path = WriteProgram(WithWiresStored(rung, pieces), pieces ? "pieces" : "line");
        ASSERT_TRUE(frame->OpenLadderFile(path));
        auto* w = dynamic_cast<TMDIChild*>(frame->LadderWindow(frame->LadderWindowCount() - 1));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(RwKeyboardInMain());
        CLadder& ladder = *w->GetLadder();
        Drag(*w, TWinPoint(0, 1), TWinPoint(1, 1));
        CtrlKey('c');
        Click(*w, TWinPoint(1, 0));
        ASSERT_EQ(ladder.GetCurrentInPos(), TWinPoint(1, 0));
        // A box, should one come, is read and answered so that the test goes on.
        std::string told;
        {
            TRwModalScript script;
            script.Then([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    told = box->text().toStdString();
                x.Key(TXServerInput::Window(modal), TXServerInput::kReturn, false);
            });
            CtrlKey('v');
            Settle();
        }
        EXPECT_EQ(told, "") << "the paste was refused";
        const CRung& pasted = *ladder.GetRung(0);
        const auto at = [&](int column) { return pasted.FindElementCovering(TWinPoint(column, 0)); };
        ASSERT_TRUE(at(1) && at(2) && at(3) && at(4));
        EXPECT_EQ(at(1)->GetOperand(0), "I0001");
        EXPECT_EQ(at(2)->GetOperand(0), "I0002");
        EXPECT_EQ(at(3)->GetCoilType(), kWire);
        EXPECT_EQ(at(4)->GetOperand(0), "M0000");
        EXPECT_TRUE(pasted.CellsHeldTwice().empty());
        ladder.SetDirty(false);
    }
}

} // namespace
