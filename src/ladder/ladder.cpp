#include "ladder/ladder.h"
#include "ladder/rail_layout.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>
#include <cstdlib>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/program_index.h"
#include "ladder/ex_data.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "ladder/symbol_table.h"
#include "platform/system/paths.h"
#include "plc/plc.h"
#include "plc/upload_files.h"

CLadder::CLadder() : CLadder(std::make_unique<CRungParameters>()) {}

CLadder::CLadder(std::unique_ptr<CRungParameters> parameters)
    : parameters_(std::move(parameters)),
      functionArea_(std::make_unique<CByteArray>(252, 0)),
      ownSymbols_(std::make_unique<CSymbolTable>()),
      timerInfo_(std::make_unique<CByteArray>(300, 0)),
      counterInfo_(std::make_unique<CByteArray>(300, 0)),
      labelTable_(std::make_unique<CByteArray>(258, 0)),
      sumCheck_(std::make_unique<CByteArray>(16, 0))
{
    if (!parameters_)
        throw InternalErrorException("The ladder document has no display parameters");
    symbols_ = ownSymbols_.get();
    documentSize_ = TWinSize(10 * parameters_->GetCoilWidth(), 10);
    auto rung = std::make_unique<CRung>(parameters_.get(), 0);
    rung->SetCommentLines(1);
    rungs_.push_back(std::move(rung));
    currentRung_ = 0;
    cursor_ = TWinPoint(0, 0);
}

CLadder::~CLadder() = default;

// ---- rungs ----

CRung* CLadder::GetRung(unsigned short index) const
{
    return index < rungs_.size() ? rungs_[index].get() : nullptr;
}

CRung* CLadder::GetCurrentRung() const { return GetRung(currentRung_); }

bool CLadder::SetCurrentRung(unsigned short index)
{
    if (rungs_.empty()) {
        currentRung_ = 0;
        return false;
    }
    currentRung_ = index < rungs_.size() ? index : static_cast<unsigned short>(rungs_.size() - 1);
    return true;
}

void CLadder::SetCurrentInPos(TWinPoint point)
{
    const CRung* rung = GetCurrentRung();
    if (point.x < 0 || point.y < 0 || !rung || point.y >= rung->GetLadderLines())
        return;
    cursor_ = point;
}

void CLadder::AppendRung()
{
    AppendRung(std::make_unique<CRung>(parameters_.get(), static_cast<unsigned short>(rungs_.size())));
}

void CLadder::AppendRung(std::unique_ptr<CRung> rung)
{
    rungs_.push_back(std::move(rung));
    currentRung_ = static_cast<unsigned short>(rungs_.size() - 1);
    ReIndex();
}

void CLadder::InsertRungAt(unsigned short index, std::unique_ptr<CRung> owned)
{
    if (index < rungs_.size()) {
        rungs_.insert(rungs_.begin() + index, std::move(owned));
        RungsMovedFrom(index);
        currentRung_ = static_cast<unsigned short>(index + 1);
    } else {
        rungs_.push_back(std::move(owned));
        currentRung_ = static_cast<unsigned short>(rungs_.size() - 1);
    }
}

void CLadder::InsertRungsAt(unsigned short index, std::vector<std::unique_ptr<CRung>> rungs)
{
    if (rungs.empty())
        return;
    const std::size_t at = std::min<std::size_t>(index, rungs_.size());
    const bool within = at < rungs_.size();
    rungs_.insert(rungs_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(rungs.begin()),
                  std::make_move_iterator(rungs.end()));
    RungsMovedFrom(at);
    currentRung_ = static_cast<unsigned short>(within ? at + rungs.size() : rungs_.size() - 1);
}

std::vector<std::unique_ptr<CRung>> CLadder::DetachRungs(unsigned short index, int count)
{
    std::vector<std::unique_ptr<CRung>> detached;
    if (index >= rungs_.size() || count <= 0)
        return detached;
    const std::size_t end = std::min(rungs_.size(), static_cast<std::size_t>(index) + static_cast<std::size_t>(count));
    const auto first = rungs_.begin() + index;
    const auto last = rungs_.begin() + static_cast<std::ptrdiff_t>(end);
    detached.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    rungs_.erase(first, last);
    RungsMovedFrom(index);
    return detached;
}

