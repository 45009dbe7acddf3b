#pragma once
// The operand class of the Kvx line. It parses an operand text as the user types it (a type letter
// and a decimal number, "#" in front for an indirect operand, or a decimal constant), checks its
// syntax, and turns it into the numbers the machine code carries: the encoded value (one flat
// number space over every operand type of the line) and the secondary code (the operand byte of a
// contact or coil step). Built from an encoded value it renders the operand text instead, as the
// read-back of function calls needs. The model operand classes derive from it.
#include <functional>
#include <string>

#include "plc/operand.h"

class CKvxSeriesOperand : public COperand {
public:
    // Parses the text (stored upper-case); valid flag and codes follow the family syntax check.
    explicit CKvxSeriesOperand(const std::string& text);
    // The operand whose encoded value is the number. A number that no row of the memory map holds
    // leaves the text empty and the operand invalid, so that no read-back takes it for an operand.
    explicit CKvxSeriesOperand(unsigned number);

    int GetRangeValue() const override;
    // The family syntax check (the model classes replace it with their model check).
    bool IsValid() override;
    bool IsSpecialInternalRelay() const override;
    bool IsHighSpecialInternalRelay() const override;
    unsigned char GetOperandType() const override;

    // An empty text changes nothing; otherwise the text is stored upper-case and, when the family
    // syntax check passes, the encoded value and the secondary code are computed. Hides the plain
    // store of COperand on purpose: a Kvx operand's text and codes always go together.
    virtual void SetText(const std::string& text);
    // Stores the number as the encoded value and rebuilds the text from it.
    virtual void SetNumber(unsigned number);
    virtual bool QueryFlag() const;
    // Whether the model knows the operand; true for any non-empty text at this level.
    virtual bool IsAcceptedByModel() const;
    // The key of the type letter (after a leading "#"); -1 when there is none.
    virtual int GetTypeKey() const;
    // The text of the encoded value: the row's letter and number; a value no row holds leaves the
    // text as it was.
    virtual void SetTextFromNumber();
    // The letter of a type key of the letter table; '?' when no row has the key.
    static char GetTypeLetter(int key);

    // After an optional "#": one letter, then one or more decimal digits and nothing else.
    bool HasSymbolicStructure() const;
    // The first letter (after an optional "#") is one of the line's type letters.
    bool HasKnownTypeLetter() const;
    // Whether the encoded value lies in a row of the memory map (a real operand of some model).
    bool IsEncodable() const;

    // Range code of the first row that holds an encoded value, -1 when none does.
    static int RangeValueOf(unsigned encoded);

protected:
    // The number after "#" and the letter, or after the letter (0 when no digits follow).
    unsigned NumberAfterLetter() const;
    // The model check of the model classes (kvx_model_operands.cpp): syntax, then inRange.
    bool ModelCheck(bool jorvanCForm, const std::function<bool()>& inRange);

private:
    void Encode();
    bool m_encoded = false;
};
