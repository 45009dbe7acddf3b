#pragma once
// CRung: one rung of a ladder program: the element grid between its two power rails, the rung
// comment, the instruction list once converted, its place in the document's numbering and
// image, its flags and its own conversion error list. It also carries the rung-level editing
// operations (copy and restore, joining, lines, outputs at the rail, searches) and the split of
// a wide rung into continuation segments and their joining again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "ladder/rung_element_list.h"

class CLadder;
class CMnemonicList;
class CPlc;
class CRungElement;
class CRungParameters;
class CSymbolTable;
class TFile;
class TForm;

class CRungComment {
public:
    CRungComment() = default;
    explicit CRungComment(std::string text) : text_(std::move(text)) {}
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

class CRung : public CRungElementList {
public:
    // The largest grid a rung read from a file may have, rails included: far beyond what anyone
    // edits, and small enough that laying a rung out stays quick. An element beyond it makes the
    // file count as damaged.
    static constexpr int kMaxColumns = 1024;
    static constexpr int kMaxLines = 1024;
    // The element lies inside that grid: every position it stores and every cell it covers, with
    // room for the right rail beyond a vertical line. The reader refuses a file holding one that
    // does not, and the writer refuses to save one, so that a saved program always reopens.
    static bool FitsTheGrid(const CRungElement& element);
    bool EveryElementFitsTheGrid() const;
    // The ladder file can hold the rung: its size within the grid, and every element within the
    // grid and within what its record holds.
    bool Storable() const;

    // Flag bits.
    static constexpr uint16_t kCommented = 1;
    static constexpr uint16_t kMacroRung = 2;
    static constexpr uint16_t kSelected = 4;
    static constexpr uint16_t kPartSelected = 8;

    CRung(CRungParameters* parameters, unsigned short index);
    ~CRung() override;

    // While one lives, a rung growing past the tall-rung mark raises no warning: a file import
    // shows no box while it reads.
    class TQuietGrowth {
    public:
        TQuietGrowth();
        ~TQuietGrowth();
        TQuietGrowth(const TQuietGrowth&) = delete;
        TQuietGrowth& operator=(const TQuietGrowth&) = delete;
    };
    // While one lives (an editing command, from its start), the warning of a rung grown past the
    // tall-rung mark is held and given once, when the outermost one ends: the box's loop runs
    // no input in the middle of the command, on a half-changed rung.
    class TWarnWhenDone {
    public:
        TWarnWhenDone();
        ~TWarnWhenDone();
        TWarnWhenDone(const TWarnWhenDone&) = delete;
        TWarnWhenDone& operator=(const TWarnWhenDone&) = delete;
    };
    // Whether the rung, `before` lines tall before a re-layout, has grown past the tall-rung mark
    // by it; and the warning that growth gives (not while a TQuietGrowth lives). A re-layout of
    // many steps warns once, when it is done.
    bool GrewPastTallMark(unsigned before) const;
    static void WarnOfTallRung();
    // A command that takes its change back leaves no warning of it: the warning held for the end
    // of the command is dropped.
    static void ForgetTallWarning();

    CRungParameters* GetRungParameters() const { return parameters_; }
    void SetRungParameters(CRungParameters* parameters) { parameters_ = parameters; }
    unsigned short GetIndex() const { return index_; }
    void SetIndex(unsigned short index);
    bool operator<(const CRung& other) const { return index_ < other.index_; }

    // ---- comment ----
    CRungComment GetRungComment() const { return comment_; }
    void SetRungComment(const std::string& text);
    void AppendRungComment(const std::string& text);
    unsigned short GetCommentLines() const { return commentLines_ == 0 ? 1 : commentLines_; }
    void SetCommentLines(unsigned short lines) { commentLines_ = lines; }

    // ---- addresses and layout values ----
    unsigned short GetStartAddress() const { return startAddress_; }
    void SetStartAddress(unsigned short address) { startAddress_ = address; }
    unsigned short GetStartAddressByte() const { return startAddressByte_; }
    void SetStartAddressByte(unsigned short address) { startAddressByte_ = address; }
    unsigned GetStartLineNumber() const { return startLineNumber_; }
    void SetStartLineNumber(unsigned number) { startLineNumber_ = number; }
    long GetStartPixel() const { return startPixel_; }
    void SetStartPixel(long pixel) { startPixel_ = static_cast<int32_t>(pixel); }