void CLadder::DeleteRung(unsigned short index) { DetachRung(index); }

std::unique_ptr<CRung> CLadder::DetachRung(unsigned short index)
{
    if (index >= rungs_.size())
        return nullptr;
    std::unique_ptr<CRung> rung = std::move(rungs_[index]);
    rungs_.erase(rungs_.begin() + index);
    RungsMovedFrom(index);
    return rung;
}

void CLadder::Empty()
{
    rungs_.clear();
    RungsMovedFrom(0);
}

void CLadder::RungsMovedFrom(std::size_t position)
{
    numbered_ = std::min({numbered_, position, rungs_.size()});
    lastNumbered_ = numbered_ > 0 ? rungs_[numbered_ - 1].get() : nullptr;
}

void CLadder::ReIndex()
{
    // The rungs before the mark still carry their places: appending rung after rung (as the
    // importers do) numbers each new rung once instead of the whole program every time.
    if (numbered_ > rungs_.size() || (numbered_ > 0 && rungs_[numbered_ - 1].get() != lastNumbered_))
        numbered_ = 0;
    for (std::size_t i = numbered_; i < rungs_.size(); ++i)
        rungs_[i]->SetIndex(static_cast<unsigned short>(i));
    numbered_ = rungs_.size();
    lastNumbered_ = rungs_.empty() ? nullptr : rungs_.back().get();
}

bool CLadder::IsLadderEmpty() const
{
    if (rungs_.empty())
        return true;
    if (rungs_.size() != 1)
        return false;
    const CRung& rung = *rungs_[0];
    return rung.GetRungComment().GetText().empty() && rung.HasOnlyPowerRails();
}

void CLadder::CommentRung(unsigned short index, bool commented)
{
    CRung* rung = GetRung(index);
    if (!rung)
        return;
    rung->SetIsRungCommented(commented);
    RecalculateRungStartPixels();
    SetDirty(true);
    rung->SetChanged(true);
}

void CLadder::SplitRung(unsigned short index, int line)
{
    CRung* rung = GetRung(index);
    if (!rung || line <= 0 || line >= rung->GetLadderLines())
        return;
    SetDirty(true);
    auto piece = std::make_unique<CRung>(parameters_.get(), static_cast<unsigned short>(index + 1));
    piece->SetCommentLines(1);
    piece->SetLadderColumns(rung->GetLadderColumns());
    piece->SetLadderLines(static_cast<unsigned short>(rung->GetLadderLines() - line));
    // The lower lines go to the piece, last element first; one pass, however many there are.
    std::vector<std::unique_ptr<CRungElement>> lower;
    for (auto& element : rung->ReleaseAll()) {
        if (element->GetInPos().y < line)
            rung->Append(std::move(element));
        else
            lower.push_back(std::move(element));
    }
    for (auto it = lower.rbegin(); it != lower.rend(); ++it) {
        const TWinPoint in = (*it)->GetInPos();
        (*it)->SetInPos(TWinPoint(in.x, in.y - line));
        piece->Append(std::move(*it));
    }
    piece->SortElements();
    TWinSize extent = rung->GetExtent();
    rung->SetLadderLines(static_cast<unsigned short>(std::max(1, extent.height)));
    rungs_.insert(rungs_.begin() + index + 1, std::move(piece));
    RungsMovedFrom(index + 1u);
    currentRung_ = static_cast<unsigned short>(index + 1);
    cursor_ = TWinPoint(cursor_.x, 0);
    rung->SetChanged(true);
    ReIndex();
}

