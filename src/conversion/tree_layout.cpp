// Parse trees to rung layout.
#include "conversion/tree_layout.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <type_traits>

#include "conversion/f147_to_kvx.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/output_finishing.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "ladder/rung_element_list.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

namespace {

constexpr int kMaxTreesPerRung = 4;
constexpr uint16_t kRightRail = 1037;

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

// Grid positions for every element of a block; answers the block's extent.
TWinSize PlaceBlockElements(CRungElementList& block)
{
    const int count = block.GetItemsInContainer();
    if (count == 0)
        return TWinSize();
    const int rightRail = count - 1;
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
                s->SetInPos(TWinPoint(x, y), 0);
                if (unplaced && k > 0) {
                    CRungElement* last = s;
                    for (int j = number + 1; j < rightRail; ++j) {
                        CRungElement* t = block[j];
                        const TWinPoint tIn = t->GetInPos(0);
                        const TWinPoint lastIn = last->GetInPos(0);
                        if (tIn.y > 0 && tIn.x <= lastIn.x && tIn.y == lastIn.y &&
                            !block.IndexListContains(last->GetIndexList(), j)) {
                            t->SetInPos(TWinPoint(tIn.x, tIn.y + 1), 0);
                            last = t;
                        }
                    }
                }
            }
        }
        if (idx == 0) {
            e->SetInPos(TWinPoint(0, 0), 0);
            e->SetOutPos(TWinPoint(0, 1));
        } else if (idx == rightRail) {
            const int column = e->GetInPos(0).x;
            e->SetInPos(TWinPoint(column, 0), 0);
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

// The unit lines one pass has placed, by kind and cell. The pass only adds lines of one cell,
// which never remove anything, so a line it has placed stays and the same line again would be
// refused (or replace its twin): asking the grid once is enough. Without this, a tall block of
// branches asks for the same short lines once per element above them, each ask a scan of the
// whole grid.
class TPlacedLines {
public:
    explicit TPlacedLines(CRungElementList& block) : block_(block) {}

    template <class TLine>
    void Insert(TWinPoint cell)
    {
        const auto key = std::make_tuple(std::is_same_v<TLine, CVerticalLine>, cell.x, cell.y);
        if (placed_.count(key))
            return;
        std::unique_ptr<CRungElement> line = std::make_unique<TLine>(cell);
        if (block_.InsertElement(line))
            placed_.insert(key);
    }

private:
    CRungElementList& block_;
    std::set<std::tuple<bool, int, int>> placed_;
};

void AddConnectingLines(CRungElementList& block)
{
    TPlacedLines lines(block);
    std::vector<CRungElement*> snapshot;
    for (int i = 0; i < block.GetItemsInContainer(); ++i)
        snapshot.push_back(block[i]);
    for (CRungElement* e : snapshot) {
        if (block.IndexOf(e) < 0)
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
        if (block.IndexOf(f) < 0 || block.IndexOf(l) < 0)
            continue;
        const TWinPoint eIn = e->GetInPos(0), eOut = e->GetOutPos();
        const TWinPoint fIn = f->GetInPos(0), fOut = f->GetOutPos();
        if (fIn.x > eOut.x && (f->GetCoilType() != kRightRail || IsPlainCoil(e)))
            for (int x = eOut.x; x < fIn.x; ++x)
                lines.Insert<CHorizontalLine>(TWinPoint(x, eOut.y));
        if (fIn.y < eOut.y) {
            if (fIn.x == 0) {
            } else if (eOut.x <= fOut.x) {
                for (int y = fIn.y; y < eOut.y; ++y)
                    lines.Insert<CVerticalLine>(TWinPoint(fIn.x, y));
            } else {
                for (int x = fOut.x; x < eIn.x; ++x)
                    lines.Insert<CHorizontalLine>(TWinPoint(x, eOut.y));
                for (int y = fIn.y; y < eOut.y; ++y)
                    lines.Insert<CVerticalLine>(TWinPoint(eOut.x, y));
            }
        } else {
            const TWinPoint lIn = l->GetInPos(0);
            if (lIn.y > eOut.y && lIn.x != 0)
                for (int y = eOut.y; y < lIn.y; ++y)
                    lines.Insert<CVerticalLine>(TWinPoint(lIn.x, y));
        }
    }
}

int FindRightRail(const CRungElementList& block)
{
    for (int i = block.GetItemsInContainer() - 1; i >= 0; --i)
        if (block[i]->GetCoilType() == kRightRail)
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
    // Assembly.
    auto result = std::make_unique<CRungElementList>(rungIndex);
    auto take = [&result](CRungElementList& block) {
        for (std::unique_ptr<CRungElement>& element : block.ReleaseAll())
            result->InsertOrDelete(std::move(element));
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
