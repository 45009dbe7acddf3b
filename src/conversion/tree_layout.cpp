// Parse trees to rung layout.
#include "conversion/tree_layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "conversion/f147_to_kvx.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/output_finishing.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung.h"
#include "ladder/rung_element_list.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

constexpr int kMaxTreesPerRung = 4;

struct TContact {
    std::unique_ptr<CIndexList> successors;
    int alias = 0;
};

struct TStackRecord {
    int exit = 0;
    CIndexList entries;
};

void AddAll(CIndexList& to, const CIndexList& from)
{
    for (uint32_t n : from.Items())
        to.Add(n);
}

class CTreeConnector {
public:
    explicit CTreeConnector(CRungElementList& block) : block_(block) {}

    void Connect(CParseTree* tree)
    {
        block_.Flush();
        auto left = std::make_unique<CLeftPowerRail>(TWinPoint(-1, 0));
        left->SetIndexList(std::make_unique<CIndexList>());
        block_.Append(std::move(left));
        contacts_.emplace_back();
        Walk(tree);
        TStackRecord r;
        if (!records_.empty()) {
            r = std::move(records_.back());
            records_.pop_back();
        }
        block_.Append(std::make_unique<CRightPowerRail>(TWinPoint(0, 0)));
        contacts_.emplace_back();
        ++counter_;
        contacts_[static_cast<std::size_t>(r.exit)].successors = std::make_unique<CIndexList>();
        contacts_[static_cast<std::size_t>(r.exit)].successors->Add(static_cast<uint32_t>(counter_));
        if (r.exit != 0) {
            contacts_[0].successors = std::make_unique<CIndexList>();
            AddAll(*contacts_[0].successors, r.entries);
        }
        for (int i = 0; i < counter_; ++i) {
            TContact& record = contacts_[static_cast<std::size_t>(i)];
            CRungElement* element = block_[i];
            if (record.successors) {
                element->SetIndexList(std::move(record.successors));
                continue;
            }
            if (record.alias == 0)
                continue;
            int j = i;
            while (j != 0 && contacts_[static_cast<std::size_t>(j)].alias != 0)
                j = contacts_[static_cast<std::size_t>(j)].alias;
            if (j != 0 && contacts_[static_cast<std::size_t>(j)].successors && element->GetIndexList())
                AddAll(*element->GetIndexList(), *contacts_[static_cast<std::size_t>(j)].successors);
        }
    }

private:
    void Walk(CParseTree* node)
    {
        if (!node)
            return;
        Walk(node->GetLeft());
        Walk(node->GetRight());
        if (node->IsLeaf()) {
            std::unique_ptr<CRungElement> element = node->TakeElement();
            if (!element)
                return;   // the parser leaves no markers; nothing to place for one
            ++counter_;
            element->SetIndexList(std::make_unique<CIndexList>());
            block_.Append(std::move(element));
            contacts_.emplace_back();
            TStackRecord record;
            record.exit = counter_;
            record.entries.Add(static_cast<uint32_t>(counter_));
            records_.push_back(std::move(record));
            return;
        }
        if (records_.size() < 2)
            return;
        TStackRecord b = std::move(records_.back());
        records_.pop_back();
        TStackRecord a = std::move(records_.back());
        records_.pop_back();
        TStackRecord result;
        result.exit = b.exit;
        if (node->IsSeries()) {
            auto list = std::make_unique<CIndexList>();
            AddAll(*list, b.entries);
            contacts_[static_cast<std::size_t>(a.exit)].successors = std::move(list);
            result.entries = std::move(a.entries);
        } else {
            AddAll(a.entries, b.entries);
            contacts_[static_cast<std::size_t>(a.exit)].alias = b.exit;
            result.entries = std::move(a.entries);
        }
        records_.push_back(std::move(result));
    }

    CRungElementList& block_;
    std::vector<TContact> contacts_;
    std::vector<TStackRecord> records_;
    int counter_ = 0;
};

void MoveElement(CRungElement* e, int dx, int dy)
{
    const TWinPoint in = e->GetInPos(0);
    const TWinPoint out = e->GetOutPos();
    e->SetInPos(TWinPoint(in.x + dx, in.y + dy), 0);
    e->SetOutPos(TWinPoint(out.x + dx, out.y + dy));
}

