/*
 * Sets a PLC's clock: the user picks a date and a time, which start at the computer's, and OK
 * writes them as seven words from W0. RunCalendar creates the dialog, and Execute stores the port
 * and device before showing it. On OK the PLC is looked up by that pair, CalendarWords converts
 * the two pickers, and the write runs as a command on the line. A failure is reported when that
 * command answers.
 */
#include "dialogs/online/calendar.h"
#include "plc/link/line_plc.h"

#include <chrono>

#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/operand.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kCalendarCaption = 2141;

std::tm ComputerTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Gives null when the port has no network, the network has no such device, or the device's PLC is
// of another class; callers need this one test.
CNorvetSeriesPlc* FindSeriesPlc(int port, unsigned char deviceNumber)
{
    CPlcNetwork* network = GetPortNetwork(port);
    CDevice* device = network ? network->FindDevice(deviceNumber) : nullptr;
    return device ? dynamic_cast<CNorvetSeriesPlc*>(device->GetPlc()) : nullptr;
}
} // namespace

// Holds one replaceable time source for the program. It is returned by reference so that it can be
// assigned; while it is empty, the dialog uses ComputerTime.
TCalendarClock& CalendarClock()
{
    static TCalendarClock clock;
    return clock;
}

std::vector<unsigned short> CalendarWords(const std::tm& date, const std::tm& time)
{
    using namespace std::chrono;
    // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 mean March
    // 2024.
    const year_month_day ymd{year{date.tm_year + 1900}, month{static_cast<unsigned>(date.tm_mon + 1)},
                             day{static_cast<unsigned>(date.tm_mday)}};
    // Worked out from the date itself, so tm_wday need not be filled in. The encoding runs from 0
    // for Sunday to 6 for Saturday.
    const weekday dayOfWeek{sys_days{ymd}};
    auto word = [](long value) { return static_cast<unsigned short>(value); };
    // The order is fixed: year, month, day, weekday, hour, minute, second. The year keeps two
    // digits, so tm_year 124 gives 2024 % 100 = 24.
    return {word((date.tm_year + 1900) % 100), word(date.tm_mon + 1), word(date.tm_mday),
            word(dayOfWeek.c_encoding()), word(time.tm_hour), word(time.tm_min), word(time.tm_sec)};
}

TCalender::TCalender(TComponent* owner) : TForm(owner)
{
    SetName("Calender");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(232, 104);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Label1 = CreateControl<TLabel>(this, "Label1", 12, 14, 60, 13);
    Label1->SetCaption("Calendar:");
    DtpDate = CreateControl<TDateTimePicker>(this, "DtpDate", 80, 10, 140, 21);
    DtpDate->SetKind(dtkDate);
    Label2 = CreateControl<TLabel>(this, "Label2", 12, 42, 60, 13);
    Label2->SetCaption("Time:");
    DtpTime = CreateControl<TDateTimePicker>(this, "DtpTime", 80, 38, 140, 21);
    DtpTime->SetKind(dtkTime);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 36, 72, 75, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 120, 72, 75, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    // The computer's present date and time, never the PLC's.
    const std::tm now = CalendarClock() ? CalendarClock()() : ComputerTime();
    // Both pickers get the full value, but CalendarWords later takes just the date part of one and
    // the time part of the other.
    DtpDate->SetDateTime(now);
    DtpTime->SetDateTime(now);
}

void TCalender::Execute(int port, unsigned char deviceNumber)
{
    port_ = port;
    device_ = deviceNumber;
    SetCaption(LoadResString(kCalendarCaption));
    ShowModal();
}

void TCalender::CmdOKClick()
{
    // Looked up at the click rather than kept from Execute, as the device may have changed while
    // the dialog was open.
    CNorvetSeriesPlc* plc = FindSeriesPlc(port_, device_);
    if (!plc)
        return;
    std::vector<unsigned short> words = CalendarWords(DtpDate->DateTime(), DtpTime->DateTime());
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    const TStillThere<TCalender> dialog(this);
    RunOnLine<bool>(
        TLineJobKind::Command,
        [line, words]() mutable {
            // The class is tested again when the job runs; if it no longer matches, the result is
            // false and counts as a failed write.
            auto* series = dynamic_cast<CNorvetSeriesPlc*>(line->Get());
            return series && series->WriteNWordOperand(COperand("W0"), words) != 0;
        },
        [dialog](bool& written) {
            // Said also where the dialog has closed meanwhile: the clock was not set.
            if (!written)
                MessageBox("Writing Calendar Data failed..", "Error", mbOK, miNone, dialog.Get());
        });
}

void RunCalendar(TComponent* owner, int port, unsigned char deviceNumber)
{
    // Execute returns once the modal dialog ends, so this local owner keeps the form alive for as
    // long as it is shown.
    auto dialog = MakeOwned<TCalender>(owner);
    dialog->Execute(port, deviceNumber);
}
