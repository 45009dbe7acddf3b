/*
 * Holds what was cut or copied, either loose elements or whole rungs, until it is pasted. Building
 * an item fixes its form and its serial number; TakeTags is called afterwards to walk the operands
 * and collect the matching symbol table entries, and it also records which program they came from.
 * RenameTag relies on that record: until TakeTags has run there is no source to match, and it
 * changes nothing.
 */
#include "editor/copy_buffer.h"

#include <algorithm>

#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

namespace {

// The operands of the copied elements, whichever form the copy has.
template <typename Visit>
void ForEachElement(CElementCopies* elements, CRungArray* rungs, Visit visit)
{
    if (elements)
        for (auto& e : *elements)
            if (e)
                visit(*e);
    if (rungs)
        for (auto& rung : *rungs)
            if (rung)
                for (int i = 0; i < rung->GetItemsInContainer(); ++i)
                    visit(*(*rung)[i]);
}

} // namespace

namespace {

std::uint64_t NextSerial()
{
    static std::uint64_t made = 0;
    return ++made;
}

} // namespace

// The index is cut to 16 bits, so -1 is kept as 65535.
CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, TWinPoint position, std::unique_ptr<CElementCopies> elements)
    : rungIndex_(rungIndex & 0xFFFF), position_(position), elements_(std::move(elements)), serial_(NextSerial())
{
}

// The rungs get a raw pointer to parameters_, which the class declares before rungs_ and so
// destroys after them; swapping the two members would leave the rungs pointing at freed parameters
// during destruction.
CCutCopyPasteItem::CCutCopyPasteItem(int rungIndex, std::unique_ptr<CRungArray> rungs,
                                     const CRungParameters& parameters)
    : rungIndex_(rungIndex & 0xFFFF),
      position_(0, 0),
      parameters_(std::make_unique<CRungParameters>(parameters)),
      rungs_(std::move(rungs)),
      serial_(NextSerial())
{
    // The copy keeps the font's face and size but not the window's font object.
    parameters_->AttachFont(nullptr);
    if (rungs_)
        for (auto& rung : *rungs_)
            if (rung)
                rung->SetRungParameters(parameters_.get());
}

CCutCopyPasteItem::~CCutCopyPasteItem() = default;

bool CCutCopyPasteItem::operator==(const CCutCopyPasteItem& other) const
{
    return rungIndex_ == other.rungIndex_ && position_ == other.position_ && elements_ == other.elements_ &&
           rungs_ == other.rungs_;
}

void CCutCopyPasteItem::TakeTags(const CSymbolTable& symbols, std::weak_ptr<const void> source)
{
    source_ = std::move(source);
    tags_.clear();
    const auto take = [&](const std::string& name) {
        if (name.empty() || std::any_of(tags_.begin(), tags_.end(), [&](const TCopiedTag& t) { return t.tag == name; }))
            return;
        if (const CSymbol* s = symbols.Find(name))
            tags_.push_back({s->GetSymbol(), s->GetComment(), s->GetAllocationNumber()});
    };
    ForEachElement(elements_.get(), rungs_.get(), [&](const CRungElement& e) {
        for (int n = 0; n < e.nOperands(); ++n) {
            const std::string operand = e.GetOperand(n);
            // For "TAG+3" the whole text is looked up first, then "TAG"; in "+3" the plus is at 0,
            // so there is no front part to look up.
            take(operand);
            // "TAG+3": the tag in front of the offset.
            if (const std::size_t plus = operand.find('+'); plus != std::string::npos && plus > 0)
                take(operand.substr(0, plus));
        }
    });
}

void CCutCopyPasteItem::RenameTag(const std::shared_ptr<const void>& source, const std::string& oldName,
                                  const std::string& newName)
{
    // An expired source locks to null and so cannot equal a live one. An empty old name is turned
    // away because it would match each blank operand.
    if (!source || source_.lock() != source || oldName.empty())
        return;
    // Rungs are passed as null here because they do their own replacing below.
    ForEachElement(elements_.get(), nullptr, [&](CRungElement& e) {
        for (int n = 0; n < e.nOperands(); ++n)
            if (e.GetOperand(n) == oldName)
                e.SetOperand(n, newName);
    });
    if (rungs_)
        for (auto& rung : *rungs_)
            if (rung)
                rung->SearchAndReplaceTagName(oldName, newName);
    for (TCopiedTag& t : tags_)
        if (t.tag == oldName)
            t.tag = newName;
}
