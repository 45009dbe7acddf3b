#pragma once
// The Lumivex encoder: a rung's instruction list turned into the PLC's native machine code,
// written into the instruction lines themselves. Basic instructions are short code sequences
// whose operand bytes address bits and output routines of the runtime; the others are calls of
// the runtime, each operand following as a four-byte operand word. Numbers stand low byte first.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/arrays.h"

class CLadder;
class CMnemonicList;
class CSymbolTable;
class CTesrin;

// Address group of a model: 0 for the Lumivex-10, 2 for the 20Ry and 40-point models, 1 else.
int TesrinAddressGroup(unsigned char extensionType);
// The bit address (byte address x 8 + bit) of a contact's allocation number; 0 for a letter
// without a bit area.
uint16_t TesrinBitAddress(const std::string& allocationNumber, unsigned char extensionType);
// Area code of an operand word (I 0x00 ... constant 0x0E, any other 0xFF).
uint8_t TesrinAreaCode(const std::string& allocationNumber);

class CTesrinEncoder {
public:
    // The ladder receives the timer and counter information; it may be null (nothing recorded).
    CTesrinEncoder(CTesrin& plc, CLadder* ladder);
    // The timer and counter information goes to these tables (either may be null).
    CTesrinEncoder(CTesrin& plc, CByteArray* timers, CByteArray* counters)
        : plc_(plc), ladder_(nullptr), timers_(timers), counters_(counters)
    {
    }

    // Prepares the conversion of a whole program: the SOT instances restart at 0 and the timer,
    // counter and label tables of the ladder are cleared to the model's sizes.
    void Clean();

    // Encodes every line of the list in place. -1 when every instruction was encoded, else the
    // index of the line whose instruction could not be (the walk stops there; lines before keep
    // their code).
    int EncodeList(CMnemonicList* list, CSymbolTable* symbols);

    // Encodes the instruction on line `index`: the number of operand lines after it that it
    // consumed, or -1 when it cannot be encoded (no row, a number field that is not a number, an
    // operand line missing).
    int ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols);

    // The encoders, with the arguments and result of ProcessOperand.
    int ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessANDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessOUTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessMCSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSOTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCNTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCCTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDCTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessWKTBLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessXYFSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessLabelTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessIOREFTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessWKTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessPulsTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessZRNTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessENCOTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessEITypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    int ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols);
    // The fixed-count families: `words` operand words from line index + 1 on.
    int ProcessWordsInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols, int words);

    // Records the timer or counter of line `index`, its preset on the next line, into the tables
    // as its encoding does, without touching the lines; which of the two the line held.
    enum class TRecorded { Nothing, Timer, Counter };
    TRecorded RecordTimerOrCounter(CMnemonicList* list, int index, CSymbolTable* symbols);

    // Writes the operand word of line index + k; false when that line does not exist.
    bool ProcessAllocationNumber(CMnemonicList* list, int index, CSymbolTable* symbols, int k);

private:
    std::string Prepared(const CMnemonicList* list, int line, CSymbolTable* symbols) const;
    // The repeat designation: byte 6 of line index, and the repeat count line when one repeats.
    int FinishRepeat(CMnemonicList* list, int index, CSymbolTable* symbols, int countLine, bool repeated);
    int EncodeTimerOrCounter(CMnemonicList* list, int index, CSymbolTable* symbols, bool timer);
    // PULS and PWM (two operand words) and ZRN (three) on output 1 or 2.
    int EncodePulseOutput(CMnemonicList* list, int index, CSymbolTable* symbols, int words);
    // Records a timer or counter of line index and its preset on line index + 1.
    void Record(const CMnemonicList* list, int index, CSymbolTable* symbols, bool timer);

    CTesrin& plc_;
    CLadder* ladder_;
    CByteArray* timers_;
    CByteArray* counters_;
};
