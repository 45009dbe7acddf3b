#pragma once
// The ".LAB" label file that an imported ladder file (OSTRA, VELD) brings beside it: records of
// an operand number and a 24-byte comment, in groups by operand type. Each family lays out its
// header and its records in its own way; the reading is the same.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSymbolTable;

// A group of records of one operand type: where its first record stands (counted in records
// from the end of the header) and how many records it has.
struct TLabelGroup {
    int operandType;
    int64_t firstRecord;
    int64_t count;
};

struct TLabelFileLayout {
    int headerBytes;
    int recordBytes;
    int commentOffset;   // of the 24 comment bytes within a record (the number is the first word)
    int cutMessage;      // string: the file cut short, with its name and the number of labels read
    // The groups the header names, in the order they are read.
    std::function<std::vector<TLabelGroup>(const uint8_t* header)> groups;
    // The operand text of a record's number: the symbol's tag and allocation number.
    std::function<std::string(int operandType, unsigned number)> operand;
};

// Lines of six bytes, each followed by CR LF, up to the first zero byte; a double-byte character
// is never split: when its first byte would end a line, the line ends before it.
std::string LabelComment(const uint8_t* bytes);

// Reads the label file beside the ladder file (its name with the extension ".LAB", in any case)
// into the symbols. 1 when it was read whole; 0 when there is none, or when it is cut short:
// the labels before the cut stay, and `warning` says so.
int ReadImportedLabelFile(const std::string& ladderFileName, const TLabelFileLayout& layout, CSymbolTable& symbols,
                          std::string& warning);
