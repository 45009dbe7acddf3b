#pragma once
// The operand class of the Lumivex family: whether an allocation number is well formed, uses one
// of the family's letters and lies in the address ranges of the model being programmed (the
// active ladder window's Lumivex, else the Lumivex-24), and which internal relays and data
// registers are special.
#include "plc/operand.h"

#include <string>

class CTesrinOperand : public COperand {
public:
    explicit CTesrinOperand(const std::string& text);
    explicit CTesrinOperand(const char* text) : CTesrinOperand(std::string(text ? text : "")) {}

    // Sets the valid flag and, on failure, the message for the user.
    bool IsValid() override;
    // M8000-M8157.
    bool IsSpecialInternalRelay() const override;
    // M8080 and above: the special relays the instructions may only read.
    bool IsHighSpecialInternalRelay() const override;
    // D8000-D8199.
    bool IsSpecialDataRegister() const override;

    // Own virtual operations, after those of COperand.
    // Stores the text upper-cased (ASCII letters only); an empty text leaves the stored one.
    virtual void SetText(const std::string& text);
    virtual bool IsInRange() const;

    bool HasSymbolicStructure() const;
    bool IsKnownTypeCharacter() const;
    // I and Q in an English or Italian user interface, X and Y in any other; C D L M R T always.
    static bool IsKnownTypeCharacter(char letter, int uiLanguage);

    // The area a block's start and its end must share: the operand type, with M8000 and above,
    // D2000-D7999 and D8000 and above apart.
    int GetOperandAreaCode() const;
    // Whether the block of `count` units (1 bits, 3 words, 11 double words) from this operand
    // stays inside one address range of the model; on failure the message is left here.
    bool CheckOperandBlockRange(long count, int unit);

    // True when a range of the active model's area holds the number (area: the operand type
    // code, 5 for the special internal relays).
    static bool IsNumberInModelRange(int area, unsigned long number);

private:
    bool Fail(const std::string& message);
};
