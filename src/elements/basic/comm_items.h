#pragma once
// Communication data items and the instructions that keep them: TXD (transmit), RXD (receive)
// and MACRO, which fills consecutive data registers with constant bytes and is written as MOV
// instructions. Each item is one text whose first character tells its kind:
//   "..."              character constant
//   '05''0D'           hexadecimal constant, one quoted pair of digits per byte
//   <D0100 A4 05>      variable: register, conversion, digits, repeat count
//   [BCC XA2 01]       block check character
//   #SKIP 03#          bytes to skip
#include <string>

#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class TFile;

namespace comm_items {

// The file's item index is one byte wide.
inline constexpr int kMaxItems = 256;

enum class TItemKinds { Transmit, CharacterDisplay };

// The operand lines of one item, at the element's in-pos. The character display knows only the
// constants and the variables; any other item there becomes a line with its text as mnemonic.
void AppendItemLines(CMnemonicList* list, const CRungElement& element, const std::string& item,
                     TItemKinds kinds);

// The item that wrote one operand line, the inverse of AppendItemLines: a byte line "\"c\" (hh)"
// becomes a character item, or a hexadecimal one where the byte is not a plain printable character;
// "BCC ..." a BCC item, "SKIP ..." a skip, any other text a variable. A text already in an item's
// own form stays as it is.
std::string ItemFromLineText(const std::string& text);

// The item record after the instruction record: u32 list version (1), u32 count, the texts.
// Reading appends to the element's items and refuses a count beyond kMaxItems; a short read
// keeps the items read so far. Both throw InternalErrorException.
void ReadItems(CRungElement& element, TFile& file);
void WriteItems(const CRungElement& element, TFile& file);
// The same for the element's own stream operations, which answer false instead of throwing.
bool ReadItemsRecord(CRungElement& element, TFile& file);
bool WriteItemsRecord(const CRungElement& element, TFile& file);

// Empty when the element's items fit the record; otherwise the message for the user.
std::string ItemStoreError(const CRungElement& element);

} // namespace comm_items

class CTXD : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CTXD(TWinPoint position);

    bool ReadStream(uint8_t version, TFile& file) override;
    // Refuses an element with more items than the record can index.
    bool WriteStream(TFile& file) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

    // Why the element cannot be stored, or empty.
    std::string GetStoreError() const override;
};

class CRXD : public CTXD {
    ELEMENT_IDENTITY
public:
    explicit CRXD(TWinPoint position) : CTXD(position) {}
};

class CMacroInstruction : public CTXD {
    ELEMENT_IDENTITY
public:
    explicit CMacroInstruction(TWinPoint position) : CTXD(position) {}

    int GetOperandFieldType(int n) const override;
    // One MOV per two bytes of the items into the registers from operand 2 on; no line of its own.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
};