void CLadder::JoinRung(unsigned short index)
{
    if (rungs_.size() < 2 || index >= rungs_.size() - 1)
        return;
    SetDirty(true);
    CRung* first = rungs_[index].get();
    CRung* second = rungs_[index + 1].get();
    first->DestroyMnemonicList();
    second->DestroyMnemonicList();
    int c1 = first->GetLadderColumns(), c2 = second->GetLadderColumns();
    if (c1 < c2) {
        first->MoveOutputColumn(c2, first->GetRightPowerRailPos().x);
        first->SetLadderColumns(static_cast<unsigned short>(c2));
    } else if (c2 < c1) {
        second->MoveOutputColumn(c1, second->GetRightPowerRailPos().x);
    }
    first->RemovePowerRails();
    second->RemovePowerRails();
    int shift = first->GetLadderLines();
    int lines = shift + second->GetLadderLines();
    for (int i = second->GetItemsInContainer() - 1; i >= 0; --i) {
        std::unique_ptr<CRungElement> moved = second->Detach(i);
        TWinPoint in = moved->GetInPos();
        moved->SetInPos(TWinPoint(in.x, in.y + shift));
        first->Append(std::move(moved));
    }
    rungs_.erase(rungs_.begin() + index + 1);
    RungsMovedFrom(index + 1u);
    first->SortElements();
    int columns = parameters_->GetRprFixed() ? parameters_->GetRprColumn() : first->GetExtent().width;
    first->AddPowerRails(columns, lines);
    first->SetLadderLines(static_cast<unsigned short>(lines));
    first->SetChanged(true);
    ReIndex();
}

void CLadder::ShiftCurrentRungCommentUp()
{
    if (currentRung_ >= rungs_.size())
        return;
    for (std::size_t i = currentRung_ + 1u; i < rungs_.size(); ++i)
        rungs_[i - 1]->SetRungComment(rungs_[i]->GetRungComment().GetText());
    rungs_.back()->SetRungComment("");
    RungCommentsMoved();
}

void CLadder::ShiftCurrentRungCommentDown()
{
    if (currentRung_ >= rungs_.size())
        return;
    for (std::size_t i = rungs_.size() - 1; i > currentRung_; --i)
        rungs_[i]->SetRungComment(rungs_[i - 1]->GetRungComment().GetText());
    rungs_[currentRung_]->SetRungComment("");
    RungCommentsMoved();
}

void CLadder::RungCommentsMoved()
{
    // A comment is part of the program (the code of some families carries it) and of its layout:
    // the rungs from the current one on are changed, and those below start where their new
    // comments put them.
    for (std::size_t i = currentRung_; i < rungs_.size(); ++i)
        rungs_[i]->SetChanged(true);
    SetDirty(true);
    RecalculateRungStartPixels();
}

