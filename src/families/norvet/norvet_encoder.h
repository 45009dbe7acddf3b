#pragma once
// The Norvet-series encoder: a rung's instruction list turned into machine code, written into
// the instruction lines themselves. Every instruction begins with its instruction step (opcode
// and sub-code byte from the instruction table, with flag bits) and its operand lines carry the
// operand steps; 16-bit values stand high byte first.
#include <cstdint>
#include <string>

class CMnemonicList;
class CNorvetSeriesPlc;
class CSymbolTable;

class CNorvetEncoder {
public:
    explicit CNorvetEncoder(CNorvetSeriesPlc& plc) : plc_(plc) {}

    // Encodes every line of the list in place. Answers -1 when every line was encoded, else the
    // index of the line whose instruction could not be encoded (the lines after it are left as
    // they were).
    int EncodeList(CMnemonicList* list, CSymbolTable* symbols);

    // Encodes the instruction whose instruction line is at the index: the number of further
    // lines it occupies, or -1 when it cannot be encoded (unknown mnemonic, an instruction no
    // encoder handles, missing or unusable operand lines).
    int ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols);

    // The encoders of the instruction families, with the index and result of ProcessOperand.
    int ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCALRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessPULSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessAToDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessHsc0TypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessHsc1TypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);

    // Operand codes. The type code of a bit operand (I 0, Q 1, M 2, T 3, C 4, R 5, else 255).
    static uint8_t GetOperandTypeChukanCode(const std::string& text);
    // The number of a bit operand in one byte (octal last digit for I, Q, M); 255 for no text.
    static uint8_t GetBasicInstructionOperandChukanCode(const std::string& text);
    // The family's word code of an advanced-instruction operand (a constant is its value).
    static uint16_t AdvancedOperandWordCode(const std::string& text);

private:
    // The text an encoder works on: tag names replaced by their allocation numbers.
    std::string Prepared(const CMnemonicList* list, int line, CSymbolTable* symbols) const;
    uint16_t WordCode(const std::string& prepared) const;
    int ProcessWordFamily(CMnemonicList* list, int index, CSymbolTable* symbols, int sources, bool indexed);
    int ProcessDisplayFamily(CMnemonicList* list, int index, CSymbolTable* symbols, bool display);

    CNorvetSeriesPlc& plc_;
};
