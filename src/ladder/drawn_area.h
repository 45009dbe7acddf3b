#pragma once
// CDrawnArea: what a rung draws over an area of its cells, to hold an edit against. Each
// instruction (anything but the lines and the rails) is kept with its kind, its points and its
// operands; each line as its pieces between two neighbouring points, so that a line of many cells
// and the same wire cut into pieces of one cell are one drawing. An edit that is to remove nothing
// notes the area before it and looks for it again after; what went is named by its cells.
//
// What an element is goes into a 64-bit digest, kept in sorted lists: a paste into a rung of half
// a million cells notes its area without an allocation per element.
#include <cstdint>
#include <memory>
#include <vector>

#include "ladder/rung_element_list.h"
#include "platform/graphics/geometry.h"

class CRungElement;

// A part of a drawing an edit would take out, by its cell: an instruction (of its coil type), a
// piece of wire, a piece of vertical line.
struct TDrawnPart {
    enum TKind { kInstruction, kWire, kVerticalLine };
    TKind kind;
    TWinPoint cell;
    int coilType = 0;
    bool operator==(const TDrawnPart& o) const { return kind == o.kind && cell == o.cell; }
};

// The instructions of a grid (its lines, rails and the marks that join a split rung's segments
// left out) by what they are, each with where it stands: a layout that moves them (a split at the
// rail, a join) must keep them all.
class CInstructionsKept {
public:
    explicit CInstructionsKept(const CRungElementList& grid);
    // The instructions `now` no longer holds, by their cells as they stood here, in line order.
    std::vector<TDrawnPart> MissingFrom(const CRungElementList& now) const;

private:
    struct TKept {
        std::uint64_t identity;   // what it is
        TWinPoint at;
        int coilType;
    };
    std::vector<TKept> instructions_;   // by identity
};

class CDrawnArea {
public:
    // The drawing of every element of `grid` that reaches into the cells from `from` to `to`
    // (both corners inclusive).
    CDrawnArea(const CRungElementList& grid, TWinPoint from, TWinPoint to);
    // The drawing of these elements, wherever they lie.
    explicit CDrawnArea(const std::vector<std::unique_ptr<CRungElement>>& elements);

    // What this drawing holds that `now` no longer draws as it was: an instruction by its in-pos
    // cell, a piece of horizontal line by the cell it crosses, a piece of vertical line by the
    // cell right of it on its top line. An instruction holding `spared` is left out (the cell the
    // user typed over), and so are vertical pieces on a rail's column (the rail joins its lines
    // itself). In line order, each part once.
    // Wire on the cells of `wireTaken` is left out too (what the edit cleared on purpose).
    std::vector<TDrawnPart> MissingFrom(const CDrawnArea& now, const TWinPoint* spared = nullptr,
                                        const std::vector<CRungElementList::TLineRun>* wireTaken = nullptr) const;
    // Whether every piece of the plain line is drawn here already (false for anything else).
    bool Draws(const CRungElement& line) const;

private:
    struct TInstruction {
        std::uint64_t identity;   // kind, points and operands
        TWinPoint in;
        int width;
        int height;
        int lastInputLine;
        int coilType;
    };
    void Add(const CRungElement& e);
    void Sort();

    std::vector<TInstruction> instructions_;   // by identity
    // Pieces of line by line and column, sorted: across from (column, line) to (column + 1,
    // line); down from (column, line) to (column, line + 1).
    std::vector<std::uint64_t> across_;
    std::vector<std::uint64_t> down_;
    std::vector<int> railColumns_;
};