bool CLadder::AddRungElement(std::unique_ptr<CRungElement> owned, bool markDirty)
{
    wrapped_ = false;
    CRung* rung = GetCurrentRung();
    if (!rung || !owned)
        return false;
    // Lines laid to connect the element; one the grid refuses is simply dropped. A line of many
    // cells is the wire of its pieces: what is laid meets the pieces it lies on alone.
    auto lay = [rung](std::unique_ptr<CRungElement> line) { rung->AddRungElementAmongPieces(std::move(line)); };

    if (owned->ShouldPlaceNextToRPR()) {
        const int columns = rung->GetLadderColumns();
        const int x = cursor_.x, y = cursor_.y;
        // The element at the rail's end of the line makes way; of a wire, the piece there.
        if (CRungElement* there = rung->FindElementCovering(TWinPoint(columns - 1, y))) {
            if (typeid(*there) == typeid(CHorizontalLine))
                rung->TakeOutWireIn({{y, columns - 1, columns}});
            else
                rung->DeleteElementAt(there->GetInPos());
        }
        const TWinSize size = owned->Size();
        const int w = size.width, h = size.height;
        if (columns < x + w) {
            if (parameters_->GetRprFixed()) {
                // Wrap: the element goes to the end of a new line below everything that hangs
                // together with its own line, joined by a pair of continuation marks.
                const TWinPoint former = owned->GetInPos();
                int last = former.y;
                const int limit = rung->GetLadderLines() + rung->GetItemsInContainer();
                while (last < limit && !rung->CheckNoVerticalLine(last))
                    ++last;
                const int next = last + 1;
                if (rung->FindElementCovering(TWinPoint(0, next)))
                    for (int i = 1; i <= h; ++i)
                        rung->AddRow(TWinPoint(0, last + i));
                for (int c = 1; c < columns - w; ++c)
                    lay(std::make_unique<CHorizontalLine>(TWinPoint(c, next)));
                owned->SetInPos(TWinPoint(columns - w, next));
                for (int c = former.x; c <= columns - 2; ++c)
                    lay(std::make_unique<CHorizontalLine>(TWinPoint(c, former.y)));
                lay(std::make_unique<CContinueNextLine>(TWinPoint(columns - 1, former.y)));
                lay(std::make_unique<CContinuePrevLine>(TWinPoint(0, next)));
                if (h > 1 && last + h >= rung->GetLadderLines())
                    rung->SetLadderLines(static_cast<unsigned short>(last + 1 + h));
                wrapped_ = true;
            } else {
                rung->SetLadderColumns(static_cast<unsigned short>(x + w));
            }
        } else {
            const TWinPoint at = owned->GetInPos();
            for (int i = 0; i < columns - at.x - w; ++i)
                lay(std::make_unique<CHorizontalLine>(TWinPoint(at.x + i, at.y)));
            if (h > 1) {
                if (rung->FindElementCovering(TWinPoint(0, at.y + 1)))
                    for (int i = 1; i < h; ++i)
                        rung->AddRow(TWinPoint(0, at.y + i));
                if (at.y + h > rung->GetLadderLines())
                    for (int i = 1; i < h; ++i)
                        rung->AddRow(TWinPoint(0, at.y + i));
            }
            owned->SetInPos(TWinPoint(columns - w, at.y));
        }
    }

    bool placed = rung->AddRungElementAmongPieces(std::move(owned));
    // The rung grew by the new line: the rungs below move down.
    if (wrapped_)
        RecalculateRungStartPixels();
    if (!placed)
        return false;
    if (markDirty) {
        SetDirty(true);
        rung->SetChanged(true);
    }
    return true;
}

int RailColumnAtLeast(const CRung& rung, int column)
{
    if (rung.HasContinuationLines())
        return column;
    for (int i = rung.GetItemsInContainer() - 1; i >= 0; --i) {
        if (rung[i]->GetCoilType() == 1037)
            return std::max(column, rung[i]->GetInPos(0).x);
    }
    return std::max(column, rung.GetExtent().width);
}

bool SplitRungAtRail(CRung& rung, int column, TWinPoint& cursor)
{
    // A rung whose segments would take more lines than a rung holds stays whole: told before a
    // copy of a rung of half a million elements is made for a split that would be given up.
    if (rung.SplitCertainlyTooTall(column))
        return false;
    const TWinPoint original = cursor;
    const int lines = rung.GetLadderLines();
    const int columns = rung.GetLadderColumns();
    // The copy is the rung element for element, to go back to. A rung holding what its grid
    // cannot (elements over one another in a cell, as a damaged file may hold them) loses some in
    // the copies the split lays in order: joined again, it is not the rung it was, and the split
    // leaves it whole.
    std::unique_ptr<CRung> before = rung.DuplicateRung();
    if (before) {
        // The split goes on with the copies, which lie in memory in the grid's order (a rung read
        // in another order has its elements far apart, and the split visits each several times);
        // the rung's own elements are kept to go back to.
        std::vector<std::unique_ptr<CRungElement>> own = rung.ReleaseAll();
        for (auto& e : before->ReleaseAll())
            rung.Append(std::move(e));
        for (auto& e : own)
            before->Append(std::move(e));
    }
    const bool split = rung.RungAddContinuationLines(rung.GetExtent(), column, cursor, before != nullptr, before.get());
    if (before && (!split || !rung.EveryElementFitsTheGrid())) {
        // Split into more segments than a rung can hold: it stays as it was, wide but whole.
        rung.RestoreRung(before.get());
        rung.SetLadderColumns(static_cast<unsigned short>(columns));
        rung.SetLadderLines(static_cast<unsigned short>(lines));
        cursor = original;
        return false;
    }
    // A rung whose split would change its circuit stays whole: as wide as its rail.
    rung.SetLadderColumns(static_cast<unsigned short>(RailColumnAtLeast(rung, column)));
    // A rung that fits within the rail keeps the empty lines below its elements; the lines of a
    // rung laid out in segments are those of the segments.
    const int height = rung.GetExtent().height;
    rung.SetLadderLines(static_cast<unsigned short>(rung.HasContinuationLines() ? height : std::max(height, lines)));
    if (cursor.x >= column || cursor.y >= rung.GetLadderLines())
        cursor = TWinPoint(0, 0);
    return true;
}

