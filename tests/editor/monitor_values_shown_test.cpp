// What a monitored ladder window shows, as the desktop shows it: the window is painted again only
// when it asks to be, and what counts is what that paint draws. Every kind of element that shows
// a value, in every family that monitors, follows its simulated PLC on the main window's monitor
// timer alone; the cell under the cursor shows the state the PLC holds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/canvas_ops.h"
#include "support/editor_probe.h"
#include "support/settings_file.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

// The simulated PLC of a family, whichever simulator plays it.
class TFamilyPlc {
public:
    TFamilyPlc(const std::string& model, TPtyPair& far)
    {
        if (model.rfind("Jorvan", 0) == 0 || model == "Tamsel" || model == "Pellic") {
            kvx_ = std::make_unique<TKvxPlcSim>(far);
            kvx_->SetRunning(true);
            kvx_->Start();
            return;
        }
        norvet_ = std::make_unique<TNorvetPlcSim>(far);
        if (model == "Dravon")
            norvet_->SetFamily(TSimFamily::kDravon);
        else if (model == "Lumivex")
            norvet_->SetFamily(TSimFamily::kLumivex, 16);
        norvet_->SetRunning(true);
        norvet_->Start();
    }
    TNorvetPlcSim* Norvet() { return norvet_.get(); }
    TKvxPlcSim* Kvx() { return kvx_.get(); }

private:
    std::unique_ptr<TNorvetPlcSim> norvet_;
    std::unique_ptr<TKvxPlcSim> kvx_;
};

// One value the ladder draws: what the PLC is made to hold, and what the window then shows.
struct TShownValue {
    const char* what;
    std::function<void(TFamilyPlc&, unsigned)> hold;
    std::function<std::string(unsigned)> shown;
};

// What the ladder window shows: as on a desktop, the window is painted again after an input or a
// timer's turn only when it asked for a paint meanwhile.
class TScreen {
public:
    explicit TScreen(TMDIChild& window) : window_(window)
    {
        // As on the screen, where the image's repaints reach the desktop.
        window_.ImgLadder->SetPeer(window_.ImgLadder);
        Repaint();
    }
    ~TScreen() { window_.ImgLadder->SetPeer(nullptr); }

    // The desktop's turn after an input or a timer's tick.
    void Update()
    {
        if (Recorder().Invalidations(*window_.ImgLadder) != asked_)
            Repaint();
    }
    const TRecordingDevice& Shown() const { return *device_; }
    bool ShowsText(const std::string& text) const { return FindDrawnText(Shown(), text) != nullptr; }

private:
    void Repaint()
    {
        asked_ = Recorder().Invalidations(*window_.ImgLadder);
        device_ = std::make_unique<TPaletteRecordingDevice>();
        TCanvas canvas(device_.get());
        TUserInput::Paint(*window_.ImgLadder, canvas);
    }

    TMDIChild& window_;
    int asked_ = 0;
    std::unique_ptr<TPaletteRecordingDevice> device_;
};

class MonitorValuesShown : public EditorTest {
public:
    void TearDown() override
    {
        screen.reset();
        EditorTest::TearDown();
        plc.reset();
        link.reset();
        SetIniFileNameOverride("");
    }

    // A new program of the model on COM1, its PLC simulated and running.
    TMDIChild& Open(const std::string& model)
    {
        link = std::make_unique<TSimLink>(1, "", 0.05);
        EXPECT_TRUE(IniWriteString(link->IniFile(), "Preferences", "Default PLC", model));
        SetIniFileNameOverride(link->IniFile());
        plc = std::make_unique<TFamilyPlc>(model, link->Far(0));
        Start({}, true);
        return *Child(0);
    }

    void StartMonitoring(TMDIChild& w)
    {
        // Tall enough to show every rung of the program.
        TUserInput::Resize(w, 900, 1200);
        TUserInput::MenuClick(*w.MenuItem("MenuMonitor1"));
        ASSERT_TRUE(frame->IsAnyPortMonitoring());
        screen = std::make_unique<TScreen>(w);
    }

    // Turns of the main window's monitor timer, nothing else.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            Headless().AdvanceTime(200);
            screen->Update();
        }
    }
    // The user's click on a cell and typed character, each followed by the desktop's turn.
    void Click(TMDIChild& w, int rung, TWinPoint cell)
    {
        ClickCell(w, rung, cell);
        screen->Update();
    }
    void Type(TMDIChild& w, char c)
    {
        TUserInput::Char(w, c);
        screen->Update();
    }

    std::unique_ptr<TSimLink> link;
    std::unique_ptr<TFamilyPlc> plc;
    std::unique_ptr<TScreen> screen;
};

