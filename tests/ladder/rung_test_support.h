#pragma once
// Shared pieces of the rung and grid tests: small element classes standing in for the
// instruction classes (registered under their coil types while a test runs), builders of
// elements at grid points, and a short text form of a grid.
#include <memory>
#include <string>
#include <vector>

#include "elements/box_elements.h"
#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "ladder/rung_element_list.h"
#include "support/temp_folder.h"

namespace rung_test {

// A contact: one operand, one cell ("A", 1001).
class TContact : public COneInputElements {
public:
    explicit TContact(TWinPoint position) : COneInputElements(position) {}
    std::string GetCoilName() const override { return "A"; }
    std::string GetCoilDescription() const override { return "Normally Open"; }
    uint16_t GetCoilType() const override { return 1001; }
    int GetHelpId() const override { return 1001; }
};

// An output coil ("OUT", 1003): it stands next to the right rail.
class TCoil : public COneInputElements {
public:
    explicit TCoil(TWinPoint position) : COneInputElements(position) {}
    std::string GetCoilName() const override { return "OUT"; }
    std::string GetCoilDescription() const override { return "Output (OUT)"; }
    uint16_t GetCoilType() const override { return 1003; }
    int GetHelpId() const override { return 1002; }
    bool IsOutputEquivalent() const override { return true; }
};

// A box three columns wide that is not an output ("BOX", 1056).
class TWideBox : public CRungElement {
public:
    explicit TWideBox(TWinPoint position, int width = 3) : CRungElement(position)
    {
        SetOutPos(TWinPoint(position.x + width, position.y));
    }
    std::string GetCoilName() const override { return "BOX"; }
    std::string GetCoilDescription() const override { return "Wide Box"; }
    uint16_t GetCoilType() const override { return 1056; }
    int GetHelpId() const override { return 1030; }
};

// A box of five columns over two lines, as the fixed rail wraps an instruction of many operands
// ("WRAP", 1054).
class TTallBox : public CRungElement {
public:
    explicit TTallBox(TWinPoint position) : CRungElement(position) { SetOutPos(TWinPoint(position.x + 5, position.y)); }
    std::string GetCoilName() const override { return "WRAP"; }
    std::string GetCoilDescription() const override { return "Wrapped Box"; }
    uint16_t GetCoilType() const override { return 1054; }
    int GetHelpId() const override { return 1030; }
    TWinSize Size() const override { return TWinSize(5, 2); }
};

// A timer: one cell, its output may stay open ("TIM", 1019).
class TTimer : public COneInputElements {
public:
    explicit TTimer(TWinPoint position) : COneInputElements(position) {}
    std::string GetCoilName() const override { return "TIM"; }
    std::string GetCoilDescription() const override { return "100-msec Timer (TIM)"; }
    uint16_t GetCoilType() const override { return 1019; }
    int GetHelpId() const override { return 1006; }
    bool IsTimerEquivalent() const override { return true; }
    bool OutputMustBeConnected() const override { return false; }
};

// A counter with two input rows ("CNT", 1023).
class TCounter : public CRungElement {
public:
    explicit TCounter(TWinPoint position)
        : CRungElement(position, "**", "****"), second_(position.x, position.y + 1)
    {
    }
    std::string GetCoilName() const override { return "CNT"; }
    std::string GetCoilDescription() const override { return "Up Counter (CNT)"; }
    uint16_t GetCoilType() const override { return 1023; }
    int GetHelpId() const override { return 1007; }
    int nInputs() const override { return 2; }
    bool IsTimerEquivalent() const override { return true; }
    bool OutputMustBeConnected() const override { return false; }
    TWinSize Size() const override { return TWinSize(1, second_.y - inPos_.y + 1); }
    TWinPoint GetInPos(uint8_t input = 0) const override { return input == 0 ? inPos_ : second_; }
    void SetInPos(TWinPoint position, uint8_t input = 0) override
    {
        if (input == 1) {
            second_ = position;
            return;
        }
        if (input != 0)
            return;
        int width = outPos_.x - inPos_.x;
        second_ = TWinPoint(position.x, position.y + (second_.y - inPos_.y));
        outPos_ = TWinPoint(position.x + width, position.y);
        inPos_ = position;
    }

private:
    TWinPoint second_;
};

// Registers the stand-ins above under their coil types for the life of the object.
class TScopedTestElements {
public:
    TScopedTestElements();
    ~TScopedTestElements();
    TScopedTestElements(const TScopedTestElements&) = delete;
    TScopedTestElements& operator=(const TScopedTestElements&) = delete;

private:
    std::vector<std::pair<int, TElementMaker>> previous_;
};

// Builders.
std::unique_ptr<CRungElement> Contact(int x, int y, const std::string& operand = std::string());
std::unique_ptr<CRungElement> Coil(int x, int y, const std::string& operand = std::string());
std::unique_ptr<CRungElement> Box(int x, int y, int width = 3);
std::unique_ptr<CRungElement> TallBox(int x, int y);
std::unique_ptr<CRungElement> Timer(int x, int y);
std::unique_ptr<CRungElement> Counter(int x, int y);
std::unique_ptr<CRungElement> HLine(int x, int y, int columns = 1);
std::unique_ptr<CRungElement> VLine(int x, int y, int lines = 1);
std::unique_ptr<CRungElement> LeftRail(int lines);
std::unique_ptr<CRungElement> RightRail(int column, int lines);

// Inserts every element in order; false when any was refused.
bool InsertAll(CRungElementList& grid, std::vector<std::unique_ptr<CRungElement>> elements);

// Each element as "NAME x,y>x,y" (name, in-pos, out-pos), in list order.
std::vector<std::string> Layout(const CRungElementList& grid);
// The same, without the power rails.
std::vector<std::string> LayoutWithoutRails(const CRungElementList& grid);

} // namespace rung_test
