/*
 * Shows six drop-down lists for a port's serial format and hands the choice back as texts plus a
 * timeout in milliseconds. Execute copies the caller's values into members, FillLists rebuilds the
 * lists and selects from those members, CmdOKClick reads the lists back into them, and Execute
 * copies them out when the dialog ends with OK. The ladder has to be set before Execute if its PLC
 * is to decide whether CR/LF is offered.
 */
#include "dialogs/config/norvet_comm_settings.h"

#include <cstdio>
#include <cstdlib>

#include "dialogs/config/settings_strings.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// List entries and the texts searched for both come from here, so that a lookup can match exactly.
// The number stands first because CmdOKClick reads it back with atoi.
std::string TimeoutText(int ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d ms", ms);
    return text;
}

// Selects the fallback when the text is not listed: a timeout of 505 gives "505 ms", which the
// steps of 10 do not contain, so "500 ms" is chosen.
void SelectOr(TComboBox* list, const std::string& text, const std::string& fallback)
{
    const int index = list->Items().IndexOf(text);
    list->SetItemIndex(index >= 0 ? index : list->Items().IndexOf(fallback));
}

} // namespace

TNorvetCommSettings::TNorvetCommSettings(TComponent* owner) : TForm(owner)
{
    SetName("NorvetCommSettings");
    SetCaption("Communication Parameters");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    SetClientSize(300, 216);
    const char* labels[] = {"Baud Rate:", "Data Bits:", "Parity:", "Stop Bits:", "Terminator Code:", "Receive Timeout:"};
    const char* names[] = {"CboBaudRate", "CboDataBit", "CboParity", "CboStopBit", "CboTerminaterCode",
                           "CboReceiveOverTime"};
    // Same order as labels and names above; one index ties caption, control name and member
    // together.
    TComboBox** lists[] = {&CboBaudRate, &CboDataBit, &CboParity, &CboStopBit, &CboTerminaterCode, &CboReceiveOverTime};
    for (int i = 0; i < 6; ++i) {
        auto* label = CreateControl<TLabel>(this, std::string("Label") + std::to_string(i + 1), 12, 15 + 28 * i, 100, 13);
        label->SetCaption(labels[i]);
        *lists[i] = CreateControl<TComboBox>(this, names[i], 120, 12 + 28 * i, 90, 21);
        (*lists[i])->SetStyle(csDropDownList);
    }
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 216, 12, 75, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 216, 44, 75, 25);
    CmdCancel->SetKind(bkCancel);
    CmdDefault = CreateControl<TButton>(this, "CmdDefault", 216, 84, 75, 25);
    CmdDefault->SetCaption("Default");
    CmdDefault->OnClick = [this](TComponent*) { CmdDefaultClick(); };
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 216, 116, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetEnabled(false);
}

int TNorvetCommSettings::Execute(std::string& baudRate, std::string& dataBits, std::string& parity,
                                 std::string& stopBits, std::string& terminator, int& receiveTimeout)
{
    baudRate_ = baudRate;
    dataBits_ = dataBits;
    parity_ = parity;
    stopBits_ = stopBits;
    terminator_ = terminator;
    receiveTimeout_ = receiveTimeout;
    // Has to follow the copies above, since the selections are made from the members.
    FillLists();
    if (ShowModal() != mrOk)
        return 2;
    baudRate = baudRate_;
    dataBits = dataBits_;
    parity = parity_;
    stopBits = stopBits_;
    terminator = terminator_;
    receiveTimeout = receiveTimeout_;
    return 1;
}

void TNorvetCommSettings::FillLists()
{
    // Execute can run again on the same form; without clearing, the entries would double.
    for (TComboBox* list : {CboBaudRate, CboDataBit, CboParity, CboStopBit, CboTerminaterCode, CboReceiveOverTime})
        list->Items().Clear();
    for (const char* rate : {"19200", "9600", "4800", "2400", "1200"})
        CboBaudRate->Items().Add(rate);
    CboDataBit->Items().Add("7");
    CboDataBit->Items().Add("8");
    // The parity words are resource texts, so the caller's parity must be in the same wording or
    // Even is selected.
    for (int id : {sEven, sOdd, sNone})
        CboParity->Items().Add(LoadResString(id));
    CboStopBit->Items().Add("1");
    CboStopBit->Items().Add("2");
    CboTerminaterCode->Items().Add("CR");
    // With no ladder or no PLC the feature is unknown and CR/LF is offered.
    const CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    if (!plc || plc->Features().crLfTerminator)
        CboTerminaterCode->Items().Add("CR/LF");
    for (int ms = 10; ms <= 2550; ms += 10)
        CboReceiveOverTime->Items().Add(TimeoutText(ms));
    SelectOr(CboBaudRate, baudRate_, "9600");
    SelectOr(CboDataBit, dataBits_, "7");
    SelectOr(CboParity, parity_, LoadResString(sEven));
    SelectOr(CboStopBit, stopBits_, "1");
    SelectOr(CboTerminaterCode, terminator_, "CR");
    SelectOr(CboReceiveOverTime, TimeoutText(receiveTimeout_), TimeoutText(500));
}

void TNorvetCommSettings::CmdOKClick()
{
    baudRate_ = CboBaudRate->Text();
    dataBits_ = CboDataBit->Text();
    parity_ = CboParity->Text();
    stopBits_ = CboStopBit->Text();
    terminator_ = CboTerminaterCode->Text();
    // atoi stops at the space, so "500 ms" gives 500.
    receiveTimeout_ = std::atoi(CboReceiveOverTime->Text().c_str());
}

// Changes the lists alone; the members follow with OK, so Cancel after Default still leaves the
// caller's values as they were.
void TNorvetCommSettings::CmdDefaultClick()
{
    SelectOr(CboBaudRate, "9600", "9600");
    SelectOr(CboDataBit, "7", "7");
    SelectOr(CboParity, LoadResString(sEven), LoadResString(sEven));
    SelectOr(CboStopBit, "1", "1");
    SelectOr(CboTerminaterCode, "CR", "CR");
    SelectOr(CboReceiveOverTime, TimeoutText(500), TimeoutText(500));
}
