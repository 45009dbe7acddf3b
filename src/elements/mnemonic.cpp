/*
 * Holds the lines of an instruction list in memory, moves them to and from a file, and formats
 * them for listings. CMnemonicList owns its CMnemonic lines, and an element given to Add appends
 * its own lines to the same list through AppendMnemonic, so the lines stand in the order they were
 * added. Reading and writing pass down from list to line, and both directions must keep the same
 * field order. A line reports failure with false, which the list reader turns into an exception
 * and the list writer passes on.
 */
#include "elements/mnemonic.h"

#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "plc/element_queries.h"

namespace {

// "%-<width>s": the text, padded with blanks on the right to the width, never cut.
std::string PadRight(const std::string& text, std::size_t width)
{
    std::string out = text;
    // The check must come first: the sizes are unsigned, so for a text longer than the width the
    // subtraction would wrap to a huge count.
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

// A zero flag, which a line record can hold, becomes a blank so that no zero byte gets into the
// listing text.
char ShownFlag(char flag)
{
    return flag == '\0' ? ' ' : flag;
}

} // namespace

// The flag, the code bytes and the byte count take the class defaults: a blank, zeros and 2.
CMnemonic::CMnemonic() : position_(0, 0) {}

CMnemonic::CMnemonic(TWinPoint position, const std::string& mnemonic) : mnemonic_(mnemonic), position_(position) {}

CMnemonic::CMnemonic(TWinPoint position, const std::string& mnemonic, const std::string& operand)
    : mnemonic_(mnemonic), operand_(operand), position_(position)
{
}

CMnemonic::CMnemonic(TWinPoint position, const std::string& mnemonic, const std::string& operand, char flag)
    : mnemonic_(mnemonic), operand_(operand), flag_(flag), position_(position)
{
}

void CMnemonic::CopyFrom(const CMnemonic& other)
{
    mnemonic_ = other.mnemonic_;
    operand_ = other.operand_;
    flag_ = other.IsRepeat() ? 'R' : ' ';
    // All 8 bytes are copied, not only the counted ones, so nothing of this line's old code stays
    // behind the count.
    for (int i = 0; i < kMaxMachineCodeBytes; ++i)
        machineCode_[i] = other.machineCode_[i];
    numberOfBytes_ = other.numberOfBytes_;
    position_ = other.position_;
}

uint8_t CMnemonic::GetMachineCode(int i) const
{
    return (i >= 0 && i < kMaxMachineCodeBytes) ? machineCode_[i] : 0;
}

void CMnemonic::SetOperand(const std::string& text) { operand_ = text; }

void CMnemonic::SetMachineCode(int i, uint8_t value)
{
    if (i >= 0 && i < kMaxMachineCodeBytes)
        machineCode_[i] = value;
}

bool CMnemonic::ReadStream(TFile& file)
{
    // Everything is read into locals and stored only after the last field has arrived, so a failed
    // read leaves this line as it was.
    std::string mnemonic;
    std::string operand;
    uint8_t flag = 0;
    uint16_t count = 0;
    if (!ReadStreamString(mnemonic, file) || !ReadStreamString(operand, file) || !ReadStreamByte(flag, file) ||
        !ReadStreamShort(count, file))
        return false;
    // The code field holds 8 bytes: a larger count can only come from a damaged record.
    if (count > kMaxMachineCodeBytes)
        return false;
    // Bytes past the count are not in the record and stay zero: with a count of 3, code[3] to
    // code[7] are 0.
    uint8_t code[kMaxMachineCodeBytes] = {};
    for (uint16_t i = 0; i < count; ++i) {
        if (!ReadStreamByte(code[i], file))
            return false;
    }
    uint32_t column = 0;
    uint32_t line = 0;
    if (!ReadStreamLong(column, file) || !ReadStreamLong(line, file))
        return false;
    mnemonic_ = mnemonic;
    operand_ = operand;
    flag_ = static_cast<char>(flag);
    for (int i = 0; i < kMaxMachineCodeBytes; ++i)
        machineCode_[i] = code[i];
    numberOfBytes_ = count;
    position_ = TWinPoint(static_cast<int>(column), static_cast<int>(line));
    return true;
}

bool CMnemonic::WriteStream(TFile& file) const
{
    // ReadStream refuses a count above 8, so it is capped before it is written. The loop below
    // must write exactly as many bytes as the count announces.
    uint8_t count = GetNumberOfBytes();
    if (count > kMaxMachineCodeBytes)
        count = kMaxMachineCodeBytes;
    // A stored text ends at a zero byte when it is read. The line of a transmitted byte holds the
    // byte itself, zero too (the encoder takes it from there): the file keeps the text as it will
    // read back, so that a saved program reopens the same.
    auto asRead = [](const std::string& text) { return text.substr(0, text.find('\0')); };
    if (!WriteStreamString(asRead(mnemonic_), file) || !WriteStreamString(asRead(operand_), file) ||
        !WriteStreamByte(static_cast<uint8_t>(flag_), file) || !WriteStreamShort(static_cast<uint16_t>(count), file))
        return false;
    for (uint8_t i = 0; i < count; ++i) {
        if (!WriteStreamByte(machineCode_[i], file))
            return false;
    }
    return WriteStreamLong(static_cast<uint32_t>(position_.x), file) &&
           WriteStreamLong(static_cast<uint32_t>(position_.y), file);
}

// Six columns, a blank, fifteen columns, a blank and the flag give 24 characters. Longer texts
// push the rest to the right: a 17-character operand puts the flag at index 25 instead of 23.
std::string CMnemonic::GetDisplayText() const
{
    return PadRight(mnemonic_, 6) + ' ' + PadRight(operand_, 15) + ' ' + ShownFlag(flag_);
}

std::string CMnemonic::GetAllocationNumberText(const ITagLookup* symbols) const
{
    // Without a lookup the operand is listed as written. The column widths repeat those of
    // GetDisplayText and have to change together with them if the two listings are to line up.
    std::string allocation = symbols ? symbols->GetAllocationNumber(operand_) : operand_;
    return PadRight(mnemonic_, 6) + ' ' + PadRight(allocation, 15) + ' ' + ShownFlag(flag_);
}

// The list takes ownership. The line must not be null, because the byte total and WriteStream use
// each line without a check.
void CMnemonicList::Add(std::unique_ptr<CMnemonic> line)
{
    lines_.push_back(std::move(line));
}

void CMnemonicList::Add(const std::string& mnemonic)
{
    TWinPoint position = lines_.empty() ? TWinPoint(0, 0) : lines_.back()->GetPosition();
    lines_.push_back(std::make_unique<CMnemonic>(position, mnemonic));
}

// True does not prove that the list has grown: the base AppendMnemonic answers true without adding
// a line.
bool CMnemonicList::Add(const CRungElement* element, const std::string& text)
{
    return element ? element->AppendMnemonic(this, text) : false;
}

// Pointers obtained earlier from operator[] or At are invalid after this.
void CMnemonicList::DestroyContents() { lines_.clear(); }

int CMnemonicList::GetCurrentAddress() const { return static_cast<int>(lines_.size()); }

long CMnemonicList::GetTotalBytesOfMachineCode() const
{
    long total = 0;
    for (const auto& line : lines_)
        total += line->GetNumberOfBytes();
    return total;
}

bool CMnemonicList::ReadStream(uint8_t, TFile& file)
{
    uint8_t version = 0;
    if (!ReadStreamByte(version, file))
        throw InternalErrorException("instruction list record ends early");
    // The old lines go only once the version byte has been read. A record that ends before it
    // leaves the list as it was; a later failure leaves a partly filled one.
    lines_.clear();
    uint32_t count = 0;
    if (!ReadStreamLong(count, file))
        throw InternalErrorException("instruction list record ends early");
    // Lines are read one by one, so a damaged count cannot make us allocate ahead of the data.
    for (uint32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<CMnemonic>();
        if (!line->ReadStream(file))
            throw InternalErrorException("instruction list line is damaged or ends early");
        lines_.push_back(std::move(line));
    }
    return true;
}

// Writes a version byte of 1, a 32-bit line count and then the lines, the order ReadStream
// expects. The count goes first, so after a failure midway the file announces more lines than it
// holds.
bool CMnemonicList::WriteStream(TFile& file) const
{
    if (!WriteStreamByte(static_cast<uint8_t>(1), file) ||
        !WriteStreamLong(static_cast<uint32_t>(lines_.size()), file))
        return false;
    for (const auto& line : lines_) {
        if (!line->WriteStream(file))
            return false;
    }
    return true;
}