// An element placed in a rung, with the data type of its box where it has one.
struct TSpec {
    int coilType;
    std::vector<std::string> operands;
    int dataType = -1;
};

// Rungs of the elements placed from the left rail on (a counter gets its reset input), ended by
// END in a rung of its own.
void Program(CLadder& ladder, const std::vector<std::vector<TSpec>>& rungs)
{
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        if (r > 0)
            ladder.AppendRung();
        std::vector<TPlaced> placed;
        for (const TSpec& spec : rungs[r])
            placed.push_back({spec.coilType, spec.operands});
        FillRung(ladder, static_cast<int>(r), placed);
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(r));
        for (const TSpec& spec : rungs[r]) {
            for (int e = 0; e < rung.GetItemsInContainer(); ++e) {
                if (rung[e]->GetCoilType() != spec.coilType)
                    continue;
                if (spec.dataType >= 0)
                    rung[e]->SetDataType(static_cast<CRungElement::DATATYPE>(spec.dataType));
                if (rung[e]->nInputs() > 1)
                    AddResetLine(ladder, static_cast<int>(r), "I0017");
            }
        }
    }
    ladder.AppendRung();
    FillRung(ladder, static_cast<int>(rungs.size()), {{1014, {}}});
    ladder.RecalculateRungStartPixels();
    ladder.SetDirty(false);
}

std::string Digits(const char* format, long value) { return FormatText(format, value); }

// The PLC's memory, by simulator.
void NorvetWord(TFamilyPlc& plc, char area, int number, unsigned value) { plc.Norvet()->SetWord(area, number, static_cast<unsigned short>(value)); }
void KvxWord(TFamilyPlc& plc, char area, int number, unsigned value) { plc.Kvx()->SetWord(area, number, static_cast<uint16_t>(value)); }

TShownValue Word(const char* what, int number)
{
    return {what, [number](TFamilyPlc& p, unsigned v) { NorvetWord(p, 'D', number, v); },
            [](unsigned v) { return Digits("%05lu", v); }};
}
TShownValue Current(const char* what, char area)
{
    return {what, [area](TFamilyPlc& p, unsigned v) { NorvetWord(p, area, 0, v); },
            [](unsigned v) { return Digits("%04lu", v); }};
}

struct TMonitoredFamily {
    const char* model;
    std::vector<std::vector<TSpec>> rungs;
    std::vector<TShownValue> values;
};

