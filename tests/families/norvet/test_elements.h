#pragma once
// A plain ladder element for the validation tests: any coil type, name and operands.
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

#include <set>
#include <string>
#include <vector>

class TTestElement : public CRungElement {
public:
    // mnemonic: the instruction line the element writes; empty for a contact, which writes the
    // prefix it is given (LOD, LODN, AND) with its operand.
    TTestElement(unsigned short coilType, std::string name, const std::vector<std::string>& operands,
                 std::string mnemonic = std::string(), TWinPoint at = TWinPoint{2, 1})
        : CRungElement(at), coilType_(coilType), name_(std::move(name)), mnemonic_(std::move(mnemonic))
    {
        for (std::size_t i = 0; i < operands.size(); ++i)
            SetOperand(static_cast<int>(i), operands[i]);
    }

    std::string GetCoilName() const override { return name_; }
    std::string GetCoilDescription() const override { return std::string(); }
    uint16_t GetCoilType() const override { return coilType_; }
    int GetHelpId() const override { return 4000 + coilType_; }
    bool IsLodEquivalent() const override { return contact; }
    bool IsLodNot() const override { return contact && negated; }
    bool HasRepeatFlag(uint8_t n) const override { return repeatable.count(n) != 0; }
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override
    {
        const std::string line = mnemonic_.empty() ? text : mnemonic_;
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), line, nOperands() > 0 ? GetOperand(0) : std::string()));
        return true;
    }

    bool contact = false;
    bool negated = false;
    std::set<uint8_t> repeatable;

private:
    unsigned short coilType_;
    std::string name_;
    std::string mnemonic_;
};
