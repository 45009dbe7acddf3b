// A rung's grid to its instruction list, and the list to the PLC's machine code.
#include "conversion/rung_to_mnemonics.h"

#include "conversion/conversion_errors.h"
#include "conversion/ordered_adjacency_list.h"
#include "conversion/parse_tree.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/plc.h"

#include <vector>

namespace {

// "%s cannot be converted to machine code" and its companion for a failure without a line.
constexpr int kLineNotEncodable = 9850;
constexpr int kRungNotEncodable = 9851;

} // namespace

bool ConvertLadderToMnemonics(CRung& rung, CSymbolTable* symbols)
{
    // A rung read from a file can hold an element on a cell another element holds (another
    // writer, an older version, a file damaged by hand). The window shows both, and no
    // instruction list does what it shows: the searches below would meet one of them and leave
    // the other out. Such a rung is refused, naming each cell, and stays as it was read.
    if (const std::vector<TWinPoint> twice = rung.CellsHeldTwice(); !twice.empty()) {
        rung.CleanForConversionToMnemonics();
        for (const TWinPoint at : twice)
            AddConversionError(rung.GetErrorList(), rung.GetIndex(), at, ceNone, ConversionText(ctCellHeldTwice));
        return false;
    }

    // What the passes below ask of each element is read from it once, with an index of the
    // grid's points (the rung does not change while they run).
    const CRungElementList::TSearchScope searches(rung);

    // Horizontal lines of several cells that vertical lines meet between their ends: the rung
    // converts as drawn with those lines in pieces of one cell (a copy of it, so that the rung
    // itself stays as it is), and keeps what the copy converted to and its errors, whose places
    // are the rung's own.
    if (rung.HasLinesMetBetweenTheirEnds()) {
        std::unique_ptr<CRung> pieces = rung.DuplicateRung();
        if (pieces) {
            pieces->CutLinesMetBetweenTheirEnds();
            const bool converted = ConvertLadderToMnemonics(*pieces, symbols);
            rung.CleanForConversionToMnemonics();
            rung.ExchangeErrorList(pieces->ExchangeErrorList(nullptr));
            rung.SetMnemonicList(pieces->TakeMnemonicList());
            return converted;
        }
    }

    // A rung of nothing but its rails converts to nothing; what it held before must not
    // survive as its code.
    if (rung.HasOnlyPowerRails()) {
        rung.CleanForConversionToMnemonics();
        return true;
    }

    rung.CleanForConversionToMnemonics();
    if (!rung.CheckConnections())
        return false;
    rung.BuildConnections();

    CErrorList* errors = rung.GetErrorList();
    const uint16_t rungIndex = rung.GetIndex();
    COrderedAdjacencyList graph(rungIndex, errors, rung);
    if (graph.CheckRailShortCircuit())
        return false;
    // The lists follow power from left to right: a horizontal line carries it from its left end
    // to its right end only. Elements whose outputs a wire joins but that feed different elements
    // so are a short circuit, and the rung stays refused: joining the wire's ends both ways would
    // feed an element from what the drawing never lets reach it.
    if (graph.CheckShortCircuits())
        return false;

    std::unique_ptr<CParseTree> tree = graph.BuildTree();
    if (!tree) {
        if (errors->IsEmpty())
            AddConversionError(errors, rungIndex, TWinPoint(0, 0), ceNone, ConversionText(ctUnknownConversionError));
        return false;
    }

    rung.DestroyMnemonicList();
    auto list = std::make_unique<CMnemonicList>();
    try {
        CParseTree::EmitMnemonics(tree.get(), errors, rungIndex, list.get());
    } catch (...) {
        AddConversionError(errors, rungIndex, TWinPoint(0, 0), ceNone, ConversionText(ctUnknownConversionError));
        list.reset();
    }
    CParseTree::DestroyTree(std::move(tree));

    if (!errors->IsEmpty() || !list)
        return false;
    rung.SetMnemonicList(std::move(list));
    return true;
}

bool ConvertRungToMachineCode(CRung& rung, CPlc& plc, CSymbolTable* symbols, CLadder* ladder)
{
    CMnemonicList* list = rung.GetMnemonicList();
    if (list == nullptr)
        return true;
    const int result = plc.ConvertMnemonicToMachineCode(list, symbols, ladder);
    if (result >= 0)
        return true;

    // A negative answer -1 - n names line n as the one that could not be encoded.
    const long line = -1L - result;
    const CMnemonic* failed = line >= 0 ? list->At(static_cast<std::size_t>(line)) : nullptr;
    if (failed != nullptr) {
        std::string name = failed->GetMnemonic();
        if (!failed->GetOperand().empty())
            name += (name.empty() ? "" : " ") + failed->GetOperand();
        rung.GetErrorList()->AddError(rung.GetIndex(), failed->GetPosition(), -1,
                                      LoadResString(kLineNotEncodable), name);
    } else {
        rung.GetErrorList()->AddError(rung.GetIndex(), TWinPoint(0, 0), -1, LoadResString(kRungNotEncodable));
    }
    return false;
}

void InstallRungConverter()
{
    SetRungConverter([](CRung& rung, CSymbolTable* symbols, CLadder&) { return ConvertLadderToMnemonics(rung, symbols); });
    SetRungEncoder([](CRung& rung, CPlc& plc, CSymbolTable* symbols, CLadder& ladder) {
        return ConvertRungToMachineCode(rung, plc, symbols, &ladder);
    });
}