const std::vector<TMonitoredFamily>& FamilyCases()
{
    static const std::vector<TMonitoredFamily> cases = {
        {"Norvet",
         {{{1001, {"I0000"}}, {1052, {"", "D0000", "D0010"}}},
          {{1001, {"I0001"}}, {1019, {"T000", "50"}}},
          {{1001, {"I0002"}}, {1023, {"C000", "10"}}},
          {{1001, {"I0003"}}, {1052, {"", "D0020", "D0021"}, CRungElement::dtInteger}},
          {{1001, {"I0004"}}, {1052, {"", "D0030", "D0040"}, CRungElement::dtDoubleWord}},
          {{1001, {"I0005"}}, {1085, {"LOW", "1000", "D0050"}}},
          // An indirect operand shows the register that holds the address, a word of its own.
          {{1001, {"I0006"}}, {1052, {"", "#D0060", "D0070"}, CRungElement::dtDoubleWord}}},
         {Word("MOV(W) S1", 0), Word("MOV(W) D1", 10), Current("TIM current value", 't'),
          Current("CNT current value", 'c'),
          {"MOV(I) S1", [](TFamilyPlc& p, unsigned v) { NorvetWord(p, 'D', 20, 0x10000u - v); },
           [](unsigned v) { return Digits("%05ld", -static_cast<long>(v)); }},
          {"MOV(D) S1", [](TFamilyPlc& p, unsigned v) {
               NorvetWord(p, 'D', 30, (v * 1000) >> 16);
               NorvetWord(p, 'D', 31, (v * 1000) & 0xFFFF);
           },
           [](unsigned v) { return Digits("%05lu", v * 1000L); }},
          {"HSC0 current value", [](TFamilyPlc& p, unsigned v) { p.Norvet()->SetHighSpeedCounter(0, '0', 1000, v * 1000); },
           [](unsigned v) { return Digits("%05lu", v * 1000L); }},
          {"MOV(D) S1 #D0060", [](TFamilyPlc& p, unsigned v) {
               NorvetWord(p, 'D', 60, v);
               NorvetWord(p, 'D', 61, 0x0123);
           },
           [](unsigned v) { return Digits("%05lu", v); }}}},
        {"Halvic",
         {{{1001, {"I0000"}}, {1052, {"", "D0000", "D0010"}}}, {{1001, {"I0001"}}, {1019, {"T000", "50"}}}},
         {Word("MOV(W) S1", 0), Word("MOV(W) D1", 10), Current("TIM current value", 't')}},
        {"Lumivex",
         {{{1001, {"I0000"}}, {1052, {"", "D0000", "D0010"}}},
          {{1001, {"I0001"}}, {1019, {"T000", "50"}}},
          {{1001, {"I0002"}}, {1023, {"C000", "10"}}},
          {{1001, {"I0004"}}, {1052, {"", "D0030", "D0040"}, CRungElement::dtDoubleWord}}},
         {Word("MOV(W) S1", 0), Word("MOV(W) D1", 10), Current("TIM current value", 't'),
          Current("CNT current value", 'c'),
          {"MOV(D) S1", [](TFamilyPlc& p, unsigned v) {
               NorvetWord(p, 'D', 30, (v * 1000) >> 16);
               NorvetWord(p, 'D', 31, (v * 1000) & 0xFFFF);
           },
           [](unsigned v) { return Digits("%05lu", v * 1000L); }}}},
        {"Dravon",
         {{{1001, {"I0003"}}, {1052, {"", "D0000", "D0010"}}},
          {{1001, {"I0001"}}, {1019, {"T000", "50"}}},
          {{1001, {"I0002"}}, {1023, {"C000", "10"}}},
          {{1001, {"I0004"}}, {1052, {"", "D0030", "D0040"}, CRungElement::dtLong}}},
         {Word("MOV(W) S1", 0), Word("MOV(W) D1", 10), Current("TIM current value", 't'),
          Current("CNT current value", 'c'),
          {"MOV(L) S1", [](TFamilyPlc& p, unsigned v) {
               const auto value = static_cast<uint32_t>(-static_cast<int32_t>(v * 1000));
               NorvetWord(p, 'D', 30, value >> 16);
               NorvetWord(p, 'D', 31, value & 0xFFFF);
           },
           [](unsigned v) { return Digits("%05ld", -static_cast<long>(v) * 1000); }}}},
        {"Jorvan (QXC)",
         {{{1001, {"I0000"}}, {1176, {"", "D0000", "D0010"}}},
          {{1001, {"I0001"}}, {1019, {"T000", "50"}}},
          {{1001, {"I0002"}}, {1023, {"C000", "10"}}},
          {{1001, {"I0003"}}, {1031, {"D0005"}}}},
         {{"WMOV S", [](TFamilyPlc& p, unsigned v) { KvxWord(p, 'D', 0, v); },
           [](unsigned v) { return Digits("%05lu", v); }},
          {"WMOV D", [](TFamilyPlc& p, unsigned v) { KvxWord(p, 'D', 10, v); },
           [](unsigned v) { return Digits("%05lu", v); }},
          {"TIM current value", [](TFamilyPlc& p, unsigned v) { KvxWord(p, 'T', 0, v); },
           [](unsigned v) { return Digits("%04lu", v); }},
          {"CNT current value", [](TFamilyPlc& p, unsigned v) { KvxWord(p, 'C', 0, v); },
           [](unsigned v) { return Digits("%04lu", v); }},
          {"F247 operand", [](TFamilyPlc& p, unsigned v) { KvxWord(p, 'D', 5, v); },
           [](unsigned v) { return Digits("%05lu", v); }}}},
    };
    return cases;
}

