/*
 * Declares instruction classes that differ mainly in the coil type given to
 * VARNOLT_NEWER_IDENTITY, which leads to their table row. Instructions with the same initial
 * operands share a constructor by inheritance, so a change to a base constructor also reaches its
 * derived classes, some of them declared in newer_lumivex.h.
 */
#pragma once
// Block move, repeat set and the code conversion instructions.
#include "elements/basic/newer_pattern.h"

class CBlockMove : public CNewerInstruction {
public:
    explicit CBlockMove(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1096)
};

// Shares the four initial entries, but its table row prompts for N_W before S1.
class CNWordRepeatSet : public CBlockMove {
public:
    using CBlockMove::CBlockMove;
    VARNOLT_NEWER_IDENTITY(1098)
};

class CHexToASCII : public CNewerInstruction {
public:
    explicit CHexToASCII(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1113)
};

class CASCIIToHex : public CHexToASCII {
public:
    using CHexToASCII::CHexToASCII;
    VARNOLT_NEWER_IDENTITY(1114)
};

class CBCDToASCII : public CHexToASCII {
public:
    using CHexToASCII::CHexToASCII;
    VARNOLT_NEWER_IDENTITY(1115)
};

class CASCIIToBCD : public CHexToASCII {
public:
    using CHexToASCII::CHexToASCII;
    VARNOLT_NEWER_IDENTITY(1116)
};

// One operand fewer than CHexToASCII: the leading entry, S1 and D1.
class CHexToBCD : public CNewerInstruction {
public:
    explicit CHexToBCD(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1111)
};

class CBCDToHex : public CHexToBCD {
public:
    using CHexToBCD::CHexToBCD;
    VARNOLT_NEWER_IDENTITY(1112)
};

class CDataDivide : public CHexToBCD {
public:
    using CHexToBCD::CHexToBCD;
    VARNOLT_NEWER_IDENTITY(1117)
};

class CDataCombine : public CHexToBCD {
public:
    using CHexToBCD::CHexToBCD;
    VARNOLT_NEWER_IDENTITY(1118)
};

class CXtoYConvert : public CNewerInstruction {
public:
    explicit CXtoYConvert(TWinPoint position);
    VARNOLT_NEWER_IDENTITY(1135)
};

class CYtoXConvert : public CXtoYConvert {
public:
    using CXtoYConvert::CXtoYConvert;
    VARNOLT_NEWER_IDENTITY(1136)
};