// The placed elements of a block (index 1 to the right rail, not including it) by the line their
// input stands on, so that pushing a branch's elements down a line finds the next one on a line
// without walking the whole block again for every branch.
class TLineMembers {
public:
    TLineMembers(const CRungElementList& block, int rightRail) : block_(block), rightRail_(rightRail)
    {
        for (int j = 1; j < rightRail; ++j)
            Enter(j, block[j]->GetInPos(0).y);
    }
    // Moves element j's input to `at`, keeping the lines up to date.
    void Move(int j, TWinPoint at)
    {
        CRungElement* e = block_[j];
        if (j >= 1 && j < rightRail_) {
            const int from = e->GetInPos(0).y;
            if (from > 0 && from != at.y)
                lines_[from].erase(j);
            if (from != at.y)
                Enter(j, at.y);
        }
        e->SetInPos(at, 0);
    }
    // The first element after `after` whose input is on `line` at or left of column `x`, not in
    // the index list `skip`; -1 when there is none.
    int NextOnLine(int line, int after, int x, const CIndexList* skip) const
    {
        const auto found = lines_.find(line);
        if (found == lines_.end())
            return -1;
        for (auto it = found->second.upper_bound(after); it != found->second.end(); ++it)
            if (block_[*it]->GetInPos(0).x <= x && !block_.IndexListContains(skip, *it))
                return *it;
        return -1;
    }

private:
    void Enter(int j, int line)
    {
        if (line > 0)
            lines_[line].insert(j);
    }

    const CRungElementList& block_;
    int rightRail_;
    std::map<int, std::set<int>> lines_;
};

// Grid positions for every element of a block; answers the block's extent.
TWinSize PlaceBlockElements(CRungElementList& block)
{
    const int count = block.GetItemsInContainer();
    if (count == 0)
        return TWinSize();
    const int rightRail = count - 1;
    TLineMembers lines(block, rightRail);
    for (int idx = 0; idx < count; ++idx) {
        CRungElement* e = block[idx];
        const CIndexList* list = e->GetIndexList();
        if (list) {
            for (std::size_t k = 0; k < list->size(); ++k) {
                const int number = (*list)[k];
                if (number >= count)
                    continue;
                CRungElement* s = block[number];
                const TWinPoint sIn = s->GetInPos(0);
                const bool unplaced = sIn.y == -1;
                const int x = std::max(e->GetInPos(0).x + 1, sIn.x);
                const int y = unplaced ? e->GetInPos(0).y + static_cast<int>(k) : sIn.y;
                lines.Move(number, TWinPoint(x, y));
                if (unplaced && k > 0) {
                    // The elements further on, on the line of the one placed last and not left
                    // of it, go one line down, each in turn the one placed last.
                    CRungElement* last = s;
                    int at = number;
                    for (;;) {
                        const TWinPoint lastIn = last->GetInPos(0);
                        if (lastIn.y <= 0)
                            break;
                        const int j = lines.NextOnLine(lastIn.y, at, lastIn.x, last->GetIndexList());
                        if (j < 0 || j >= rightRail)
                            break;
                        CRungElement* t = block[j];
                        const TWinPoint tIn = t->GetInPos(0);
                        lines.Move(j, TWinPoint(tIn.x, tIn.y + 1));
                        last = t;
                        at = j;
                    }
                }
            }
        }
        if (idx == 0) {
            lines.Move(idx, TWinPoint(0, 0));
            e->SetOutPos(TWinPoint(0, 1));
        } else if (idx == rightRail) {
            const int column = e->GetInPos(0).x;
            lines.Move(idx, TWinPoint(column, 0));
            e->SetOutPos(TWinPoint(column, 1));
        } else {
            const TWinPoint in = e->GetInPos(0);
            e->SetOutPos(TWinPoint(in.x + e->Size().width, in.y));
        }
    }
    const TWinSize extent = block.GetExtent();
    block[0]->SetOutPos(TWinPoint(0, extent.height));
    block[rightRail]->SetInPos(TWinPoint(extent.width, 0), 0);
    block[rightRail]->SetOutPos(TWinPoint(extent.width, extent.height));
    return extent;
}

bool IsPlainCoil(const CRungElement* e)
{
    const uint16_t t = e->GetCoilType();
    return t == 1003 || t == 1004 || t == 1007 || t == 1008;
}

