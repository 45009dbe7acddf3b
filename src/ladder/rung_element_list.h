#pragma once
// CRungElementList: the element grid of one rung. It owns the rung's elements in grid order (the
// left rail first, then by in-pos line and column) and the rung's conversion error list. Every
// placement goes through InsertElement, which decides what a new element replaces and what it
// is refused for. The grid also answers point searches, lays the power rails, inserts and
// deletes whole columns and lines, prepares the connections for conversion and re-lays wide
// rungs into continuation segments.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "elements/index_list.h"
#include "platform/graphics/geometry.h"

class CErrorList;
class CRungElement;
class TGridIndex;
struct TElementFacts;
class TOrderedAppendIndex;
class TPaintIndex;

class CRungElementList {
public:
    explicit CRungElementList(short rungIndex);
    virtual ~CRungElementList();
    CRungElementList(const CRungElementList&) = delete;
    CRungElementList& operator=(const CRungElementList&) = delete;

    // ---- the owning vector ----
    int GetItemsInContainer() const { return static_cast<int>(elements_.size()); }
    bool IsEmpty() const { return elements_.empty(); }
    CRungElement* operator[](int index) const { return elements_[static_cast<std::size_t>(index)].get(); }
    // Null for an index outside the list.
    CRungElement* ItemAt(int index) const;
    // Index of the element in the list, or -1.
    int IndexOf(const CRungElement* element) const;
    // Appends without any order or overlap check (readers and layouts that place in order).
    void Append(std::unique_ptr<CRungElement> element);
    void AddAt(std::unique_ptr<CRungElement> element, int index);
    // Takes the element out of the list and hands it to the caller; null for a bad index.
    std::unique_ptr<CRungElement> Detach(int index);
    std::unique_ptr<CRungElement> Detach(const CRungElement* element);
    // Removes and deletes.
    void Destroy(int index);
    void Destroy(const CRungElement* element);
    // Deletes every element.
    void Flush();
    // Empties the list, handing the elements to the caller.
    std::vector<std::unique_ptr<CRungElement>> ReleaseAll();
    // Deletes every element and takes these in their place, in the order given (a copy of a
    // list, element for element).
    void TakeElements(std::vector<std::unique_ptr<CRungElement>> elements);
    // Takes out every element the test picks in one pass and hands them to the caller last
    // first, as detaching them one by one from the end does (which moved the rest of a large
    // rung once for each).
    std::vector<std::unique_ptr<CRungElement>> DetachWhere(const std::function<bool(const CRungElement&)>& test);

    short GetRungIndex() const;   // the tests' own
    void SetRungIndex(short index) { rungIndex_ = index; }
    CErrorList* GetErrorList() const { return errorList_.get(); }
    // Puts another list in the rung's place and hands back the one it held (never null).
    std::unique_ptr<CErrorList> ExchangeErrorList(std::unique_ptr<CErrorList> list);

    // ---- ordered insert ----
    // True when the grid took the element (it may have replaced or deleted others); the pointer
    // is then emptied. False when it was refused: the grid is unchanged and the pointer keeps it.
    bool InsertElement(std::unique_ptr<CRungElement>& element);
    // Inserts, deleting the element when it is refused; answers whether it was taken.
    bool InsertOrDelete(std::unique_ptr<CRungElement> element);
    // Inserts elements that come in grid order, each as InsertElement would, in one step for
    // each one InsertElement would merely append: a copy of a rung of a hundred thousand cells is
    // made in linear time. Anything else goes through InsertElement. Refresh after the grid was
    // changed by other means while it lives.
    class TInOrder {
    public:
        explicit TInOrder(CRungElementList& grid);
        ~TInOrder();
        TInOrder(const TInOrder&) = delete;
        TInOrder& operator=(const TInOrder&) = delete;
        bool Insert(std::unique_ptr<CRungElement>& element);
        void Refresh();

