/*
 * Carries communication items between an element, its file record and its mnemonic lines, and
 * turns a macro into a run of move instructions. In the file, the transmit instruction's base
 * record comes first, followed by a list version, a count and the item texts, and reading has to
 * keep that order. Failures inside the list are thrown and become false in the record functions.
 * In the mnemonics, constants are split into one line per byte, and ItemFromLineText turns such a
 * line back into an item.
 */
#include "elements/basic/comm_items.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "elements/basic/advanced_basic_factory.h"
#include "elements/basic/comm_item_forms.h"
#include "elements/basic/older_instruction.h"
#include "elements/mnemonic.h"
#include "elements/operand_prefix.h"
#include "foundation/exceptions.h"
#include "foundation/file_stream.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CTXD, 1090, sidTransmitName, sidTransmitDescription, 1068)
DEFINE_ELEMENT_IDENTITY(CRXD, 1091, sidReceiveName, sidReceiveDescription, 1069)
DEFINE_ELEMENT_IDENTITY(CMacroInstruction, 1050, sidMacroName, sidMacroDescription, 1037)

namespace comm_items {

namespace {

constexpr uint32_t kListVersion = 1;
constexpr uint16_t kMoveCoilType = 1052;
// A register holds 16 bits, so no macro can fill more registers than that address range.
constexpr long kMaxMacroWords = 65536;

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits from the start of the text up to the first other character.
unsigned long LeadingHex(const std::string& text)
{
    unsigned long value = 0;
    for (char c : text) {
        int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        // The mask keeps the low 32 bits whatever the width of long, so a longer text yields its
        // last eight digits.
        value = (value << 4 | static_cast<unsigned long>(digit)) & 0xFFFFFFFFul;
    }
    return value;
}

// The line text of one byte: the byte between double quotes and its code. The byte stays in
// the text even when it is zero: the encoder reads the byte from that position.
std::string ByteText(unsigned char byte)
{
    char code[8];
    std::snprintf(code, sizeof code, "%02x", static_cast<unsigned>(byte));
    std::string text = "\"";
    // Byte 0x41 gives "A" (41), eight characters in all, the shape ItemFromLineText tests for.
    text += static_cast<char>(byte);
    text += "\" (";
    text += code;
    text += ")";
    return text;
}

std::string Inner(const std::string& item)
{
    return item.size() >= 2 ? item.substr(1, item.size() - 2) : std::string();
}

// The bytes a macro writes, in item order.
std::vector<unsigned char> MacroBytes(const CRungElement& element)
{
    // Only character and hexadecimal constants contribute; variables, BCC and skip items add no
    // bytes.
    std::vector<unsigned char> bytes;
    for (int i = 0; i < element.GetCommunicationDataItemsInContainer(); ++i) {
        std::string item = element.GetCommunicationData(i);
        if (item.empty())
            continue;
        if (item[0] == '"') {
            // The closing quote is removed only if present, so an unterminated constant keeps its
            // last character.
            item.erase(0, 1);
            if (!item.empty() && item.back() == '"')
                item.pop_back();
            for (char c : item)
                bytes.push_back(static_cast<unsigned char>(c));
        } else if (item[0] == '\'') {
            // Groups of four characters: quote, two digits, quote.
            while (item.size() >= 4) {
                // The three characters include the closing quote, at which LeadingHex stops: '1A'
                // gives 0x1A.
                bytes.push_back(static_cast<unsigned char>(LeadingHex(item.substr(1, 3)) & 0xFF));
                item.erase(0, 4);
            }
        }
    }
    return bytes;
}

} // namespace

void AppendItemLines(CMnemonicList* list, const CRungElement& element, const std::string& item, TItemKinds kinds)
{
    // For Receive, BCC and skip items reach the last branch and stand unchanged in the name
    // position, like items of an unknown kind.
    const int kind = ItemKind(item);
    const bool transmit = kinds == TItemKinds::Transmit;
    if (kind == kKindCharacter) {
        // The bounds leave out both quotes and give no line for a lone one, without subtracting
        // from an unsigned size.
        for (std::size_t i = 1; i + 1 < item.size(); ++i)
            AddLine(list, element, std::string(), ByteText(static_cast<unsigned char>(item[i])));
    } else if (kind == kKindHex) {
        std::size_t i = 0;
        while (i + 1 < item.size()) {
            // Quotes are skipped wherever they stand, so '1A''2B' yields one line for 1A and one
            // for 2B.
            if (item[i] == '\'') {
                ++i;
                continue;
            }
            auto value = static_cast<unsigned char>(LeadingHex(item.substr(i, 2)) & 0xFF);
            AddLine(list, element, std::string(), ByteText(value));
            i += 2;
        }
    } else if (kind == kKindVariable) {
        AddLine(list, element, std::string(), Inner(item));
    } else if (kind == kKindBcc && transmit) {
        AddLine(list, element, std::string(), item.substr(1, 10));
    } else if (kind == kKindSkip && transmit) {
        AddLine(list, element, std::string(), Inner(item));
    } else {
        AddLine(list, element, item);
    }
}

std::string ItemFromLineText(const std::string& text)
{
    const std::size_t n = text.size();
    // This test has to come before the one on the kind: a byte line also begins with a double
    // quote and would be returned unchanged there.
    if (n == 8 && text[0] == '"' && text[2] == '"' && text.compare(3, 2, " (") == 0 && text[7] == ')' &&
        HexDigitValue(text[5]) >= 0 && HexDigitValue(text[6]) >= 0) {
        const auto byte = static_cast<unsigned char>(LeadingHex(text.substr(5, 2)));
        // The byte comes from the code in parentheses, not from the quoted character. Code 41
        // becomes the constant "A", while 0d or the code of a quote becomes a hexadecimal item
        // such as '0d'. A hexadecimal 41 therefore comes back as a character constant with the
        // same byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\'')
            return std::string("\"") + static_cast<char>(byte) + "\"";
        return "'" + text.substr(5, 2) + "'";
    }
    if (text.empty() || ItemKind(text) != kKindUnknown)
        return text;
    if (text.compare(0, 4, "BCC ") == 0)
        return "[" + text + "]";
    if (text.compare(0, 5, "SKIP ") == 0)
        return "#" + text + "#";
    // Text without a known mark is taken for a variable without its brackets, so the BCC and SKIP
    // tests must come first.
    return "<" + text + ">";
}

void ReadItems(CRungElement& element, TFile& file)
{
    uint32_t version = 0;
    uint32_t count = 0;
    if (!ReadStreamLong(version, file) || !ReadStreamLong(count, file))
        throw InternalErrorException("communication items end early");
    // Checked before the loop, so a damaged count cannot drive it.
    if (count > static_cast<uint32_t>(kMaxItems))
        throw InternalErrorException("more communication items than an element can hold");
    // Items are appended after those already held, and those read before a failure stay in the
    // element.
    int next = element.GetCommunicationDataItemsInContainer();
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadStreamString(text, file))
            throw InternalErrorException("communication item ends early");
        element.SetCommunicationData(next++, text);
    }
}