void JoinRungSegments(CRung& rung, int minimum, TWinPoint& cursor, bool* cursorColumnShed)
{
    const unsigned before = rung.GetLadderLines();
    {
        // Aligning the segments grows the rung on the way: a rung left tall is told once.
        const CRung::TQuietGrowth quiet;
        JoinRungSegmentsQuietly(rung, minimum, cursor, cursorColumnShed);
    }
    if (rung.GrewPastTallMark(before))
        CRung::WarnOfTallRung();
}

void JoinRungSegmentsQuietly(CRung& rung, int minimum, TWinPoint& cursor, bool* cursorColumnShed)
{
    if (cursorColumnShed)
        *cursorColumnShed = false;
    const int columns = rung.GetLadderColumns(), lines = rung.GetLadderLines();
    // A rung laid out anew widens to its extent and then sheds the columns of nothing but
    // lines: the cells of those columns are never made.
    CRung::TSkippedCells skipped{minimum, {}};
    rung.RemoveContinuationLines(minimum, cursor, &skipped);
    if (cursor.y >= rung.GetLadderLines())
        cursor = TWinPoint(0, 0);
    if (columns != rung.GetLadderColumns() || lines != rung.GetLadderLines())
        rung.RemoveHorizontalLine(minimum, cursor, &skipped, cursorColumnShed);
    else
        rung.LaySkippedCells(skipped);
}

void CLadder::AddContinuationLines()
{
    const int column = parameters_->GetRprColumn();
    bool grewTall = false;
    {
        // A program of many tall rungs is told once, when all are laid out.
        const CRung::TQuietGrowth quiet;
        for (std::size_t i = 0; i < rungs_.size(); ++i) {
            // The cursor of another rung is only a working value: the document's stays with the
            // current rung.
            TWinPoint cursor = i == currentRung_ ? cursor_ : TWinPoint(0, 0);
            const unsigned before = rungs_[i]->GetLadderLines();
            if (SplitRungAtRail(*rungs_[i], column, cursor) && i == currentRung_)
                cursor_ = cursor;
            grewTall = grewTall || rungs_[i]->GrewPastTallMark(before);
        }
    }
    if (grewTall)
        CRung::WarnOfTallRung();
}

void CLadder::RemoveContinuationLines()
{
    const bool fixed = parameters_->GetRprFixed();
    const int minimum = fixed ? parameters_->GetRprColumn() : 2;
    // The joined rungs are laid out as if the rail were free.
    if (fixed)
        parameters_->SetRprFixed(false);
    bool grewTall = false;
    {
        const CRung::TQuietGrowth quiet;
        for (std::size_t i = 0; i < rungs_.size(); ++i) {
            TWinPoint cursor = i == currentRung_ ? cursor_ : TWinPoint(0, 0);
            const unsigned before = rungs_[i]->GetLadderLines();
            JoinRungSegments(*rungs_[i], minimum, cursor);
            if (i == currentRung_)
                cursor_ = cursor;
            grewTall = grewTall || rungs_[i]->GrewPastTallMark(before);
        }
    }
    if (fixed)
        parameters_->SetRprFixed(true);
    if (grewTall)
        CRung::WarnOfTallRung();
}

namespace {

// The rung stands as a split at the fixed rail's column leaves it: its rail at the column, every
// element within it, continuation marks only where a split puts them, as many of each kind.
bool LaidOutForRail(const CRung& rung, int column)
{
    if (rung.GetLadderColumns() != column)
        return false;
    int next = 0;
    int prev = 0;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement& e = *rung[i];
        const uint16_t t = e.GetCoilType();
        const TWinPoint in = e.GetInPos(0);
        if (t == 1037) {
            if (in.x != column)
                return false;
            continue;
        }
        if (in.x < 0 || e.GetOutPos().x > column)
            return false;
        if (t == 1018) {
            if (in.x != column - 1)
                return false;
            ++next;
        } else if (t == 1017) {
            if (in.x != 0)
                return false;
            ++prev;
        }
    }
    return next == prev;
}

} // namespace

