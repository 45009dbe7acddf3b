#pragma once
// The connecting elements of a rung: horizontal lines, the continuation marks that carry a rung
// from the end of one ladder line to the start of the next, vertical lines and the power rails.
#include "elements/rung_element.h"

class CLineElements : public CRungElement {
public:
    explicit CLineElements(TWinPoint position) : CRungElement(position) {}
    CLineElements(TWinPoint inPos, TWinPoint outPos);

    int nOperands() const override;
    // The line's own name, whatever the index: lines have no operands of their own.
    std::string GetOperand(int n) const override;
};

class CHorizontalLine : public CLineElements {
public:
    explicit CHorizontalLine(TWinPoint position);
    CHorizontalLine(TWinPoint position, int columns);

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1016; }
    int GetHelpId() const override { return 1003; }

protected:
    // Columns spanned (at least 1) and the drawn length in pixels.
    int Columns() const;
    int DrawnLength(const CRungParameters* parameters) const;
};

class CContinueNextLine : public CHorizontalLine {
public:
    explicit CContinueNextLine(TWinPoint position) : CHorizontalLine(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1018; }
    int GetHelpId() const override { return 1004; }

    // Restarts the continuation numbering (both kinds of mark); called before every repaint of a
    // ladder and before every printed page.
    static void ResetNumbering(int start);
    // The last number drawn on a next-line and on a previous-line mark.
    static int NextLineCounter();
    static int PrevLineCounter();
    // A mark of that coil type (1017 or 1018) that a repaint leaves out, lying outside the view,
    // still takes its number: the marks it draws are numbered as when every one is drawn.
    static void PassOver(uint16_t coilType);
    // The same for a repaint that goes straight to the marks it draws: `before` marks of that
    // coil type come before the next one it draws.
    static void SetMarksBefore(uint16_t coilType, int before);
};

class CContinuePrevLine : public CHorizontalLine {
public:
    explicit CContinuePrevLine(TWinPoint position) : CHorizontalLine(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1017; }
    int GetHelpId() const override { return 1004; }
};

class CVerticalLine : public CLineElements {
public:
    explicit CVerticalLine(TWinPoint position);
    CVerticalLine(TWinPoint position, int lines);

    TWinSize Size() const override;
    void SetInPos(TWinPoint position, uint8_t input = 0) override;
    bool ReformElement() override;
    void DisplayRungElement(TCanvas* canvas, TCanvas* monitorCanvas, int originY, int printStartColumn,
                            const ITagLookup* symbols, CRungParameters* parameters, bool monitor) const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1035; }
    int GetHelpId() const override { return 1003; }

protected:
    int Lines() const;
};

class CLeftPowerRail : public CVerticalLine {
public:
    explicit CLeftPowerRail(TWinPoint position) : CVerticalLine(position) {}
    CLeftPowerRail(TWinPoint position, int lines) : CVerticalLine(position, lines) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1036; }
    int GetHelpId() const override { return 1005; }
};

class CRightPowerRail : public CVerticalLine {
public:
    explicit CRightPowerRail(TWinPoint position) : CVerticalLine(position) {}
    CRightPowerRail(TWinPoint position, int lines) : CVerticalLine(position, lines) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override { return 1037; }
    int GetHelpId() const override { return 1005; }
};