void WriteItems(const CRungElement& element, TFile& file)
{
    const int count = element.GetCommunicationDataItemsInContainer();
    if (count > kMaxItems)
        throw InternalErrorException("more communication items than the record can index");
    if (!WriteStreamLong(kListVersion, file) || !WriteStreamLong(static_cast<uint32_t>(count), file))
        throw InternalErrorException("communication items not written");
    for (int i = 0; i < count; ++i) {
        if (!WriteStreamString(element.GetCommunicationData(i), file))
            throw InternalErrorException("communication item not written");
    }
}

bool ReadItemsRecord(CRungElement& element, TFile& file)
{
    // Only InternalErrorException becomes false; other exceptions pass on to the caller.
    try {
        ReadItems(element, file);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

bool WriteItemsRecord(const CRungElement& element, TFile& file)
{
    try {
        WriteItems(element, file);
        return true;
    } catch (const InternalErrorException&) {
        return false;
    }
}

std::string ItemStoreError(const CRungElement& element)
{
    const int count = element.GetCommunicationDataItemsInContainer();
    if (count <= kMaxItems)
        return std::string();
    const std::string format = LoadResString(sidTooManyCommunicationItems);
    const std::string name = element.GetCoilName();
    // The resource text must take a string and then four integers, in the order passed below; the
    // 96 extra characters make room for the numbers.
    std::vector<char> text(format.size() + name.size() + 96);
    std::snprintf(text.data(), text.size(), format.c_str(), name.c_str(), element.GetInPos(0).x,
                  element.GetInPos(0).y, count, kMaxItems);
    return text.data();
}

} // namespace comm_items

// ---- TXD, RXD ----

CTXD::CTXD(TWinPoint position) : CAdvancedInstruction(position)
{
    communicationData_ = std::make_unique<CStringArray>();
    SetInitialOperands(*this, {"", FourStars(), FourStars(), FourStars()});
}

bool CTXD::ReadStream(uint8_t version, TFile& file)
{
    if (!CAdvancedInstruction::ReadStream(version, file))
        return false;
    return comm_items::ReadItemsRecord(*this, file);
}

bool CTXD::WriteStream(TFile& file) const
{
    // Writing only the first 256 items would lose the rest without a word.
    if (!GetStoreError().empty())
        return false;
    if (!CAdvancedInstruction::WriteStream(file))
        return false;
    return comm_items::WriteItemsRecord(*this, file);
}

std::string CTXD::GetStoreError() const
{
    // An error in the base record takes precedence. WriteStream asks here first, so a refused
    // element writes nothing.
    std::string error = GetBaseRecordError();
    return error.empty() ? comm_items::ItemStoreError(*this) : error;
}

std::string CTXD::GetOperandPrompt(int n) const
{
    // Prompt numbers start at the first operand cell, field and monitor types at the name cell:
    // prompt 1 and monitor type 2 concern the same operand.
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return GetOperandPrefix(opDest1);
    default: return GetOperandPrefix(opDest2);
    }
}

