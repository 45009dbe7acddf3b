// Members of the program's classes that only the tests call: declared with their class, defined
// here, so that the program itself carries none of them (scripts/check_test_only).
#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/nvt_column_dialog.h"
#include "editor/undo_list.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/rung_element_list.h"
#include "ladder/symbol_table.h"
#include "plc/link/communication_data.h"
#include "plc/link/dial_up.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

bool CUndoList::IsEmpty() const { return items_.empty(); }

// ---- the Lumivex check value of a code image, as the tests read it ----

namespace {

// The header before the function area: the Lumivex-10's, and every other model's.
constexpr long kSmallHeader = 338;
constexpr long kLargeHeader = 874;

} // namespace

void CTesrin::AnalizePlcExtentionCode(CByteArray image)
{
    if (image.size() < static_cast<std::size_t>(GetFunctionAreaSize() + kLargeHeader)) {
        SetPLCExtensionType(Lumivex10);
        return;
    }
    unsigned char model = image[kSmallHeader + 2];
    if (model != Lumivex10)
        model = image[kLargeHeader + 2];
    SetPLCExtensionType(model);
}

bool CTesrin::CheckCodFile(long size, CByteArray& image)
{
    AnalizePlcExtentionCode(image);
    const long header = GetPLCExtensionType() == Lumivex10 ? kSmallHeader : kLargeHeader;
    // A file shorter than its tables and function area is not one of ours, however its bytes
    // happen to check.
    const long frame = header + GetFunctionAreaSize();
    if (size < frame || image.size() < static_cast<std::size_t>(frame))
        return false;
    long end = size - 1;
    if (header == kLargeHeader && image.size() > 960) {
        const long codeSize = image[959] + 256L * image[960];
        if (codeSize != 0)
            end = codeSize - 1;
    }
    CByteArray tail;
    const unsigned value = CalculateCRCC(static_cast<unsigned>(header + 2), static_cast<unsigned>(end), image, tail);
    return image[header] == (value & 0xFF) && image[header + 1] == ((value >> 8) & 0xFF);
}

// ---- display parameters a test lays its rungs out with ----

int CRungParameters::GetCommentWidth() const { return commentWidth_; }
void CRungParameters::SetCommentWidth(int value) { commentWidth_ = value; }
void CRungParameters::SetLadderSeparatorLines(int value) { ladderSeparatorLines_ = value < 0 ? 0 : value; }
void CRungParameters::SetRungSeparatorLines(int value) { rungSeparatorLines_ = value < 0 ? 0 : value; }
void CRungParameters::SetCharacterHeight(double height) { characterHeight_ = height; }
bool CRungParameters::HasAttachedFont() const { return font_ != nullptr; }

// ladder/symbol_table.h
CSymbol& CSymbolTable::At(std::size_t i) { return *symbols_.at(i); }
unsigned char CSymbol::GetSortType() const { return sortType_; }

// ladder/comments.h
std::size_t CCommentArray::Count() const { return items_.size(); }

// ladder/error_list.h
void CErrorList::Add(std::unique_ptr<CErrorMessage> entry)
{
    if (!entry)
        return;
    if (!entries_.empty() && *entry < *entries_.back())
        ordered_ = false;
    entries_.push_back(std::move(entry));
}
std::size_t CErrorList::size() const { return entries_.size(); }
bool CErrorMessage::operator!=(const CErrorMessage& other) const { return !(*this == other); }
TWinPoint CErrorMessage::GetPoint() const { return {column_, line_}; }

// ladder/ex_data.h
const TExDataRange& CExData::Range(int i) const { return ranges_[i == 0 ? 0 : 1]; }

// ladder/ladder.h
CCommentArray* CLadder::GetCommentArray() const { return comments_.get(); }
const std::string& CLadder::GetTitlePageText() const { return titlePage_; }
void CLadder::SetLastCompiled(const std::string& text) { lastCompiled_ = text; }
void CLadder::SetSymbolTable(CSymbolTable* symbols) { symbols_ = symbols; }

// ladder/rung_element_list.h
short CRungElementList::GetRungIndex() const { return rungIndex_; }

// dialogs/edit/edit_dialog_frame.h
int TEditDialogFrame::HelpContextNumber() const { return helpContext_; }

// dialogs/edit/nvt_column_dialog.h
const TNvtColumnDialog::TColumn& TNvtColumnDialog::Column(int i) const { return columns_[std::size_t(i)]; }

// plc/link/communication_data.h
short CommunicationData::GetQueueSize() const { return queueSize_; }
unsigned char CommunicationData::GetStopBits() const { return stopBits_; }
unsigned char CommunicationData::GetDataLength() const { return dataLength_; }
unsigned char CommunicationData::GetParity() const { return parity_; }
short CommunicationData::GetBaudRate() const { return baudRate_; }

// plc/link/dial_up.h
const std::string& CDialUp::ChosenName() const { return chosenName_; }

// plc/link/link_host.h
THayesDialer* TLinkHost::Call() { return call_.get(); }

// plc/link/plc_network.h
bool CPlcNetwork::IsOpen() const { return data_.GetPortHandle() != nullptr; }

// ladder/symbol_table.h: the tables sorted otherwise than by tag, which only the tests make

namespace {

std::string WithoutLeadingTallyLetter(const std::string& s)
{
    return !s.empty() && (s[0] == 'T' || s[0] == 'C') ? s.substr(1) : s;
}

} // namespace

CSymbolTable::CSymbolTable(unsigned char sortType) : sortType_(sortType) {}

bool CSymbol::operator==(const CSymbol& o) const
{
    switch (sortType_) {
    case kSortByAllocationNumber: return allocationNumber_ == o.allocationNumber_;
    case kSortByComment: return comment_ == o.comment_ || tag_ == o.tag_;
    case kSortByUsed: return used_ == o.used_ || tag_ == o.tag_;
    case kSortByAllocationNumberWithoutTC:
        return WithoutLeadingTallyLetter(allocationNumber_) == WithoutLeadingTallyLetter(o.allocationNumber_);
    default: return tag_ == o.tag_;
    }
}

CSymbol* CSymbolTable::Find(const CSymbol* probe) const
{
    if (!probe)
        return nullptr;
    if (sortType_ != kSortByTag || probe->GetSortType() == kSortByTag)
        return Find(probe->GetSymbol());
    for (const auto& s : symbols_)
        if (*probe == *s)
            return s.get();
    return nullptr;
}

void CSymbolTable::Add(std::unique_ptr<CSymbol> symbol)
{
    if (!symbol)
        return;
    if (sortType_ == kSortByTag) {
        std::size_t i = IndexOf(symbol->GetSymbol());
        if (i < symbols_.size())
            RemoveAt(i);
    }
    Insert(std::move(symbol));
}
