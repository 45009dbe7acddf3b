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

    std::vector<unsigned short> errorWords;
    unsigned char runState;
    unsigned char timerCounterChanged;
    unsigned char protect;
    unsigned char type;
    uint32_t scanTimes[4];
    uint32_t firmwareVersion;
    std::string calendar;
    unsigned short errorWord;
    unsigned char commStatus[8];
    int32_t receiveTimeout;
    unsigned char modeChars[3];
    int32_t tableA[10];
    uint32_t tableAValue;
    int32_t tableB[10];
    uint32_t tableBValue;
    unsigned char statusRefresh;
    unsigned char commStatusRefresh;
    unsigned char thirdRefresh;
};