TEST_F(MonitorValuesShown, EveryBoxValueFollowsThePlcOnTheMonitorTimerAlone)
{
    for (const TMonitoredFamily& c : FamilyCases()) {
        SCOPED_TRACE(c.model);
        TMDIChild& w = Open(c.model);
        Program(*w.GetLadder(), c.rungs);
        auto first = [](std::size_t i) { return static_cast<unsigned>(101 + 7 * i); };
        auto second = [](std::size_t i) { return static_cast<unsigned>(2203 + 31 * i); };
        for (std::size_t i = 0; i < c.values.size(); ++i)
            c.values[i].hold(*plc, first(i));
        StartMonitoring(w);
        if (HasFatalFailure())
            return;
        Ticks(3);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_TRUE(screen->ShowsText(c.values[i].shown(first(i)))) << c.values[i].what;

        // The PLC's values change; nothing but the monitor timer runs.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            c.values[i].hold(*plc, second(i));
        Ticks(3);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_TRUE(screen->ShowsText(c.values[i].shown(second(i)))) << c.values[i].what;
            EXPECT_FALSE(screen->ShowsText(c.values[i].shown(first(i)))) << c.values[i].what;
        }
        if (HasFailure())
            std::printf("%s\n", DumpOps(screen->Shown()).c_str());

        TUserInput::OpenMenu(*w.MenuItem("MenuOnline2"));
        TUserInput::MenuClick(*w.MenuItem("MenuMonitor"));
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        screen.reset();
        w.GetLadder()->SetDirty(false);
        frame->Close();
        FreeFrame();
        plc.reset();
        link.reset();
    }
}

// The state a monitored element shows in its cell: "ON" (the monitor-on colour), "OFF" (the
// window colour) or "none", by the last fill drawn inside the cell's symbol.
std::string StateShown(const TRecordingDevice& shown, TMDIChild& w, int rungIndex, TWinPoint cell)
{
    const CLadder& ladder = *w.GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(rungIndex));
    const int left = p.GetColumnStep().x - 1 + p.GetLineWidth() + cell.x * (p.GetCoilWidth() + p.GetLineWidth());
    const int top = static_cast<int>(rung.GetStartPixel() + OffsetToLadderArea(rung) + cell.y * p.GetLadderLineHeight());
    const CRungElement* element = ElementAt(*w.GetLadder(), rungIndex, cell);
    const int lines = element ? element->Size().height : 1;
    const int columns = element ? element->Size().width : 1;
    const TRect area(left - 1, top, left + columns * (p.GetCoilWidth() + p.GetLineWidth()) + 1,
                     top + lines * p.GetLadderLineHeight());
    std::string state = "none";
    for (const TCanvasOp& op : shown.Ops()) {
        const bool fill = op.kind == TCanvasOpKind::Rectangle || op.kind == TCanvasOpKind::Ellipse ||
                          op.kind == TCanvasOpKind::FillRect;
        if (!fill || op.brush.Style() != bsSolid || op.rect.left < area.left || op.rect.right > area.right ||
            op.rect.top < area.top || op.rect.bottom > area.bottom)
            continue;
        if (op.brush.Color() == clRed)
            state = "ON";
        else if (op.brush.Color() == clGray)   // a state the PLC refused to give
            state = "NG";
        else if (op.brush.Color() == clWindow || op.brush.Color() == clWhite)   // the window colour, as painted
            state = "OFF";
    }
    return state;
}

// One element whose state the ladder shows, and how its PLC is made to hold ON or OFF.
struct TStateCase {
    const char* what;
    int rung;
    TWinPoint cell;
    // The PLC made to hold the state; `selected`: the element is under the cursor.
    std::function<void(MonitorValuesShown&, TMDIChild&, TNorvetPlcSim&, bool on, bool selected)> hold;
};

TEST_F(MonitorValuesShown, TheCellUnderTheCursorShowsThePlcsStateOnAndOff)
{
    TMDIChild& w = Open("Norvet");
    Program(*w.GetLadder(), {{{1001, {"I0000"}}, {1003, {"Q0000"}}},
                             {{1002, {"I0001"}}, {1003, {"Q0001"}}},
                             {{1001, {"I0002"}}, {1019, {"T000", "D0010"}}},
                             {{1001, {"I0003"}}, {1023, {"C000", "10"}}}});
    TNorvetPlcSim& sim = *plc->Norvet();
    StartMonitoring(w);
    if (HasFatalFailure())
        return;
    const TStateCase cases[] = {
        {"NO contact I0000", 0, TWinPoint(0, 0), [](MonitorValuesShown&, TMDIChild&, TNorvetPlcSim& s, bool on, bool) { s.SetBit('X', 0, on); }},
        // Closed while its input is off.
        {"NC contact I0001", 1, TWinPoint(0, 0), [](MonitorValuesShown&, TMDIChild&, TNorvetPlcSim& s, bool on, bool) { s.SetBit('X', 1, !on); }},
        // Selected, written by "s" and "r" as the user does.
        {"coil Q0000", 0, TWinPoint(1, 0),
         [](MonitorValuesShown& test, TMDIChild& window, TNorvetPlcSim& s, bool on, bool selected) {
             if (selected)
                 test.Type(window, on ? 's' : 'r');
             else
                 s.SetBit('Y', 0, on);
         }},
        // Its preset register holds a value that is not its state.
        {"TIM with a preset register", 2, TWinPoint(1, 0),
         [](MonitorValuesShown&, TMDIChild&, TNorvetPlcSim& s, bool on, bool) {
             s.SetWord('t', 0, static_cast<unsigned short>(on ? 0x8000 | 12 : 12));
             s.SetWord('D', 10, on ? 0 : 1);
         }},
        {"CNT", 3, TWinPoint(1, 0),
         [](MonitorValuesShown&, TMDIChild&, TNorvetPlcSim& s, bool on, bool) { s.SetWord('c', 0, static_cast<unsigned short>(on ? 0x8000 | 3 : 3)); }},
    };
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool underCursor : {true, false}) {
            // The cursor on the element, or on the END rung.
            if (underCursor)
                Click(w, c.rung, c.cell);
            else
                Click(w, 4, TWinPoint(0, 0));
            for (const bool on : {true, false, true, false}) {
                c.hold(*this, w, sim, on, underCursor);
                Ticks(2);
                EXPECT_EQ(StateShown(screen->Shown(), w, c.rung, c.cell), on ? "ON" : "OFF")
                    << (underCursor ? "under the cursor" : "away from the cursor");
            }
        }
    }
}

