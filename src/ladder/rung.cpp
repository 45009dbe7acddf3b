#include "ladder/rung.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "foundation/text_helpers.h"
#include "ladder/grid_helpers.h"
#include "ladder/line_grid.h"
#include "ladder/rung_strings.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"

using namespace grid_helpers;

namespace {

// A rung taller than this is hard to edit; growing past it warns.
constexpr int kLinesBeforeWarning = 50;
int quietGrowth = 0;
int warnWhenDone = 0;
bool tallWarningHeld = false;

// The tall-rung warning: none while quiet, held while a command runs, else given now.
void TellOfTallRung()
{
    if (quietGrowth > 0)
        return;
    if (warnWhenDone > 0) {
        tallWarningHeld = true;
        return;
    }
    MessageBox(LoadResString(kSidRungTooTall), LoadResString(kSidWarningCaption), mbOK, miWarning);
}

// Smallest element record: the coil type and a base record of one byte per coordinate.
constexpr std::int64_t kSmallestElementRecord = 4 + 4;

template <typename T>
void ReadOrThrow(T& value, TFile& file, const char* what)
{
    if (!ReadStreamLong(value, file))
        throw InternalErrorException(what);
}

} // namespace

// The element lies inside the grid a rung can have: every position it stores, and the cells it
// covers, with room for the right rail beyond a vertical line.
bool CRung::FitsTheGrid(const CRungElement& e)
{
    auto inside = [](TWinPoint p) {
        return p.x >= 0 && p.y >= 0 && p.x <= CRung::kMaxColumns && p.y <= CRung::kMaxLines;
    };
    if (!inside(e.GetOutPos()))
        return false;
    for (int i = 0; i < std::max(e.nInputs(), 1); ++i) {
        if (!inside(e.GetInPos(static_cast<uint8_t>(i))))
            return false;
    }
    const TWinPoint in = e.GetInPos(0);
    const uint16_t t = e.GetCoilType();
    if (IsRail(t))
        return true;
    if (t == kVerticalLine)
        return in.x < CRung::kMaxColumns;
    const TWinSize size = e.Size();
    return size.width >= 0 && size.height >= 0 && in.x + size.width <= CRung::kMaxColumns &&
           in.y + size.height <= CRung::kMaxLines;
}

CRung::CRung(CRungParameters* parameters, unsigned short index)
    : CRungElementList(static_cast<short>(index)), parameters_(parameters), index_(index)
{
    columns_ = parameters_ ? static_cast<uint16_t>(parameters_->GetRprColumn()) : 2;
    lines_ = 1;
    AddPowerRails(static_cast<int>(columns_), static_cast<int>(lines_));
}

CRung::~CRung() = default;

CRung::TQuietGrowth::TQuietGrowth() { ++quietGrowth; }
CRung::TQuietGrowth::~TQuietGrowth() { --quietGrowth; }

bool CRung::GrewPastTallMark(unsigned before) const
{
    return static_cast<int>(lines_) > kLinesBeforeWarning && lines_ > before &&
           GetActualRungLines() >= kLinesBeforeWarning;
}

CRung::TWarnWhenDone::TWarnWhenDone() { ++warnWhenDone; }

CRung::TWarnWhenDone::~TWarnWhenDone()
{
    if (--warnWhenDone == 0 && std::exchange(tallWarningHeld, false))
        TellOfTallRung();
}

void CRung::WarnOfTallRung()
{
    TellOfTallRung();
}

void CRung::ForgetTallWarning()
{
    tallWarningHeld = false;
}

void CRung::SetIndex(unsigned short index)
{
    index_ = index;
    SetRungIndex(static_cast<short>(index));
}

void CRung::SetFlag(uint16_t bit, bool on)
{
    flags_ = static_cast<uint16_t>(on ? (flags_ | bit) : (flags_ & ~bit));
}

void CRung::SetIsRungPartSelected(bool on, TWinPoint corner1, TWinPoint corner2)
{
    if (on) {
        corner1_ = corner1;
        corner2_ = corner2;
    } else {
        corner1_ = TWinPoint(-1, -1);
        corner2_ = TWinPoint(-1, -1);
    }
    SetFlag(kPartSelected, on);
}

// ---- comment ----

void CRung::SetRungComment(const std::string& text)
{
    comment_ = CRungComment(text);
    commentLines_ = static_cast<uint16_t>(CountTextLines(text));
}