void CLadder::LayOutReadRungs()
{
    if (!parameters_->GetRprFixed()) {
        RemoveContinuationLines();
        return;
    }
    const int column = parameters_->GetRprColumn();
    bool grewTall = false;
    parameters_->SetRprFixed(false);
    {
        const CRung::TQuietGrowth quiet;
        for (std::size_t i = 0; i < rungs_.size(); ++i) {
            CRung& rung = *rungs_[i];
            if (LaidOutForRail(rung, column))
                continue;
            TWinPoint cursor = i == currentRung_ ? cursor_ : TWinPoint(0, 0);
            const unsigned before = rung.GetLadderLines();
            JoinRungSegments(rung, column, cursor);
            parameters_->SetRprFixed(true);
            if (SplitRungAtRail(rung, column, cursor) && i == currentRung_)
                cursor_ = cursor;
            parameters_->SetRprFixed(false);
            grewTall = grewTall || rung.GrewPastTallMark(before);
        }
    }
    parameters_->SetRprFixed(true);
    if (grewTall)
        CRung::WarnOfTallRung();
}

void CLadder::FinalCleanup()
{
    if (rungs_.empty()) {
        AppendRung();
        return;
    }
    auto count = [](const CRung& rung, uint16_t type) {
        int n = 0;
        for (int k = 0; k < rung.GetItemsInContainer(); ++k)
            n += rung[k]->GetCoilType() == type ? 1 : 0;
        return n;
    };
    constexpr uint16_t kPrev = 1017, kNext = 1018;
    std::vector<bool> joined(rungs_.size(), false);
    for (std::size_t r = rungs_.size() - 1; r >= 1; --r) {
        CRung& rung = *rungs_[r];
        CRung& before = *rungs_[r - 1];
        if (rung.GetItemsInContainer() < 2)
            continue;
        const uint16_t second = rung[1]->GetCoilType();
        bool continues = second == kPrev || second == kNext || count(rung, kPrev) > count(rung, kNext);
        if (continues && (before.HasInstruction(kNext) || before.HasInstruction(kPrev))) {
            before.AppendRung(&rung);
            joined[r] = true;
        }
    }
    // The joined rungs leave the list together: one by one, a long import paid a shift each.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < rungs_.size(); ++r) {
        if (!joined[r])
            rungs_[kept++] = std::move(rungs_[r]);
    }
    rungs_.resize(kept);
    RungsMovedFrom(1);
    ReIndex();
    if (currentRung_ >= rungs_.size())
        currentRung_ = static_cast<unsigned short>(rungs_.size() - 1);
}

void CLadder::RelocateElements()
{
    for (auto& rung : rungs_)
        rung->RelocateElements();
}

void CLadder::RecalculateRungSize()
{
    for (auto& rung : rungs_) {
        TWinSize extent = rung->GetExtent();
        rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
        rung->SetLadderLines(static_cast<unsigned short>(extent.height));
    }
}

std::vector<long> CLadder::RungStartPixels() const
{
    std::vector<long> pixels(rungs_.size());
    long pixel = 0;
    const int protectedRungs = GetPartProtectRung();
    const double separator = parameters_->GetRungSeparatorLines() * parameters_->GetCharacterHeight();
    for (std::size_t i = 0; i < rungs_.size(); ++i) {
        const CRung& rung = *rungs_[i];
        if (static_cast<int>(i) < protectedRungs) {
            pixels[i] = rung.GetStartPixel();
            continue;
        }
        pixels[i] = pixel;
        pixel = NextRungStartPixel(pixel, rung, separator);
    }
    return pixels;
}

long CLadder::NextRungStartPixel(long pixel, const CRung& rung, double separator)
{
    return static_cast<long>(pixel + GetRungSizeInPixels(rung) + separator);
}