    // ---- instruction list ----
    CMnemonicList* GetMnemonicList() const { return mnemonicList_.get(); }
    // Deletes the present list and keeps the new one.
    void SetMnemonicList(std::unique_ptr<CMnemonicList> list);
    void DestroyMnemonicList();
    // Hands the list over, leaving the rung without one.
    std::unique_ptr<CMnemonicList> TakeMnemonicList();
    // Drops the instruction list and prepares the grid (see CRungElementList).
    void CleanForConversionToMnemonics();

    // ---- grid size ----
    unsigned short GetLadderLines() const { return static_cast<unsigned short>(lines_); }
    unsigned short GetLadderColumns() const { return static_cast<unsigned short>(columns_); }
    void SetLadderLines(unsigned short lines);
    void SetLadderColumns(unsigned short columns);
    unsigned short GetActualRungLines() const;

    // ---- flags and selection ----
    bool IsRungCommented() const { return (flags_ & kCommented) != 0; }
    void SetIsRungCommented(bool on) { SetFlag(kCommented, on); }
    bool IsMacroRung() const { return (flags_ & kMacroRung) != 0; }
    void SetIsMacroRung(bool on) { SetFlag(kMacroRung, on); }
    bool IsRungSelected() const { return (flags_ & kSelected) != 0; }
    void SetIsRungSelected(bool on) { SetFlag(kSelected, on); }
    bool IsRungPartSelected() const { return (flags_ & kPartSelected) != 0; }
    void SetIsRungPartSelected(bool on, TWinPoint corner1, TWinPoint corner2);
    TWinPoint GetSelectionCorner1() const { return corner1_; }
    TWinPoint GetSelectionCorner2() const { return corner2_; }
    uint16_t GetFlags() const { return flags_; }
    bool HasChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // ---- contents ----
    // Whether the rung holds the communication macro instruction.
    bool HasMacroRungElement() const;
    bool HasInstruction(int coilType) const;
    // The lines a rung needs to hold the element once placed, where the element reaches below its
    // first line: a vertical line down to its bottom end, an element of several inputs down to its
    // last; 0 for any other element (it needs its in-pos line).
    static int LinesToHold(const CRungElement& e);
    // Inserts the element and grows the line count; a refused element is deleted.
    bool AddRungElement(std::unique_ptr<CRungElement> element);
    // AddRungElement as it goes into the rung drawn with its lines of many cells in pieces: the
    // plain lines the element meets are cut at its edges first, so that it replaces (or is
    // refused by) the pieces it lies on alone, however the wire was stored.
    bool AddRungElementAmongPieces(std::unique_ptr<CRungElement> element);
    // AddRungElement for each element in turn (a paste of many into a large rung), each into
    // its own line of the grid taken apart by line.
    void AddRungElements(std::vector<std::unique_ptr<CRungElement>> elements);
    // Copies that stood together in one rung (a block pasted): each meets this rung's elements as
    // AddRungElements places it, but not the other copies, so that lines of the copy drawn over
    // one another (as other writers draw them) come back so. A horizontal line is laid over lines
    // only; a vertical line also over a box, which it passes without joining it.
    void AddCopiedElements(std::vector<std::unique_ptr<CRungElement>> copies);
    // Lays vertical lines drawn over a box (starting inside its first line), as a file may hold
    // them and the insert would refuse them, where no line from their cell reaches as far.
    void LayLinesOverBoxes(std::vector<std::unique_ptr<CRungElement>> lines);
    // The rung's lines drawn over another of its lines (as other writers draw them), taken out
    // before a layout whose insert would take one of them out, and laid back after it as they were.
    std::vector<std::unique_ptr<CRungElement>> TakeLinesDrawnOverOthers();
    void LayLinesBack(std::vector<std::unique_ptr<CRungElement>> lines);
    // Opens the element's edit dialog: the coil type the dialog left, or 0 when cancelled.
    unsigned short EditObject(TForm* owner, CRungElement* element, CSymbolTable* symbols, CLadder* ladder);

    // ---- the rung record of the ladder file ----
    bool WriteStream(TFile& file) const;
    // Raises InternalErrorException on a short read, a damaged record or an element record of
    // a coil type without element class (its length is unknown, so nothing after it can be read).
    bool ReadStream(unsigned char version, TFile& file);

