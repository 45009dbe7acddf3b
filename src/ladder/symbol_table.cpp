/*
 * Holds the tags of a ladder document in one vector, ordered by the current sort key, and reads,
 * writes and lists them. Where a setter changes the key itself, it takes the symbol out and
 * inserts it anew. Tags are found by binary search in tag order; other orders, and the way from
 * number to tag, use hash indexes built on demand. Those indexes go stale by two counters: one per
 * table for its vector, one shared by the symbols of all tables for changes made through a
 * pointer. Loading skips the ordered insert and sorts once.
 */
#include "ladder/symbol_table.h"

#include "foundation/file_stream.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "ladder/symbol_operand.h"
#include "platform/system/file.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int kStrReadingSymbol = 9001;
// Five characters without a closing zero, so sizeof gives exactly the bytes that go into the file.
constexpr char kSymbolFileSignature[5] = {'Q', 'U', 'O', 'R', '0'};
constexpr std::uint32_t kSymbolTableFileVersion = 1;
// WriteStream puts this in front of each record; ReadStream treats version 1 apart, because its
// comments have to be broken into lines.
constexpr std::uint32_t kRecordVersion = 2;
// A record holds at least its version and three text lengths.
constexpr std::uint64_t kMinRecordSize = 16;

// Changed whenever a symbol's tag or allocation number changes, wherever the symbol is, so the
// look-up indexes of the tables notice changes made through a CSymbol pointer.
std::atomic<std::uint64_t> g_symbolGeneration{0};

