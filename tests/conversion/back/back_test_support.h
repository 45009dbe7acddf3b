/*
 * Lets back-conversion tests state input and results as plain strings. ListFromText turns a
 * compact program text into a mnemonic list, and RandomContactProgram writes programs in that same
 * notation, so its output can be passed straight in. TreeText and StackText go the other way and
 * print parse trees for comparison.
 */
#pragma once
// Helpers of the back-conversion tests: instruction lists from text, and trees and grids as text.
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "conversion/mnemonic_parser.h"
#include "elements/basic/element_factory.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace back_test {

// One line per "MNEMONIC OPERAND" text, ";" between lines; a line starting with "-" is a
// continuation line (empty mnemonic), "R" after the operand marks a repeat.
inline std::unique_ptr<CMnemonicList> ListFromText(const std::string& text)
{
    // Done here so that a caller needs no set-up of its own.
    RegisterElementFactory();
    auto list = std::make_unique<CMnemonicList>();
    std::stringstream lines(text);
    std::string line;
    int address = 0;
    while (std::getline(lines, line, ';')) {
        // A piece that is empty or only blanks is skipped and uses up no address.
        while (!line.empty() && line.front() == ' ')
            line.erase(0, 1);
        if (line.empty())
            continue;
        std::stringstream words(line);
        std::string mnemonic, operand, flag;
        // Missing words stay empty. "LOD I0001;- 5 R" gives LOD at address 0, then an empty
        // mnemonic with operand 5 and flag R at address 2.
        words >> mnemonic >> operand >> flag;
        if (mnemonic == "-")
            mnemonic.clear();
        list->Add(std::make_unique<CMnemonic>(TWinPoint(address, 0), mnemonic, operand, flag == "R" ? 'R' : ' '));
        address += 2;
    }
    return list;
}

// A random rung of contacts in series, parallel and blocks, then one to three outputs.
inline std::string RandomContactProgram(std::mt19937& random)
{
    auto contact = [&]() {
        static const char* const kOps[] = {"LOD", "LODN"};
        return std::string(kOps[random() % 2]) + " I000" + std::to_string(random() % 8);
    };
    std::string program = contact();
    const int terms = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < terms; ++t) {
        // Kinds 2 and 3 open a second block with its own contact and close it at once with ANDLOD
        // or ORLOD, so a single block is left after each term.
        const int kind = static_cast<int>(random() % 4);
        const std::string operand = " M00" + std::to_string(10 + random() % 8);
        if (kind == 0)
            program += ";AND" + operand;
        else if (kind == 1)
            program += ";OR" + operand;
        else if (kind == 2)
            program += ";" + contact() + ";OR" + operand + ";ANDLOD";
        else
            program += ";" + contact() + ";AND" + operand + ";ORLOD";
    }
    const int outputs = 1 + static_cast<int>(random() % 3);
    for (int o = 0; o < outputs; ++o)
        program += ";OUT Q000" + std::to_string(o);
    return program;
}

// Recursive: a series node over a and b prints as S(a, b), a parallel one as P(a, b).
inline std::string TreeText(const CParseTree* tree)
{
    if (!tree)
        return "null";
    // Markers are named by their kind before the leaf test, which would look for an element.
    switch (tree->GetKind()) {
    case CParseTree::ptBpsMarker: return "BPS";
    case CParseTree::ptBrdMarker: return "BRD";
    default: break;
    }
    if (tree->IsLeaf()) {
        const CRungElement* e = tree->GetElement();
        if (!e)
            return "?";
        // Only operand 0 is printed, so elements that differ in a later operand look the same.
        const std::string name = e->GetCoilType() == 1001 ? "LOD" : e->GetCoilType() == 1002 ? "LODN" : e->GetCoilName();
        std::string text = name + " " + e->GetOperand(0);
        return text;
    }
    return std::string(tree->IsSeries() ? "S(" : "P(") + TreeText(tree->GetLeft()) + ", " +
           TreeText(tree->GetRight()) + ")";
}

// A null stack gives "none", an empty one an empty string.
inline std::string StackText(const CParseTreeStack* stack)
{
    if (!stack)
        return "none";
    std::string text;
    for (std::size_t i = 0; i < stack->size(); ++i)
        text += (i ? " | " : "") + TreeText(stack->At(i));
    return text;
}

}  // namespace back_test
