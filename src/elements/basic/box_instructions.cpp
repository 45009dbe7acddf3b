/*
 * Gives the operandless box instructions their identities and the few answers in which they differ
 * from a plain box. Small predicates tell how a box may be connected in its rung. Only the
 * placeholder draws itself here, as two brackets with connecting stubs; the others leave drawing
 * to their base.
 */
#include "elements/basic/box_instructions.h"

#include "elements/element_drawing.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"

using namespace element_drawing;

DEFINE_ELEMENT_IDENTITY(CMasterControlSet, 1005, sidMasterControlSetName, sidMasterControlSetDescription, 1038)
DEFINE_ELEMENT_IDENTITY(CMasterControlReset, 1006, sidMasterControlResetName, sidMasterControlResetDescription,
                        1038)
DEFINE_ELEMENT_IDENTITY(CJump, 1009, sidJumpName, sidJumpDescription, 1036)
DEFINE_ELEMENT_IDENTITY(CJumpEnd, 1010, sidJumpEndName, sidJumpEndDescription, 1036)
DEFINE_ELEMENT_IDENTITY(CSot, 1011, sidSotName, sidSotDescription, 1046)
DEFINE_ELEMENT_IDENTITY(CSotUp, 1012, sidSotUpName, sidSotUpDescription, 1046)
DEFINE_ELEMENT_IDENTITY(CSotDown, 1013, sidSotDownName, sidSotDownDescription, 1046)
DEFINE_ELEMENT_IDENTITY(CEnd, 1014, sidEndName, sidEndDescription, 1010)
DEFINE_ELEMENT_IDENTITY(CDummy, 1015, sidDummyName, sidDummyDescription, 1009)
DEFINE_ELEMENT_IDENTITY(CNop, 1051, sidNopName, sidNopDescription, 1043)
DEFINE_ELEMENT_IDENTITY(CLabelReturn, 1133, sidLabelReturnName, sidLabelReturnDescription, 227)

bool CStandAloneBox::IsOutputEquivalent() const { return true; }
bool CStandAloneBox::IsStandAloneCoil() const { return true; }
// Master control reset, jump end, END, NOP and the label return inherit these three answers, so a
// change here alters all five.
bool CStandAloneBox::MustNotFollowLod() const { return true; }

// Unlike the boxes derived from CStandAloneBox, these two override only this one answer.
bool CMasterControlSet::IsOutputEquivalent() const { return true; }
bool CJump::IsOutputEquivalent() const { return true; }

bool CSot::IsAndable() const { return true; }
bool CSotUp::IsAndable() const { return true; }
bool CSotDown::IsAndable() const { return true; }

void CDummy::DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup*, CRungParameters* parameters) const
{
    const double s = ScaleOf(canvas);
    const int W = parameters->GetCoilWidth();
    const int S = parameters->GetCoilHeight();
    // The inset grows with the line width. With width 80, height 40 and line width 1, a is 3, m is
    // 20 and q is 20: the brackets stand at x + 3 and x + 77, and their arms reach x + 23 and x +
    // 57.
    const int a = parameters->GetLineWidth() + 2;
    const int m = S / 2;
    const int q = W / 4;
    const int x = point.x;
    const int y = point.y;

    Line(canvas, s, x + a, y, x + a, y + S);
    Line(canvas, s, x + a, y, x + a + q, y);
    Line(canvas, s, x + a, y + S, x + a + q, y + S);

    Line(canvas, s, x + W - a, y, x + W - a, y + S);
    Line(canvas, s, x + W - a, y, x + W - a - q, y);
    Line(canvas, s, x + W - a, y + S, x + W - a - q, y + S);

    // The stubs join the cell's edges to the brackets at half height; the middle stays open.
    Line(canvas, s, x, y + m, x + a, y + m);
    Line(canvas, s, x + W - a, y + m, x + W, y + m);
}

// The empty override keeps a name from being drawn, although the identity supplies one.
void CDummy::DisplayCoilName(TCanvas*, TWinPoint, const std::string&, CRungParameters*) const {}

bool CDummy::OutputMustBeConnected() const { return false; }