void SymbolChanged()
{
    // Relaxed order is enough: the counter is only compared for a difference and guards no other
    // data.
    g_symbolGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Drops one letter at most: "T5" and "C5" both give "5" and so compare equal, while "TC5" gives
// "C5".
std::string WithoutLeadingTC(const std::string& s)
{
    return !s.empty() && (s[0] == 'T' || s[0] == 'C') ? s.substr(1) : s;
}

// Old records kept comments in a 24-character field of four 6-character lines.
std::string RelayOldComment(const std::string& comment)
{
    // "ABCDEFGH" becomes "ABCDEF", a line break and "GH". A break follows each full six
    // characters, the last ones too, and whatever lies beyond the 24th is dropped.
    std::string out;
    std::size_t n = std::min<std::size_t>(comment.size(), 24);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(comment[i]);
        if ((i + 1) % 6 == 0)
            out += "\r\n";
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CSymbol

CSymbol::CSymbol(std::string tag, std::string comment, std::string allocationNumber, bool used,
                 unsigned char sortType)
    : tag_(std::move(tag)), comment_(std::move(comment)), allocationNumber_(std::move(allocationNumber)),
      used_(used), sortType_(sortType)
{
}

// A symbol does not know its table, so it bumps the shared counter to make the hash indexes be
// rebuilt. Its place in the vector stays as it was.
void CSymbol::SetSymbol(const std::string& tag)
{
    tag_ = tag;
    SymbolChanged();
}

void CSymbol::SetAllocationNumber(const std::string& allocationNumber)
{
    allocationNumber_ = allocationNumber;
    // Comment and used flag need no such call when they change, since no index is keyed on them.
    SymbolChanged();
}

unsigned char CSymbol::GetSortType() const { return sortType_; }

bool CSymbol::operator<(const CSymbol& o) const
{
    switch (sortType_) {
    case kSortByAllocationNumber: return allocationNumber_ < o.allocationNumber_;
    case kSortByComment: return comment_ < o.comment_;
    // Unused symbols come before used ones; two with the same flag are equal and keep their order
    // of insertion.
    case kSortByUsed: return !used_ && o.used_;
    case kSortByAllocationNumberWithoutTC:
        return WithoutLeadingTC(allocationNumber_) < WithoutLeadingTC(o.allocationNumber_);
    // A sort type outside the list falls back to the tag, here and in operator==.
    default: return tag_ < o.tag_;
    }
}

bool CSymbol::operator==(const CSymbol& o) const
{
    switch (sortType_) {
    case kSortByAllocationNumber: return allocationNumber_ == o.allocationNumber_;
    // Either match is enough: a probe with another comment still equals the symbol of its tag. The
    // used flag below works alike.
    case kSortByComment: return comment_ == o.comment_ || tag_ == o.tag_;
    case kSortByUsed: return used_ == o.used_ || tag_ == o.tag_;
    case kSortByAllocationNumberWithoutTC:
        return WithoutLeadingTC(allocationNumber_) == WithoutLeadingTC(o.allocationNumber_);
    default: return tag_ == o.tag_;
    }
}

// ---------------------------------------------------------------------------------------------
// Order and look-up

CSymbolTable::CSymbolTable(unsigned char sortType) : sortType_(sortType) {}

void CSymbolTable::Insert(std::unique_ptr<CSymbol> symbol)
{
    // Has to come before the search: upper_bound puts the new symbol on the left of the
    // comparison, and the left one's sort type picks the key.
    symbol->SetSortType(sortType_);
    // Equal keys go after the symbols already there, as in a search tree.
    auto at = std::upper_bound(symbols_.begin(), symbols_.end(), symbol,
                               [](const std::unique_ptr<CSymbol>& a, const std::unique_ptr<CSymbol>& b) {
                                   return *a < *b;
                               });
    symbols_.insert(at, std::move(symbol));
    Touch();
}

void CSymbolTable::RemoveAt(std::size_t index)
{
    // Destroys the symbol, so pointers to it from Find end here, and moves later symbols down by
    // one, which makes the positions in the indexes wrong until they are rebuilt.
    symbols_.erase(symbols_.begin() + static_cast<std::ptrdiff_t>(index));
    Touch();
}

void CSymbolTable::BuildIndexes() const
{
    std::uint64_t symbolGeneration = g_symbolGeneration.load(std::memory_order_relaxed);
    // Both counters must match: generation_ covers symbols added, removed or reordered, the shared
    // one a tag or number changed in place. A change in another table also forces a rebuild, which
    // costs time but does no harm.
    if (indexedGeneration_ == generation_ && indexedSymbolGeneration_ == symbolGeneration)
        return;
    byTag_.clear();
    byAllocation_.clear();
    byTag_.reserve(symbols_.size());
    byAllocation_.reserve(symbols_.size());
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
        byTag_.emplace(symbols_[i]->GetSymbol(), i);   // the first in order wins
        byAllocation_.emplace(symbols_[i]->GetAllocationNumber(), i);
    }
    // Both start at the largest 64-bit value while the counters start at 0, so the first look-up
    // builds the indexes.
    indexedGeneration_ = generation_;
    indexedSymbolGeneration_ = symbolGeneration;
}

std::size_t CSymbolTable::IndexOf(const std::string& tag) const
{
    // Needs the vector to be truly in tag order. Of several equal tags lower_bound gives the
    // first, as the index does below.
    if (sortType_ == kSortByTag) {
        // In tag order the vector itself is the search structure.
        auto it = std::lower_bound(symbols_.begin(), symbols_.end(), tag,
                                   [](const std::unique_ptr<CSymbol>& s, const std::string& t) {
                                       return s->GetSymbol() < t;
                                   });
        return it != symbols_.end() && (*it)->GetSymbol() == tag ? static_cast<std::size_t>(it - symbols_.begin())
                                                                 : symbols_.size();
    }
    BuildIndexes();
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? symbols_.size() : it->second;
}

CSymbol* CSymbolTable::Find(const std::string& tag) const
{
    std::size_t i = IndexOf(tag);
    // IndexOf answers the symbol count for an absent tag, hence the range test here and in the
    // callers that change the table.
    return i < symbols_.size() ? symbols_[i].get() : nullptr;
}

CSymbol* CSymbolTable::Find(const CSymbol* probe) const
{
    if (!probe)
        return nullptr;
    // With a tag probe, equality means equal tags, so the quick look-up gives the same answer as a
    // scan would.
    if (sortType_ != kSortByTag || probe->GetSortType() == kSortByTag)
        return Find(probe->GetSymbol());
    // The probe stands on the left so that its sort type, not the table's, chooses what is
    // compared.
    for (const auto& s : symbols_)
        if (*probe == *s)
            return s.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Changing the table

void CSymbolTable::Add(const std::string& tag, const std::string& comment, const std::string& allocationNumber)
{
    if (tag.empty() || allocationNumber.empty())
        return;
    bool used = false;
    // Only tag order replaces an earlier symbol of the same tag; in the other orders the new one
    // is put in beside it.
    if (sortType_ == kSortByTag) {
        std::size_t i = IndexOf(tag);
        if (i < symbols_.size()) {
            // The used flag outlives the replacement, as the caller passes only tag, comment and
            // number.
            used = symbols_[i]->GetIsUsed();
            RemoveAt(i);
        }
    }
    Insert(std::make_unique<CSymbol>(tag, comment, allocationNumber, used, sortType_));
}

void CSymbolTable::Add(std::unique_ptr<CSymbol> symbol)
{
    if (!symbol)
        return;
    // Unlike the Add above, the replaced symbol's used flag is lost: the new symbol brings its
    // own.
    if (sortType_ == kSortByTag) {
        std::size_t i = IndexOf(symbol->GetSymbol());
        if (i < symbols_.size())
            RemoveAt(i);
    }
    Insert(std::move(symbol));
}

void CSymbolTable::Delete(const std::string& tag)
{
    // Takes out the first symbol with this tag in the table's order; an unknown tag changes
    // nothing.
    std::size_t i = IndexOf(tag);
    if (i < symbols_.size())
        RemoveAt(i);
}

std::string CSymbolTable::GetComment(const std::string& tag) const
{
    if (tag.empty())
        return {};
    const CSymbol* s = Find(tag);
    return s ? s->GetComment() : std::string();
}

void CSymbolTable::SetComment(const std::string& tag, const std::string& comment)
{
    if (tag.empty())
        return;
    std::size_t i = IndexOf(tag);
    // The comment is the key here, so the symbol must move to its new place. An unknown tag is not
    // added in this order.
    if (sortType_ == kSortByComment) {
        if (i >= symbols_.size())
            return;
        // Moving the pointer out leaves a null slot that no comparison may meet, so RemoveAt has
        // to close it before Insert searches.
        auto old = std::move(symbols_[i]);
        RemoveAt(i);
        Insert(std::make_unique<CSymbol>(tag, comment, old->GetAllocationNumber(), old->GetIsUsed(), sortType_));
        return;
    }
    // The comment is not the key here, so it can change in place. An unknown tag gets a symbol
    // without a number, which Add would refuse.
    if (i < symbols_.size())
        symbols_[i]->SetComment(comment);
    else
        Insert(std::make_unique<CSymbol>(tag, comment, "", false, sortType_));
}

void CSymbolTable::SetAllocationNumber(const std::string& tag, const std::string& allocationNumber)
{
    if (tag.empty() || allocationNumber.empty())
        return;
    std::size_t i = IndexOf(tag);
    // Where the allocation number is the key, the symbol has to move to its new place.
    if (sortType_ == kSortByAllocationNumber || sortType_ == kSortByAllocationNumberWithoutTC) {
        if (i >= symbols_.size())
            return;
        // As in SetComment: the slot left null is removed before Insert compares symbols, and the
        // old symbol lives on to hand over its comment and flag.
        auto old = std::move(symbols_[i]);
        RemoveAt(i);
        Insert(std::make_unique<CSymbol>(tag, old->GetComment(), allocationNumber, old->GetIsUsed(), sortType_));
        return;
    }
    if (i < symbols_.size())
        symbols_[i]->SetAllocationNumber(allocationNumber);
    else
        Insert(std::make_unique<CSymbol>(tag, "", allocationNumber, false, sortType_));
}

// Resolves in steps: a "tag+offset" text, then the whole text as a tag, then a text that starts
// with "*" or is itself an allocation number. An empty result means none of these fitted.
std::string CSymbolTable::GetAllocationNumber(const std::string& text) const
{
    if (text.empty())
        return {};
    std::size_t firstPlus = text.find('+');
    // The search from position 1 skips a text whose only plus is its first character: "+5" is no
    // offset form.
    if (firstPlus != std::string::npos && text.find('+', 1) != std::string::npos) {
        std::string base = text.substr(0, firstPlus);
        std::string offset = text.substr(text.rfind('+') + 1);
        std::string operandText = base;
        // For "MOTOR+5" the base is "MOTOR" and the offset "5". A base that is no tag stays as
        // written, so an address can carry an offset too.
        if (const CSymbol* s = Find(base))
            operandText = s->GetAllocationNumber();
        // Nine digits at most keep stoi within int: 999999999 fits, ten digits might not. An empty
        // offset passes and counts as 0.
        bool digitsOnly = offset.size() <= 9 && offset.find_first_not_of("0123456789") == std::string::npos;
        if (digitsOnly && HasAllocationNumberFormText(operandText))
            return OffsetOperandText(operandText, offset.empty() ? 0 : std::stoi(offset));
    }
    // Also reached when the offset form did not resolve, so a tag with a plus in its name can
    // still be found.
    if (const CSymbol* s = Find(text))
        return s->GetAllocationNumber();
    if (text[0] == '*')
        return text;
    return HasAllocationNumberFormText(text) ? text : std::string();
}

std::string CSymbolTable::GetTagName(const std::string& allocationNumber) const
{
    if (allocationNumber.empty())
        return {};
    BuildIndexes();
    auto it = byAllocation_.find(allocationNumber);
    // A number without a symbol is given back as it is, so the caller still has a text to show.
    return it == byAllocation_.end() ? allocationNumber : symbols_[it->second]->GetSymbol();
}

// Answers whether another tag already names this number: with "START" on X0, asking for "STOP" and
// X0 gives true, asking for "START" and X0 gives false.
bool CSymbolTable::IsMultiplyDefined(const std::string& tag, const std::string& allocationNumber) const
{
    if (IsSignedNumberText(tag))
        return false;
    // An address's own entry (tag and number alike) only holds its comment: the number is free
    // to be named.
    for (const auto& s : symbols_)
        if (s->GetAllocationNumber() == allocationNumber && s->GetSymbol() != tag &&
            s->GetSymbol() != allocationNumber)
            return true;
    return false;
}

bool CSymbolTable::GetIsUsed(const std::string& tag) const
{
    const CSymbol* s = Find(tag);
    return s && s->GetIsUsed();
}

void CSymbolTable::SetIsUsed(const std::string& tag, bool used)
{
    std::size_t i = IndexOf(tag);
    if (i >= symbols_.size())
        return;
    // Where the flag is the key, the symbol leaves the vector before the flag changes, so that
    // Insert searches a vector still in order.
    if (sortType_ == kSortByUsed && symbols_[i]->GetIsUsed() != used) {
        auto s = std::move(symbols_[i]);
        RemoveAt(i);
        s->SetIsUsed(used);
        Insert(std::move(s));
        return;
    }
    symbols_[i]->SetIsUsed(used);
}

void CSymbolTable::ClearIsUsedInformation()
{
    // Needs no reordering even when sorted by the flag: afterwards the keys are all equal.
    for (auto& s : symbols_)
        s->SetIsUsed(false);
}

void CSymbolTable::Sort(unsigned char sortType)
{
    // The symbols must get the new type before the sort, since each comparison reads it from the
    // symbol on its left.
    sortType_ = sortType;
    for (auto& s : symbols_)
        s->SetSortType(sortType);
    // Taking the symbols out in order and inserting them again keeps equal keys in their order.
    std::stable_sort(symbols_.begin(), symbols_.end(),
                     [](const std::unique_ptr<CSymbol>& a, const std::unique_ptr<CSymbol>& b) { return *a < *b; });
    Touch();
}

// ---------------------------------------------------------------------------------------------
// The symbol file

std::uint32_t CSymbolTable::ReadStream(TFile& file)
{
    symbols_.clear();
    Touch();
    // The records go into the table in one sort at the end, on every way out: inserting each in
    // its place made a file stored in descending order take quadratic time. A stable sort keeps
    // equal keys in the order read, as inserting each after its equals did.
    std::vector<std::unique_ptr<CSymbol>> read;
    // Moves what was read into the table, sorted. Both the normal end and fail go through it, so a
    // damaged file still leaves its complete records.
    auto take = [&] {
        std::stable_sort(read.begin(), read.end(),
                         [](const std::unique_ptr<CSymbol>& a, const std::unique_ptr<CSymbol>& b) { return *a < *b; });
        symbols_ = std::move(read);
        Touch();
    };
    // Does not return: it stores the records and throws, so the code after a call to it can rely
    // on the check having passed.
    auto fail = [&](const std::string& what) {
        take();
        throw SymbolFileError("Symbol file '" + file.Path() + "' is damaged: " + what);
    };
    char signature[sizeof kSymbolFileSignature];
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (file.Read(signature, sizeof signature) != sizeof signature || !ReadStreamLong(version, file) ||
        !ReadStreamLong(count, file))
        fail("it ends inside its header");
    // The table was emptied at the start, so there is nothing left to store.
    if (count == 0)
        return 0;
    // Checked before the reserve below, so that a damaged count cannot ask for memory far beyond
    // what the file could fill.
    if (!CountFits(count, kMinRecordSize, file))
        fail(FormatText("it announces %u symbols but holds only %d bytes after its header", count,
                        static_cast<long long>(file.Remaining())));
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t recordVersion = 0;
        std::string tag;
        std::string comment;
        std::string allocationNumber;
        if (!ReadStreamLong(recordVersion, file) || !ReadStreamString(tag, file) ||
            !ReadStreamString(comment, file) || !ReadStreamString(allocationNumber, file))
            fail(FormatText("symbol %u of %u is cut short or holds a text of 65536 bytes or more", i + 1, count));
        // Only version 1 records have their comments broken anew; those of other versions are
        // taken as read.
        if (recordVersion == 1)
            comment = RelayOldComment(comment);
        // Updates the status line for records 0, 4, 8 and so on, to spend less time on it.
        if (i % 4 == 0)
            SetFrameStatusText(FormatText(LoadResString(kStrReadingSymbol), tag));
        read.push_back(std::make_unique<CSymbol>(std::move(tag), std::move(comment), std::move(allocationNumber), false,
                                                 sortType_));
    }
    take();
    return count;
}

bool CSymbolTable::WriteStream(TFile& file) const
{
    // The count field has 32 bits, so a larger table cannot be stored.
    if (symbols_.size() > 0xFFFFFFFFu)
        return false;
    if (file.Write(kSymbolFileSignature, sizeof kSymbolFileSignature) != sizeof kSymbolFileSignature || !WriteStreamLong(kSymbolTableFileVersion, file) ||
        !WriteStreamLong(static_cast<std::uint32_t>(symbols_.size()), file))
        return false;
    for (const auto& s : symbols_) {
        if (!WriteStreamLong(kRecordVersion, file) || !WriteStreamString(s->GetSymbol(), file) ||
            !WriteStreamString(s->GetComment(), file) || !WriteStreamString(s->GetAllocationNumber(), file))
            return false;
    }
    return true;
}

std::int64_t CSymbolTable::GetFileSize() const
{
    // The header: 5 bytes of signature, 4 of version and 4 of count. Each record adds 16 for its
    // version and three text lengths, so one symbol with tag "A", no comment and number "X0" gives
    // 13 + 16 + 3 = 32.
    std::int64_t size = 13;
    for (const auto& s : symbols_)
        size += 16 + static_cast<std::int64_t>(s->GetSymbol().size() + s->GetComment().size() +
                                               s->GetAllocationNumber().size());
    return size;
}

void CSymbolTable::AddToArray(CByteArray& bytes) const
{
    auto count = static_cast<std::uint32_t>(symbols_.size());
    // The low byte goes first: a count of 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    for (const auto& s : symbols_) {
        // This is kRecordVersion written out as four bytes; a change to the constant has to be
        // made here too.
        bytes.insert(bytes.end(), {2, 0, 0, 0});
        AddStringToByteArray(s->GetSymbol(), bytes);
        AddStringToByteArray(s->GetComment(), bytes);
        AddStringToByteArray(s->GetAllocationNumber(), bytes);
    }
}

// ---------------------------------------------------------------------------------------------
// The tag listing

std::string CSymbolTable::ListingText() const
{
    std::string out;
    for (const auto& s : symbols_) {
        const std::string& comment = s->GetComment();
        // The number is cut to 7 characters and the tag padded to 25, so the comment starts after
        // 1 + 1 + 25 + 1 + 7 = 35 columns and a space.
        out += FormatText("%c %-25s %-7.7s %s", s->GetIsUsed() ? '*' : ' ', s->GetSymbol(),
                          s->GetAllocationNumber(), GetTextLine(comment, 0));
        out += "\r\n";
        int lines = CountTextLines(comment);
        // Further comment lines are indented by the same 35 columns and a space, which puts them
        // under the first unless the tag is longer than 25.
        for (int n = 1; n < lines; ++n) {
            out += FormatText("%35s %s", "", GetTextLine(comment, n));
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool CSymbolTable::ListSymbolTable(const std::string& fileName) const
{
    std::string text = ListingText();
    TAtomicFile out(fileName);
    if (!out.Open())
        return false;
    // Leaving before Commit gives up the new listing, so a short write does not replace the old
    // file.
    if (out.File().Write(text.data(), text.size()) != text.size())
        return false;
    return out.Commit();
}