int CTXD::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

int CTXD::GetRawMonitorType(int n) const { return n == 2 || n == 3 ? 3 : 0; }

bool CTXD::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    AddLine(list, *this, GetCoilName(), GetOperand(0));
    // The operand lines have empty names and come before the items, so the lines keep a fixed
    // order after the instruction.
    for (int i = 1; i <= 3; ++i)
        AddLine(list, *this, std::string(), GetOperand(i));
    for (int i = 0; i < GetCommunicationDataItemsInContainer(); ++i)
        comm_items::AppendItemLines(list, *this, GetCommunicationData(i), comm_items::TItemKinds::Transmit);
    return true;
}

bool CTXD::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit13", owner, symbols, ladder, coilType);
}

// ---- MACRO ----

int CMacroInstruction::GetOperandFieldType(int n) const { return n == 0 ? 0 : 1; }

bool CMacroInstruction::AppendMnemonic(CMnemonicList* list, const std::string& text) const
{
    const long count = LeadingDigits(GetOperand(1));
    // A count of zero writes no lines and is no error.
    if (count <= 0)
        return true;
    // An odd byte count rounds up: 5 bytes need 3 words.
    long words = (count + 1) / 2;
    if (words > comm_items::kMaxMacroWords)
        words = comm_items::kMaxMacroWords;

    // One move element serves for all words; its operands are replaced before each AppendMnemonic.
    std::unique_ptr<CRungElement> move = MakeGeneratedElement(comm_items::kMoveCoilType, GetInPos(0));
    if (!move)
        return true;
    const std::vector<unsigned char> bytes = comm_items::MacroBytes(*this);
    auto byteAt = [&bytes](long i) -> int {
        // Positions beyond the supplied data read as zero, so the count may exceed the items'
        // bytes.
        return i < static_cast<long>(bytes.size()) ? bytes[static_cast<std::size_t>(i)] : 0;
    };
    const std::string destination = GetOperand(2);
    for (long i = 0; i < words; ++i) {
        // The first byte of a pair is the high one. With a count of 3 and the item "ABC", the
        // first word is 65 * 256 + 66 = 16706 and the second is 67 * 256 + 0 = 17152.
        move->SetOperand(1, std::to_string(byteAt(2 * i) * 256 + byteAt(2 * i + 1)));
        // Destination D0100 continues as D0100+1, D0100+2 and so on.
        move->SetOperand(2, i > 0 ? destination + "+" + std::to_string(i) : destination);
        move->AppendMnemonic(list, text);
    }
    return true;
}
