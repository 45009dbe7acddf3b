// Document-wide operand work: searching, replacing tag names, the used flags of the tag table,
// and the cross-reference listing.
#include <cstdio>
#include <map>
#include <utility>

#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "plc/operand.h"

// Any of the bits 0x30 in flags selects the forward search; otherwise the rungs are walked
// backwards. The caller's position applies to the starting rung alone, and every further rung
// starts from its near end. A failed forward search leaves rung at the last index, a failed
// backward one at 0, and an empty document changes nothing.
bool CLadder::FindString(const std::string& text, unsigned flags, CSymbolTable* symbols, int& rung,
                         TWinPoint& position, unsigned& operand) const
{
    int count = static_cast<int>(rungs_.size());
    if (count == 0)
        return false;
    if (flags & 0x30) {
        if (rung < 0)
            rung = 0;
        int start = rung;
        for (; rung < count; ++rung) {
            if (rung != start)
                position = TWinPoint(0, -1);
            if (rungs_[static_cast<std::size_t>(rung)]->FindString(text, flags, symbols, position, operand))
                return true;
        }
        rung = count - 1;
        return false;
    }
    int start = rung;
    // start keeps the caller's value, so an index past the end counts as another rung and gets a
    // fresh position: with 5 rungs and rung 9, the walk begins below the lines of rung 4.
    if (rung >= count - 1)
        rung = count - 1;
    for (; rung >= 0; --rung) {
        const CRung& r = *rungs_[static_cast<std::size_t>(rung)];
        if (rung != start)
            position = TWinPoint(0, r.GetLadderLines() + 2);
        if (r.FindString(text, flags, symbols, position, operand))
            return true;
    }
    rung = 0;
    return false;
}

void CLadder::SearchAndReplaceTagName(const std::string& oldName, const std::string& newName)
{
    for (auto& rung : rungs_)
        rung->SearchAndReplaceTagName(oldName, newName);
    if (tagRenamed_)
        tagRenamed_(oldName, newName);
}

void CLadder::SetUsedInformationToSymbolTable(CSymbolTable* symbols) const
{
    if (!symbols)
        return;
    // The clear has to come before the loop, or it would wipe what the rungs have just marked.
    symbols->ClearIsUsedInformation();
    for (const auto& rung : rungs_)
        rung->SetUsedInformationToSymbolTable(symbols, plc_.get());
}

std::string CLadder::FindAllocationNumber(const std::string& text) const
{
    return symbols_ ? symbols_->GetAllocationNumber(text) : std::string();
}

std::string CLadder::CrossReferenceText(CSymbolTable* symbols) const
{
    // An entry is its allocation number and display line: two instructions that use one operand
    // on one display line are listed once, under the first of them.
    using TKey = std::pair<std::string, uint32_t>;   // allocation number, line
    // The map's order is the listing's order: allocation numbers compare as text, so X10 comes
    // before X2, while lines compare as numbers. emplace leaves an existing entry alone, which
    // keeps the first instruction's name.
    std::map<TKey, std::string> entries;             // the instruction's name
    for (const auto& rung : rungs_) {
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            for (int i = 0; i < e->nOperands(); ++i) {
                std::string text = e->GetOperand(i);
                if (e->GetOperandFieldType(i) == 0 || text.empty())
                    continue;
                int type = COperand(text).GetOperandType();
                if (type == 1 || type == 20)
                    continue;
                std::string allocation = symbols ? symbols->GetAllocationNumber(text) : text;
                if (allocation.empty())
                    continue;
                // The element's line is relative to its rung, so the rung's start line is added: y
                // 2 in a rung starting at 40 is listed as 00042.
                entries.emplace(TKey(allocation, static_cast<uint32_t>(e->GetInPos().y) + rung->GetStartLineNumber()),
                                e->GetCoilName());
            }
        }
    }
    std::string out;
    std::string previous = " ";
    int onLine = 0;
    char buffer[64];
    for (const auto& [key, instruction] : entries) {
        const std::string& allocation = key.first;
        if (onLine == 4) {
            out += "\r\n";
            onLine = 0;
        }
        // A change of first character leaves one blank line. After two entries this break ends the
        // row and the next one, with onLine still 2, makes the blank line; after four, the row has
        // already ended above and onLine is 0, so this break alone makes it.
        if (!previous.empty() && !allocation.empty() && previous[0] != allocation[0])
            out += "\r\n";
        if (allocation != previous) {
            if (!previous.empty() && onLine != 0)
                out += "\r\n";
            out += allocation;
            std::string tag = symbols ? symbols->GetTagName(allocation) : allocation;
            if (tag != allocation)
                out += " " + tag;
            out += "\r\n";
            onLine = 0;
        }
        if (onLine == 0)
            out += "     ";
        std::snprintf(buffer, sizeof buffer, " %05u %-10s", key.second, instruction.c_str());
        out += buffer;
        ++onLine;
        previous = allocation;
    }
    out += "\r\n";
    return out;
}

bool CLadder::CrossReferenceListing(const std::string& fileName, CSymbolTable* symbols) const
{
    std::string text = CrossReferenceText(symbols);
    TAtomicFile file(fileName);
    if (!file.Open())
        return false;
    // A short write returns before Commit, which therefore runs only once the whole text is
    // accepted.
    if (file.File().Write(text.data(), text.size()) != text.size())
        return false;
    return file.Commit();
}