void CRung::AppendRungComment(const std::string& text)
{
    comment_ = CRungComment(comment_.GetText() + text);
    commentLines_ = static_cast<uint16_t>(CountTextLines(comment_.GetText()));
}

// ---- instruction list ----

void CRung::SetMnemonicList(std::unique_ptr<CMnemonicList> list)
{
    mnemonicList_ = std::move(list);
}

void CRung::DestroyMnemonicList()
{
    mnemonicList_.reset();
}

std::unique_ptr<CMnemonicList> CRung::TakeMnemonicList()
{
    return std::move(mnemonicList_);
}

void CRung::CleanForConversionToMnemonics()
{
    DestroyMnemonicList();
    CRungElementList::CleanForConversionToMnemonics();
}

// ---- grid size ----

void CRung::SetLadderLines(unsigned short lines)
{
    if (lines == 0 || lines == lines_)
        return;
    const bool grewTall = quietGrowth == 0 && lines > kLinesBeforeWarning && lines > lines_ &&
                          GetActualRungLines() >= kLinesBeforeWarning;
    lines_ = lines;
    SetRailExtent(static_cast<int>(columns_), static_cast<int>(lines_));
    // Told once the rung is whole again.
    if (grewTall)
        TellOfTallRung();
}

void CRung::SetLadderColumns(unsigned short columns)
{
    if (columns == 0 || columns == columns_)
        return;
    columns_ = columns;
    SetRailExtent(static_cast<int>(columns_), static_cast<int>(lines_));
}

unsigned short CRung::GetActualRungLines() const
{
    const int lines = static_cast<int>(lines_);
    // Lines that some vertical line crosses into, marked in one pass over the elements.
    std::vector<bool> joined(static_cast<std::size_t>(std::max(lines, 1)), false);
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (e.GetCoilType() != kVerticalLine)
            continue;
        int from = std::max(e.GetInPos(0).y + 1, 1);
        int to = std::min(e.GetOutPos().y, lines - 1);
        for (int j = from; j <= to; ++j)
            joined[static_cast<std::size_t>(j)] = true;
    }
    int run = 1;
    int result = 1;
    for (int j = 1; j < lines; ++j) {
        run = joined[static_cast<std::size_t>(j)] ? run + 1 : 1;
        result = std::max(result, run);
    }
    return static_cast<unsigned short>(std::min(result, 0xFFFF));
}

// ---- contents ----

bool CRung::HasMacroRungElement() const
{
    return HasInstruction(1050);
}

bool CRung::HasInstruction(int coilType) const
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        if ((*this)[i]->GetCoilType() == coilType)
            return true;
    }
    return false;
}

bool CRung::AddRungElement(std::unique_ptr<CRungElement> element)
{
    return PlaceElement(element);
}

bool CRung::AddRungElementAmongPieces(std::unique_ptr<CRungElement> element)
{
    if (element) {
        std::vector<TWinPoint> edges;
        AddEdges(*element, edges);
        CutLinesAt(edges, {});
    }
    return PlaceElement(element);
}

namespace {

// The lines of copies that lie over another line of the same copies, as other writers draw them:
// a horizontal line that starts at or inside a longer one on its line (the insert would refuse it,
// or the longer one would take it out), a vertical line that starts where a longer one starts.
// They are taken out of `copies` and handed back; the rest keep their order.
std::vector<std::unique_ptr<CRungElement>> TakeLinesOverOthers(std::vector<std::unique_ptr<CRungElement>>& copies)
{
    struct TLine {
        int y;
        int x;
        int length;
        std::size_t at;
    };
    std::vector<TLine> across, down;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const CRungElement* e = copies[i].get();
        if (IsExactly<CHorizontalLine>(e))
            across.push_back({e->GetInPos(0).y, e->GetInPos(0).x, e->GetOutPos().x - e->GetInPos(0).x, i});
        else if (IsExactly<CVerticalLine>(e))
            down.push_back({e->GetInPos(0).y, e->GetInPos(0).x, e->GetOutPos().y - e->GetInPos(0).y, i});
    }
    std::vector<bool> over(copies.size(), false);
    // Line by line from the left, the longest first where two start in one cell: a line that
    // starts before the reach of the lines kept lies over one of them.
    const auto longestFirst = [](const TLine& a, const TLine& b) {
        return std::tie(a.y, a.x, b.length, a.at) < std::tie(b.y, b.x, a.length, b.at);
    };
    std::sort(across.begin(), across.end(), longestFirst);
    int reach = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < across.size(); ++i) {
        if (i == 0 || across[i].y != across[i - 1].y)
            reach = std::numeric_limits<int>::min();
        over[across[i].at] = across[i].x < reach;
        if (!over[across[i].at])
            reach = std::max(reach, across[i].x + across[i].length);
    }
    std::sort(down.begin(), down.end(), longestFirst);
    for (std::size_t i = 1; i < down.size(); ++i)
        over[down[i].at] = down[i].y == down[i - 1].y && down[i].x == down[i - 1].x;
    std::vector<std::unique_ptr<CRungElement>> taken;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (over[i])
            taken.push_back(std::move(copies[i]));
        else
            copies[kept++] = std::move(copies[i]);
    }
    copies.resize(kept);
    return taken;
}

