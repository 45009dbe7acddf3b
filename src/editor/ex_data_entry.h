#pragma once
// What the expansion data dialogs share: reading their number fields and the register behind a
// cell of the value grid.
#include <string>

// A whole decimal number: an optional '+' or '-' and at least one digit, nothing else (no blanks).
// Values beyond nine digits are held at +-999999999, which every caller refuses as out of range.
bool ReadWholeNumber(const std::string& text, long& value);

// The value grid: ten registers a row under one heading row, one heading column. The cell of the
// register at index i of a range, and back; an index may fall outside the range or be negative
// for a heading cell.
constexpr int kExDataGridColumns = 10;
inline int ExDataCellIndex(int col, int row) { return kExDataGridColumns * (row - 1) + (col - 1); }
inline int ExDataCellCol(int index) { return index % kExDataGridColumns + 1; }
inline int ExDataCellRow(int index) { return index / kExDataGridColumns + 1; }
