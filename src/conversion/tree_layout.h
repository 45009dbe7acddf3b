#pragma once
// Parse trees back onto the rung grid: the trees of one rung (one, or a counter's or shift
// register's input blocks and its own tree) are placed, wired with line elements and framed by
// the power rails. The layout is purely geometric: it reports nothing and deletes what the grid
// refuses.
#include <memory>
#include <vector>

class CParseTreeStack;
class CPlc;
class CRung;
class CRungElementList;
class CRungParameters;

// Lays out the rung on top of the stack (the last rung not yet laid out) and takes its trees off.
// Null when the stack is empty.
std::unique_ptr<CRungElementList> MnemonicToLadder(short rungIndex, CParseTreeStack& stack);

// The whole way from a parse-tree stack to rungs in program order: each rung laid out, its F147
// runs turned into Kvx instructions for a Kvx-series PLC, its outputs moved next to the right
// rail, its lines and columns set from its extent and its elements relocated.
std::vector<std::unique_ptr<CRung>> RungsFromParseTrees(CParseTreeStack& stack, CPlc* plc,
                                                        CRungParameters* parameters);
