#pragma once
// The operands of an instruction as the help pages list them: which entries the user fills in,
// under the labels the instruction's box and dialog show, and what each model accepts in each of
// them, as the model's own operand check answers.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class COperand;
class IMainWindowServices;
class CPlc;
class CRungElement;

// One entry of an instruction's operand list.
struct THelpOperand {
    int index = 0;          // the element's operand entry
    std::string name;       // the label of its cell and dialog row
    std::string setting;    // for a setting written as a word ("LOW or HIGH"): its values; empty for an operand
};

struct THelpOperandLayout {
    std::vector<THelpOperand> entries;
    // The dialog makes the list longer (more points, blocks or tags), each new entry labelled as
    // the pattern of the last ones goes on.
    bool grows = false;
};

// The entries of an instruction as its element is made. An advanced instruction's entry 0 is its
// setting (or its format number) and is listed only where it holds one; its operands are entries
// 1 to N, entry k labelled by the prompt of k - 1.
THelpOperandLayout HelpOperandLayout(const CRungElement& element);

// The instruction as its dialog fills it, where that is more entries than a new element has (the
// DGRD dialog writes I, Q and D1 into an element made with one): the element grown to the count
// whose labels are, in order, the operand labels among the dialog's captions. Null where the
// element as made is that already, or no count matches.
std::unique_ptr<CRungElement> HelpDialogElement(const CRungElement& element, const std::vector<std::string>& captions);

// The allocation numbers a model takes after each letter, as runs of numbers ("0-7, 10-17").
using THelpOperandRanges = std::map<char, std::vector<std::pair<int, int>>>;

// While one lives, the program's active ladder window is one of the model: some families judge an
// allocation number by the model of the active program (a Lumivex's memory), not by the PLC
// object asked.
class THelpActiveModel {
public:
    explicit THelpActiveModel(CPlc& plc);
    ~THelpActiveModel();
    THelpActiveModel(const THelpActiveModel&) = delete;
    THelpActiveModel& operator=(const THelpActiveModel&) = delete;

private:
    struct TServices;
    std::unique_ptr<TServices> services_;
    IMainWindowServices* previous_;
};

// Asks one model's operand check what it accepts. The model's allocation numbers are read once,
// letter by letter and kind by kind, so that each operand costs a few checks per kind.
class THelpOperandProbe {
public:
    THelpOperandProbe(CPlc& plc, const THelpOperandRanges& ranges);

    // What the model accepts in the entry, in the page's words: letters (or the numbers of a
    // letter when only some are taken), "#" for indirect operands, the constants' bounds per data
    // type. The element is the instruction as made; it is left as it was.
    std::string Accepts(const CRungElement& element, int index);

private:
    struct TArea {
        char letter;
        std::vector<int> numbers;   // ascending, all of one kind
        bool probeEach;             // the check may tell numbers of this kind apart (counters)
    };
    bool Takes(CRungElement& element, int index, const std::string& text);
    std::string Constants(CRungElement& element, int index);

    CPlc& plc_;
    std::vector<TArea> areas_;
    std::map<char, std::vector<int>> numbers_;   // every number of each letter
};
