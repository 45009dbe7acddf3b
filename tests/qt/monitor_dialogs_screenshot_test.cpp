// The monitor dialogs shown by the Qt backend and kept as pictures.
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/batch_set.h"
#include "dialogs/online/batch_value.h"
#include "dialogs/online/monitor_dialog.h"
#include "families/norvet/norvet_models.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/system/paths.h"
#include "support/temp_folder.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "platform/ui/std_controls.h"
#include "qt_test_fixture.h"
#include "support/settings_file.h"

namespace {

// No monitoring: the dialogs show what they are given.
class TPictureHost : public IMonitorDialogHost {
public:
    // Whatever the arguments, the one plc comes back; it stays null in the tests that set none.
    CPlc* GetNetworkPlc(int, unsigned char) override { return plc; }
    CLadder* ActiveLadder() override { return ladder; }
    // The check on l matters while ladder is null: without it a null argument would equal the null
    // member and count as an open ladder.
    bool IsLadderOpen(const CLadder* l) override { return l && l == ladder; }
    // Both pointers are borrowed. A test points them at locals declared before the dialog, which
    // are therefore destroyed after it.
    CPlc* plc = nullptr;
    CLadder* ladder = nullptr;
    IMonitorHost* MonitorHost() override { return nullptr; }
    void EndOnlineDialog() override {}
    void SetCommunicationBusy(bool) override {}
    bool IsCommunicationBusy() const override { return false; }
};

using QtMonitorDialogs = QtTest;

// Rows get their operands first, then a display type where the default is not wanted, then a
// value. No value comes from a PLC: the host has neither a PLC nor a monitor host.
TEST_F(QtMonitorDialogs, DirectMonitorShowsItsRows)
{
    TPictureHost host;
    TOwned<TMonitorDialog> form(new TMonitorDialog(nullptr, host));
    form->ShowForDevice(0, 0);
    // The loop runs to kRows, so this list must have at least that many entries or it is read past
    // its end.
    const char* rows[] = {"D0010", "T0005", "M0010", "D0020", ""};
    for (int row = 0; row < TMonitorDialog::kRows; ++row)
        form->TxtMonitorOperand[row]->SetText(rows[row]);
    // Chosen before the value arrives below: 0x4126 is the bytes 0x41 and 0x26, the ASCII
    // characters A and &.
    form->CboType[3]->SetItemIndex(dtAsciiW);
    // 65535 is the largest unsigned 16-bit value, so the picture shows the widest decimal a word
    // needs.
    form->SetCurrentValue(0, 65535);
    form->SetCurrentValue(1, 5);
    form->SetCurrentValue(2, 0x00FF);
    form->CboType[2]->SetItemIndex(dtBinW);  // without a PLC the lists stay full
    // The value is given again now that the type has changed; 0x00FF in binary is eight zeros
    // followed by eight ones.
    form->SetCurrentValue(2, 0x00FF);
    form->SetCurrentValue(3, 0x4126);
    Settle();
    QWidget* window = Window(form.get());
    ASSERT_NE(window, nullptr);
    SaveScreenshot(window, "TMonitorDialog", "dialogs");
    form->Hide();
}

TEST_F(QtMonitorDialogs, PointWriteShowsItsRows)
{
    TPictureHost host;
    TOwned<TOperandWrite> form(new TOperandWrite(nullptr, host));
    form->ShowForDevice(0, 0);
    const char* rows[] = {"D0010", "T0005", "D0020", "", ""};
    for (int row = 0; row < TOperandWrite::kRows; ++row)
        form->TxtWordOperand[row]->SetText(rows[row]);
    // Set before the value, which does not fit one word: 0x0001FFFF has 1 in the high word and
    // 0xFFFF in the low one.
    form->CboOpeType[2]->SetItemIndex(dtHexD);
    form->SetCurrentValue(0, 1234);
    form->SetCurrentValue(1, 50);
    form->SetCurrentValue(2, 0x0001FFFF);
    // Only fills the field, next to the current value 1234; the test triggers no write.
    form->TxtWordNewValue[0]->SetText("100");
    Settle();
    QWidget* window = Window(form.get());
    ASSERT_NE(window, nullptr);
    SaveScreenshot(window, "TOperandWrite", "dialogs");
    form->Hide();
}

TEST_F(QtMonitorDialogs, SetResetShowsItsRows)
{
    TPictureHost host;
    TOwned<TSetReset> form(new TSetReset(nullptr, host));
    form->ShowForDevice(0, 0);
    // The third operand is in lower case, unlike the others, and goes in through the same SetText.
    const char* rows[] = {"M0010", "Y0003", "m0017", "", ""};
    for (int row = 0; row < TSetReset::kRows; ++row)
        form->TxtBitOperand[row]->SetText(rows[row]);
    // Both states appear in the picture: on, off, on. The last two rows get no value.
    form->SetCurrentValue(0, 1);
    form->SetCurrentValue(1, 0);
    form->SetCurrentValue(2, 1);
    Settle();
    QWidget* window = Window(form.get());
    ASSERT_NE(window, nullptr);
    SaveScreenshot(window, "TSetReset", "dialogs");
    form->Hide();
}

TEST_F(QtMonitorDialogs, BatchMonitorShowsABitPageWithComments)
{
    TTempFolder folder;
    // The override reaches beyond this test, so it is put back at the end.
    SetIniFileNameOverride(folder.File("Varnolt.ini"));
    CLadder ladder;
    ladder.SetPlc(std::make_unique<CNorvet>());
    ladder.GetSymbolTable()->Add("Start", "Start button", "M0000");
    ladder.GetSymbolTable()->Add("Stop", "Stop button", "M0001");
    ladder.GetSymbolTable()->Add("Alarm", "Alarm lamp", "M0010");
    TPictureHost host;
    // The ladder owns the PLC; the host only borrows both, so the ladder has to outlive the form.
    host.plc = ladder.GetPlc();
    host.ladder = &ladder;
    TOwned<TBatchMonitor> form(new TBatchMonitor(nullptr, host));
    form->ShowForDevice(0, 0);
    form->CboBatchSpecSym->SetItemIndex(2);  // M
    form->TxtBatchSpecNo->SetText("0000");
    form->ChkComment->SetChecked(true);
    // 0x05 has bits 0 and 2 set, 0x01 only bit 0, so the page shows a mix of set and clear bits.
    form->SetCurrentValue(0, 0x05);
    form->SetCurrentValue(1, 0x01);
    Settle();
    QWidget* window = Window(form.get());
    ASSERT_NE(window, nullptr);
    SaveScreenshot(window, "TBatchMonitor", "dialogs");
    form->Hide();
    // Destroyed by hand, before the override is lifted, so the dialog never outlives the settings
    // path it was opened with.
    form.reset();
    SetIniFileNameOverride("");
}

TEST_F(QtMonitorDialogs, BatchChangeDialogsShowTheirFields)
{
    CNorvet plc;
    TPictureHost host;
    host.plc = &plc;
    // Unlike the dialogs above, this one is set up by Initialize and opened by Show. The fields
    // are filled between the two, so nothing Initialize puts there can replace them.
    TOwned<TBatchValue> value(new TBatchValue(nullptr, host, 'D'));
    value->Initialize();
    value->TxtVNo->SetText("0010");
    value->TxtVPoint->SetText("3");
    value->TxtValue->SetText("100");
    value->Show();
    Settle();
    ASSERT_NE(Window(value.get()), nullptr);
    SaveScreenshot(Window(value.get()), "TBatchValue", "dialogs");
    // Hidden before the second dialog opens, so the two are not on screen together, though this
    // one lives until the test ends.
    value->Hide();

    TOwned<TBatchSet> set(new TBatchSet(nullptr, host, 'M'));
    set->Initialize();
    set->TxtNo->SetText("0000");
    set->TxtPoint->SetText("10");
    set->Show();
    Settle();
    ASSERT_NE(Window(set.get()), nullptr);
    SaveScreenshot(Window(set.get()), "TBatchSet", "dialogs");
    set->Hide();
}

} // namespace