// The Kvx line's own state drawings: a contact, and the 10-ms timer box filled while its output
// (operand 3) is on.
TEST_F(MonitorValuesShown, KvxStatesFollowThePlc)
{
    TMDIChild& w = Open("Jorvan (QXC)");
    Program(*w.GetLadder(), {{{1001, {"I0000"}}, {1203, {"", "D0000", "D0010", "M0100"}}}});
    TKvxPlcSim& sim = *plc->Kvx();
    StartMonitoring(w);
    if (HasFatalFailure())
        return;
    for (const bool on : {true, false, true}) {
        sim.SetBit('I', 0, on);
        sim.SetBit('M', 100, on);
        Ticks(2);
        EXPECT_EQ(StateShown(screen->Shown(), w, 0, TWinPoint(0, 0)), on ? "ON" : "OFF");
        EXPECT_EQ(StateShown(screen->Shown(), w, 0, TWinPoint(1, 0)), on ? "ON" : "OFF") << "T10MS";
    }
}

// A PLC that refuses one kind of read (NG 6) and answers everything else: each refusal is counted
// and shown where the refused values are drawn, while the other reads and the PLC's status go on
// as before; once the PLC answers again, the values come back.
TEST_F(MonitorValuesShown, ARefusedReadIsShownAndCountedAndTheOtherReadsGoOn)
{
    TMDIChild& w = Open("Dravon");
    Program(*w.GetLadder(), {{{1001, {"I0003"}}, {1052, {"", "D0000", "D0010"}}},
                             {{1001, {"I0001"}}, {1019, {"T000", "50"}}}});
    TNorvetPlcSim& sim = *plc->Norvet();
    sim.SetBit('X', 3, true);
    sim.SetWord('D', 0, 11);
    sim.SetWord('D', 10, 22);
    sim.SetWord('t', 0, 37);
    StartMonitoring(w);
    if (HasFatalFailure())
        return;
    CPlcNetwork& network = *frame->GetPortNetwork(0);
    auto panel = [&w](int index) { return w.StatusBar->Panels(index).Text(); };
    const TWinPoint contact(0, 0), timer(1, 0);

    struct TCase {
        const char* refused;   // the command the PLC refuses
        bool registers, timerValues, inputs;
        int readsRefused;      // in each turn of the timer
    };
    const TCase cases[] = {
        {"0R_", false, true, false, 1},   // the timer's values
        {"0RD", true, false, false, 2},   // the data registers, two of them
        {"0RX", false, false, true, 1},   // the inputs' word
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.refused);
        sim.RefuseRequests(c.refused, '6');
        for (int turn = 1; turn <= 3; ++turn) {
            SCOPED_TRACE(turn);
            const long before = network.GetErrorCount(0);
            Ticks(1);
            EXPECT_EQ(network.GetErrorCount(0), before + c.readsRefused) << "each refusal counted";
            EXPECT_EQ(panel(TMDIChild::spComErrorCount), FormatText("%05ld", network.GetErrorCount(0)));
            EXPECT_EQ(panel(TMDIChild::spRunStop), "RUN");
            EXPECT_EQ(screen->ShowsText("00011"), !c.registers);
            EXPECT_EQ(screen->ShowsText("00022"), !c.registers);
            EXPECT_EQ(screen->ShowsText("0037"), !c.timerValues);
            EXPECT_EQ(screen->ShowsText("NG"), c.registers || c.timerValues);
            EXPECT_EQ(StateShown(screen->Shown(), w, 1, timer), c.timerValues ? "NG" : "OFF");
            EXPECT_EQ(StateShown(screen->Shown(), w, 0, contact), c.inputs ? "NG" : "ON");
        }
        // A value that changes while others are refused is shown at once.
        sim.SetWord('D', 0, 12);
        Ticks(1);
        EXPECT_EQ(screen->ShowsText("00012"), !c.registers);
        sim.SetWord('D', 0, 11);

        sim.RefuseRequests("", '0');
        Ticks(1);
        EXPECT_TRUE(screen->ShowsText("00011"));
        EXPECT_TRUE(screen->ShowsText("00022"));
        EXPECT_TRUE(screen->ShowsText("0037"));
        EXPECT_FALSE(screen->ShowsText("NG"));
        EXPECT_EQ(StateShown(screen->Shown(), w, 1, timer), "OFF");
        EXPECT_EQ(StateShown(screen->Shown(), w, 0, contact), "ON");
    }
}

