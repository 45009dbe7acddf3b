#pragma once
// The instruction-list parser: a whole program's instruction list into the parse trees of its
// rungs, first rung at the bottom of the stack. Rung boundaries and parentheses are recovered from
// the structure instructions, the kind of each element and a look-ahead at the next instruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversion/parse_tree.h"

class CErrorList;
class CMnemonicList;
class CPlc;
class CSymbolTable;

class CParseTreeStack {
public:
    CParseTreeStack() = default;
    // Trees still on the stack are freed with their elements.
    ~CParseTreeStack();
    CParseTreeStack(const CParseTreeStack&) = delete;
    CParseTreeStack& operator=(const CParseTreeStack&) = delete;

    void Push(std::unique_ptr<CParseTree> tree) { trees_.push_back(std::move(tree)); }
    // Null when the stack is empty.
    std::unique_ptr<CParseTree> Pop();
    CParseTree* Top() const { return trees_.empty() ? nullptr : trees_.back().get(); }
    // Tree i from the bottom.
    CParseTree* At(std::size_t i) const { return trees_[i].get(); }
    std::size_t size() const { return trees_.size(); }
    bool empty() const { return trees_.empty(); }

    // The element built from the line at the part-protect address (Dravon controllers), or null.
    CRungElement* GetPartProtectElement() const { return partProtectElement_; }
    void SetPartProtectElement(CRungElement* element) { partProtectElement_ = element; }

private:
    std::vector<std::unique_ptr<CParseTree>> trees_;
    CRungElement* partProtectElement_ = nullptr;
};

// Where a parse stopped short of the end of its list, and why (for the user). A program read
// back from a PLC or a file must never look whole when part of it was not rebuilt.
struct TParseStop {
    int line = -1;        // the line of the instruction it stopped at; -1 when every line was taken
    std::string reason;   // why, said of that instruction
    int shown = -1;       // the first line the trees leave out (at or before the stop)
};

// Parses the list; null when nothing usable came of it (messages go to errors). A parse that
// stops gives the trees of the whole rungs before the stop (parsed as if the list ended there)
// and says where and why in `stop`.
std::unique_ptr<CParseTreeStack> MnemonicToParseTree(CPlc* plc, const CMnemonicList& list, CErrorList* errors,
                                                     int partProtectAddress, CSymbolTable* symbols,
                                                     TParseStop* stop = nullptr);

// The stop said for the user: the byte of the program and the instruction it stopped at, why,
// and how many instructions from there on are not shown.
std::string DescribeParseStop(const CMnemonicList& list, const TParseStop& stop);