// The vertical lines of copies that start inside the first line of an instruction two columns
// wide or more, of the rung or of the copies, as a file may hold them drawn over a box: the insert
// would refuse them. They pass over the box without joining it; they are taken out of `copies`
// and handed back, the rest keeping their order.
std::vector<std::unique_ptr<CRungElement>> TakeLinesOverBoxes(const CRungElementList& rung,
                                                             std::vector<std::unique_ptr<CRungElement>>& copies)
{
    std::map<int, std::vector<std::pair<int, int>>> inside;   // line: columns strictly inside a box
    const auto note = [&inside](const CRungElement& e) {
        const int width = e.Size().width;
        if (width >= 2 && !IsVerticalOrRail(e.GetCoilType()) && !IsExactly<CHorizontalLine>(&e))
            inside[e.GetInPos(0).y].emplace_back(e.GetInPos(0).x + 1, e.GetInPos(0).x + width - 1);
    };
    bool anyLine = false;
    for (const auto& e : copies) {
        note(*e);
        anyLine = anyLine || IsExactly<CVerticalLine>(e.get());
    }
    std::vector<std::unique_ptr<CRungElement>> taken;
    if (!anyLine)
        return taken;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        note(*rung[i]);
    if (inside.empty())
        return taken;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const CRungElement* e = copies[i].get();
        bool over = false;
        if (IsExactly<CVerticalLine>(e))
            if (const auto line = inside.find(e->GetInPos(0).y); line != inside.end())
                for (const auto& [from, to] : line->second)
                    over = over || (from <= e->GetInPos(0).x && e->GetInPos(0).x <= to);
        if (over)
            taken.push_back(std::move(copies[i]));
        else
            copies[kept++] = std::move(copies[i]);
    }
    copies.resize(kept);
    return taken;
}

} // namespace

void CRung::AddRungElements(std::vector<std::unique_ptr<CRungElement>> elements)
{
    if (PlaceInOnePass(elements))
        return;
    for (auto& e : elements)
        AddRungElement(std::move(e));
}

void CRung::AddCopiedElements(std::vector<std::unique_ptr<CRungElement>> copies)
{
    // The lines of the copy drawn over one another are laid over one another again where the
    // lines under them were taken; the rest go in by the insert's rules.
    std::vector<std::unique_ptr<CRungElement>> over = TakeLinesOverOthers(copies);
    std::vector<std::unique_ptr<CRungElement>> overBoxes = TakeLinesOverBoxes(*this, copies);
    if (over.empty() && overBoxes.empty()) {
        AddRungElements(std::move(copies));
        return;
    }
    if (over.empty()) {
        AddRungElements(std::move(copies));
        LayLinesOverBoxes(std::move(overBoxes));
        return;
    }
    const auto same = [](const CRungElement& a, const CRungElement& b) {
        return typeid(a) == typeid(b) && a.GetInPos(0) == b.GetInPos(0) && a.GetOutPos() == b.GetOutPos();
    };
    // How many lines alike the copy holds: a line the rung holds as often already (a copy pasted
    // over itself) is not laid again.
    const auto key = [](const CRungElement& e) {
        return std::make_tuple(IsExactly<CHorizontalLine>(&e), e.GetInPos(0).x, e.GetInPos(0).y, e.GetOutPos().x,
                               e.GetOutPos().y);
    };
    std::map<decltype(key(*over.front())), int> copied;
    for (const auto& e : over)
        ++copied[key(*e)];
    for (const auto& e : copies)
        if (IsExactly<CHorizontalLine>(e.get()) || IsExactly<CVerticalLine>(e.get()))
            if (auto it = copied.find(key(*e)); it != copied.end())
                ++it->second;
    std::vector<int> alike;
    for (const auto& e : over)
        alike.push_back(copied[key(*e)]);
    AddRungElements(std::move(copies));
    bool laid = false;
    for (std::size_t k = 0; k < over.size(); ++k) {
        auto& line = over[k];
        const CRungElement& copy = *line;
        const TWinPoint in = copy.GetInPos(0);
        const TWinPoint out = copy.GetOutPos();
        const bool across = IsExactly<CHorizontalLine>(&copy);
        bool layable = across || in.x > 0;
        int held = 0;
        for (int i = 0; layable && i < GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*this)[i];
            if (same(e, copy))
                layable = ++held < alike[k];
            else if (IsVerticalOrRail(e.GetCoilType()) || IsExactly<CHorizontalLine>(&e))
                continue;
            else if (across)
                // A horizontal line lies over nothing but lines.
                for (int x = in.x; layable && x < out.x; ++x)
                    layable = !HoldsCell(e, TWinPoint(x, in.y));
            else
                // A vertical line starts where the insert lets one start.
                layable = e.GetInPos(0).x == in.x || !(InputColumnCovers(e, in) || FirstLineCovers(e, in));
        }
        if (!layable)
            continue;
        AppendLaidLine(std::move(line), in.y + 1);
        laid = true;
    }
    if (laid)
        RestoreGridOrder();
    LayLinesOverBoxes(std::move(overBoxes));
}

