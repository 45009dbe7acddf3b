#pragma once
// The forms of the communication data items (see comm_items.h for the five shapes): how an item
// is recognised, how many bytes it stands for, how the item dialogs write one and read one back.
// Pure functions over the texts, shared by the item dialogs, the elements' mnemonic lines and the
// families' back-conversion. An item that is shorter or stranger than its form (a damaged or
// foreign file) is never read past its end: it counts 0 and reads back as the dialog's defaults.
#include <string>
#include <vector>

namespace comm_items {

// Kind codes, told by the first character; the list editor and the item dialogs pass them around.
enum : int {
    kKindUnknown = -1,   // empty or any other first character: the user is asked
    kKindBcc = 0,        // [
    kKindCharacter = 1,  // "
    kKindHex = 2,        // '
    kKindVariable = 3,   // <
    kKindSkip = 5,       // #
};

// The data-model limits of one item.
inline constexpr int kMaxCharacterConstant = 81;
inline constexpr int kMaxHexBytes = 49;
inline constexpr int kMaxSkipCount = 99;
inline constexpr int kBccItemLength = 12;

int ItemKind(const std::string& item);

// Bytes the item stands for in the transmission: characters, bytes, digits x repeat, BCC digits
// or the skip count. Anything else (the dialogs' trailing line) counts 0.
int ItemDataLength(const std::string& item);
// What the dialogs limit: the same, except that a BCC and a skip count 0.
int ItemLimitCount(const std::string& item);
// Sums of the two over a list.
int DataLength(const std::vector<std::string>& items);
int LimitTotal(const std::vector<std::string>& items);

// ---- writing an item ----
std::string FormatCharacterConstant(const std::string& text);
// A string of hexadecimal digits, one quoted pair per byte; an odd count gets a leading "0".
std::string FormatHexConstant(const std::string& digits);
// conversion 'A', 'B' or '-'.
std::string FormatVariable(const std::string& allocationNumber, char conversion, unsigned digits, unsigned repeat);
// calculation 'X' or 'A', conversion 'A' or '-', digits '1' or '2'.
std::string FormatBcc(char calculation, char conversion, char digits, unsigned start);
// The count as the user typed it ("5" or "05").
std::string FormatSkip(const std::string& count);

// ---- reading an item back into a dialog's fields ----
struct TBccFields {
    std::string start = "01";
    bool add = false;       // ADD, else XOR
    bool convert = true;    // BIN to ASCII, else none
    int digits = 1;
};
TBccFields ReadBcc(const std::string& item);

// The characters between the quotes; empty when there are none.
std::string ReadCharacterConstant(const std::string& item);
// The hexadecimal digits of the full groups, concatenated.
std::string ReadHexConstant(const std::string& item);

struct TVariableFields {
    std::string allocationNumber = "D0000";
    char conversion = 'A';  // 'A', 'B' or '-'
    std::string digits = "1";
    std::string repeat = "01";
};
TVariableFields ReadVariable(const std::string& item);

// The count text between "#SKIP " and the closing "#" (one or two characters), else "01".
std::string ReadSkip(const std::string& item);

} // namespace comm_items