// The block's list while a pass adds unit lines to it: each line goes where the grid's own insert
// would put it (refused, placed before the element it finds, or in place of a line of its kind),
// but the searches that insert makes through the whole list (the first element covering the
// line's cell, the first one at or after it in grid order) are answered from a balanced tree of
// the list in its order, so that a block of thousands of elements takes thousands of lines in
// n log n rather than n squared. The list itself is written once, at the end.
class TLineInserter {
public:
    explicit TLineInserter(CRungElementList& block) : block_(block)
    {
        for (int i = 0; i < block.GetItemsInContainer(); ++i) {
            CRungElement* e = block[i];
            TNode& node = PushBack(e, nullptr, i == 0 ? kNoKey : KeyOf(e->GetInPos(0)));
            if (i == 0)
                continue;
            const uint16_t t = e->GetCoilType();
            if (t == grid_helpers::kVerticalLine || t == grid_helpers::kRightRail)
                continue;
            // The cells the element covers, as the grid's overlap search sees them: its input
            // column down to its last input, and its first line across its width.
            const TWinPoint in = e->GetInPos(0);
            const int lastLine = grid_helpers::LastInput(*e).y;
            for (int y = in.y; y <= lastLine; ++y)
                coverers_[KeyOf(TWinPoint(in.x, y))].push_back(&node);
            const int width = e->Size().width;
            for (int x = in.x; x <= in.x + width - 1; ++x)
                if (!(x == in.x && in.y <= lastLine))
                    coverers_[KeyOf(TWinPoint(x, in.y))].push_back(&node);
        }
    }

    // Inserts a unit line (horizontal or vertical) as the grid's insert does; true when it is in
    // the list.
    bool Insert(std::unique_ptr<CRungElement> line)
    {
        const TWinPoint in = line->GetInPos(0);
        const bool vertical = grid_helpers::IsExactly<CVerticalLine>(line.get());
        const bool horizontal = grid_helpers::IsExactly<CHorizontalLine>(line.get());
        if (line->GetCoilType() == grid_helpers::kVerticalLine && in.x == 0)
            return false;
        if (const TNode* q = FirstCoverer(in);
            q && q->element->GetInPos(0).x != in.x && !grid_helpers::JoinsLineThere(*line, *q->element))
            return false;
        TNode* k = FirstAtOrAfter(KeyOf(in));
        if (!k) {
            Place(PushBack(nullptr, std::move(line), KeyOf(in)), horizontal);
            return true;
        }
        if (k->element->GetInPos(0) == in) {
            const CRungElement* e = k->element;
            while (!vertical && e->GetInPos(0) == in &&
                   (grid_helpers::IsExactly<CVerticalLine>(e) || grid_helpers::IsExactly<CRightPowerRail>(e))) {
                if (!k->next) {
                    Place(PushBack(nullptr, std::move(line), KeyOf(in)), horizontal);
                    return true;
                }
                k = k->next;
                e = k->element;
            }
            e = k->element;
            if (e->GetInPos(0) == in) {
                if (vertical && grid_helpers::IsExactly<CVerticalLine>(e)) {
                    if (line->GetOutPos().y <= e->GetOutPos().y)
                        return false;
                    Replace(*k, std::move(line), horizontal);
                    return true;
                }
                if (horizontal && !grid_helpers::IsExactly<CHorizontalLine>(e))
                    return false;   // a line never replaces an element
                if (!vertical) {
                    Replace(*k, std::move(line), horizontal);
                    return true;
                }
            }
        }
        Place(InsertBefore(*k, std::move(line), KeyOf(in)), horizontal);
        return true;
    }

    // Whether the element was in the block and a line took its place.
    bool Replaced(const CRungElement* e) const { return replaced_.count(e) != 0; }

    // The block's list as the inserts left it.
    void Write()
    {
        std::unordered_map<const CRungElement*, std::unique_ptr<CRungElement>> own;
        for (std::unique_ptr<CRungElement>& e : block_.ReleaseAll())
            own.emplace(e.get(), std::move(e));
        for (TNode* n = head_; n; n = n->next) {
            if (n->owned)
                block_.Append(std::move(n->owned));
            else
                block_.Append(std::move(own[n->element]));
        }
    }

private:
    static constexpr int64_t kNoKey = INT64_MIN;
    static int64_t KeyOf(TWinPoint p) { return (static_cast<int64_t>(p.y) << 32) + (static_cast<int64_t>(p.x) + 0x80000000LL); }

