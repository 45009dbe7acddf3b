// The instruction-list parser: an operator-precedence parse over two stacks, trees and pending
// combinations. Lists come from PLCs and files, so every pop is checked first; input that would
// take a tree or an operation that is not there stops the parse.
#include "conversion/mnemonic_parser.h"

#include "conversion/converting_plc.h"
#include "conversion/element_from_mnemonic.h"
#include "conversion/mnemonic_classify.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/mnemonic.h"
#include "plc/plc.h"

CParseTreeStack::~CParseTreeStack()
{
    while (!trees_.empty())
        Pop();   // top first
}

std::unique_ptr<CParseTree> CParseTreeStack::Pop()
{
    if (trees_.empty())
        return nullptr;
    std::unique_ptr<CParseTree> top = std::move(trees_.back());
    trees_.pop_back();
    return top;
}

namespace {

constexpr int kMsgTooFewOperations = 682;
constexpr int kMsgOpenBranch = 9943;
constexpr uint8_t opSeries = 1;
constexpr uint8_t opParallel = 2;

using TTree = std::unique_ptr<CParseTree>;

bool IsMarker(const CParseTree* tree, CParseTree::TKind kind) { return tree && tree->GetKind() == kind; }
bool IsAnyMarker(const CParseTree* tree)
{
    return IsMarker(tree, CParseTree::ptBpsMarker) || IsMarker(tree, CParseTree::ptBrdMarker);
}

bool HoldsMarker(const CParseTree* tree)
{
    if (!tree)
        return false;
    return IsAnyMarker(tree) || HoldsMarker(tree->GetLeft()) || HoldsMarker(tree->GetRight());
}

TTree Node(uint8_t kind, TTree a, TTree b)
{
    return std::make_unique<CParseTree>(static_cast<CParseTree::TKind>(kind), std::move(a), std::move(b));
}

class CParser {
public:
    CParser(CPlc* plc, const CMnemonicList& list, CErrorList* errors, int partProtectAddress, CSymbolTable* symbols)
        : plc_(plc), list_(list), errors_(errors)
    {
        context_.list = &list;
        context_.errors = errors;
        context_.symbols = symbols;
        context_.partProtectAddress = partProtectAddress;
        context_.plc = plc;
        trees_ = std::make_unique<CParseTreeStack>();
    }

    std::unique_ptr<CParseTreeStack> Run();

private:
    int Count() const { return static_cast<int>(list_.size()); }
    const std::string& MnemonicAt(int i) const { return list_[static_cast<std::size_t>(i)]->GetMnemonic(); }
    std::string StoredMnemonic(int i) const { return i >= 0 && i < Count() ? MnemonicAt(i) : std::string(); }
    std::string OperandAt(int i) const
    {
        return i >= 0 && i < Count() ? list_[static_cast<std::size_t>(i)]->GetOperand() : std::string();
    }
    int NextInstruction(int i) const
    {
        for (int j = i + 1; j < Count(); ++j)
            if (!MnemonicAt(j).empty())
                return j;
        return -1;
    }
    int PreviousInstruction(int i, bool skipAnds) const
    {
        for (int j = i - 1; j >= 0; --j) {
            const std::string& m = MnemonicAt(j);
            if (m.empty() || (skipAnds && (m == "AND" || m == "ANDN")))
                continue;
            return j;
        }
        return -1;
    }

    void PushLeaf(std::unique_ptr<CRungElement>& element) { trees_->Push(std::make_unique<CParseTree>(std::move(element))); }
    void PushOp(uint8_t op) { ops_.push_back(op); }
    bool Reduce(int i);

    bool Series(int i, std::unique_ptr<CRungElement>& e);
    bool Parallel(std::unique_ptr<CRungElement>& e);
    bool Output(int i, std::unique_ptr<CRungElement>& e);
    bool MultiInput(int i, std::unique_ptr<CRungElement>& e);
    bool AndLod();
    bool OrLod();
    bool BranchClose(bool isBrd);
    // false: stop; the F147 form sets endNow when its number has no instruction.
    bool Fun147(int i, std::unique_ptr<CRungElement>& e, int& skip, bool& endNow);
    bool ProbeClosesRung(int next);

