/*
 * Provides the shared state and default behaviour of the elements in a rung's grid: position,
 * operands, monitored values, base file record and attached data. Much of the base code asks the
 * virtual queries instead of the fields, so an override of GetInPos or nInputs also changes size,
 * comparison and copying. The operand, value, byte and communication lists are made when first
 * needed, and their readers treat a missing list as an empty one. Changes of position, operands or
 * data type move on one counter shared by all elements, by which a repaint can tell that a kept
 * layout is out of date.
 */
#include "elements/rung_element.h"

#include <cctype>

#include "elements/element_edit_dialog.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/operand.h"

void SetTextAt(CStringArray& list, int n, const std::string& text)
{
    if (n < 0)
        return;
    auto index = static_cast<std::size_t>(n);
    if (index < list.size()) {
        list[index] = text;
        return;
    }
    // With one text in the list and n = 3, the resize adds empty texts at 1 and 2, and the push
    // then lands at 3.
    list.resize(index);
    list.push_back(text);
}

namespace {

// Everything runs on the window's thread.
std::uint64_t g_geometryVersion = 0;

} // namespace

std::uint64_t CRungElement::GeometryVersion() { return g_geometryVersion; }

void CRungElement::GeometryChanged() { ++g_geometryVersion; }

// A new element is one column wide on a single row: made at (4, 2), it has its output at (5, 2).
CRungElement::CRungElement(TWinPoint position)
    : inPos_(position), outPos_(TWinPoint(position.x + 1, position.y))
{
    GeometryChanged();
}

CRungElement::CRungElement(TWinPoint position, const std::string& operand) : CRungElement(position)
{
    operands_ = std::make_unique<CStringArray>(CStringArray{operand});
}

CRungElement::CRungElement(TWinPoint position, const std::string& operand1, const std::string& operand2)
    : CRungElement(position)
{
    operands_ = std::make_unique<CStringArray>(CStringArray{operand1, operand2});
}

CRungElement::~CRungElement() { GeometryChanged(); }

// Operands, current values and communication data are copied only where this element already has
// that list; the copy does not make a missing one. The index list, byte data, mnemonic address and
// LSRS indicator are not copied.
CRungElement& CRungElement::operator=(const CRungElement& other)
{
    if (&other == this)
        return *this;
    GeometryChanged();
    // The base SetInPos shifts the output along with the input, so outPos_ has to be assigned
    // after this loop.
    for (int i = 0; i < other.nInputs(); ++i)
        SetInPos(other.GetInPos(static_cast<uint8_t>(i)), static_cast<uint8_t>(i));
    outPos_ = other.outPos_;
    if (operands_) {
        for (int i = 0; i < other.nOperands(); ++i)
            SetOperand(i, other.GetOperand(i));
    }
    repeatFlags_ = other.repeatFlags_;
    if (currentValues_) {
        for (int i = 0; i < other.nOperands(); ++i)
            SetCurrentValue(i, other.GetCurrentValue(i));
    }
    SetDataType(other.GetDataType());
    if (communicationData_) {
        // Clearing first means that a source without communication data leaves this list empty and
        // not with its old texts.
        communicationData_->clear();
        if (other.communicationData_)
            *communicationData_ = *other.communicationData_;
    }
    macroReadWrite_ = other.macroReadWrite_;
    macroStartingType_ = other.macroStartingType_;
    return *this;
}

// Operand texts take no part: two elements of the same coil type at the same place, with equal
// numbers of inputs and operands, are equal even if their operands differ.
bool CRungElement::operator==(const CRungElement& other) const
{
    return GetInPos(0) == other.GetInPos(0) && nOperands() == other.nOperands() && nInputs() == other.nInputs() &&
           GetCoilType() == other.GetCoilType();
}

bool CRungElement::operator!=(const CRungElement& other) const
{
    // Goes through the virtual operator==, so a class that overrides that one gets a matching
    // answer here.
    return !(*this == other);
}