    struct TNode {
        CRungElement* element = nullptr;
        std::unique_ptr<CRungElement> owned;   // a line of this pass
        int64_t key = kNoKey;
        int64_t maxKey = kNoKey;
        uint32_t priority = 0;
        int size = 1;
        TNode* left = nullptr;
        TNode* right = nullptr;
        TNode* parent = nullptr;
        TNode* prev = nullptr;   // the list's order
        TNode* next = nullptr;
    };

    static int Size(const TNode* n) { return n ? n->size : 0; }
    static int64_t Max(const TNode* n) { return n ? n->maxKey : kNoKey; }
    static void Update(TNode* n)
    {
        n->size = 1 + Size(n->left) + Size(n->right);
        n->maxKey = std::max({n->key, Max(n->left), Max(n->right)});
        if (n->left)
            n->left->parent = n;
        if (n->right)
            n->right->parent = n;
    }
    static TNode* Merge(TNode* a, TNode* b)
    {
        if (!a || !b)
            return a ? a : b;
        if (a->priority > b->priority) {
            a->right = Merge(a->right, b);
            Update(a);
            return a;
        }
        b->left = Merge(a, b->left);
        Update(b);
        return b;
    }
    // The first `count` nodes of the order, and the rest.
    static std::pair<TNode*, TNode*> Split(TNode* t, int count)
    {
        if (!t)
            return {nullptr, nullptr};
        if (Size(t->left) >= count) {
            auto [a, b] = Split(t->left, count);
            t->left = b;
            if (a)
                a->parent = nullptr;
            Update(t);
            return {a, t};
        }
        auto [a, b] = Split(t->right, count - Size(t->left) - 1);
        t->right = a;
        if (b)
            b->parent = nullptr;
        Update(t);
        return {t, b};
    }
    static int Position(const TNode* n)
    {
        int at = Size(n->left);
        for (; n->parent; n = n->parent)
            if (n->parent->right == n)
                at += Size(n->parent->left) + 1;
        return at;
    }

    TNode& NewNode(CRungElement* element, std::unique_ptr<CRungElement> owned, int64_t key)
    {
        TNode& n = nodes_.emplace_back();
        n.owned = std::move(owned);
        n.element = n.owned ? n.owned.get() : element;
        n.key = n.maxKey = key;
        seed_ = seed_ * 1103515245u + 12345u;
        n.priority = seed_;
        return n;
    }
    TNode& PushBack(CRungElement* element, std::unique_ptr<CRungElement> owned, int64_t key)
    {
        TNode& n = NewNode(element, std::move(owned), key);
        n.prev = tail_;
        if (tail_)
            tail_->next = &n;
        else
            head_ = &n;
        tail_ = &n;
        root_ = Merge(root_, &n);
        root_->parent = nullptr;
        return n;
    }
    TNode& InsertBefore(TNode& at, std::unique_ptr<CRungElement> owned, int64_t key)
    {
        TNode& n = NewNode(nullptr, std::move(owned), key);
        auto [a, b] = Split(root_, Position(&at));
        root_ = Merge(Merge(a, &n), b);
        root_->parent = nullptr;
        n.prev = at.prev;
        n.next = &at;
        if (at.prev)
            at.prev->next = &n;
        else
            head_ = &n;
        at.prev = &n;
        return n;
    }
    void Replace(TNode& n, std::unique_ptr<CRungElement> line, bool horizontal)
    {
        if (!n.owned)
            replaced_.insert(n.element);
        n.owned = std::move(line);
        n.element = n.owned.get();
        Place(n, horizontal);
    }
    // A horizontal line covers its cell for the overlap search from now on.
    void Place(TNode& n, bool horizontal)
    {
        if (horizontal)
            placedHorizontal_[n.key] = &n;
    }
    // The first node of the order at or after the key (the first one, the left rail, not looked
    // at), or null.
    TNode* FirstAtOrAfter(int64_t key) const
    {
        TNode* n = root_;
        while (n) {
            if (Max(n->left) >= key)
                n = n->left;
            else if (n->key >= key)
                return n;
            else if (Max(n->right) >= key)
                n = n->right;
            else
                return nullptr;
        }
        return nullptr;
    }
    // The first node of the order whose element covers the cell, or null.
    const TNode* FirstCoverer(TWinPoint cell) const
    {
        const int64_t key = KeyOf(cell);
        const TNode* first = nullptr;
        int firstAt = 0;
        auto consider = [&](const TNode* n) {
            const int at = Position(n);
            if (!first || at < firstAt) {
                first = n;
                firstAt = at;
            }
        };
        if (auto found = coverers_.find(key); found != coverers_.end())
            for (const TNode* n : found->second)
                consider(n);
        if (auto found = placedHorizontal_.find(key); found != placedHorizontal_.end())
            consider(found->second);
        return first;
    }

