#pragma once
// TLineGrid: a rung's element list taken apart by line for a command that inserts many elements
// (a paste), each as CRungElementList::InsertElement inserts it into the whole list: the same
// elements taken, replaced, held aside and refused, the list left in the same order. Where the
// whole list is searched and shifted once per insert, the grid searches the element's own line
// (and the few lines above whose counters reach into it) by column and shifts that line alone.
// It also keeps which lines vertical lines join, as CRung::GetActualRungLines counts them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"

class CRungElement;

class TLineGrid {
public:
    // Whether the list can be taken apart: the left rail first and nowhere else, the rest in grid
    // order by in-pos on lines from 0 on.
    static bool Takes(const std::vector<std::unique_ptr<CRungElement>>& elements);
    // Whether Insert takes the element as the plain insert would: anything but a left rail, on a
    // line from 0 on.
    static bool Places(const CRungElement& element);
    // Takes the list's elements (Takes must hold).
    explicit TLineGrid(std::vector<std::unique_ptr<CRungElement>> elements);
    ~TLineGrid();
    TLineGrid(const TLineGrid&) = delete;
    TLineGrid& operator=(const TLineGrid&) = delete;

    // As InsertElement: true when taken (the pointer is then emptied), false when refused (the
    // grid unchanged, the pointer keeps the element). Only for an element Places.
    bool Insert(std::unique_ptr<CRungElement>& element);
    // The elements back as one list, in the order InsertElement would have left them.
    std::vector<std::unique_ptr<CRungElement>> Release();

    // The left rail and the first right rail (null when there is none).
    CRungElement* LeftRail() const { return left_.get(); }
    CRungElement* RightRail() const;
    // As CRung::GetActualRungLines on a rung of that many lines.
    int ActualLines(int lines) const;

private:
    struct TLine {
        std::vector<std::unique_ptr<CRungElement>> items;
        std::vector<int> xs;   // the items' in-pos columns
        int widest = -1;       // the widest item's width (-1: not known yet)
    };
    struct TPlace {
        int line = -1;
        std::size_t index = 0;
    };
    TLine& Line(int y);
    int Widest(TLine& line);
    // As FindElementOverlapping: the first element in list order (rails and vertical lines
    // aside) whose input column or first line holds the point.
    TPlace Overlapping(TWinPoint point);
    CRungElement* At(TPlace place) const;
    void Put(int y, std::size_t index, std::unique_ptr<CRungElement> element);
    std::unique_ptr<CRungElement> Take(int y, std::size_t index);
    // As RemoveCoveredAfter for the element at `index` of line `y`.
    void RemoveCoveredAfter(int y, std::size_t index);
    void Noted(const CRungElement& element, int step);

    std::unique_ptr<CRungElement> left_;
    std::vector<TLine> lines_;
    // How far below its in-pos any element's inputs reach.
    int deepestInputs_ = 0;
    // Per line, the vertical lines starting to join it less those that stopped after it (a
    // running sum gives how many join each line).
    std::vector<int> joinSteps_;
};