void CLadder::RecalculateRungStartPixels()
{
    long pixel = 0;
    unsigned displayLine = 1;
    // The protected rungs are not drawn (in any family), so they take no room either.
    int protectedRungs = GetPartProtectRung();
    double separator = parameters_->GetRungSeparatorLines() * parameters_->GetCharacterHeight();
    for (std::size_t i = 0; i < rungs_.size(); ++i) {
        CRung& rung = *rungs_[i];
        rung.SetIndex(static_cast<unsigned short>(i));
        if (static_cast<int>(i) < protectedRungs) {
            rung.SetStartLineNumber(displayLine);
            displayLine += rung.GetLadderLines();
            continue;
        }
        rung.SetStartPixel(pixel);
        pixel = NextRungStartPixel(pixel, rung, separator);
        if (rung.IsRungCommented()) {
            rung.SetStartLineNumber(0);
        } else {
            rung.SetStartLineNumber(displayLine);
            displayLine += rung.GetLadderLines();
        }
    }
    SetDocumentSize(TWinSize(documentSize_.width, static_cast<int>(std::labs(pixel))));
}

void CLadder::SetDocumentSize(TWinSize size)
{
    size.width = std::clamp(size.width, 1, 0x7FFF);
    size.height = std::max(size.height, 1);
    documentSize_ = size;
}

int CLadder::FindRungAtClientPixel(TWinPoint point, long scroll) const
{
    long y = point.y + scroll;
    int count = static_cast<int>(rungs_.size());
    int first = std::max(0, GetPartProtectRung());
    // Start pixels grow with the index past the protected part, so a binary search finds the rung.
    if (first >= count - 1)
        return count - 1;
    auto begin = rungs_.begin() + first;
    auto end = rungs_.end();
    auto it = std::upper_bound(begin, end, y, [](long value, const std::unique_ptr<CRung>& r) {
        return value < r->GetStartPixel();
    });
    // Above the first open rung is that rung, not the last one.
    if (it == begin)
        return first;
    int index = static_cast<int>(it - rungs_.begin()) - 1;
    return index >= count - 1 ? count - 1 : index;
}

TWinPoint CLadder::LogicalPosAtClientPixel(TWinPoint point, long scroll, bool clamp) const
{
    return LogicalPosAtClientPixel(point, scroll, currentRung_, clamp);
}

TWinPoint CLadder::LogicalPosAtClientPixel(TWinPoint point, long scroll, unsigned short rungIndex, bool clamp) const
{
    // The same geometry the elements are drawn with: column c begins at
    // coil width - 1 + line width + c x (coil width + line width).
    const int step = parameters_->GetCoilWidth() + parameters_->GetLineWidth();
    const int firstColumn = parameters_->GetColumnStep().x - 1 + parameters_->GetLineWidth();
    const int column = point.x < firstColumn ? 0 : (point.x - firstColumn) / step;
    const CRung* rung = GetRung(rungIndex);
    if (!rung)
        return TWinPoint(column, 0);
    int height = std::max(1, parameters_->GetLadderLineHeight());
    long line = (point.y + scroll - rung->GetStartPixel() - OffsetToLadderArea(*rung)) / height;
    if (clamp && line >= rung->GetLadderLines())
        line = rung->GetLadderLines() - 1;
    if (line < 0)
        line = 0;
    return TWinPoint(column, static_cast<int>(line));
}

// ---- owned objects and flags ----

void CLadder::SetPlc(std::unique_ptr<CPlc> plc) { plc_ = std::move(plc); }

void CLadder::SetSymbolTable(CSymbolTable* symbols) { symbols_ = symbols; }

void CLadder::SetFunctionAreaSettingsData(std::unique_ptr<CByteArray> bytes)
{
    if (bytes)
        functionArea_ = std::move(bytes);
}

void CLadder::InitializeFunctionAreaSettings()
{
    if (plc_)
        plc_->InitializeFunctionAreaSettings(functionArea_.get());
}

void CLadder::SetErrorList(std::unique_ptr<CErrorList> list) { errorList_ = std::move(list); }

