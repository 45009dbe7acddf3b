#pragma once
// The Dravon encoder: a rung's instruction list turned into 16-bit instruction words, high byte
// first, written into the lines themselves. An instruction line starts with its opcode and
// sub-code; an operand is 00, its type code and its number (or 00 0F and a 32-bit constant for a
// "(D)" or "(L)" instruction).
#include <cstdint>
#include <string>

class CMnemonic;
class CMnemonicList;
class CSorbel;
class CSorbelOperand;
class CSymbolTable;

// The type code of an operand: I 0, Q 1, M 2, R 3, link bit 5, T 8, C 9, D 10, link word 11,
// constant 14, anything else 255.
uint8_t SorbelOperandTypeCode(const CSorbelOperand& operand);

// The text readings of the encoders. Decimal: leading blanks, a sign, digits up to the first
// non-digit, wrapping as a 32-bit number (an empty text reads 0). Letter-stripped: a leading
// letter removed first.
int32_t SorbelDecimalReading(const std::string& text, std::size_t from = 0);
int32_t SorbelLetterStrippedReading(const std::string& text);

class CSorbelEncoder {
public:
    explicit CSorbelEncoder(CSorbel& plc) : plc_(plc) {}

    // Encodes every instruction of the list in place. Answers -1 when all were encoded, else the
    // index of the instruction line that could not be (the walk stops there).
    int EncodeList(CMnemonicList* list, CSymbolTable* symbols);

    // Encodes the instruction whose instruction line is at the index; answers the number of
    // operand lines it consumed. Throws TSorbelEncodeError when it cannot be encoded.
    int ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    // Writes the operand word of line index + offset.
    void ProcessAllocationNumber(CMnemonicList* list, int index, int offset, CSymbolTable* symbols);

    int ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessWKCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIBMVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSUMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIncrementTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessHexToBCDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessNRSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessHexToASCIITypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessAVRGTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessLabelTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    // Item lists and variable operand lists.
    int ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessWKTBLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessXYFSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessNSETTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);

private:
    // Line index + offset; throws when the list ends before it.
    CMnemonic& Line(CMnemonicList* list, int index, int offset = 0) const;
    // The operand text with a tag name replaced by its allocation number.
    std::string Prepared(const CMnemonic& line, CSymbolTable* symbols) const;
    // The operands of an instruction with a repeat designation: their repeat bits go into byte 3,
    // the repeat count into byte 2. Answers the lines consumed.
    int ProcessRepeated(CMnemonicList* list, int index, CSymbolTable* symbols, const uint8_t* bits, int operands);

    CSorbel& plc_;
};
