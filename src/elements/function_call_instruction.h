#pragma once
// What the conversion of a program's F147 runs asks of the instruction element it makes: the Kvx
// line stores its box instructions as function-call lines (an F147 line with the function number,
// then a line per operand), and the instruction takes its operands back from them. The Kvx
// instruction base (elements/kvx/) answers it.
class CElementSequence;
class CRungElement;

class IFunctionCallInstruction {
public:
    // Whether the run from `index` on holds what the instruction needs; a refusal leaves it as it is.
    virtual bool CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const = 0;
    // Rebuilds the operands from the function-call elements that follow the instruction's F147
    // element: each one at the index is taken out of the sequence and destroyed.
    virtual bool SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements, int index) = 0;

protected:
    ~IFunctionCallInstruction() = default;
};
