/*
 * Returns the stored values to their not-yet-read state; the full reset, which the constructor
 * also runs, calls both partial ones and then sets the tables and refresh flags they leave out.
 */
#include "plc/monitor_values.h"

void MonitorValues::Reset()
{
    ResetStatusValues();
    ResetCommStatusValues();
    for (auto& v : tableA)
        v = -1;
    tableAValue = 0;
    for (auto& v : tableB)
        v = -1;
    tableBValue = 0;
    // Only the full reset raises these flags; the partial ones leave them as they are.
    statusRefresh = 1;
    commStatusRefresh = 1;
    thirdRefresh = 1;
}

void MonitorValues::ResetStatusValues()
{
    errorWords.clear();
    runState = 255;
    timerCounterChanged = 255;
    protect = 255;
    type = 255;
    for (auto& t : scanTimes)
        t = 0;
    scanTimesRead = false;
    firmwareVersion = 0;
    firmwareVersionRead = false;
    calendar.clear();
    errorWord = 0;
}

void MonitorValues::ResetCommStatusValues()
{
    for (auto& c : commStatus)
        c = 0;
    receiveTimeout = -1;
    for (auto& c : modeChars)
        c = 0;
}