std::vector<std::unique_ptr<CRungElement>> CRung::TakeLinesDrawnOverOthers()
{
    std::vector<std::unique_ptr<CRungElement>> all = ReleaseAll();
    std::vector<std::unique_ptr<CRungElement>> over = TakeLinesOverOthers(all);
    for (auto& e : all)
        Append(std::move(e));
    return over;
}

void CRung::AppendLaidLine(std::unique_ptr<CRungElement> line, int atLeast)
{
    const int needed = std::max(LinesToHold(*line), atLeast);
    Append(std::move(line));
    if (needed > static_cast<int>(lines_))
        SetLadderLines(static_cast<unsigned short>(needed));
}

void CRung::LayLinesBack(std::vector<std::unique_ptr<CRungElement>> lines)
{
    if (lines.empty())
        return;
    for (auto& line : lines) {
        const int top = line->GetInPos(0).y;
        AppendLaidLine(std::move(line), top + 1);
    }
    RestoreGridOrder();
}

void CRung::LayLinesOverBoxes(std::vector<std::unique_ptr<CRungElement>> lines)
{
    bool laid = false;
    for (auto& line : lines) {
        const TWinPoint in = line->GetInPos(0);
        // A line from that cell that reaches as far already stands for it.
        bool drawn = false;
        for (int i = 0; i < GetItemsInContainer() && !drawn; ++i) {
            const CRungElement& e = *(*this)[i];
            drawn = IsExactly<CVerticalLine>(&e) && e.GetInPos(0) == in && e.GetOutPos().y >= line->GetOutPos().y;
        }
        if (drawn)
            continue;
        AppendLaidLine(std::move(line), 0);
        laid = true;
    }
    if (laid)
        RestoreGridOrder();
}