// Reading order, row before column: (9, 1) comes before (0, 2), and (3, 2) before (5, 2).
bool CRungElement::operator<(const CRungElement& other) const
{
    TWinPoint a = GetInPos(0);
    TWinPoint b = other.GetInPos(0);
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Records before version 4 hold each coordinate in one byte, later ones in 16 bits. The order is
// input x, input y, output x, output y. The members are set only after all four have arrived, so a
// short record leaves the position unchanged.
void CRungElement::ReadBaseRecord(uint8_t version, TFile& file)
{
    uint32_t values[4];
    for (uint32_t& value : values) {
        if (version >= 4) {
            uint16_t word = 0;
            if (!ReadStreamShort(word, file))
                throw InternalErrorException("element record ends early");
            value = word;
        } else {
            uint8_t byte = 0;
            if (!ReadStreamByte(byte, file))
                throw InternalErrorException("element record ends early");
            value = byte;
        }
    }
    inPos_ = TWinPoint(static_cast<int>(values[0]), static_cast<int>(values[1]));
    outPos_ = TWinPoint(static_cast<int>(values[2]), static_cast<int>(values[3]));
    GeometryChanged();
}

void CRungElement::WriteBaseRecord(TFile& file) const
{
    // A coordinate cut to 16 bits would put the element elsewhere when the file is read back.
    if (!GetBaseRecordError().empty())
        throw InternalErrorException("element position beyond the record");
    // The order must match ReadBaseRecord. The coordinates are written as 16-bit words, so the
    // record has to be read back with a version of 4 or more.
    const int values[4] = {inPos_.x, inPos_.y, outPos_.x, outPos_.y};
    for (int value : values) {
        if (!WriteStreamShort(static_cast<uint16_t>(value), file))
            throw InternalErrorException("element record not written");
    }
}

namespace {
// "The %s instruction at column %d, line %d lies beyond column or line 65535, ..."
constexpr int sidPositionBeyondFile = 9965;
} // namespace

std::string CRungElement::GetBaseRecordError() const
{
    const int values[4] = {inPos_.x, inPos_.y, outPos_.x, outPos_.y};
    for (int value : values) {
        // The message locates the element by its input position, whichever of the four coordinates
        // is out of range.
        if (value < 0 || value > 0xFFFF)
            return FormatText(LoadResString(sidPositionBeyondFile), GetCoilName(), inPos_.x, inPos_.y);
    }
    return std::string();
}

std::string CRungElement::GetStoreError() const
{
    return GetBaseRecordError();
}

// Turns the exception of ReadBaseRecord into a false answer for callers that expect one;
// exceptions of other types pass through.
bool CRungElement::ReadStream(uint8_t version, TFile& file)
{
    try {
        ReadBaseRecord(version, file);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool CRungElement::WriteStream(TFile& file) const
{
    try {
        WriteBaseRecord(file);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

int CRungElement::nOperands() const
{
    return operands_ ? static_cast<int>(operands_->size()) : 0;
}

std::string CRungElement::GetOperand(int n) const
{
    if (!operands_ || n < 0 || static_cast<std::size_t>(n) >= operands_->size())
        return std::string();
    return (*operands_)[static_cast<std::size_t>(n)];
}

std::string CRungElement::GetOperandToLookup(int n) const
{
    return GetOperand(n);
}

// An existing list is kept with its texts, so this can be called before each store.
void CRungElement::CreateOperandList()
{
    if (!operands_)
        operands_ = std::make_unique<CStringArray>();
}

void CRungElement::SetOperand(int n, const std::string& text)
{
    // Elements made without operands get a list on their first operand rather than failing.
    CreateOperandList();
    SetTextAt(*operands_, n, text);
    GeometryChanged();
}

// Goes through the virtual text overload, so a class that overrides that one sees numeric operands
// as well.
void CRungElement::SetOperand(int n, int value)
{
    SetOperand(n, std::to_string(value));
}

// Later operands move down by one index, so removing several by index has to go from the highest
// to the lowest. An index out of range changes nothing, not even the geometry version.
void CRungElement::RemoveOperand(int n)
{
    if (!operands_ || n < 0 || static_cast<std::size_t>(n) >= operands_->size())
        return;
    operands_->erase(operands_->begin() + n);
    GeometryChanged();
}

// The list is emptied but kept, so operator= can still copy operands into this element.
void CRungElement::DestroyOperand()
{
    if (operands_)
        operands_->clear();
    GeometryChanged();
}

// The width runs from the first input to the output. The height is the row distance between the
// first and the last input, but at least 1: inputs on rows 2 and 5 give 3, a single input gives 1.
TWinSize CRungElement::Size() const
{
    TWinPoint first = GetInPos(0);
    TWinPoint last = GetInPos(static_cast<uint8_t>(nInputs() - 1));
    int height = last.y > first.y ? last.y - first.y : 1;
    return TWinSize(outPos_.x - first.x, height);
}

int CRungElement::nInputs() const { return 1; }
int CRungElement::GetMaximumCoilWidth() const { return nOperands(); }
int CRungElement::GetMinimumCoilWidth() const { return nOperands(); }
bool CRungElement::HasRepeatFlag(uint8_t) const { return false; }
std::string CRungElement::GetOperandPrompt(int) const { return std::string(); }
int CRungElement::GetOperandFieldType(int) const { return 1; }
bool CRungElement::IsLodEquivalent() const { return false; }
bool CRungElement::IsLodNot() const { return false; }
bool CRungElement::IsOutputEquivalent() const { return false; }
bool CRungElement::OutputMustBeConnected() const { return true; }
bool CRungElement::IsStandAloneCoil() const { return false; }
bool CRungElement::MustNotFollowLod() const { return false; }
bool CRungElement::IsAndable() const { return true; }
// Built from two virtual queries, so a class that overrides either of them gets the right answer
// here without overriding this one too.
bool CRungElement::ShouldPlaceNextToRPR() const { return IsOutputEquivalent() || IsStandAloneCoil(); }
bool CRungElement::IsTimerEquivalent() const { return false; }

TWinPoint CRungElement::GetInPos(uint8_t) const
{
    return inPos_;
}

// Moves the whole element, keeping the distance from input to output: with input (2, 3) and output
// (5, 3), a move to (4, 6) puts the output at (7, 6). The output must be worked out first, while
// inPos_ still holds the old place. The base has one input and ignores the index.
void CRungElement::SetInPos(TWinPoint position, uint8_t)
{
    outPos_ = TWinPoint(outPos_.x + position.x - inPos_.x, outPos_.y + position.y - inPos_.y);
    inPos_ = position;
    GeometryChanged();
}

uint32_t CRungElement::GetCurrentValue(int n) const
{
    if (!currentValues_ || n < 0 || static_cast<std::size_t>(n) >= currentValues_->size())
        return 0;
    return (*currentValues_)[static_cast<std::size_t>(n)];
}

void CRungElement::SetCurrentValue(int n, uint32_t value)
{
    if (n < 0)
        return;
    if (!currentValues_)
        currentValues_ = std::make_unique<TLongArray>();
    auto index = static_cast<std::size_t>(n);
    // Skipped indices read as 0: storing at index 2 in an empty list gives 0, 0 and the value.
    if (index >= currentValues_->size())
        currentValues_->resize(index + 1, 0);
    (*currentValues_)[index] = value;
    // The marks have 32 bits, and shifting by 32 or more is undefined. Values at higher indices
    // are stored but cannot be marked.
    if (index < 32) {
        refusedValues_ &= ~(1u << index);
        unreadValues_ &= ~(1u << index);
    }
}

// The refused and not-read marks exclude each other: setting one clears the other, here and in
// SetCurrentValueNotRead. The value held is left alone, and an index outside 0 to 31 is ignored.
void CRungElement::SetCurrentValueRefused(int n)
{
    if (n >= 0 && n < 32) {
        refusedValues_ |= 1u << n;
        unreadValues_ &= ~(1u << n);
    }
}

bool CRungElement::IsCurrentValueRefused(int n) const
{
    return n >= 0 && n < 32 && (refusedValues_ & (1u << n)) != 0;
}

void CRungElement::SetCurrentValueNotRead(int n)
{
    if (n >= 0 && n < 32) {
        unreadValues_ |= 1u << n;
        refusedValues_ &= ~(1u << n);
    }
}

bool CRungElement::IsCurrentValueNotRead(int n) const
{
    return n >= 0 && n < 32 && (unreadValues_ & (1u << n)) != 0;
}

// Answers 0 for an empty operand. With a lookup the operand is first turned into its allocation
// number, so the type is judged on that and not on a tag name; without one the text is used as it
// stands.
int CRungElement::GetMonitorType(int n, const ITagLookup* symbols) const
{
    std::string text = GetOperand(n);
    if (symbols)
        text = symbols->GetAllocationNumber(text);
    if (text.empty())
        return 0;
    COperand operand(text);
    int type = operand.GetOperandType();
    // A type 20 operand goes on to the checks below only for coil types 1085 to 1088: coil type
    // 1086 reaches GetRawMonitorType, while 1089 gets 0.
    if (type == 20) {
        // The high-speed counters monitor their constant preset.
        uint16_t coil = GetCoilType();
        if (coil < 1085 || coil > 1088)
            return 0;
    }
    if (type == 25)
        return 0;
    // Types 6 and 7 share one answer; the rest is left to GetRawMonitorType, which a class can
    // override.
    if (type == 6 || type == 7)
        return 6;
    return GetRawMonitorType(n);
}

int CRungElement::GetRawMonitorType(int) const { return 1; }

// Answers true without adding a line, so an element that does not override this does not count as
// a failure in CMnemonicList::Add.
bool CRungElement::AppendMnemonic(CMnemonicList*, const std::string&) const
{
    return true;
}

bool CRungElement::EditRungElement(TForm*, CSymbolTable*, CLadder*, uint16_t&)
{
    return false;
}

bool CRungElement::EditWithDialog(const std::string& dialogName, TForm* owner, CSymbolTable* symbols,
                                  CLadder* ladder, uint16_t& coilType)
{
    return RunElementEditDialog(dialogName, owner, symbols, ladder, this, coilType);
}

CRungElement::DATATYPE CRungElement::GetDataType() const { return dataType_; }
void CRungElement::SetDataType(DATATYPE type)
{
    dataType_ = type;
    GeometryChanged();
}

std::string CRungElement::GetDataTypeSymbol() const
{
    switch (GetDataType()) {
    case dtWord: return "(W)";
    case dtInteger: return "(I)";
    case dtDoubleWord: return "(D)";
    case dtLong: return "(L)";
    default: return std::string();
    }
}

// Sorts an operand by its text alone, with no lookup and no range check. An empty text and one
// that starts with a star, as the placeholder operands do, get the same answer. The first letter
// counts in either case.
int CRungElement::NvtGetOperandType(const std::string& text) const
{
    if (text.empty())
        return 1;
    // The cast to unsigned char is needed because toupper and isdigit are undefined for negative
    // char values.
    char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (first == '?')
        return 0;
    if (first == '*')
        return 1;
    // A sign is accepted only in front: "-12" gives 20, while "1A" and "1-2" give 255.
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return 255;
        }
        return 20;
    }
    switch (first) {
    case 'C': return 7;
    case 'D': return 8;
    case 'I':
    case 'X': return 2;
    // A point somewhere in a text of at least four characters makes the difference: "L1.0" gives
    // 22, "L10" gives 21.
    case 'L': return (text.size() >= 4 && text.find('.') != std::string::npos) ? 22 : 21;
    case 'M': return 4;
    case 'Q':
    case 'Y': return 3;
    case 'R': return 9;
    case 'T': return 6;
    default: return 23;
    }
}

// Sets the output again from the current size and tells whether it moved. With the first input at
// (3, 2), a width of 4 and a height of 1, the output becomes (7, 2); a width below 2 counts as one
// column and gives (4, 2).
bool CRungElement::ReformElement()
{
    TWinPoint old = outPos_;
    // Size reads outPos_, so it has to be taken before the output is replaced.
    TWinSize size = Size();
    TWinPoint in = GetInPos(0);
    int column = size.width >= 2 ? in.x + size.width : in.x + 1;
    outPos_ = TWinPoint(column, in.y + size.height - 1);
    GeometryChanged();
    return outPos_ != old;
}

// Clears the marks of an earlier conversion so that the next one does not build on them. The index
// list is replaced by a new one, which makes pointers from GetIndexList invalid.
void CRungElement::CleanForConversionToMnemonics()
{
    lsrsIndicator_ = 0;
    indexList_ = std::make_unique<CIndexList>();
    counterPush_ = false;
}

bool CRungElement::GetRepeatFlag(uint8_t n) const
{
    // One bit for each n from 0 to 7. The range test comes first, so a larger n reads as off.
    return n < 8 && (repeatFlags_ & (1u << n)) != 0;
}

void CRungElement::SetRepeatFlag(uint8_t n, bool on)
{
    if (n >= 8)
        return;
    // Only bit n changes: with flags 1, switching on n = 2 gives 5, and switching it off again
    // gives 1.
    if (on)
        repeatFlags_ = static_cast<uint8_t>(repeatFlags_ | (1u << n));
    else
        repeatFlags_ = static_cast<uint8_t>(repeatFlags_ & ~(1u << n));
}

void CRungElement::FlushByteData()
{
    if (byteData_)
        byteData_->clear();
}

uint8_t CRungElement::GetByteData(unsigned i) const
{
    if (!byteData_ || i >= byteData_->size())
        return 0;
    return (*byteData_)[i];
}

// This inserts and does not replace: bytes from index i on move up by one. With 3 bytes held, an
// index of 7 is taken as 3 and the byte goes to the end.
void CRungElement::SetByteData(unsigned i, uint8_t value)
{
    if (!byteData_)
        byteData_ = std::make_unique<CByteArray>();
    // Callers fill in ascending order from the count; a later index is placed at the end.
    if (i > byteData_->size())
        i = static_cast<unsigned>(byteData_->size());
    byteData_->insert(byteData_->begin() + i, value);
}

void CRungElement::AddByteData(uint8_t value)
{
    if (!byteData_)
        byteData_ = std::make_unique<CByteArray>();
    byteData_->push_back(value);
}

// Counts 0 before the first byte is stored, so a caller that fills from the count starts at index
// 0.
unsigned CRungElement::GetSizeOfByteData() const
{
    return byteData_ ? static_cast<unsigned>(byteData_->size()) : 0;
}

void CRungElement::DestroyCommunicationDataContents()
{
    if (communicationData_)
        communicationData_->clear();
}

std::string CRungElement::GetCommunicationData(int i) const
{
    if (!communicationData_ || i < 0 || static_cast<std::size_t>(i) >= communicationData_->size())
        return std::string();
    return (*communicationData_)[static_cast<std::size_t>(i)];
}

// A negative index stores no text, though the empty list is still made. An index past the end
// fills the gap with empty texts.
void CRungElement::SetCommunicationData(int i, const std::string& text)
{
    if (!communicationData_)
        communicationData_ = std::make_unique<CStringArray>();
    SetTextAt(*communicationData_, i, text);
}

// A list that was never made and an emptied one both count 0, so the answer cannot tell them
// apart.
int CRungElement::GetCommunicationDataItemsInContainer() const
{
    return communicationData_ ? static_cast<int>(communicationData_->size()) : 0;
}
