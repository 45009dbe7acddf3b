#pragma once
// What the four monitor dialogs share: the display types and their formats, the full and short
// type lists and how a selection maps between them, the access unit a row registers or writes
// with, the up/down step of a row's operand, and the check of a typed value.
#include <cstdint>
#include <optional>
#include <string>

class CPlc;

// Display types in the order of the full list (strings 650 to 658).
enum TDisplayType : int {
    dtDecW = 0,
    dtDecI = 1,
    dtDecD = 2,
    dtDecL = 3,
    dtHexW = 4,
    dtHexD = 5,
    dtBinW = 6,
    dtAsciiW = 7,
    dtAsciiD = 8,
};
inline constexpr int kDisplayTypeCount = 9;
inline constexpr int kFirstDisplayTypeString = 650;

// Access units of a monitored or written operand.
enum TMonitorUnit : unsigned char {
    muNone = 0,  // the row is not registered / not written
    muBit = 1,
    muByte = 2,
    muWord = 3,
    muCurrent = 4,
    muPreset = 5,
    muDouble = 11,
};

// Settings of the rows (section and key formats).
inline constexpr int kMonitorSectionString = 690;
inline constexpr int kDirectMonitorKeyString = 691;
inline constexpr int kOperandWriteKeyString = 692;
inline constexpr int kSetResetKeyString = 693;
inline constexpr int kBatchMonitorKeyString = 694;
inline constexpr int kBatchCommentKeyString = 695;
// The settings value is read into 80 bytes: an operand text holds at most 79 characters.
inline constexpr std::size_t kMaxOperandText = 79;

bool IsDoubleDisplayType(int type);
std::string FormatMonitorValue(int type, uint32_t value);
// "%X"/"%lX" in place of "%04X"/"%08lX": how a typed hexadecimal value is compared.
std::string FormatTypedValue(int type, uint32_t value);

// The lists a row's type box can hold. Items are full display types.
enum class TTypeList { Full, Short, WriteFull, WriteShort };
int TypeListSize(TTypeList list);
int TypeListItem(TTypeList list, int index);  // the full type of an item (dtDecW for a bad index)
// The item of `to` that the selection `index` of `from` becomes when the list is replaced.
int MapTypeSelection(TTypeList from, TTypeList to, int index);

// Timers and counters (either case) and bit operands take the short lists.
bool TakesShortTypeList(const std::string& text);
// First character a letter "T" or "C", either case.
bool IsTimerOrCounterText(const std::string& text);

enum class TUnitRule { DirectMonitor, PointWrite, PointWriteValue };
// The access unit a row registers (or, for PointWriteValue, writes) with; muNone when the row
// stays unregistered. `dbl` is the row's double-word choice.
unsigned char MonitorUnit(CPlc* plc, const std::string& text, bool dbl, TUnitRule rule);
// On a Kvx-line PLC other than the JorvanC class a bit operand is read as words: it must start one.
bool StartsKvxWord(CPlc* plc, const std::string& text);

enum class TStepRule { DirectMonitor, PointWrite, SetReset };
// The step size of a row's up/down control.
int MonitorStepSize(const std::string& text, bool dbl, TStepRule rule);
// The operand text after an up or down step, or nothing when the text stays (no allocation
// number form, no word access, a target the PLC refuses). Without a PLC no check is made.
std::optional<std::string> StepMonitorOperand(CPlc* plc, const std::string& text, bool down, bool dbl,
                                              TStepRule rule);
// The point write's up/down position after a step: the number after the first character, if
// that is a plain decimal number.
std::optional<int> SpinPositionOf(const std::string& text);

// Whether `text` is a value of a point write display type (0 to 5), and its value.
bool CheckValue(int type, const std::string& text);
uint32_t ParseTypedValue(int type, const std::string& text);
// The range a display type accepts, for the refusal message ("0 to 65535").
std::string TypedValueRange(int type);

// Values of the batch change: an optional leading "H" (hexadecimal), the digits, an optional
// trailing "L" (32 bits); without "L" a 16-bit value, 0 to 65535 or -32768 to -1.
bool IsBatchValueText(const std::string& text);
uint32_t ParseBatchValue(const std::string& text, bool& doubleWord);