    CRungElementList& block_;
    std::deque<TNode> nodes_;
    TNode* root_ = nullptr;
    TNode* head_ = nullptr;
    TNode* tail_ = nullptr;
    uint32_t seed_ = 2463534242u;
    std::unordered_map<int64_t, std::vector<const TNode*>> coverers_;
    std::unordered_map<int64_t, const TNode*> placedHorizontal_;
    std::unordered_set<const CRungElement*> replaced_;
};

// The unit lines one pass has placed, by kind and cell. The pass only adds lines of one cell,
// which never remove anything, so a line it has placed stays and the same line again would be
// refused (or replace its twin): asking the grid once is enough. The cells placed are kept as runs
// along their column (vertical lines) or line (horizontal ones): a tall block of branches asks
// for the same long run of cells once per element above it, and a run placed is passed over at
// once instead of cell by cell.
class TPlacedLines {
public:
    explicit TPlacedLines(TLineInserter& block) : block_(block) {}

    // Unit horizontal lines on line y, columns from .. to - 1.
    void Horizontal(int y, int from, int to) { Run<CHorizontalLine>(y, from, to); }
    // Unit vertical lines in column x, lines from .. to - 1.
    void Vertical(int x, int from, int to) { Run<CVerticalLine>(x, from, to); }

private:
    using TRuns = std::map<int, int>;   // first cell -> one past the last, runs apart

    template <class TLine>
    void Run(int along, int from, int to)
    {
        TRuns& runs = placed_[std::make_pair(std::is_same_v<TLine, CVerticalLine>, along)];
        for (int at = from; at < to;) {
            auto next = runs.upper_bound(at);
            if (next != runs.begin()) {
                const auto covering = std::prev(next);
                if (covering->second > at) {
                    at = covering->second;
                    continue;
                }
            }
            const TWinPoint cell = std::is_same_v<TLine, CVerticalLine> ? TWinPoint(along, at) : TWinPoint(at, along);
            if (block_.Insert(std::make_unique<TLine>(cell)))
                Mark(runs, at);
            ++at;
        }
    }

    static void Mark(TRuns& runs, int at)
    {
        int first = at, end = at + 1;
        auto next = runs.lower_bound(at);
        if (next != runs.end() && next->first == end) {
            end = next->second;
            next = runs.erase(next);
        }
        if (next != runs.begin()) {
            const auto previous = std::prev(next);
            if (previous->second == first) {
                first = previous->first;
                runs.erase(previous);
            }
        }
        runs[first] = end;
    }

    TLineInserter& block_;
    std::map<std::pair<bool, int>, TRuns> placed_;
};

void AddConnectingLines(CRungElementList& block)
{
    std::vector<CRungElement*> snapshot;
    for (int i = 0; i < block.GetItemsInContainer(); ++i)
        snapshot.push_back(block[i]);
    TLineInserter inserter(block);
    TPlacedLines lines(inserter);
    // A unit line takes nothing out of the block but a line of its kind in its cell.
    auto inBlock = [&](const CRungElement* e) { return !inserter.Replaced(e); };
    for (CRungElement* e : snapshot) {
        if (!inBlock(e))
            continue;
        const CIndexList* list = e->GetIndexList();
        if (!list || list->empty())
            continue;
        const std::size_t firstNumber = (*list)[0];
        const std::size_t lastNumber = (*list)[list->size() - 1];
        if (firstNumber >= snapshot.size() || lastNumber >= snapshot.size())
            continue;
        CRungElement* f = snapshot[firstNumber];
        CRungElement* l = snapshot[lastNumber];
        if (!inBlock(f) || !inBlock(l))
            continue;
        const TWinPoint eIn = e->GetInPos(0), eOut = e->GetOutPos();
        const TWinPoint fIn = f->GetInPos(0), fOut = f->GetOutPos();
        if (fIn.x > eOut.x && (f->GetCoilType() != grid_helpers::kRightRail || IsPlainCoil(e)))
            lines.Horizontal(eOut.y, eOut.x, fIn.x);
        if (fIn.y < eOut.y) {
            if (fIn.x == 0) {
            } else if (eOut.x <= fOut.x) {
                lines.Vertical(fIn.x, fIn.y, eOut.y);
            } else {
                lines.Horizontal(eOut.y, fOut.x, eIn.x);
                lines.Vertical(eOut.x, fIn.y, eOut.y);
            }
        } else {
            const TWinPoint lIn = l->GetInPos(0);
            if (lIn.y > eOut.y && lIn.x != 0)
                lines.Vertical(lIn.x, eOut.y, lIn.y);
        }
    }
    inserter.Write();
}

