#pragma once
// Root, sum, exchange, the week instructions and the XY convert format.
#include "elements/basic/newer_pattern.h"

class CRoot : public CNewerInstruction {
public:
    explicit CRoot(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1105)
};

// Operand 0 holds the mode "ADD" or "XOR".
class CSum : public CNewerInstruction {
public:
    explicit CSum(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1106)
};

class CExchange : public CNewerInstruction {
public:
    explicit CExchange(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1101)
};

// Operand 0 holds the mode "ON" or "OFF".
class CWeekCompare : public CNewerInstruction {
public:
    explicit CWeekCompare(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1119)
};

// Operand 0 holds the special-date mode "0", "1" or "2".
class CWeekTimer : public CWeekCompare {
public:
    explicit CWeekTimer(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1267)
};

// One to fifty table entries S1, S2, ...
class CSrbWeekTable : public CNewerInstruction {
public:
    explicit CSrbWeekTable(TWinPoint position);
    int GetMaximumCoilWidth() const override;
    int GetMinimumCoilWidth() const override;
    std::string GetOperandPrompt(int k) const override;
    VARNOLT_NEWER_IDENTITY(1120)
};

// S1, then the X and Y of each point.
class CSrbXYFS : public CNewerInstruction {
public:
    explicit CSrbXYFS(TWinPoint position);
    int GetMaximumCoilWidth() const override;
    int GetMinimumCoilWidth() const override;
    std::string GetOperandPrompt(int k) const override;
    VARNOLT_NEWER_IDENTITY(1134)
};
