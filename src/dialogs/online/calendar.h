#pragma once
// The calendar dialog: sets a Norvet-series PLC's calendar and clock (seven words from W0) from a
// date and time the user picks, which start at the computer's present time.
#include <ctime>
#include <functional>
#include <vector>

#include "platform/ui/form.h"

class TBitBtn;
class TDateTimePicker;
class TLabel;

// What the pickers start from; tests put a fixed clock in place (null: the computer's clock).
using TCalendarClock = std::function<std::tm()>;
TCalendarClock& CalendarClock();

// The seven calendar words (W0-W6) for a date and a time: year modulo 100, month, day, day of the
// week (0 Sunday), hour, minute, second. The day of the week is worked out from the date.
std::vector<unsigned short> CalendarWords(const std::tm& date, const std::tm& time);

class TCalender : public TForm {
public:
    explicit TCalender(TComponent* owner);
    const char* ClassName() const override { return "TCalender"; }

    // Runs the dialog modally for that port and device.
    void Execute(int port, unsigned char deviceNumber);
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TDateTimePicker* DtpDate = nullptr;
    TLabel* Label2 = nullptr;
    TDateTimePicker* DtpTime = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    int port_ = 0;
    unsigned char device_ = 0;
};

// Creates, runs and frees the dialog.
void RunCalendar(TComponent* owner, int port, unsigned char deviceNumber);
