#pragma once
// The status values of one monitored PLC, as last shown, so that a status window writes only the
// fields that changed.
#include <cstdint>
#include <string>
#include <vector>

struct MonitorValues {
    MonitorValues() { Reset(); }
    // Back to the not-yet-read state: the next refresh writes every field.
    void Reset();
    // The same for one window's values only, so that a window opened next to another rewrites its
    // own fields and leaves the other's alone.
    void ResetStatusValues();
    void ResetCommStatusValues();

    std::vector<unsigned short> errorWords;
    unsigned char runState;
    unsigned char timerCounterChanged;
    unsigned char protect;
    unsigned char type;
    uint32_t scanTimes[4];
    uint32_t firmwareVersion;
    // Any scan time or version, 0 included, differs from one not read yet.
    bool scanTimesRead;
    bool firmwareVersionRead;
    std::string calendar;
    unsigned short errorWord;
    unsigned char commStatus[8];
    int32_t receiveTimeout;
    unsigned char modeChars[4];   // the mode characters 0, 1, 2 and 5
    int32_t tableA[10];
    uint32_t tableAValue;
    int32_t tableB[10];
    uint32_t tableBValue;
    unsigned char statusRefresh;
    unsigned char commStatusRefresh;
    unsigned char thirdRefresh;
};