    // ---- rung editing ----
    std::unique_ptr<CRung> DuplicateRung() const;
    // The copy without the elements whose place in the list is marked (one flag an element).
    std::unique_ptr<CRung> DuplicateRung(const std::vector<bool>* leftOut) const;
    void RestoreRung(const CRung* copy);
    void AppendRung(CRung* other);
    void AddRow(TWinPoint point);
    void DeleteRow(TWinPoint point);
    // The instruction that taking the line out (DeleteRow) would lay an element of the lines below
    // onto: one starting above the line whose cells, once its inputs below have moved up as far as
    // they move, meet the cells an element from below moves up to. Null when none: the line may go.
    const CRungElement* InstructionLaidOnto(int line) const;
    bool IsBlankLine(int line) const;
    bool IsBlankLine2(int line) const;
    bool CheckNoVerticalLine(int line) const;
    void DeleteBlankLines();

    // Cells of line that a layout leaves out because a removal of the columns holding nothing
    // but lines follows, which would take them out again: a rung whose outputs move a thousand
    // columns out and back does not make a million cells on the way. Only cells where nothing
    // starts or reaches are left out; RemoveHorizontalLine lays those of the columns it keeps
    // (LaySkippedCells all of them when no removal comes), so the rung ends as it would have.
    struct TSkippedCells {
        int minimumColumns = 0;
        std::vector<TLineRun> runs;
    };
    void MoveOutputToNextRPR(TSkippedCells* skipped = nullptr);
    void RelocateElements();
    // With `cursorColumnShed`, whether the column the cursor stood in was one taken out (the
    // cursor then stands in the next column kept).
    bool RemoveHorizontalLine(int minimumColumns, TWinPoint& cursor, TSkippedCells* skipped = nullptr,
                              bool* cursorColumnShed = nullptr);
    void LaySkippedCells(TSkippedCells& skipped, const std::vector<bool>* removed = nullptr);
    bool AdjustMultiInputCoil(int column, int line, int inputsBelow);
    void SearchAndReplaceTagName(const std::string& oldName, const std::string& newName);
    // Flags: bit 0 operand text contains the text, bit 1 same PLC address, bit 2 the operand's
    // comment contains the text; bit 4 or 5 searches forwards, else backwards.
    bool FindString(const std::string& text, unsigned flags, CSymbolTable* symbols, TWinPoint& position,
                    unsigned& reserved) const;
    void SetUsedInformationToSymbolTable(CSymbolTable* symbols, CPlc* plc) const;