void CLadder::SetDirty(bool dirty)
{
    dirty_ = dirty;
    if (dirty)
        needsRecompiling_ = true;
}

int CLadder::GetPartProtectRung() const
{
    return partProtectId_ == 0xFFFFFFFF ? -1 : partProtectRung_;
}

void CLadder::SetFilename(const std::string& name)
{
    fileName_ = name;
    fileName_ = GetFilenameWithExtension(".LDR");
}

std::string CLadder::GetFilenameWithExtension(const std::string& extension) const
{
    std::size_t slash = fileName_.find_last_of('/');
    std::size_t dot = fileName_.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return fileName_.substr(0, dot) + extension;
    return fileName_ + extension;
}

std::string CLadder::OwnFileOf(const std::string& name, const std::string& extension)
{
    // A ladder file that is a symbolic link is saved into the file it leads to: every companion
    // (symbol file, code file, listings, cover page) lies beside that file, under its name, so
    // that the program's files stay together whichever name it was opened by.
    std::string ladder = name;
    if (extension != ".LDR")
        if (std::string target = LinkTarget(CompanionFile(name, ".LDR")); !target.empty())
            ladder = std::move(target);
    const std::string found = CompanionFile(ladder, extension);
    const std::string::size_type slash = ladder.rfind('/');
    const std::string::size_type dot = ladder.rfind('.');
    const std::string exact =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? ladder.substr(0, dot) : ladder) +
        extension;
    // A working file of the program is never taken for one of the user's (a program saved as
    // "upload" in the program's folder would have its code file replaced by the next upload).
    return found != exact && IsUploadWorkingFile(found) ? exact : found;
}

// ---- conversion errors ----

bool CLadder::HasConversionError() const
{
    if (errorList_ && !errorList_->IsEmpty())
        return true;
    for (const auto& rung : rungs_)
        if (rung->GetErrorList() && !rung->GetErrorList()->IsEmpty())
            return true;
    return false;
}

void CLadder::ClearConversionErrors()
{
    if (errorList_)
        errorList_->Flush();
    for (auto& rung : rungs_)
        if (rung->GetErrorList())
            rung->GetErrorList()->Flush();
}

void CLadder::CountErrorsAndWarnings()
{
    unsigned errors = 0, warnings = 0;
    for (const auto& rung : rungs_) {
        const CErrorList* list = rung->GetErrorList();
        if (!list)
            continue;
        for (std::size_t i = 0; i < list->Count(); ++i)
            ((*list)[i].IsError() ? errors : warnings)++;
    }
    errorCount_ = static_cast<unsigned short>(std::min(errors, 0xFFFFu));
    warningCount_ = static_cast<unsigned short>(std::min(warnings, 0xFFFFu));
}

// ---- comments and expansion data ----

void CLadder::SetExData(std::unique_ptr<CExData> data) { exData_ = std::move(data); }

bool CLadder::ExistExData() const { return exData_ && exData_->InUse(); }

int CLadder::GetExDataSize() const
{
    if (!exData_)
        return 0;
    long a = 0;
    if (exData_->Range(0).enabled)
        a += 2L * exData_->Range(0).quantity;
    if (exData_->Range(1).enabled)
        a += 2L * exData_->Range(1).quantity;
    return static_cast<int>(a > 0 ? a + 17 : a);
}

CCommentArray* CLadder::GetOrCreateCommentArray()
{
    if (!comments_)
        comments_ = std::make_unique<CCommentArray>();
    return comments_.get();
}

void CLadder::ChkRungCommentByAddress(CRung* rung, unsigned& address)
{
    if (!comments_ || !rung)
        return;
    const CComment* comment = comments_->Find(rung->GetStartAddressByte());
    if (!comment)
        return;
    rung->SetRungComment(comment->GetComment());
    if (plc_)
        address += static_cast<unsigned>(plc_->GetRungCommentCodeSize(rung));
}

void CLadder::SetCodeFileSizeInByte(long bytes)
{
    codeFileBytes_ = static_cast<int32_t>(bytes);
    if (plc_)
        plc_->SetCodeFileSizeToFunArea(functionArea_.get(), bytes);
}