    private:
        CRungElementList& grid_;
        std::unique_ptr<TOrderedAppendIndex> index_;
        bool sorted_ = false;
    };
    // Lays one-cell horizontal lines on line y from column fromX up to toX - 1, with the result
    // of one InsertOrDelete per cell but in one pass over the grid; answers how many it laid.
    int InsertLineRun(int y, int fromX, int toX);
    // Lays several runs with the result of InsertLineRun on each in turn (runs on one line in
    // the order given); runs on different lines of a grid in order go in one pass, however many
    // there are.
    struct TLineRun {
        int y;
        int fromX;
        int toX;
    };
    // `laidPerRun`, when given, receives each run's count in the order of `runs`.
    // With `leaveOut` (by column), a cell of those columns that would be laid where nothing
    // starts or reaches is counted as laid but not made, and added to `leftOut` as a run: for a
    // caller that takes those columns out again right after (see CRung::TSkippedCells).
    int InsertLineRuns(const std::vector<TLineRun>& runs, std::vector<int>* laidPerRun = nullptr,
                       const std::vector<bool>* leaveOut = nullptr, std::vector<TLineRun>* leftOut = nullptr);

    // ---- a line of many cells as the wire of its pieces ----
    // A plain horizontal line of many cells draws what its pieces of one cell draw, and a plain
    // vertical line of many lines what its pieces of one line draw: cutting one between two of
    // its pieces changes nothing of the drawing, and lets a command act on the pieces it points
    // at alone, however the wire was stored. The list stays in grid order.
    // Cuts every plain horizontal line that passes the point (x, y) of `across` between two of
    // its cells, and every plain vertical line that passes the point of `down` between two of its
    // lines, in two there; answers how many cuts were made.
    int CutLinesAt(const std::vector<TWinPoint>& across, const std::vector<TWinPoint>& down);
    // Cuts the plain lines that reach from the cells `from` to `to` (corners inclusive) out of
    // them: each line then lies wholly inside those cells or wholly outside.
    int CutLinesAround(TWinPoint from, TWinPoint to);
    // Takes out the pieces of plain horizontal line on the cells of the runs (y, fromX to toX - 1),
    // the rest of each line kept, and cuts the plain horizontal lines at the points `alsoCutAt`,
    // all in one pass; answers how many cells of wire went.
    int TakeOutWireIn(const std::vector<TLineRun>& runs, const std::vector<TWinPoint>& alsoCutAt = {});
    // Takes out the piece of plain vertical line from (x, y) to (x, y + 1), the rest of each line
    // kept; answers whether one was there.
    bool TakeOutVerticalPiece(TWinPoint top);
    // The plain vertical line that draws the piece from (x, y) to (x, y + 1), or null.
    const CRungElement* VerticalLineThrough(TWinPoint top) const;
    // The plain line cut down to what lies in the cells `from` to `to`: false when nothing of it
    // does. Any other element is left as it is (true).
    static bool ClipToCells(CRungElement& element, TWinPoint from, TWinPoint to);
    // The cells an element holds (FindElementCovering finds it there: its rectangle and its input
    // column), as runs by line; none for a vertical line or a rail.
    static void AddHeldRuns(const CRungElement& element, std::vector<TLineRun>& runs);
    // A plain horizontal line: wire, not a continuation mark.
    static bool IsWire(const CRungElement& element);
    // The first element of the grid other than `pointed` that holds a cell the element would hold
    // where it stands (wire and vertical lines aside: wire is laid in pieces, a vertical line
    // holds no cell), with that cell; null when none.
    const CRungElement* HolderOfACellOf(const CRungElement& element, const CRungElement* pointed, TWinPoint& cell) const;
    // Where the plain horizontal lines must be cut for the element to meet pieces of them alone:
    // at the ends of a plain horizontal line, at the edges of the cells anything else holds.
    static void AddEdges(const CRungElement& element, std::vector<TWinPoint>& across);

    // Where the elements lie by line, for the repaint; kept until anything in the list changes.
    const TPaintIndex& PaintIndex() const;