    // ---- continuation segments ----
    // With `stopIfTooTall`, a rung whose segments certainly take more lines than a rung can
    // hold is not split: the answer is false and the rung is left for the caller to restore.
    // The split keeps the circuit: a rung that its split, joined again, would not give back as it
    // was is left whole (wider than the rail).
    // `original`, when given, is a copy of the rung as it stands (the caller's, for going back):
    // the split does not make one of its own.
    bool RungAddContinuationLines(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall = false,
                                  const CRung* original = nullptr);
    // Whether a split at the fixed rail's column would certainly take more lines than a rung can
    // hold, told from one pass over the rung as it stands, before anything of it is copied or
    // moved: a split that would be given up is then not begun. False where it cannot be told so.
    bool SplitCertainlyTooTall(int railColumn) const;
    // RungAddContinuationLines without its warning of a rung grown tall.
    bool SplitKeepingTheCircuit(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall, const CRung* original);
    // The split itself, without that check; `compact` 2 takes every blank line out of the
    // segments, 1 only those that end a segment, 0 none.
    bool SplitForRail(TWinSize size, int width, TWinPoint& cursor, bool stopIfTooTall, int compact);
    void RungAddContinuationLines(CRung* piece, TWinSize size, int width, TWinPoint& cursor);
    // With `skipped`, a rung laid out again for its extent leaves out the cells a removal of
    // line-only columns down to skipped->minimumColumns would take out (see TSkippedCells).
    void RemoveContinuationLines(int minimumColumns, TWinPoint& cursor, TSkippedCells* skipped = nullptr);
    // An edit's new split at the fixed rail, made by `split` (false when it stopped short). False
    // when the segments take more lines than a rung holds or leave an element beyond the grid:
    // the rung, its size and the cursor are then as they were, and `beyond` (when given) names the
    // first element found beyond the grid, if the split got that far.
    struct TBeyondTheGrid {
        std::string name;
        TWinPoint at;
    };
    bool SplitWithinTheGrid(TWinPoint& cursor, const std::function<bool(TWinPoint&)>& split,
                            TBeyondTheGrid* beyond = nullptr);

protected:
    bool CheckNumOfContinuationLine() const;
    void GetParametersToShift(int& nextLine, int& nextColumn, int& endLine, int& lineShift, int& columnShift) const;
    bool ClearContinuationLineNext(int nextLine, int& endLine, int& lowerEnd, int& lineShift);
    void ShiftRungElementsUnderEndLine(int endLine, int lowerEnd, int lineShift, int columnShift, TWinPoint& cursor);

private:
    void SetFlag(uint16_t bit, bool on);
    // Appends a line laid as it was drawn (past the grid's insert) and grows the rung to hold it,
    // to `atLeast` lines at least.
    void AppendLaidLine(std::unique_ptr<CRungElement> line, int atLeast);
    // Inserts and grows the lines; the pointer is emptied when the grid took the element. With
    // `inOrder`, the element is one of a series coming in grid order.
    bool PlaceElement(std::unique_ptr<CRungElement>& element, TInOrder* inOrder = nullptr);
    // AddRungElements where the grid can be taken apart by line (see TLineGrid); false, having
    // placed nothing, where it cannot.
    bool PlaceInOnePass(std::vector<std::unique_ptr<CRungElement>>& elements);
    // Whether this rung, split at the rail, joins back (as the conversion and a free rail join
    // it) to the circuit of `whole`, and passes the connection checks where it passed them.
    bool JoinsBackTo(const CRung& whole, int railColumn) const;
    // The split of a wide rung into segments, block by block: each piece placed in order where
    // the copy's elements merely append (SplitInOrder), else element by element, last first.
    void SplitInOrder(CRung& copy, int lastLine, int width, TWinPoint& cursor, bool trimSegments);
    void SplitOneByOne(CRung& copy, int lastLine, int width, TWinPoint& cursor, bool trimSegments);
    // The blank lines that end each segment of a piece just split (segments `segmentLines` lines
    // each; nothing when 0) taken out; the cursor follows.
    void DeleteBlankLinesEndingSegments(int segmentLines, TWinPoint& cursor);
    // A lower bound of the lines a block of a rung takes once split into segments at the rail;
    // `outputsMayGo`: the block's outputs are not moved to the rail yet.
    static long LinesOfSegmentsAtLeast(const std::vector<const CRungElement*>& block, int railColumn,
                                       bool outputsMayGo);
    // Whether the segments of lines 0 .. lastLine, split at `width`, certainly take more lines
    // than a rung can hold (the lower bounds of its blocks together).
    bool SegmentsCertainlyTooTall(int width, int lastLine, bool outputsMayGo) const;
    // The line counts placing the elements one by one, last first, would pass through.
    void GrowAsPlacedLastFirst(const std::vector<std::unique_ptr<CRungElement>>& elements);
    // Whether AppendRung may place the other rung's elements in order: they merely append, and
    // this grid is in order and ends above the offset they move down by.
    bool AppendsBelow(const CRung& other, int offset) const;
    // Places elements that come in grid order and merely append (see AppendsInOrder).
    void PlaceInOrder(std::vector<std::unique_ptr<CRungElement>>& elements);
    // Lays the rails and sizes over the grid's extent, outputs moved to the rail.
    void LayOutForExtent(TWinSize extent, TSkippedCells* skipped = nullptr);
    // The columns left of the rail that RemoveHorizontalLine takes out: from the rail leftwards,
    // those that nothing but horizontal lines crosses and whose going joins nothing that was
    // apart, until the rail would stand at the minimum. `pending`: lines about to be laid.
    std::vector<bool> LineOnlyColumns(int rail, int minimumColumns, const std::vector<TLineRun>* pending = nullptr) const;

    CRungParameters* parameters_;
    unsigned short index_;
    CRungComment comment_;
    uint16_t startAddress_ = 0;
    uint32_t startLineNumber_ = 0;
    int32_t startPixel_ = 0;
    std::unique_ptr<CMnemonicList> mnemonicList_;
    uint32_t columns_ = 2;
    uint32_t lines_ = 1;
    uint16_t commentLines_ = 0;
    uint16_t flags_ = 0;
    TWinPoint corner1_{-1, -1};
    TWinPoint corner2_{-1, -1};
    uint16_t startAddressByte_ = 0;
    bool changed_ = true;
};
