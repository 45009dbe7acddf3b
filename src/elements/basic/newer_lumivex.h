#pragma once
// Instructions of the Lumivex models: pulse output, ramp, I/O refresh, interrupts, alternate
// output, teaching and dual timers, word shift, bit count, BCD shift, encode, decode and zero
// return.
#include "elements/basic/element_identity.h"
#include "elements/basic/move_instructions.h"
#include "elements/basic/newer_compute.h"
#include "elements/basic/newer_moves.h"
#include "elements/basic/newer_tables.h"

// Operand 0 holds the output "1" or "2".
class CPuls : public CNewerInstruction {
public:
    explicit CPuls(TWinPoint position);
    int GetRawMonitorType(int n) const override;
    VARNOLT_NEWER_IDENTITY(1268)
};

class CPWM : public CPuls {
public:
    using CPuls::CPuls;
    VARNOLT_NEWER_IDENTITY(1269)
};

class CRamp : public CNewerInstruction {
public:
    explicit CRamp(TWinPoint position);
    int GetRawMonitorType(int n) const override;
    VARNOLT_NEWER_IDENTITY(1270)
};

class CIORef : public CNewerInstruction {
public:
    explicit CIORef(TWinPoint position);
    bool HasRepeatFlag(uint8_t n) const override;
    VARNOLT_NEWER_IDENTITY(1271)
};

// Operand 1 holds the interrupt mask as decimal text.
class CEI : public CNewerInstruction {
public:
    explicit CEI(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1283)
};

class CDI : public CEI {
public:
    using CEI::CEI;
    VARNOLT_NEWER_IDENTITY(1284)
};

class CALT : public CIncrement {
public:
    explicit CALT(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1278)
};

class CTTIM : public CALT {
public:
    using CALT::CALT;
    VARNOLT_NEWER_IDENTITY(1285)
};

class CDTIM : public CWeekCompare {
public:
    explicit CDTIM(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1279)
};

class CDTMH : public CDTIM {
public:
    using CDTIM::CDTIM;
    VARNOLT_NEWER_IDENTITY(1280)
};

class CDTMS : public CDTIM {
public:
    using CDTIM::CDTIM;
    VARNOLT_NEWER_IDENTITY(1281)
};

class CDTML : public CDTIM {
public:
    using CDTIM::CDTIM;
    VARNOLT_NEWER_IDENTITY(1282)
};

class CWordShift : public CHexToASCII {
public:
    explicit CWordShift(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1272)
};

class CBCNT : public CHexToASCII {
public:
    explicit CBCNT(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1277)
};

class CBCDLS : public CHexToBCD {
public:
    explicit CBCDLS(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1286)
};

// Operand 0 holds the number of bits, 1 to 256.
class CENCO : public CHexToBCD {
public:
    explicit CENCO(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1275)
};

class CDECO : public CENCO {
public:
    using CENCO::CENCO;
    VARNOLT_NEWER_IDENTITY(1276)
};

// Operand 0 holds the output "1" or "2".
class CZRN : public CHexToASCII {
public:
    explicit CZRN(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1287)
};

// The Lumivex indirect bit moves: the indirect move's operands, repeat flags, lines and dialog.
class CLxIndirectBitMove : public CMoveIndirect {
    ELEMENT_IDENTITY
public:
    explicit CLxIndirectBitMove(TWinPoint position) : CMoveIndirect(position) {}
};

class CLxIndirectBitMoveNot : public CLxIndirectBitMove {
    ELEMENT_IDENTITY
public:
    explicit CLxIndirectBitMoveNot(TWinPoint position) : CLxIndirectBitMove(position) {}
};