// Whether the element takes one cell of one line and one input: inserted into a grid it covers
// nothing but its own cell.
bool TakesOneCell(const CRungElement& e)
{
    const uint16_t t = e.GetCoilType();
    if (t == grid_helpers::kRightRail || t == grid_helpers::kLeftRail || e.nInputs() > 1 || e.Size().width > 1)
        return false;
    const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
    if (out.x - in.x > 1)
        return false;
    return !(t == grid_helpers::kVerticalLine && in.x == 0);   // refused there
}

// The elements inserted one after another into the empty grid, as InsertOrDelete does each. Where
// every element takes one cell and no cell holds two elements of one kind (a vertical line, or
// anything else), no insert refuses, replaces or removes anything, and the grid comes out as the
// first element (which the inserts after it never look at) followed by the others in grid order
// (line, column, the vertical line of a cell before its element): that order is made at once by sorting, instead of one search of the
// growing grid per element, which a rung of thousands of blocks cannot afford. Any other rung
// takes the inserts one by one.
void InsertInGridOrder(CRungElementList& grid, std::vector<std::unique_ptr<CRungElement>> elements)
{
    using TKey = std::tuple<int, int, int>;   // line, column, 0 for a vertical line
    auto key = [](const CRungElement& e) {
        const TWinPoint in = e.GetInPos(0);
        return TKey(in.y, in.x, grid_helpers::IsExactly<CVerticalLine>(&e) ? 0 : 1);
    };
    bool plain = grid.IsEmpty();
    std::vector<std::pair<TKey, std::size_t>> order;
    order.reserve(elements.size());
    for (std::size_t i = 0; plain && i < elements.size(); ++i) {
        plain = elements[i] && TakesOneCell(*elements[i]);
        if (plain && i > 0)
            order.emplace_back(key(*elements[i]), i);
    }
    if (plain) {
        std::sort(order.begin(), order.end());
        for (std::size_t k = 1; plain && k < order.size(); ++k)
            plain = order[k].first != order[k - 1].first;
    }
    if (!plain) {
        for (std::unique_ptr<CRungElement>& element : elements)
            grid.InsertOrDelete(std::move(element));
        return;
    }
    if (elements.empty())
        return;
    grid.Append(std::move(elements[0]));
    for (const auto& entry : order)
        grid.Append(std::move(elements[entry.second]));
}

int FindRightRail(const CRungElementList& block)
{
    for (int i = block.GetItemsInContainer() - 1; i >= 0; --i)
        if (block[i]->GetCoilType() == grid_helpers::kRightRail)
            return i;
    return -1;
}

}  // namespace