    CPlc* plc_;
    const CMnemonicList& list_;
    CErrorList* errors_;
    TBuildContext context_;
    std::unique_ptr<CParseTreeStack> trees_;
    std::vector<uint8_t> ops_;
};

bool CParser::Reduce(int i)
{
    while (!ops_.empty()) {
        if (trees_->size() == 1)
            return true;
        if (trees_->empty()) {
            if (errors_)
                errors_->AddError(static_cast<uint32_t>(-1), TWinPoint(i, 0), LoadResString(kMsgTooFewOperations));
            return false;
        }
        TTree b = trees_->Pop();
        TTree a = trees_->Pop();
        const uint8_t op = ops_.back();
        ops_.pop_back();
        trees_->Push(Node(op, std::move(a), std::move(b)));
    }
    return true;
}

bool CParser::Series(int i, std::unique_ptr<CRungElement>& e)
{
    if (trees_->empty())
        return false;
    CParseTree* top = trees_->Top();
    if (IsMarker(top, CParseTree::ptBpsMarker)) {
        PushLeaf(e);
        PushOp(opSeries);
    } else if (top->IsPureConditionAsBuilt()) {
        TTree t = trees_->Pop();
        const std::string previous = StoredMnemonic(PreviousInstruction(i, false));
        const bool afterBranch = t->HasTimerLeafAsBuilt() && (previous == "BRD" || previous == "BPP");
        if (t->AreAllLeavesOutputEquivalentAsBuilt() || afterBranch) {
            trees_->Push(std::move(t));
            PushLeaf(e);
            PushOp(opParallel);
        } else {
            trees_->Push(Node(opSeries, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        }
    } else {
        PushLeaf(e);
        PushOp(opParallel);
    }
    return true;
}

bool CParser::Parallel(std::unique_ptr<CRungElement>& e)
{
    if (trees_->empty())
        return false;
    if (!trees_->Top()->IsPureConditionAsBuilt()) {
        e.reset();
        return true;
    }
    TTree t = trees_->Pop();
    if (t->AreAllLeavesOutputEquivalentAsBuilt()) {
        trees_->Push(std::move(t));
        PushLeaf(e);
        PushOp(opParallel);
    } else {
        trees_->Push(Node(opParallel, std::move(t), std::make_unique<CParseTree>(std::move(e))));
    }
    return true;
}

bool CParser::ProbeClosesRung(int next)
{
    std::unique_ptr<CRungElement> probe(newRungElementFromMnemonic(MnemonicAt(next), TWinPoint(-1, -1), plc_));
    if (!probe)
        return false;
    return !IsRungContinuationMnemonic(MnemonicAt(next), OperandAt(next + 1)) && probe->IsLodEquivalent();
}

bool CParser::Output(int i, std::unique_ptr<CRungElement>& e)
{
    if (trees_->empty())
        return false;
    if (IsMarker(trees_->Top(), CParseTree::ptBrdMarker)) {
        if (trees_->size() < 2)
            return false;   // a BRD marker with nothing below it: malformed
        TTree m = trees_->Pop();
        TTree t = trees_->Pop();
        trees_->Push(std::move(m));
        trees_->Push(Node(opParallel, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        return true;
    }
    CParseTree* top = trees_->Top();
    const std::string previous = StoredMnemonic(PreviousInstruction(i, true));
    const bool timerAfterBranch = top->HasTimerLeafAsBuilt() && (previous == "BRD" || previous == "BPP");
    const uint8_t link = top->IsPureConditionAsBuilt() && !timerAfterBranch ? opSeries : opParallel;
    const int next = NextInstruction(i);
    if (next < 0) {
        TTree t = trees_->Pop();
        trees_->Push(Node(link, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        return true;
    }
    const std::string nextName = RemoveDataTypeSuffix(MnemonicAt(next));
    if (!IsElementMnemonic(nextName)) {
        PushLeaf(e);
        PushOp(link);
        return true;
    }
    std::unique_ptr<CRungElement> probe(newRungElementFromMnemonic(nextName, TWinPoint(-1, -1), plc_));
    if (!probe) {
        if (errors_)
            errors_->AddError(0, TWinPoint(0, 0), LoadResString(679), nextName);
        return false;
    }
    if (!IsRungContinuationMnemonic(nextName, OperandAt(next + 1)) && probe->IsLodEquivalent()) {
        TTree t = trees_->Pop();
        trees_->Push(Node(link, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        return Reduce(i);
    }
    PushLeaf(e);
    PushOp(link);
    return true;
}

bool CParser::MultiInput(int i, std::unique_ptr<CRungElement>& e)
{
    PushLeaf(e);
    if (IsFollowingOutEquivalent(plc_, list_, i))
        return true;
    if (!Reduce(i))
        return false;
    if (!trees_->empty() && !trees_->Top()->IsPureConditionAsBuilt())
        return Reduce(i);
    return true;
}

bool CParser::AndLod()
{
    if (trees_->size() < 2)
        return false;
    TTree b = trees_->Pop();
    TTree a = trees_->Pop();
    if (IsMarker(a.get(), CParseTree::ptBpsMarker)) {
        trees_->Push(std::move(a));
        trees_->Push(std::move(b));
        PushOp(opSeries);
    } else if (b->AreAllLeavesOutputEquivalentAsBuilt() || a->AreAllLeavesOutputEquivalentAsBuilt() || !a->IsPureConditionAsBuilt()) {
        trees_->Push(std::move(a));
        trees_->Push(std::move(b));
        PushOp(opParallel);
    } else {
        trees_->Push(Node(opSeries, std::move(a), std::move(b)));
    }
    return true;
}

bool CParser::OrLod()
{
    if (trees_->size() < 2)
        return false;
    TTree b = trees_->Pop();
    TTree a = trees_->Pop();
    trees_->Push(Node(opParallel, std::move(a), std::move(b)));
    return true;
}

bool CParser::BranchClose(bool isBrd)
{
    if (trees_->size() < 2)
        return false;
    TTree t1;
    TTree t2;
    for (;;) {
        t1 = trees_->Pop();
        if (!t1)
            return false;   // no marker below the branches
        if (IsAnyMarker(t1.get())) {
            t2 = std::move(t1);
        } else {
            t2 = trees_->Pop();
            if (!t2)
                return false;
        }
        if (IsAnyMarker(t2.get()))
            break;
        if (ops_.empty()) {
            // Branches to fold but no pending combination for them: malformed.
            return false;
        }
        const uint8_t op = ops_.back();
        ops_.pop_back();
        trees_->Push(Node(op, std::move(t2), std::move(t1)));
    }
    if (!t1) {
        t2.reset();   // the marker itself was on top
        return true;
    }
    trees_->Push(std::move(t1));
    t2.reset();
    if (isBrd)
        trees_->Push(std::make_unique<CParseTree>(CParseTree::ptBrdMarker));
    return true;
}

bool CParser::Fun147(int i, std::unique_ptr<CRungElement>& e, int& skip, bool& endNow)
{
    const int k = KvxCoilTypeFromFunctionNumber(plc_, LeadingDecimal(e->GetOperand(0)));
    static const int kClosing[] = {1185, 1201, 1209, 1210, 1250};
    bool special = false;
    for (int code : kClosing)
        if (k == code) {
            special = true;
            if (!Reduce(i))
                return false;
        }
    if (k == 1199 || k == 1246) {
        special = true;
        const std::string later = StoredMnemonic(i + 6);
        if (!trees_->empty() && !trees_->Top()->IsPureConditionAsBuilt() && later != "ANDLOD" && later != "ORLOD")
            if (!Reduce(i))
                return false;
    }
    if (k == -1) {
        endNow = true;
        e.reset();
        return false;
    }
    TFun147Form form = ReadFun147Form(context_, i, e.get());
    if (form.outcome != TBuildOutcome::Built)
        return false;
    skip = form.skip;
    const bool pure = !trees_->empty() && trees_->Top()->IsPureConditionAsBuilt();
    PushLeaf(e);
    if (!special)
        PushOp(pure ? opSeries : opParallel);
    for (std::unique_ptr<CRungElement>& pair : form.pairs) {
        TTree t = trees_->Pop();
        trees_->Push(Node(opSeries, std::move(t), std::make_unique<CParseTree>(std::move(pair))));
    }
    const int after = i + skip + 1;
    if (after < Count() && ProbeClosesRung(after))
        return Reduce(i);
    return true;
}

std::unique_ptr<CParseTreeStack> CParser::Run()
{
    bool stopped = false;
    bool endNow = false;
    int i = 0;
    for (; i < Count(); ++i) {
        const std::string name = RemoveDataTypeSuffix(MnemonicAt(i));
        if (name.empty())
            continue;
        const int code = ClassifyMnemonic(name);
        TBuiltElement built = BuildElementFromMnemonicLine(context_, i, name, code);
        if (built.outcome == TBuildOutcome::Stop) {
            stopped = true;
            break;
        }
        if (built.outcome == TBuildOutcome::EndOfList)
            break;
        if (built.partProtect && !trees_->GetPartProtectElement())
            trees_->SetPartProtectElement(built.element.get());
        std::unique_ptr<CRungElement>& e = built.element;
        int skip = built.skip;
        bool ok = true;
        const int coilType = e ? e->GetCoilType() : 0;
        if (code == scAnd || code == scAndNot) {
            ok = Series(i, e);
        } else if (code == scOr || code == scOrNot) {
            ok = Parallel(e);
        } else if (code == scAndLod) {
            ok = AndLod();
        } else if (code == scOrLod) {
            ok = OrLod();
        } else if (code == scBps) {
            trees_->Push(std::make_unique<CParseTree>(CParseTree::ptBpsMarker));
        } else if (code == scBrd || code == scBpp) {
            ok = BranchClose(code == scBrd);
        } else {
            switch (coilType) {
            case 1001: case 1002: case 1038: case 1039: case 1199: case 1246:
                PushLeaf(e);
                break;
            case 1026: case 1027: case 1092: case 1093: case 1094: case 1095: {
                const std::string later = StoredMnemonic(i + 2);
                if (later != "ANDLOD" && later != "ORLOD")
                    ok = Reduce(i);
                if (ok)
                    PushLeaf(e);
                break;
            }
            case 1006: case 1010: case 1014: case 1051: case 1085: case 1086: case 1087: case 1088: case 1132:
            case 1133: case 1261:
                ok = Reduce(i);
                if (ok)
                    PushLeaf(e);
                break;
            case 1011: case 1012: case 1013:
                ok = Series(i, e);
                break;
            case 1019: case 1020: case 1021: case 1022:
                ok = IsFollowingOutEquivalent(plc_, list_, i + 1) ? Series(i, e) : Output(i, e);
                break;
            case 1023: case 1024: case 1025: case 1033: case 1034:
                ok = MultiInput(i, e);
                break;
            case 1030:
                ok = Fun147(i, e, skip, endNow);
                break;
            case 1031: {
                TTree t = trees_->Pop();
                if (!t) {
                    ok = false;
                    break;
                }
                trees_->Push(Node(opSeries, std::move(t), std::make_unique<CParseTree>(std::move(e))));
                break;
            }
            default:
                if (IsOutputCoilType(coilType))
                    ok = Output(i, e);
                break;   // anything else is dropped with its element
            }
        }
        if (!ok) {
            stopped = true;
            break;
        }
        i += skip;
    }
    if (!endNow && !stopped)
        Reduce(Count());
    if ((!endNow && !ops_.empty()) || trees_->empty())
        return nullptr;
    // A branch left open has no place in a rung: the list is malformed and nothing is laid out.
    for (std::size_t t = 0; t < trees_->size(); ++t) {
        if (HoldsMarker(trees_->At(t))) {
            if (errors_)
                errors_->AddError(0, TWinPoint(0, 0), LoadResString(kMsgOpenBranch));
            return nullptr;
        }
    }
    return std::move(trees_);
}

}  // namespace

std::unique_ptr<CParseTreeStack> MnemonicToParseTree(CPlc* plc, const CMnemonicList& list, CErrorList* errors,
                                                     int partProtectAddress, CSymbolTable* symbols)
{
    CParser parser(plc, list, errors, partProtectAddress, symbols);
    return parser.Run();
}

std::unique_ptr<CParseTreeStack> CConvertingPlc::MnemonicToParseTree(CMnemonicList* list, CErrorList* errors,
                                                                     int partProtectAddress, CSymbolTable* symbols)
{
    if (!list)
        return nullptr;
    return ::MnemonicToParseTree(this, *list, errors, partProtectAddress, symbols);
}
