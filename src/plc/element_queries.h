#pragma once
// What the operand checks of the PLC base ask of the document model, as interfaces the model
// implements: the element whose operands are checked, and the tag table that names addresses.
// The PLC base sees an element or a tag table only through these, and the elements see the
// tag table only through ITagLookup.
#include <cstdint>
#include <string>

class IOperandElement {
public:
    // Data type of an instruction; any other stored byte is kept but has no suffix text.
    enum DATATYPE : uint8_t { dtNone = 0, dtWord = 1, dtInteger = 2, dtDoubleWord = 3, dtLong = 4 };

    // The instruction name, as error texts name the element.
    virtual std::string GetCoilName() const = 0;
    // The data type its constant operands are read in.
    virtual DATATYPE GetDataType() const = 0;

protected:
    ~IOperandElement() = default;
};

class ITagLookup {
public:
    // The allocation number the tag `text` names (the text itself when it names no tag).
    virtual std::string GetAllocationNumber(const std::string& text) const = 0;
    // The comment of the tag (empty when it has none).
    virtual std::string GetComment(const std::string& tag) const = 0;
    // True when another tag already names the allocation number, so the pair may not be entered.
    virtual bool IsMultiplyDefined(const std::string& tag, const std::string& allocationNumber) const = 0;

protected:
    ~ITagLookup() = default;
};
