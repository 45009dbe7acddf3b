#include "ladder/rung_snapshot.h"

#include <cstring>

#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung.h"

using namespace grid_helpers;

namespace {

// The record tags: an element kept whole, a plain horizontal or vertical line (its in-pos and the
// column or line it ends at), and an element of one input whose copy takes over its points, its
// operands, its repeat flags and its data type alone.
enum : std::uint8_t { kWhole, kHorizontal, kVertical, kSimple };

constexpr int kLargest = 0xFFFF;

bool Fits(int value)
{
    return value >= 0 && value <= kLargest;
}

// The largest record written (a longer one keeps its element whole), and the blocks records fill.
constexpr std::size_t kLargestRecord = 1024;
constexpr std::size_t kBlock = 256 * 1024;

class TWriter {
public:
    explicit TWriter(std::vector<std::vector<std::uint8_t>>& blocks) : blocks_(blocks) {}
    // Room for a record of up to `size` bytes in the last block.
    void Begin(std::size_t size)
    {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock);
        }
    }
    void Byte(std::uint8_t b) { blocks_.back().push_back(b); }
    void Word(int w)
    {
        Byte(static_cast<std::uint8_t>(w & 0xFF));
        Byte(static_cast<std::uint8_t>(w >> 8 & 0xFF));
    }
    void Text(const std::string& text)
    {
        Byte(static_cast<std::uint8_t>(text.size()));
        blocks_.back().insert(blocks_.back().end(), text.begin(), text.end());
    }

private:
    std::vector<std::vector<std::uint8_t>>& blocks_;
};

class TReader {
public:
    explicit TReader(const std::vector<std::vector<std::uint8_t>>& blocks) : blocks_(blocks) {}
    bool AtEnd()
    {
        while (block_ < blocks_.size() && at_ >= blocks_[block_].size()) {
            ++block_;
            at_ = 0;
        }
        return block_ >= blocks_.size();
    }
    std::uint8_t Byte() { return blocks_[block_][at_++]; }
    int Word()
    {
        const int low = Byte();
        const int high = Byte();
        return low | high << 8;
    }
    std::string Text()
    {
        const std::size_t n = Byte();
        std::string text(reinterpret_cast<const char*>(blocks_[block_].data() + at_), n);
        at_ += n;
        return text;
    }

private:
    const std::vector<std::vector<std::uint8_t>>& blocks_;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
};

// What a copy takes over from the element besides its points, operands, repeat flags and data
// type is as a new element has it: no communication data, no monitored values, no macro settings.
bool CopiesOnlyPointsAndOperands(const CRungElement& e, int operands)
{
    if (e.GetMacroReadWrite() != 0 || e.GetMacroStartingType() != 0 || e.GetCommunicationDataItemsInContainer() != 0)
        return false;
    for (int n = 0; n < operands; ++n) {
        if (e.GetCurrentValue(n) != 0)
            return false;
    }
    return true;
}

std::uint8_t RepeatFlags(const CRungElement& e)
{
    std::uint8_t flags = 0;
    for (std::uint8_t n = 0; n < 8; ++n) {
        if (e.GetRepeatFlag(n))
            flags = static_cast<std::uint8_t>(flags | 1u << n);
    }
    return flags;
}

// Writes the element's record, or answers false where it is to be kept whole.
bool Record(const CRungElement& e, TWriter& out)
{
    const std::uint16_t t = e.GetCoilType();
    const TWinPoint in = e.GetInPos(0);
    const TWinPoint end = e.GetOutPos();
    if (!Fits(in.x) || !Fits(in.y) || !Fits(end.x) || !Fits(end.y))
        return false;
    if ((t == kHorizontalLine || t == kVerticalLine) &&
        (IsExactly<CHorizontalLine>(&e) || IsExactly<CVerticalLine>(&e))) {
        const bool vertical = t == kVerticalLine;
        if ((vertical ? end.x != in.x : end.y != in.y) || e.nOperands() != 0 || RepeatFlags(e) != 0 ||
            e.GetDataType() != CRungElement::dtNone || !CopiesOnlyPointsAndOperands(e, 0))
            return false;
        out.Begin(7);
        out.Byte(vertical ? kVertical : kHorizontal);
        out.Word(in.x);
        out.Word(in.y);
        out.Word(vertical ? end.y : end.x);
        return true;
    }
    const int operands = e.nOperands();
    if (e.nInputs() != 1 || operands < 0 || operands > 0xFF || !IsKnownCoilType(t) ||
        !CopiesOnlyPointsAndOperands(e, operands))
        return false;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(operands));
    std::size_t size = 15;
    for (int n = 0; n < operands; ++n) {
        texts.push_back(e.GetOperand(n));
        size += 1 + texts.back().size();
        if (texts.back().size() > 0xFF || size > kLargestRecord)
            return false;
    }
    out.Begin(size);
    out.Byte(kSimple);
    out.Word(t);
    out.Word(in.x);
    out.Word(in.y);
    out.Word(end.x);
    out.Word(end.y);
    out.Byte(RepeatFlags(e));
    out.Byte(static_cast<std::uint8_t>(e.GetDataType()));
    out.Byte(static_cast<std::uint8_t>(operands));
    for (const std::string& text : texts)
        out.Text(text);
    return true;
}

