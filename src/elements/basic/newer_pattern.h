#pragma once
// The shared frame of the newer advanced instructions of the Lumivex and Dravon families. Each
// instruction is described by one row of an identity table (names, coil type, help context,
// prompts, monitored operands, the form of its first mnemonic line and its dialog); the classes
// themselves only construct their operand list and name their row.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "elements/advanced_instruction.h"

// How an instruction's operands are drawn.
enum TNewerFieldKind : uint8_t {
    nfBase,         // operand 0 not drawn, the others as device operands
    nfVerbatim0,    // operand 0 drawn as text, the others as device operands
    nfVerbatim01,   // operands 0 and 1 drawn as text, the others as device operands
    nfOneToFour,    // operands 1 to 4 as device operands, every other one as text
};

struct TNewerIdentity {
    uint16_t coilType;
    int nameId;              // short name (string table)
    int descriptionId;       // long name (string table)
    int helpId;
    const char* dialog;      // name under which the edit dialog is registered
    int operandCount;        // operands after the spare entry 0 written as lines; -1: all entries
    int monitoredLast;       // operands 1..monitoredLast are monitored; -1: every entry
    bool headerSuffix;       // the first line carries the data-type suffix
    bool headerOperand0;     // the first line carries operand 0
    TNewerFieldKind fieldKind;
    const char* prompts[6];  // labels of operands 1, 2, ...; the last one repeats; "S1", "S2",
                             // "D1" and "D2" are the shared operand prefixes
};

// The row of a coil type; throws std::out_of_range for a type without a row.
const TNewerIdentity& NewerIdentity(uint16_t coilType);
// Every coil type with a row, ascending.
const uint16_t* NewerCoilTypes(int& count);

class CNewerInstruction : public CAdvancedInstruction {
public:
    std::string GetOperandPrompt(int k) const override;
    int GetOperandFieldType(int n) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override;
    int GetHelpId() const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

    virtual const TNewerIdentity& Identity() const = 0;

protected:
    explicit CNewerInstruction(TWinPoint position);
    // Replaces the operand list by the texts, sets the data type and places the out-pos right of
    // the in-pos by the element's width.
    void SetInitialOperands(std::initializer_list<const char*> texts, DATATYPE type);
    // The header line, then the operand lines from index 1 to `last`.
    bool AppendLines(CMnemonicList* list, bool suffix, bool operand0, int last) const;
    // A label of the prompt lists.
    static std::string Label(const char* text);
};

// The identity of a class: the row of its coil type, looked up once.
#define VARNOLT_NEWER_IDENTITY(code)                                                    \
    const TNewerIdentity& Identity() const override                                       \
    {                                                                                      \
        static const TNewerIdentity& row = NewerIdentity(code);                            \
        return row;                                                                        \
    }
