/*
 * Gives element tests repeatable display parameters and turns recorded canvas operations into
 * short strings, one per operation in recorded order, so that a test can compare drawing as a
 * plain list.
 */
#include "element_test_support.h"
#include "support/canvas_ops.h"

namespace element_test {

CRungParameters DefaultParameters(const TTempFile& where, double characterHeight)
{
    // The path lies in the test's temporary folder, and nothing here creates that file.
    CRungParameters parameters(where.Folder() + "/missing.ini");
    parameters.SetCharacterHeight(characterHeight);
    return parameters;
}

std::vector<std::string> Shapes(const TRecordingDevice& device)
{
    auto point = [](TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    std::vector<std::string> shapes;
    for (const TCanvasOp& op : device.Ops()) {
        switch (op.kind) {
        case TCanvasOpKind::Line:
            shapes.push_back("L " + point(op.p1) + "-" + point(op.p2));
            break;
        case TCanvasOpKind::Rectangle:
            shapes.push_back("R " + point(op.rect.TopLeft()) + "-" + point(op.rect.BottomRight()));
            break;
        case TCanvasOpKind::Text:
            shapes.push_back("T " + point(op.p1) + " " + op.text);
            break;
        default:
            // Other kinds still yield an entry, so no recorded operation drops out of the
            // comparison.
            shapes.push_back(ToString(op));
            break;
        }
    }
    return shapes;
}

} // namespace element_test