bool CRung::PlaceInOnePass(std::vector<std::unique_ptr<CRungElement>>& elements)
{
    // Placed one by one, each would search and shift the whole grid (and a rung growing on the
    // way would count its joined lines for each line it grows). Here each goes into its own
    // line of a grid taken apart by line, with the rung's growth, its rails and its warnings as
    // placing them one by one gives them; the warnings are shown once the grid is whole again.
    if (!std::all_of(elements.begin(), elements.end(), [](const auto& e) { return !e || TLineGrid::Places(*e); }))
        return false;
    std::vector<std::unique_ptr<CRungElement>> all = ReleaseAll();
    int rightRails = 0;
    for (const auto& e : all)
        rightRails += e->GetCoilType() == kRightRail ? 1 : 0;
    if (!TLineGrid::Takes(all) || rightRails != 1) {
        for (auto& e : all)
            Append(std::move(e));
        return false;
    }
    TLineGrid grid(std::move(all));
    CRungElement* right = grid.RightRail();
    if (right->GetInPos(0).x != static_cast<int>(columns_)) {
        for (auto& e : grid.Release())
            Append(std::move(e));
        return false;
    }
    int warnings = 0;
    // As SetLadderLines: the rails laid over the new count (the right rail stands at the rung's
    // column count, so it is not moved).
    auto grow = [&](int needed) {
        const auto lines = static_cast<unsigned short>(needed);
        if (lines == 0 || lines == lines_)
            return;
        if (quietGrowth == 0 && lines > kLinesBeforeWarning && lines > lines_ &&
            grid.ActualLines(static_cast<int>(lines_)) >= kLinesBeforeWarning)
            ++warnings;
        lines_ = lines;
        CRungElement* left = grid.LeftRail();
        left->SetOutPos(TWinPoint(left->GetInPos(0).x, static_cast<int>(lines_)));
        right->SetOutPos(TWinPoint(right->GetInPos(0).x, static_cast<int>(lines_)));
    };
    for (auto& element : elements) {
        if (!element)
            continue;
        // As PlaceElement.
        if (IsExactly<CVerticalLine>(element.get()) && element->GetInPos(0).x == 0) {
            const int needed = element->GetOutPos().y + 1;
            if (static_cast<int>(lines_) < needed)
                grow(needed);
            element.reset();
            continue;
        }
        CRungElement* placed = element.get();
        if (!grid.Insert(element)) {
            element.reset();
            continue;
        }
        if (const int needed = LinesToHold(*placed)) {
            if (needed > static_cast<int>(lines_))
                grow(needed);
        } else if (placed->GetInPos(0).y >= static_cast<int>(lines_)) {
            grow(placed->GetOutPos().y + 1);
        }
    }
    for (auto& e : grid.Release())
        Append(std::move(e));
    for (int i = 0; i < warnings; ++i)
        TellOfTallRung();
    return true;
}

int CRung::LinesToHold(const CRungElement& e)
{
    // A vertical line ends on its out-pos line, however many lines it spans (a file may hold one
    // of many lines: counting its length below that end again doubled the rung).
    if (IsExactly<CVerticalLine>(&e))
        return e.GetOutPos().y + 1;
    if (e.nInputs() >= 2)
        return e.GetOutPos().y + e.Size().height;
    return 0;
}

bool CRung::PlaceElement(std::unique_ptr<CRungElement>& element, TInOrder* inOrder)
{
    if (!element)
        return false;
    // Growing the rung can move its right rail and what stands next to it.
    auto grow = [this, inOrder](int lines) {
        SetLadderLines(static_cast<unsigned short>(lines));
        if (inOrder)
            inOrder->Refresh();
    };
    if (IsExactly<CVerticalLine>(element.get()) && element->GetInPos(0).x == 0) {
        // It would lie on the left rail; the rung only grows to cover it.
        int needed = element->GetOutPos().y + 1;
        if (static_cast<int>(lines_) < needed)
            grow(needed);
        return false;
    }
    CRungElement* placed = element.get();
    if (!(inOrder ? inOrder->Insert(element) : InsertElement(element)))
        return false;
    // The grid owns it from here on; `placed` only looks at it.
    if (const int needed = LinesToHold(*placed)) {
        if (needed > static_cast<int>(lines_))
            grow(needed);
    } else if (placed->GetInPos(0).y >= static_cast<int>(lines_)) {
        grow(placed->GetOutPos().y + 1);
    }
    return true;
}

unsigned short CRung::EditObject(TForm* owner, CRungElement* element, CSymbolTable* symbols, CLadder* ladder)
{
    if (!element)
        return 0;
    uint16_t coilType = element->GetCoilType();
    if (!element->EditRungElement(owner, symbols, ladder, coilType))
        return 0;
    return coilType;
}

// ---- the rung record ----

bool CRung::WriteStream(TFile& file) const
{
    bool ok = WriteStreamString(comment_.GetText(), file);
    ok = WriteStreamShort(startAddress_, file) && ok;
    ok = WriteStreamLong(startLineNumber_, file) && ok;
    ok = WriteStreamLong(static_cast<uint32_t>(startPixel_), file) && ok;
    if (mnemonicList_) {
        ok = mnemonicList_->WriteStream(file) && ok;
    } else {
        ok = WriteStreamByte(static_cast<uint8_t>(1), file) && ok;
        ok = WriteStreamLong(static_cast<uint32_t>(0), file) && ok;
    }
    ok = WriteStreamShort(commentLines_, file) && ok;
    ok = WriteStreamShort(flags_, file) && ok;
    ok = WriteStreamLong(static_cast<uint32_t>(GetItemsInContainer()), file) && ok;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        ok = WriteStreamLong(static_cast<uint32_t>(e.GetCoilType()), file) && ok;
        ok = e.WriteStream(file) && ok;
    }
    return ok;
}