    // ---- point searches (first match in list order) ----
    CRungElement* FindElementAt(TWinPoint point) const;
    bool DeleteElementAt(TWinPoint point);
    std::unique_ptr<CRungElement> DetachElementAt(TWinPoint point);
    CRungElement* FindVerticalLineAt(TWinPoint point) const;
    bool DeleteVerticalLineAt(TWinPoint point);
    std::unique_ptr<CRungElement> DetachVerticalLineAt(TWinPoint point);
    CRungElement* FindElementCovering(TWinPoint point) const;
    CRungElement* FindElementOverlapping(TWinPoint point) const;
    int FindIndexByOutPos(TWinPoint point) const;
    int FindIndexByInputPos(TWinPoint point) const;
    int FindInputElementIndex(TWinPoint point) const;
    int FindIndexEndingAt(TWinPoint point) const;
    int FindVerticalLineThrough(TWinPoint point) const;
    int FindVerticalLineStartingAt(TWinPoint point) const;

    // ---- cells held ----
    // An element holds the cells FindElementCovering finds it in: its rectangle from its in-pos
    // over its size, and its input column down to its last input; a vertical line and the rails
    // stand between cells and hold none. No cell is held by two elements, save by two horizontal
    // lines drawn over one another (as other writers draw them: the wire is the same). The cells
    // held otherwise by two or more, line by line; none in a sound rung.
    std::vector<TWinPoint> CellsHeldTwice() const;

    // ---- rails and extent ----
    TWinSize GetExtent() const;
    void AddPowerRails(int columns, int lines);
    void RemovePowerRails();
    void SetRailExtent(int columns, int lines);
    TWinPoint GetRightPowerRailPos();
    bool HasOnlyPowerRails() const;

    // ---- whole columns and lines ----
    void InsertColumn(int column);
    void DeleteColumn(int column);
    int InsertLine(TWinPoint point);
    // With `extentLines`, also the lines the elements left reach (GetExtent's height).
    int DeleteLine(TWinPoint point, int* extentLines = nullptr);

    // ---- order and the right rail's column ----
    void SortElements();
    // Puts a list read in another order (a file written by another program) into grid order:
    // the left rail first, then by in-pos line and column, a vertical line or the right rail
    // before anything else starting in its cell; nothing is merged or replaced. Every command
    // reads the grid in that order, so a rung's meaning depends on its cells, not on the list.
    void RestoreGridOrder();
    // Whether InsertElement, given the elements (rails aside) one by one in list order after a
    // left rail, would merely append each: nothing replaces, covers or refuses anything. Placed
    // in order or last-first, such elements then make the same grid.
    bool AppendsInOrder() const;
    void MoveRightRail(int newColumn, int oldColumn);
    void MoveRightRailTo(int newColumn);

    // ---- connections before conversion ----
    // A horizontal line of several cells is the same wiring as its pieces of one cell: a vertical
    // line that ends on it, starts on it or passes it between its two ends joins it there, as it
    // joins the joint of two pieces, and so does a horizontal line drawn over part of it. The
    // searches below meet elements at their ends only, so such a rung converts (and is checked)
    // with its lines cut into pieces.
    // Whether another line meets a horizontal line of several cells between its ends.
    bool HasLinesMetBetweenTheirEnds() const;
    // Where one is, every horizontal line of several cells replaced by its pieces of one cell;
    // the list in grid order.
    void CutLinesMetBetweenTheirEnds();
    void CleanForConversionToMnemonics();
    bool CheckConnections();
    bool BuildConnections();
    // While it lives, the passes of one conversion (the connection check and the successor
    // lists, which search the grid for every element) ask one index of the grid's points and one
    // reading of what they need of each element, made once for them all; both are made again for
    // a list of another length (a right rail added on the way). The elements must not move
    // meanwhile.
    class TSearchScope {
    public:
        explicit TSearchScope(CRungElementList& grid);
        ~TSearchScope();
        TSearchScope(const TSearchScope&) = delete;
        TSearchScope& operator=(const TSearchScope&) = delete;
        void Refresh();
        // The facts of the list's elements as it stands, by index.
        const std::vector<TElementFacts>& Facts();

