#pragma once
// One instruction operand as typed by the user or produced by the decoder.
// The base class knows no PLC family: the family operand classes refine validity and codes.
#include <cstdint>
#include <string>

// Operand type codes returned by COperand::GetOperandType.
namespace OperandType {
enum : unsigned char {
    Query = 0,
    NotAssigned = 1,
    Input = 2,
    Output = 3,
    InternalRelay = 4,
    SpecialInternalRelay = 5,   // used by the family range tables only
    Timer = 6,
    Counter = 7,
    DataRegister = 8,
    ShiftRegister = 9,
    Constant = 20,
    LinkWord = 21,
    LinkBit = 22,
    OtherLetter = 23,
    H = 24,
    F = 25,
    MalformedConstant = 255,
};
}

// Bits of the operand-type mask (COperand::GetTypeMask).
namespace TypeMask {
enum : unsigned short {
    NotAssigned = 0x0001,
    Input = 0x0002,
    Output = 0x0004,
    InternalRelay = 0x0008,
    SpecialRelay = 0x0010,
    ReadOnlySpecialRelay = 0x0020,
    Timer = 0x0040,
    Counter = 0x0080,
    DataRegister = 0x0100,
    ShiftRegister = 0x0200,
    Constant = 0x0400,
    LinkBit = 0x0800,
    LinkWord = 0x1000,
    H = 0x2000,
    F = 0x4000,
    Other = 0x8000,   // in an allowed-type mask: indirect ("#") operands are accepted
};
}

// Inputs, outputs, internal relays and link registers count with a last digit 0..7.
int OctalStyleToLinear(int n);
int LinearToOctalStyle(int n);   // 0 for a negative n

class COperand {
public:
    struct ForDecoding {};

    COperand();                           // empty, valid flag 1
    explicit COperand(ForDecoding);       // empty, valid flag 0 (base of the decoders)
    explicit COperand(const std::string& text);
    explicit COperand(const char* text) : COperand(std::string(text ? text : "")) {}
    COperand(int type, short number);     // text from a type and a linear number
    COperand(const COperand&) = default;
    COperand& operator=(const COperand& other) { CopyFrom(other); return *this; }
    virtual ~COperand() = default;

    // Virtual operations in their fixed order; the family classes append theirs after these.
    virtual int GetRangeValue() const;
    virtual bool HasAllocationNumberForm() const;
    // The normal form; it also upper-cases the type letter of the operand's own text.
    virtual std::string GetFormattedText() const;
    virtual bool IsValid();
    virtual bool IsSpecialInternalRelay() const;
    virtual bool IsHighSpecialInternalRelay() const;
    virtual bool IsBitOperand() const;
    virtual bool IsWordOperand() const;
    virtual unsigned char GetOperandType() const;
    virtual unsigned short GetTypeMask() const;
    virtual bool IsSameAs(const COperand& other) const;
    virtual bool IsSpecialDataRegister() const;
    virtual int GetNumber() const;
    virtual int GetLinearNumber() const;
    virtual bool IsRelayOrLinkOperand() const;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    void AssignText(const std::string& text) { m_text = text; }
    unsigned char GetValidFlag() const { return m_valid; }
    const std::string& GetErrorMessage() const { return m_errorMessage; }
    int32_t GetOperandCode() const { return m_code; }
    int32_t GetSecondaryCode() const { return m_secondaryCode; }
    void CopyFrom(const COperand& other);

    char GetPrefixLetter() const { return PrefixLetterOfType(GetOperandType()); }
    char PrefixLetterOfType(unsigned char type) const;

    std::string GetIncrementedText(int n);
    std::string GetDecrementedText(int n);
    // Moves the operand one address, down when `down` is not 0, else up, and answers its new text.
    std::string StepText(short down);
    void Increment(int n);
    void Decrement(int n);

    bool IsValidBitNumber() const;

    bool IsConstant() const;
    bool IsNonNegativeConstant() const;
    static bool IsUnsignedLongText(const std::string& text);
    bool IsUnsignedLongConstant() const;
    bool IsLongConstant() const;
    bool IsUnsignedShortConstant() const;
    bool IsShortConstant() const;
    bool IsConstantForDataType(unsigned dataType, std::string& error) const;
    // Unsigned range, or a signed one when maximum < minimum as unsigned numbers.
    bool IsConstantInRange(std::string& error, int messageId, uint32_t minimum, uint32_t maximum) const;

protected:
    void SetValidFlag(unsigned char v) { m_valid = v; }
    void SetErrorMessage(const std::string& m) { m_errorMessage = m; }
    void SetOperandCode(int32_t c) { m_code = c; }
    void SetSecondaryCode(int32_t c) { m_secondaryCode = c; }

private:
    std::string StepTextBy(int n, bool down);

    unsigned char m_valid = 1;
    std::string m_errorMessage;
    // Mutable: the normal-form query upper-cases the type letter in place.
    mutable std::string m_text;
    int32_t m_code = 0;
    int32_t m_secondaryCode = 0;
};

// Decimal value of the leading digits of a text (an optional sign first), 0 when there are none.
long ParseLeadingNumber(const std::string& text, std::size_t from = 0);
