#pragma once
// The PLC that a monitoring view shows: the port and device it is reached at and its model. Two
// PLC objects (two programs) stand for the same PLC when they name the same port and model and,
// on a one-to-N line, the same device; on a one-to-one line the one PLC at its end answers
// whatever device number a program names. A program moved to another port or device, or a
// program of another model, stands for another PLC: no value read from one is shown as the
// other's, and no command meant for one reaches the other.
#include <string>

class CPlc;
class CPlcNetwork;

struct TMonitoredPlc {
    int port = -1;   // -1: no PLC
    int device = 0;
    std::string model;

    static TMonitoredPlc Of(const CPlc& plc);
    bool operator==(const TMonitoredPlc&) const = default;
};

// Whether the PLC is reached at that port and device now (its program did not move it).
bool IsReachedAt(const CPlc& plc, int port, int device, const CPlcNetwork* network);
// Whether two PLCs so named are one, on the line of that network (of their port).
bool IsSamePlc(const TMonitoredPlc& shown, const TMonitoredPlc& other, const CPlcNetwork* network);
// Whether the PLC object stands for the PLC `shown` names now.
bool IsSamePlc(const TMonitoredPlc& shown, const CPlc& plc, const CPlcNetwork* network);