std::unique_ptr<CRungElementList> MnemonicToLadder(short rungIndex, CParseTreeStack& stack)
{
    if (stack.empty())
        return nullptr;
    int trees = 1;
    if (const CRungElement* multi = stack.Top()->FindMultiInputElement())
        trees = std::min(multi->nInputs() + 1, kMaxTreesPerRung);

    std::vector<std::unique_ptr<CRungElementList>> blocks;
    std::vector<TWinSize> extents;
    int inputColumn = 0;
    // First pass: each tree into its block, placed.
    for (int i = 0; i < trees; ++i) {
        blocks.push_back(std::make_unique<CRungElementList>(rungIndex));
        extents.emplace_back();
        std::unique_ptr<CParseTree> tree = stack.Pop();
        if (!tree)
            break;
        CTreeConnector(*blocks.back()).Connect(tree.get());
        CParseTree::DestroyTree(std::move(tree));
        extents.back() = PlaceBlockElements(*blocks.back());
        if (i >= 1)
            inputColumn = std::max(inputColumn, extents.back().width);
    }
    while (static_cast<int>(blocks.size()) < trees) {
        blocks.push_back(std::make_unique<CRungElementList>(rungIndex));
        extents.emplace_back();
    }
    // Second pass: lines, and input blocks aligned on the input column.
    for (int i = 0; i < trees; ++i) {
        CRungElementList& block = *blocks[static_cast<std::size_t>(i)];
        if (block.IsEmpty())
            continue;
        if (i >= 1) {
            const int rail = FindRightRail(block);
            if (rail >= 0) {
                CRungElement* railElement = block[rail];
                const TWinPoint at = railElement->GetInPos(0);
                block.AddAt(std::make_unique<CHorizontalLine>(at), rail);
                MoveElement(railElement, 1, 0);
            }
        }
        AddConnectingLines(block);
        for (int k = 0; k < block.GetItemsInContainer(); ++k)
            block[k]->SetIndexList(nullptr);
        if (i >= 1) {
            const int column = block.GetRightPowerRailPos().x;
            if (column < inputColumn)
                block.MoveOutputColumn(inputColumn, column);
        }
        block.RemovePowerRails();
    }
    // Assembly: the blocks' elements in turn, into the rung's grid order.
    auto result = std::make_unique<CRungElementList>(rungIndex);
    std::vector<std::unique_ptr<CRungElement>> assembled;
    auto take = [&assembled](CRungElementList& block) {
        for (std::unique_ptr<CRungElement>& element : block.ReleaseAll())
            assembled.push_back(std::move(element));
    };
    if (trees == 1) {
        take(*blocks[0]);
    } else {
        std::vector<int> offsets(static_cast<std::size_t>(trees), 0);
        for (int k = 1; k < trees; ++k)
            offsets[static_cast<std::size_t>(k)] =
                offsets[static_cast<std::size_t>(k - 1)] + extents[static_cast<std::size_t>(trees - k)].height;
        for (int j = 0; j < trees - 1; ++j) {
            CRungElementList& block = *blocks[static_cast<std::size_t>(trees - 1 - j)];
            const int offset = offsets[static_cast<std::size_t>(j)];
            if (offset != 0)
                for (int k = 0; k < block.GetItemsInContainer(); ++k)
                    MoveElement(block[k], 0, offset);
            take(block);
        }
        CRungElementList& own = *blocks[0];
        for (int k = 0; k < own.GetItemsInContainer(); ++k) {
            CRungElement* e = own[k];
            MoveElement(e, inputColumn, 0);
            if (e->nInputs() > 1) {
                const TWinPoint in = e->GetInPos(0);
                for (int input = 1; input <= trees - 2 && input < e->nInputs(); ++input)
                    e->SetInPos(TWinPoint(in.x, in.y + offsets[static_cast<std::size_t>(input)]),
                                static_cast<uint8_t>(input));
            }
        }
        take(own);
    }
    InsertInGridOrder(*result, std::move(assembled));
    const TWinSize extent = result->GetExtent();
    result->AddPowerRails(extent.width, extent.height);
    return result;
}

std::vector<std::unique_ptr<CRung>> RungsFromParseTrees(CParseTreeStack& stack, CPlc* plc,
                                                        CRungParameters* parameters)
{
    std::vector<std::unique_ptr<CRung>> rungs;
    while (!stack.empty()) {
        auto rung = std::make_unique<CRung>(parameters, 0);
        rung->RemovePowerRails();
        std::unique_ptr<CRungElementList> laid = MnemonicToLadder(0, stack);
        for (std::unique_ptr<CRungElement>& element : laid->ReleaseAll())
            rung->Append(std::move(element));
        if (plc && plc->Family().coilTypeOfFunctionNumber)
            ConvertFun147ToAdvancedInstruction(*rung, plc);
        TWinSize extent = rung->GetExtent();
        rung->SetLadderLines(static_cast<unsigned short>(extent.height));
        rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
        FinishLayoutFromMnemonics(*rung, plc);
        extent = rung->GetExtent();
        rung->SetLadderLines(static_cast<unsigned short>(extent.height));
        rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
        rung->RelocateElements();
        rungs.push_back(std::move(rung));
    }
    std::reverse(rungs.begin(), rungs.end());
    for (std::size_t i = 0; i < rungs.size(); ++i)
        rungs[i]->SetIndex(static_cast<unsigned short>(i));
    return rungs;
}
