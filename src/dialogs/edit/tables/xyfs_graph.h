#pragma once
// "Graph": the points of an XYFS table drawn as a polyline in a paint box, with the ranges of
// both axes on labels beside it. A coordinate takes part when its cell holds an optionally
// signed decimal integer within 32 bits; tags and other texts are left out.
#include <string>
#include <vector>

#include "platform/graphics/graphics_types.h"
#include "platform/ui/form.h"

class TBitBtn;
class TLabel;
class TPaintBox;
class TPanel;
class TStringGrid;

struct TXyfsGraphLayout {
    long minX = 0, maxX = 100, minY = 0, maxY = 100;
    std::vector<TPoint> pixels;   // the points whose X and Y both take part, in table order
};

// The axes (each rounded out to hundreds, so every point lies inside) and the points mapped onto
// a paint box of that size. Reads columns 1 and 2 of the grid's rows below the heading.
TXyfsGraphLayout LayOutXyfsGraph(const TStringGrid& grid, int width, int height);

class TXyfsGraph : public TForm {
public:
    explicit TXyfsGraph(TComponent* owner);
    const char* ClassName() const override { return "TXyfsGraph"; }

    // Keeps the grid and shows the form modally.
    int ShowGraph(const TStringGrid* grid);
    void ImgGraphPaint();

    TLabel* LblMaxY = nullptr;
    TLabel* LblMinY = nullptr;
    TLabel* LblMinX = nullptr;
    TLabel* LblMaxX = nullptr;
    TPanel* PnlGraph = nullptr;
    TPaintBox* ImgGraph = nullptr;
    TBitBtn* CmdOK = nullptr;

private:
    const TStringGrid* grid_ = nullptr;
};
