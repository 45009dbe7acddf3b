/*
 * Plots the points of a coordinate grid as a line in a modal window. The layout is worked out
 * apart from the drawing: one pass over the grid finds the axis limits, rounded to hundreds, and a
 * second scales the complete points to pixels. Each paint repeats this from the grid's texts, then
 * updates the limit labels and joins the points in row order.
 */
#include "dialogs/edit/tables/xyfs_graph.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dialogs/edit/tables/table_values.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

namespace {

std::optional<long> Coordinate(const std::string& text)
{
    long value = 0;
    if (!ParseSignedCoordinate(text, value))
        return std::nullopt;
    return value;
}

// Rounds down to hundreds (-150 gives -200), so the axis starts at or below every value.
long FloorHundred(long value)
{
    // Integer division drops towards zero, so negative values need the added 99; an exact -200
    // stays at -200.
    return value >= 0 ? value / 100 * 100 : -((-value + 99) / 100 * 100);
}

} // namespace

TXyfsGraphLayout LayOutXyfsGraph(const TStringGrid& grid, int width, int height)
{
    TXyfsGraphLayout layout;
    std::optional<long> minX, maxX, minY, maxY;
    // Row 0 holds the headings. X and Y are taken separately, so a row with only one readable
    // coordinate still widens that axis although it gives no point.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (const auto x = Coordinate(grid.Cells(1, row))) {
            minX = std::min(minX.value_or(*x), *x);
            maxX = std::max(maxX.value_or(*x), *x);
        }
        if (const auto y = Coordinate(grid.Cells(2, row))) {
            minY = std::min(minY.value_or(*y), *y);
            maxY = std::max(maxY.value_or(*y), *y);
        }
    }
    layout.minX = FloorHundred(minX.value_or(0));
    // The axis ends a full hundred past the rounded maximum: 250 gives 300, and 300 gives 400. An
    // empty grid or a single value therefore still has a span to divide by in the scales.
    layout.maxX = maxX.value_or(0) / 100 * 100 + 100;
    layout.minY = FloorHundred(minY.value_or(0));
    layout.maxY = maxY.value_or(0) / 100 * 100 + 100;
    const double scaleX = double(width) / double(layout.maxX - layout.minX);
    const double scaleY = double(height) / double(layout.maxY - layout.minY);
    for (int row = 1; row < grid.RowCount(); ++row) {
        const auto x = Coordinate(grid.Cells(1, row));
        const auto y = Coordinate(grid.Cells(2, row));
        // Canvas rows count downwards, so Y is measured from the top limit. With limits 0 and 100
        // and a height of 200, a Y of 25 lands at (100 - 25) * 2 = 150.
        if (x && y)
            layout.pixels.push_back(TPoint(int(std::trunc(double(*x - layout.minX) * scaleX)),
                                           int(std::trunc(double(layout.maxY - *y) * scaleY))));
    }
    return layout;
}

TXyfsGraph::TXyfsGraph(TComponent* owner) : TForm(owner)
{
    SetName("XyfsGraph");
    SetCaption("Graph");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(336, 312);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblMaxY = CreateControl<TLabel>(this, "LblMaxY", 8, 8, 56, 13);
    // The starting captions of 0 and 100 equal the limits the layout gives for a grid without
    // numbers.
    LblMaxY->SetCaption("100");
    LblMinY = CreateControl<TLabel>(this, "LblMinY", 8, 238, 56, 13);
    LblMinY->SetCaption("0");
    PnlGraph = CreateControl<TPanel>(this, "PnlGraph", 68, 8, 260, 244);
    PnlGraph->SetBevelOuter(bvLowered);
    PnlGraph->SetColor(clWindow);
    PnlGraph->SetCaption("");
    ImgGraph = CreateControl<TPaintBox>(this, "ImgGraph", 2, 2, 256, 240);
    // Once the panel is the parent, the position 2, 2 counts from the panel's corner and leaves a
    // two-pixel margin on each side for the bevel.
    ImgGraph->SetParent(PnlGraph);
    ImgGraph->OnPaint = [this](TComponent*) { ImgGraphPaint(); };
    LblMinX = CreateControl<TLabel>(this, "LblMinX", 68, 256, 56, 13);
    LblMinX->SetCaption("0");
    LblMaxX = CreateControl<TLabel>(this, "LblMaxX", 272, 256, 56, 13);
    LblMaxX->SetAlignment(taRightJustify);
    LblMaxX->SetCaption("100");
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 128, 280, 81, 25);
    CmdOK->SetKind(bkOK);
}

int TXyfsGraph::ShowGraph(const TStringGrid* grid)
{
    // Only the pointer is kept, so the grid must outlive the modal call. It is set before the
    // window shows because painting does nothing without it.
    grid_ = grid;
    return ShowModal();
}

void TXyfsGraph::ImgGraphPaint()
{
    TCanvas* canvas = ImgGraph->Canvas();
    if (!grid_ || !canvas)
        return;
    const TXyfsGraphLayout layout = LayOutXyfsGraph(*grid_, ImgGraph->Width(), ImgGraph->Height());
    LblMinX->SetCaption(std::to_string(layout.minX));
    LblMaxX->SetCaption(std::to_string(layout.maxX));
    LblMinY->SetCaption(std::to_string(layout.minY));
    LblMaxY->SetCaption(std::to_string(layout.maxY));
    // The box shows the window colour whatever its panel's backend draws.
    canvas->Brush.SetColor(clWindow);
    canvas->FillRect(TRect(0, 0, ImgGraph->Width(), ImgGraph->Height()));
    canvas->Pen.SetColor(clBlue);
    for (std::size_t i = 0; i < layout.pixels.size(); ++i) {
        // The first point only places the pen, so a single point draws no line. Rows left out of
        // the layout are bridged by a straight line between their neighbours.
        if (i == 0)
            canvas->MoveTo(layout.pixels[i].x, layout.pixels[i].y);
        else
            canvas->LineTo(layout.pixels[i].x, layout.pixels[i].y);
    }
}