    private:
        CRungElementList& grid_;
        TSearchScope* outer_;
        std::vector<TElementFacts> facts_;
        std::unique_ptr<TGridIndex> index_;
    };
    bool IndexListContains(const CIndexList* list, int index) const;

    // ---- whole-rung re-layouts ----
    void SplitHorizontalLines();
    void MoveOutputColumn(int newColumn, int oldColumn);
    // `segmentLines`, when given, receives the lines each segment takes (all alike) where no
    // output taller than a line made lines of its own, else 0.
    void AddContinuationLines(int columns, int lines, int railColumn, TWinPoint* cursor, int* segmentLines = nullptr);
    void RemoveEmptySegments(int railColumn, int* width, int* segments);
    bool HasContinuationLines() const;
    bool ReformElements();
    void RemoveVerticalLinesInColumn(int column, int lines);

protected:
    // Steps of the connection building.
    bool IsConnectedAtTop(TWinPoint point) const;
    bool IsConnectedAtBottom(TWinPoint point) const;
    void AddSuccessor(int index, int successor);
    int FindRightPowerRailIndex();
    // The element whose output feeds the vertical chain through the point; `memo` holds what
    // was found per vertical line (kBranchSourceUnknown where nothing yet), one entry per element.
    static constexpr int kBranchSourceUnknown = -2;
    int FindBranchSource(TWinPoint point, std::vector<int>& memo) const;
    void CopySuccessors(int from, int to);
    void AddOutputSuccessors(int index);
    // Each list that names a plain line becomes what the chain of lines reaches; given each
    // element's list (null for none) and whether it is a plain line: the lists are read and
    // replaced through these, the elements themselves not looked at.
    void ResolveHorizontalLines(const std::vector<CIndexList*>& lists, const std::vector<bool>& isLine);
    // Step of AddContinuationLines: opens columns so that no element crosses a segment
    // boundary; answers the number of columns opened.
    int AlignToSegments(int railColumn);
    // Step of AddContinuationLines: the pairs of continuation marks joining the segments;
    // `extraOf` the lines the p-th pair's line needs below an output taller than one line.
    void PlaceContinuationMarks(int railColumn, int lines, int segments, const std::function<int(std::size_t)>& extraOf);

private:
    // CutLinesAt and TakeOutWireIn: the plain lines cut at the points of each line (column) and
    // the wire in the cleared runs of each line taken out, in one pass over the list.
    struct TReshaped {
        int cut = 0;
        int taken = 0;
    };
    TReshaped ReshapeLines(const std::map<int, std::vector<int>>& acrossAt,
                           const std::map<int, std::vector<std::pair<int, int>>>& clearAt,
                           const std::map<int, std::vector<int>>& downAt);

    // While a pass that searches once or more per element runs (TSearchScope), the point
    // searches ask an index made from the list as it stands; an index made for a list of another
    // length is not asked.
    const TGridIndex* Index() const;

    std::vector<std::unique_ptr<CRungElement>> elements_;
    short rungIndex_;
    std::unique_ptr<CErrorList> errorList_;
    const TGridIndex* searchIndex_ = nullptr;
    TSearchScope* searchScope_ = nullptr;
    const std::vector<TElementFacts>* searchFacts_ = nullptr;
    // While BuildConnections runs: each element's list as it is made, by place (made beside the
    // elements, none for a vertical line).
    std::vector<CIndexList*>* listsMade_ = nullptr;
    // The list of the element at `index` as it is being made: the one made beside it while
    // BuildConnections runs, else its own (made when missing and `make`).
    CIndexList* ListFor(int index, bool make = true);
    // An element's in-pos and out-pos, from the facts of the scope where they describe the list.
    TWinPoint InPosOf(std::size_t i) const;
    TWinPoint OutPosOf(std::size_t i) const;
    mutable std::unique_ptr<TPaintIndex> paintIndex_;
};
