/*
 * Implements three kinds of rung element on top of CRungElement: a named box without operands, an
 * invisible cell, and an element with one operand. The box takes its height from the distance
 * between its first and last input. The one-operand element stores the base record followed by its
 * operand, and reading must follow the same order. Boxes and one-operand elements each add a
 * single mnemonic line, placed at their first input.
 */
#include "elements/box_elements.h"

#include "elements/element_drawing.h"
#include "elements/mnemonic.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

// ---- CBoxElements ----

int CBoxElements::nOperands() const { return 0; }

// Every index gives an empty string, in keeping with an operand count of 0.
std::string CBoxElements::GetOperand(int) const { return std::string(); }

void CBoxElements::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int L = parameters->GetLineWidth();
    const int S = parameters->GetCoilHeight();
    const int H = static_cast<uint16_t>(parameters->GetLadderLineHeight());
    // The connecting lines beside the box are at least 3 pixels long, or as long as the line width
    // if that is more.
    const int a = L >= 3 ? L : 3;
    const int t = S / 2;
    const int x = point.x;
    const int y = point.y;
    const int firstLine = GetInPos(0).y;
    const int span = GetInPos(static_cast<uint8_t>(nInputs() - 1)).y - firstLine;

    // The box reaches past its last input line. With S = 20, H = 40, L = 1 and three inputs on
    // successive lines, span is 2 and the bottom lies at y + 20 + 80 + 2 = y + 102, with the
    // inputs at y + 10, y + 50 and y + 90.
    Rectangle(canvas, s, x + a, y, x + W - a, y + S + span * H + 2 * L);
    for (int i = 0; i < nInputs(); ++i) {
        int yi = y + t + (GetInPos(static_cast<uint8_t>(i)).y - firstLine) * H;
        Line(canvas, s, x, yi, x + a, yi);
    }
    Line(canvas, s, x + W - a, y + t, x + W + (L == 1 ? 1 : 0), y + t);
    DisplayCoilName(canvas, TWinPoint(x + L / 2 + a + 3, y), GetCoilName(), parameters);
}

void CBoxElements::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

bool CBoxElements::IsAndable() const { return false; }

bool CBoxElements::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName()));
    return true;
}

// ---- CBlankElement ----

TWinSize CBlankElement::Size() const { return TWinSize(1, 1); }

void CBlankElement::SetInPos(TWinPoint position, uint8_t)
{
    int lines = outPos_.y - inPos_.y;
    if (lines <= 0)
        lines = 1;
    inPos_ = position;
    SetOutPos(TWinPoint(position.x, position.y + lines));
}

void CBlankElement::DisplayCoil(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}
void CBlankElement::DisplaySymbol(TCanvas*, TWinPoint, const ITagLookup*, CRungParameters*) const {}

// ---- COneInputElements ----

COneInputElements::COneInputElements(TWinPoint position) : CRungElement(position, std::string()) {}

bool COneInputElements::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        std::string operand;
        if (!ReadStreamString(operand, file))
            throw InternalErrorException("element operand missing or damaged");
        // Operand 0 is replaced only after its text has been read in full.
        SetOperand(0, operand);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool COneInputElements::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        if (!WriteStreamString(GetOperand(0), file))
            throw InternalErrorException("element operand not written");
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool COneInputElements::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    std::string operand = GetOperand(0);
    // An empty operand selects the mnemonic form without one, so the line carries the name alone.
    if (operand.empty())
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName()));
    else
        list->Add(std::make_unique<CMnemonic>(GetInPos(0), GetCoilName(), operand));
    return true;
}
