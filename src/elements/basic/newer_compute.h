#pragma once
// Average, interval compare, increment and its kin, label jumps, the decrement jump, the Dravon
// indirect bit moves, N data set and PID control.
#include "elements/basic/newer_pattern.h"

class CAverage : public CNewerInstruction {
public:
    explicit CAverage(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1137)
};

class CIntervalCompare : public CNewerInstruction {
public:
    explicit CIntervalCompare(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1102)
};

class CIncrement : public CNewerInstruction {
public:
    explicit CIncrement(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1103)
};

class CDecrement : public CIncrement {
public:
    using CIncrement::CIncrement;
    VARNOLT_NEWER_IDENTITY(1104)
};

class CNegate : public CIncrement {
public:
    explicit CNegate(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1107)
};

class CLabelJump : public CNewerInstruction {
public:
    explicit CLabelJump(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1129)
};

class CLabelCall : public CLabelJump {
public:
    using CLabelJump::CLabelJump;
    VARNOLT_NEWER_IDENTITY(1130)
};

class CSrbDJNZ : public CNewerInstruction {
public:
    explicit CSrbDJNZ(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1131)
};

class CIndirectBitMove : public CNewerInstruction {
public:
    explicit CIndirectBitMove(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1099)
};

class CIndirectBitMoveNot : public CIndirectBitMove {
public:
    using CIndirectBitMove::CIndirectBitMove;
    VARNOLT_NEWER_IDENTITY(1100)
};

// Sources S1 to S200, then the destination D1 as the last entry.
class CSrbNDataSet : public CNewerInstruction {
public:
    static constexpr int kMaximumEntries = 202;   // spare entry, 200 sources, D1
    static constexpr int kMinimumEntries = 3;     // spare entry, S1, D1

    explicit CSrbNDataSet(TWinPoint position);
    int GetMaximumCoilWidth() const override;
    int GetMinimumCoilWidth() const override;
    std::string GetOperandPrompt(int k) const override;
    VARNOLT_NEWER_IDENTITY(1097)

    // The layout its dialog edits: D1 moved to the last of kMaximumEntries entries, the unused
    // sources empty. An element that already has them all is left as it is.
    void ExpandForEditing();
    // Back to the stored layout: the empty sources after the last given one are removed (S1 and
    // D1 always stay) and the out-pos follows the new width.
    void TrimAfterEditing();
};

class CPid : public CNewerInstruction {
public:
    explicit CPid(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1260)
};