bool CRung::ReadStream(unsigned char version, TFile& file)
{
    Flush();

    std::string text;
    if (!ReadStreamString(text, file))
        throw InternalErrorException("rung comment missing or damaged");
    SetRungComment(text);
    if (!ReadStreamShort(startAddress_, file))
        throw InternalErrorException("rung record ends early");
    ReadOrThrow(startLineNumber_, file, "rung record ends early");
    ReadOrThrow(startPixel_, file, "rung record ends early");

    auto list = std::make_unique<CMnemonicList>();
    if (!list->ReadStream(version, file))
        throw InternalErrorException("rung instruction list damaged");
    mnemonicList_ = list->empty() ? nullptr : std::move(list);

    if (!ReadStreamShort(commentLines_, file) || !ReadStreamShort(flags_, file))
        throw InternalErrorException("rung record ends early");
    // Selection lives only in memory: a rung read from a file is never selected.
    flags_ = static_cast<uint16_t>(flags_ & ~(kSelected | kPartSelected));
    corner1_ = TWinPoint(-1, -1);
    corner2_ = TWinPoint(-1, -1);

    uint32_t count = 0;
    ReadOrThrow(count, file, "rung record ends early");
    if (!CountFits(count, kSmallestElementRecord, file))
        throw InternalErrorException("rung element count larger than the file can hold");

    bool hasLeftRail = false;
    bool hasRightRail = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t coilType = 0;
        ReadOrThrow(coilType, file, "rung element record ends early");
        std::unique_ptr<CRungElement> element =
            coilType <= 0xFFFF ? MakeRungElement(static_cast<int>(coilType), TWinPoint(0, 0)) : nullptr;
        // The record has no length: an element of unknown kind leaves the rest of the file unreadable.
        if (!element)
            throw InternalErrorException("rung element of unknown coil type " + std::to_string(coilType));
        if (!element->ReadStream(version, file))
            throw InternalErrorException("rung element record damaged or ends early");
        const uint16_t t = element->GetCoilType();
        if (t == kLeftRail) {
            hasLeftRail = true;
            lines_ = static_cast<uint32_t>(std::max(element->GetOutPos().y, 1));
        } else if (t == kRightRail) {
            hasRightRail = true;
            columns_ = static_cast<uint32_t>(std::max(element->GetInPos(0).x, 2));
        }
        if (!IsVerticalOrRail(t)) {
            TWinPoint in = element->GetInPos(0);
            TWinPoint out = element->GetOutPos();
            int width = element->Size().width;
            if (in.x + width != out.x)
                element->SetOutPos(TWinPoint(in.x + width, out.y));
        }
        // Refused here rather than opened: an element far out freezes the layout, and one its
        // record cannot hold would make every later save fail.
        if (!FitsTheGrid(*element))
            throw InternalErrorException("rung element beyond the grid a rung can have");
        if (!element->GetStoreError().empty())
            throw InternalErrorException("rung element that its record cannot hold");
        Append(std::move(element));
    }
    // Another program may list a rung's elements in any order; every command reads them in grid order.
    RestoreGridOrder();

    if (!hasLeftRail || !hasRightRail) {
        // The rails follow the grid's extent, and the rung's size follows the rails.
        TWinSize extent = GetExtent();
        columns_ = static_cast<uint32_t>(std::max(extent.width, 2));
        lines_ = static_cast<uint32_t>(std::max(extent.height, 1));
        AddPowerRails(static_cast<int>(columns_), static_cast<int>(lines_));
    }
    int leftColumn = -1;
    int rightColumn = -1;
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        const CRungElement& e = *(*this)[i];
        if (e.GetCoilType() == kLeftRail && leftColumn < 0)
            leftColumn = e.GetInPos(0).x;
        else if (e.GetCoilType() == kRightRail && rightColumn < 0)
            rightColumn = e.GetInPos(0).x;
    }
    for (int i = GetItemsInContainer() - 1; i >= 1; --i) {
        const CRungElement& e = *(*this)[i];
        if (e.GetCoilType() != kVerticalLine)
            continue;
        int column = e.GetInPos(0).x;
        if (column == leftColumn || column == rightColumn)
            Destroy(i);
    }
    return true;
}
