#pragma once
// Tests the instruction-list parser makes on mnemonic texts: structure codes, data-type
// suffixes, which names start a condition, continue a rung or name an output, and the look-ahead
// that decides whether what follows still belongs to the rung being built.
#include <cstdint>
#include <string>

class CMnemonicList;
class CPlc;

// Structure codes; any other text is an element instruction.
enum TStructureCode {
    scElement = 1000,
    scAnd = 1040,
    scAndNot = 1041,
    scOr = 1042,
    scOrNot = 1043,
    scAndLod = 1044,
    scOrLod = 1045,
    scBps = 1046,
    scBrd = 1047,
    scBpp = 1048,
};

int ClassifyMnemonic(const std::string& mnemonic);
bool IsElementMnemonic(const std::string& mnemonic);
bool IsLodEquivalentMnemonic(const std::string& mnemonic);
// nextOperand: the operand text of the line after the instruction (it matters only for F147).
bool IsRungContinuationMnemonic(const std::string& mnemonic, const std::string& nextOperand);
// 0 none, 1 "(W)", 2 "(I)", 3 "(D)", 4 "(L)" from the suffix after the last "(".
uint8_t GetMnemonicDataType(const std::string& mnemonic);
// The text without its data-type suffix (everything from the last "(").
std::string RemoveDataTypeSuffix(const std::string& mnemonic);
// Whether the coil type belongs to the outputs of a rung.
bool IsOutputCoilType(int coilType);

// Whether the factory makes an output element of that name (suffix removed) for the PLC.
bool IsOutputEquivalentMnemonic(CPlc* plc, const std::string& mnemonic);
// Whether the instruction at or after index still belongs to the rung being built.
bool IsFollowingOutEquivalent(CPlc* plc, const CMnemonicList& list, int index);
