#pragma once
// The monitored operands of a ladder window: each item names one operand of one element of one
// rung; its place in the list is the number the monitoring engine hands back with each value.
#include <cstdint>
#include <vector>

struct CMonitorItem {
    uint16_t rungIndex = 0;
    uint16_t elementIndex = 0;
    uint8_t operandIndex = 0;

    bool operator==(const CMonitorItem&) const = default;
};

using CMonitorList = std::vector<CMonitorItem>;
