#pragma once
// Shared by the tests of the older advanced instructions: their makers installed into the
// element registry for the length of one test (what was there before is put back, so the
// factory's own tests see the registry as the program leaves it), and mnemonic lines in a
// comparable form.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "elements/basic/advanced_basic_factory.h"
#include "support/mnemonic_probe.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace advanced_basic_test {

class TRegisteredMakers {
public:
    TRegisteredMakers()
    {
        RegisterElementFactory();
        for (const TAdvancedBasicMaker& row : GetAdvancedBasicMakers())
            previous_.push_back({row.coilType, SetElementMaker(row.coilType, row.maker)});
    }
    ~TRegisteredMakers()
    {
        for (const TAdvancedBasicMaker& row : previous_)
            SetElementMaker(row.coilType, row.maker);
    }
    TRegisteredMakers(const TRegisteredMakers&) = delete;
    TRegisteredMakers& operator=(const TRegisteredMakers&) = delete;

private:
    std::vector<TAdvancedBasicMaker> previous_;
};

struct TLine {
    std::string mnemonic;
    std::string operand;
    char flag = ' ';
    friend bool operator==(const TLine&, const TLine&) = default;
};

inline void PrintTo(const TLine& line, std::ostream* os)
{
    *os << "{\"" << line.mnemonic << "\", \"" << line.operand << "\", '" << line.flag << "'}";
}

inline std::vector<TLine> Lines(const CMnemonicList& list)
{
    std::vector<TLine> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.push_back({list[i]->GetMnemonic(), list[i]->GetOperand(), TMnemonicProbe::Flag(*list[i])});
    return lines;
}

inline std::vector<TLine> LinesOf(const CRungElement& element, const std::string& text = std::string())
{
    CMnemonicList list;
    element.AppendMnemonic(&list, text);
    return Lines(list);
}

inline std::unique_ptr<CRungElement> Make(int coilType, TWinPoint position = TWinPoint(2, 1))
{
    return MakeRungElement(coilType, position);
}

} // namespace advanced_basic_test
