// The clock and the date layouts of the printed page header.
#include "editor/print_layout.h"

#include "foundation/format.h"
#include "foundation/settings.h"

TPrintClock& PrintClock()
{
    // Built on the first call and shared from then on; assigning through the reference changes the
    // clock for later headers.
    static TPrintClock clock;
    return clock;
}

std::tm PrintClockNow()
{
    if (PrintClock())
        return PrintClock()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string PrintHeaderDate(const std::tm& t, int uiLanguage)
{
    if (uiLanguage == LANGUAGE_ENGLISH || uiLanguage == LANGUAGE_ITALIAN) {
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // A value outside the table falls back to entry 0, Sun or Jan, so the lookups stay within
        // the arrays.
        const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
        const int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
        return FormatText("%s %s %2d %02d:%02d:%02d %d", kDays[wday], kMonths[mon], t.tm_mday, t.tm_hour, t.tm_min,
                          t.tm_sec, t.tm_year + 1900);
    }
    // A tm counts years from 1900 and months from 0: 126 and 11 print as 2026/12.
    return FormatText("%d/%02d/%02d  %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                      t.tm_sec);
}