// Two programs of a family monitored: each window's panels show the PLC's run state as it
// changes; however one of them closes, monitoring ends, and the window left shows so (no tick on
// Monitor, the edit layout and no state of the PLC in its status bar), then monitors again.
TEST_F(MonitorValuesShown, EveryWindowShowsWhetherTheProgramMonitors)
{
    struct TCase {
        const char* model;
        bool monitoredCloses;   // the window where Monitor was chosen, else the other one
    };
    const TCase cases[] = {{"Norvet", true}, {"Norvet", false}, {"Jorvan (QXC)", true}, {"Jorvan (QXC)", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.monitoredCloses ? ", the monitored window closes" : ", the other closes"));
        TMDIChild& first = Open(c.model);
        frame->FileNewExecute();
        ASSERT_EQ(frame->LadderWindowCount(), 2);
        TMDIChild& second = *Child(1);
        const auto panel = [](TMDIChild& w, int i) { return w.StatusBar->Panels(i).Width() > 0 ? w.StatusBar->Panels(i).Text() : "-"; };
        const auto setRunning = [&](bool on) {
            if (plc->Kvx() != nullptr)
                plc->Kvx()->SetRunning(on);
            else
                plc->Norvet()->SetRunning(on);
        };
        TUserInput::Activate(first);
        StartMonitoring(first);
        if (HasFatalFailure())
            return;
        for (const bool running : {true, false, true}) {
            setRunning(running);
            Ticks(2);
            for (TMDIChild* w : {&first, &second}) {
                EXPECT_EQ(panel(*w, TMDIChild::spRunStop), running ? "RUN" : "STOP") << w->Caption();
                EXPECT_TRUE(w->OwnAction("OnlineMonitor")->Checked()) << w->Caption();
            }
        }
        TMDIChild& closing = c.monitoredCloses ? first : second;
        TMDIChild& left = c.monitoredCloses ? second : first;
        screen.reset();
        TUserInput::Activate(closing);
        TUserInput::CloseBox(closing);
        Application()->ProcessReleases();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        EXPECT_FALSE(left.OwnAction("OnlineMonitor")->Checked());
        EXPECT_EQ(TMDIChildProbe::StatusBarMode(left), 1);
        for (int i = TMDIChild::spComErrorCount; i <= TMDIChild::spErrorStatus; ++i)
            EXPECT_EQ(left.StatusBar->Panels(i).Text(), "") << i;
        // Monitor chosen in the window left: it monitors, and shows so.
        TUserInput::Activate(left);
        EXPECT_FALSE(left.OwnAction("OnlineMonitor")->Checked());
        StartMonitoring(left);
        if (HasFatalFailure())
            return;
        Ticks(2);
        EXPECT_TRUE(left.OwnAction("OnlineMonitor")->Checked());
        EXPECT_EQ(panel(left, TMDIChild::spRunStop), "RUN");
        TUserInput::OpenMenu(*left.MenuItem("MenuOnline2"));
        TUserInput::MenuClick(*left.MenuItem("MenuMonitor"));
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        screen.reset();
        left.GetLadder()->SetDirty(false);
        frame->Close();
        FreeFrame();
        plc.reset();
        link.reset();
    }
}

} // namespace