// The element a record stands for, made as a copy of it would be (the order of operator=).
std::unique_ptr<CRungElement> Make(std::uint8_t tag, TReader& in)
{
    // (Each field read in its own statement: the order of a call's arguments is not fixed.)
    if (tag == kHorizontal || tag == kVertical) {
        const int x = in.Word();
        const int y = in.Word();
        const TWinPoint at(x, y);
        const int end = in.Word();
        std::unique_ptr<CRungElement> line;
        if (tag == kHorizontal)
            line = std::make_unique<CHorizontalLine>(at);
        else
            line = std::make_unique<CVerticalLine>(at);
        line->SetOutPos(tag == kHorizontal ? TWinPoint(end, at.y) : TWinPoint(at.x, end));
        return line;
    }
    const int coilType = in.Word();
    const int x = in.Word();
    const int y = in.Word();
    const int endX = in.Word();
    const int endY = in.Word();
    const TWinPoint at(x, y);
    const TWinPoint end(endX, endY);
    const std::uint8_t repeat = in.Byte();
    const auto type = static_cast<CRungElement::DATATYPE>(in.Byte());
    const int operands = in.Byte();
    std::vector<std::string> texts;
    for (int n = 0; n < operands; ++n)
        texts.push_back(in.Text());
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    if (!e)
        return nullptr;
    e->SetOutPos(end);
    for (int n = 0; n < operands; ++n)
        e->SetOperand(n, texts[static_cast<std::size_t>(n)]);
    for (std::uint8_t n = 0; n < 8; ++n)
        e->SetRepeatFlag(n, (repeat & 1u << n) != 0);
    e->SetDataType(type);
    e->DestroyCommunicationDataContents();
    e->SetMacroReadWrite(0);
    e->SetMacroStartingType(0);
    return e;
}

} // namespace

CRungSnapshot::~CRungSnapshot() = default;

std::unique_ptr<CRungSnapshot> CRungSnapshot::Of(const CRung& rung)
{
    const int count = rung.GetItemsInContainer();
    std::vector<bool> whole(static_cast<std::size_t>(count), false);
    std::unique_ptr<CRungSnapshot> snapshot(new CRungSnapshot);
    TWriter out(snapshot->records_);
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(rung, i, count);
        if (!Record(*rung[i], out)) {
            whole[static_cast<std::size_t>(i)] = true;
            out.Begin(1);
            out.Byte(kWhole);
        }
    }
    // The rung's own fields and the elements kept whole, copied as a copy of the rung copies them.
    std::vector<bool> recorded(whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k)
        recorded[k] = !whole[k];
    snapshot->rest_ = rung.DuplicateRung(&recorded);
    if (!snapshot->rest_)
        return nullptr;
    return snapshot;
}

unsigned short CRungSnapshot::GetLadderLines() const
{
    return rest_ ? rest_->GetLadderLines() : 0;
}

std::unique_ptr<CRung> CRungSnapshot::TakeRung()
{
    if (!rest_)
        return nullptr;
    std::vector<std::unique_ptr<CRungElement>> kept = rest_->ReleaseAll();
    std::vector<std::unique_ptr<CRungElement>> elements;
    std::size_t next = 0;
    TReader in(records_);
    while (!in.AtEnd()) {
        const std::uint8_t tag = in.Byte();
        if (tag == kWhole) {
            if (next < kept.size())
                elements.push_back(std::move(kept[next++]));
            continue;
        }
        std::unique_ptr<CRungElement> e = Make(tag, in);
        if (!e)
            return nullptr;
        elements.push_back(std::move(e));
    }
    records_.clear();
    rest_->TakeElements(std::move(elements));
    return std::move(rest_);
}

void CRungSnapshot::SearchAndReplaceTagName(const std::string& oldName, const std::string& newName)
{
    if (!rest_ || oldName.empty())
        return;
    // The elements kept whole rename their own operands; the recorded ones are renamed in place
    // by making the rung again (a rename in the Tag Name Editor is rare beside an edit).
    std::unique_ptr<CRung> rung = TakeRung();
    if (!rung)
        return;
    rung->SearchAndReplaceTagName(oldName, newName);
    std::unique_ptr<CRungSnapshot> again = Of(*rung);
    if (again) {
        rest_ = std::move(again->rest_);
        records_ = std::move(again->records_);
    } else {
        records_.assign(1, std::vector<std::uint8_t>(static_cast<std::size_t>(rung->GetItemsInContainer()), kWhole));
        rest_ = std::move(rung);
    }
}
