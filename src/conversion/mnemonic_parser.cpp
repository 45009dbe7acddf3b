// The instruction-list parser: an operator-precedence parse over two stacks, trees and pending
// combinations. Lists come from PLCs and files, so every pop is checked first; input that would
// take a tree or an operation that is not there stops the parse.
#include "conversion/mnemonic_parser.h"

#include <algorithm>

#include "conversion/converting_plc.h"
#include "conversion/element_from_mnemonic.h"
#include "conversion/mnemonic_classify.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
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
// Why a parse stopped, said of the instruction it stopped at.
constexpr int kWhyNoCondition = 9945;
constexpr int kWhyTooFewBlocks = 9946;
constexpr int kWhyNoBranch = 9947;
constexpr int kWhyUnknownNext = 9950;
constexpr int kWhyNothingToJoin = 9953;
constexpr int kWhyNoPlace = 9954;
constexpr int kWhyMissingInputs = 9955;
constexpr int kWhyBranchOpen = 9957;
constexpr int kWhyNoWholeRung = 9958;
constexpr int kWhyNoBlockToJoin = 9959;
constexpr int kWhyExtraCondition = 9939;
// The layout takes at most three input trees for an element of several inputs.
constexpr int kMaxInputTrees = 3;

using TTree = std::unique_ptr<CParseTree>;

bool IsMarker(const CParseTree* tree, CParseTree::TKind kind) { return tree && tree->GetKind() == kind; }

template <class TVisit>
void ForEachElement(const CParseTree* tree, const TVisit& visit)
{
    if (!tree)
        return;
    ForEachElement(tree->GetLeft(), visit);
    ForEachElement(tree->GetRight(), visit);
    if (const CRungElement* e = tree->GetElement())
        visit(*e);
}

// A timer or an element of several inputs ends its own rung: it is no input condition.
bool HoldsTimerOrCounter(const CParseTree* tree)
{
    bool found = false;
    ForEachElement(tree, [&found](const CRungElement& e) {
        const int type = e.GetCoilType();
        found = found || (type >= 1019 && type <= 1025) || type == 1033 || type == 1034;
    });
    return found;
}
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
    const TParseStop& Stop() const { return stop_; }
    // The first stop says where and why; a later one only shows less.
    void StopAt(int line, const std::string& reason, int shown)
    {
        if (stop_.line < 0)
            stop_ = TParseStop{line, reason, shown};
        else
            stop_.shown = std::min(stop_.shown, shown);
    }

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
    // Says why the instruction being parsed stops the parse; false, to be returned.
    template <typename... Args>
    bool Fail(int why, const Args&... args)
    {
        if (why_.empty())
            why_ = FormatText(LoadResString(why), args...);
        return false;
    }

    bool Series(int i, std::unique_ptr<CRungElement>& e);
    bool Parallel(std::unique_ptr<CRungElement>& e);
    bool Output(int i, std::unique_ptr<CRungElement>& e);
    bool MultiInput(int i, std::unique_ptr<CRungElement>& e);
    bool AndLod();
    bool OrLod();
    bool BranchClose(bool isBrd);
    // false: stop, also for a number that calls no instruction (whose form cannot be read past).
    bool Fun147(int i, std::unique_ptr<CRungElement>& e, int& skip);
    bool ProbeClosesRung(int next);
    // False, with the stop said, when the trees would be laid out as rungs the list does not hold.
    bool CheckRungs();
    bool HoldsAnyMarker() const
    {
        for (std::size_t t = 0; t < trees_->size(); ++t)
            if (HoldsMarker(trees_->At(t)))
                return true;
        return false;
    }
    static bool IsInputCondition(const CParseTree* tree);
    // The line an element was built from, and the earliest line of a tree's elements; -1: none.
    int LineOf(const CRungElement* element) const;
    int FirstLineOf(const CParseTree* tree) const;

    CPlc* plc_;
    const CMnemonicList& list_;
    CErrorList* errors_;
    TBuildContext context_;
    std::unique_ptr<CParseTreeStack> trees_;
    std::vector<uint8_t> ops_;
    TParseStop stop_;
    std::string why_;          // of the instruction being parsed, once it failed
    int cleanLine_ = 0;        // the first line after the last one that left nothing pending
    int branchLine_ = -1;      // the BPS of the outermost branch still open
    int branchDepth_ = 0;
};

bool CParser::Reduce(int i)
{
    while (!ops_.empty()) {
        if (trees_->size() == 1)
            return true;
        if (trees_->empty()) {
            if (errors_)
                errors_->AddError(static_cast<uint32_t>(-1), TWinPoint(i, 0), LoadResString(kMsgTooFewOperations));
            return Fail(kWhyNoBlockToJoin);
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
        return Fail(kWhyNoCondition);
    CParseTree* top = trees_->Top();
    if (IsMarker(top, CParseTree::ptBpsMarker)) {
        PushLeaf(e);
        PushOp(CParseTree::ptSeries);
    } else if (top->IsPureConditionAsBuilt()) {
        TTree t = trees_->Pop();
        const std::string previous = StoredMnemonic(PreviousInstruction(i, false));
        const bool afterBranch = t->HasTimerLeaf() && (previous == "BRD" || previous == "BPP");
        if (t->AreAllLeavesOutputEquivalentAsBuilt() || afterBranch) {
            trees_->Push(std::move(t));
            PushLeaf(e);
            PushOp(CParseTree::ptParallel);
        } else {
            trees_->Push(Node(CParseTree::ptSeries, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        }
    } else {
        PushLeaf(e);
        PushOp(CParseTree::ptParallel);
    }
    return true;
}

bool CParser::Parallel(std::unique_ptr<CRungElement>& e)
{
    if (trees_->empty())
        return Fail(kWhyNoCondition);
    // Left out, the contact would be a silent hole in the program shown: the parse stops there.
    if (!trees_->Top()->IsPureConditionAsBuilt())
        return Fail(kWhyNothingToJoin);
    TTree t = trees_->Pop();
    if (t->AreAllLeavesOutputEquivalentAsBuilt()) {
        trees_->Push(std::move(t));
        PushLeaf(e);
        PushOp(CParseTree::ptParallel);
    } else {
        trees_->Push(Node(CParseTree::ptParallel, std::move(t), std::make_unique<CParseTree>(std::move(e))));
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
        return Fail(kWhyNoCondition);
    if (IsMarker(trees_->Top(), CParseTree::ptBrdMarker)) {
        if (trees_->size() < 2)
            return Fail(kWhyNoCondition);   // a BRD marker with nothing below it: malformed
        TTree m = trees_->Pop();
        TTree t = trees_->Pop();
        trees_->Push(std::move(m));
        trees_->Push(Node(CParseTree::ptParallel, std::move(t), std::make_unique<CParseTree>(std::move(e))));
        return true;
    }
    CParseTree* top = trees_->Top();
    const std::string previous = StoredMnemonic(PreviousInstruction(i, true));
    const bool timerAfterBranch = top->HasTimerLeaf() && (previous == "BRD" || previous == "BPP");
    const uint8_t link = top->IsPureConditionAsBuilt() && !timerAfterBranch ? CParseTree::ptSeries : CParseTree::ptParallel;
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
        return Fail(kWhyUnknownNext, nextName);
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
        return Fail(kWhyTooFewBlocks);
    TTree b = trees_->Pop();
    TTree a = trees_->Pop();
    if (IsMarker(a.get(), CParseTree::ptBpsMarker)) {
        trees_->Push(std::move(a));
        trees_->Push(std::move(b));
        PushOp(CParseTree::ptSeries);
    } else if (b->AreAllLeavesOutputEquivalentAsBuilt() || a->AreAllLeavesOutputEquivalentAsBuilt() || !a->IsPureConditionAsBuilt()) {
        trees_->Push(std::move(a));
        trees_->Push(std::move(b));
        PushOp(CParseTree::ptParallel);
    } else {
        trees_->Push(Node(CParseTree::ptSeries, std::move(a), std::move(b)));
    }
    return true;
}

bool CParser::OrLod()
{
    if (trees_->size() < 2)
        return Fail(kWhyTooFewBlocks);
    TTree b = trees_->Pop();
    TTree a = trees_->Pop();
    trees_->Push(Node(CParseTree::ptParallel, std::move(a), std::move(b)));
    return true;
}

bool CParser::BranchClose(bool isBrd)
{
    if (trees_->size() < 2)
        return Fail(IsAnyMarker(trees_->Top()) ? kWhyNoCondition : kWhyNoBranch);
    TTree t1;
    TTree t2;
    for (;;) {
        t1 = trees_->Pop();
        if (!t1)
            return Fail(kWhyNoBranch);   // no marker below the branches
        if (IsAnyMarker(t1.get())) {
            t2 = std::move(t1);
        } else {
            t2 = trees_->Pop();
            if (!t2)
                return Fail(kWhyNoBranch);
        }
        if (IsAnyMarker(t2.get()))
            break;
        if (ops_.empty()) {
            // Branches to fold but no pending combination for them: no BPS opened them.
            return Fail(kWhyNoBranch);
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

bool CParser::Fun147(int i, std::unique_ptr<CRungElement>& e, int& skip)
{
    const int number = LeadingDecimal(e->GetOperand(0));
    const int k = KvxCoilTypeFromFunctionNumber(plc_, number);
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
        e.reset();
        return Fail(kWhyNoFunction, number);
    }
    TFun147Form form = ReadFun147Form(context_, i, e.get());
    if (form.outcome != TBuildOutcome::Built)
        return Fail(form.why != 0 ? form.why : kWhyFormShort, number);
    skip = form.skip;
    const bool pure = !trees_->empty() && trees_->Top()->IsPureConditionAsBuilt();
    PushLeaf(e);
    if (!special)
        PushOp(pure ? CParseTree::ptSeries : CParseTree::ptParallel);
    for (std::unique_ptr<CRungElement>& pair : form.pairs) {
        TTree t = trees_->Pop();
        trees_->Push(Node(CParseTree::ptSeries, std::move(t), std::make_unique<CParseTree>(std::move(pair))));
    }
    const int after = i + skip + 1;
    if (after < Count() && ProbeClosesRung(after))
        return Reduce(i);
    return true;
}

std::unique_ptr<CParseTreeStack> CParser::Run()
{
    bool stopped = false;
    int i = 0;
    for (; i < Count(); ++i) {
        const std::string name = RemoveDataTypeSuffix(MnemonicAt(i));
        if (name.empty())
            continue;
        const int code = ClassifyMnemonic(name);
        TBuiltElement built = BuildElementFromMnemonicLine(context_, i, name, code);
        if (built.outcome == TBuildOutcome::Stop) {
            stopped = true;
            Fail(built.why != 0 ? built.why : kWhyNoPlace);
            break;
        }
        if (built.outcome == TBuildOutcome::EndOfList) {
            Fail(built.why != 0 ? built.why : kWhyNoPlace);
            break;
        }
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
            if (branchDepth_++ == 0)
                branchLine_ = i;
        } else if (code == scBrd || code == scBpp) {
            ok = BranchClose(code == scBrd);
            // A BRD leaves its branch open under a marker of its own; anything else closed it.
            if (ok && !(code == scBrd && IsMarker(trees_->Top(), CParseTree::ptBrdMarker)) && branchDepth_ > 0 &&
                --branchDepth_ == 0)
                branchLine_ = -1;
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
                ok = Fun147(i, e, skip);
                break;
            case 1031: {
                TTree t = trees_->Pop();
                if (!t) {
                    ok = Fail(kWhyNoCondition);
                    break;
                }
                trees_->Push(Node(CParseTree::ptSeries, std::move(t), std::make_unique<CParseTree>(std::move(e))));
                break;
            }
            default:
                if (IsOutputCoilType(coilType))
                    ok = Output(i, e);
                else
                    ok = Fail(kWhyNoPlace);   // dropped, it would leave a hole nobody is told of
                break;
            }
        }
        if (!ok) {
            stopped = true;
            break;
        }
        i += skip;
        if (ops_.empty())
            cleanLine_ = i + 1;
    }
    if (stopped) {
        StopAt(i, why_, i);
        if (errors_ && ops_.empty() && HoldsAnyMarker())
            errors_->AddError(0, TWinPoint(0, 0), LoadResString(kMsgOpenBranch));
        return nullptr;
    }
    // An instruction cut short by the list's end: the lines before it are all there is.
    if (!why_.empty())
        StopAt(i, why_, i);
    Reduce(Count());
    if (!ops_.empty()) {
        // Combinations still waiting: the last rung was never finished.
        StopAt(cleanLine_, LoadResString(kWhyNoWholeRung), cleanLine_);
        return nullptr;
    }
    if (trees_->empty())
        return nullptr;
    // A branch left open has no place in a rung: the list is malformed and nothing is laid out.
    if (HoldsAnyMarker()) {
        if (errors_)
            errors_->AddError(0, TWinPoint(0, 0), LoadResString(kMsgOpenBranch));
        const int line = branchLine_ >= 0 ? branchLine_ : 0;
        StopAt(line, LoadResString(kWhyBranchOpen), line);
        return nullptr;
    }
    if (!CheckRungs())
        return nullptr;
    return std::move(trees_);
}

bool CParser::IsInputCondition(const CParseTree* tree)
{
    return tree && !IsAnyMarker(tree) && tree->IsPureCondition() && !HoldsTimerOrCounter(tree);
}

int CParser::LineOf(const CRungElement* element) const
{
    const int address = element ? element->GetMnemonicAddress() : -1;
    for (int i = 0; address >= 0 && i < Count(); ++i)
        if (!MnemonicAt(i).empty() && list_[static_cast<std::size_t>(i)]->GetPosition().x == address)
            return i;
    return -1;
}

int CParser::FirstLineOf(const CParseTree* tree) const
{
    // Addresses grow with the lines: the earliest element has the smallest.
    const CRungElement* first = nullptr;
    ForEachElement(tree, [&first](const CRungElement& e) {
        if (e.GetMnemonicAddress() >= 0 && (!first || e.GetMnemonicAddress() < first->GetMnemonicAddress()))
            first = &e;
    });
    return LineOf(first);
}

bool CParser::CheckRungs()
{
    // The trees are taken into rungs as the layout takes them, from the top: one tree, or an
    // element of several inputs with its input conditions below it. An input that holds another
    // rung's output or timer, or a condition left over below such an element, would be drawn as
    // a rung the program does not have; the rungs from the earliest such place on are not shown.
    int broken = -1;   // the lowest tree of the earliest broken rung
    int line = -1;
    std::string why;
    const CRungElement* multiAbove = nullptr;   // the element of the rung above, with several inputs
    for (int top = static_cast<int>(trees_->size()) - 1; top >= 0;) {
        const CParseTree* own = trees_->At(static_cast<std::size_t>(top));
        const CRungElement* multi = own->FindMultiInputElement();
        if (!multi) {
            // A condition left over below an element of several inputs is one it did not take.
            if (multiAbove && own->AreAllLeavesLodEquivalent()) {
                broken = top;
                line = FirstLineOf(own);
                why = FormatText(LoadResString(kWhyExtraCondition),
                                 multiAbove->GetCoilName() + " " + multiAbove->GetOperand(0),
                                 std::min(multiAbove->nInputs(), kMaxInputTrees));
            }
            multiAbove = nullptr;
            --top;
            continue;
        }
        const int inputs = std::min(multi->nInputs(), kMaxInputTrees);
        int conditions = 0;
        while (conditions < inputs && top - 1 - conditions >= 0 &&
               IsInputCondition(trees_->At(static_cast<std::size_t>(top - 1 - conditions))))
            ++conditions;
        if (conditions < inputs) {
            broken = std::max(0, top - inputs);
            line = LineOf(multi);
            why = FormatText(LoadResString(kWhyMissingInputs), inputs, conditions);
        }
        multiAbove = multi;
        top -= inputs + 1;
    }
    if (broken < 0)
        return true;
    int shown = FirstLineOf(trees_->At(static_cast<std::size_t>(broken)));
    if (shown < 0)
        shown = 0;
    StopAt(line >= 0 ? line : shown, why, shown);
    return false;
}

// The lines before `end`, copied: a list that ends where a parse stopped.
std::unique_ptr<CMnemonicList> Head(const CMnemonicList& list, int end)
{
    auto head = std::make_unique<CMnemonicList>();
    for (int i = 0; i < end && i < static_cast<int>(list.size()); ++i)
        head->Add(std::make_unique<CMnemonic>(*list[static_cast<std::size_t>(i)]));
    return head;
}

}  // namespace

std::unique_ptr<CParseTreeStack> MnemonicToParseTree(CPlc* plc, const CMnemonicList& list, CErrorList* errors,
                                                     int partProtectAddress, CSymbolTable* symbols, TParseStop* stop)
{
    CParser parser(plc, list, errors, partProtectAddress, symbols);
    std::unique_ptr<CParseTreeStack> trees = parser.Run();
    TParseStop where = parser.Stop();
    // A parse that stopped is taken again up to where the rungs it can show end, as if the list
    // ended there: the rungs before the trouble are shown as far as they are whole. Each try ends
    // earlier; after a few, nothing is shown.
    for (int tries = 0; !trees && where.shown > 0 && tries < 4; ++tries) {
        const std::unique_ptr<CMnemonicList> head = Head(list, where.shown);
        CParser again(plc, *head, nullptr, partProtectAddress, symbols);
        trees = again.Run();
        if (!trees)
            where.shown = again.Stop().shown >= 0 && again.Stop().shown < where.shown ? again.Stop().shown : 0;
    }
    if (!trees && where.line >= 0)
        where.shown = 0;
    if (stop)
        *stop = where;
    return trees;
}

std::unique_ptr<CParseTreeStack> CConvertingPlc::MnemonicToParseTree(CMnemonicList* list, CErrorList* errors,
                                                                     int partProtectAddress, CSymbolTable* symbols)
{
    if (!list)
        return nullptr;
    return ::MnemonicToParseTree(this, *list, errors, partProtectAddress, symbols);
}

std::string DescribeParseStop(const CMnemonicList& list, const TParseStop& stop)
{
    constexpr int kMsgRebuildStopped = 9944;
    constexpr int kMsgShownUpTo = 9937;
    constexpr int kMsgNothingShown = 9936;
    const std::size_t count = list.size();
    // The first instruction line at or after a line.
    auto instructionAt = [&](int line) {
        std::size_t at = line < 0 ? count : static_cast<std::size_t>(line);
        while (at < count && list[at]->GetMnemonic().empty())
            ++at;
        return at;
    };
    auto byteOf = [&](std::size_t at) {
        return at < count ? static_cast<unsigned>(std::max(0, list[at]->GetPosition().x)) : 0u;
    };
    const std::size_t stopped = instructionAt(stop.line);
    std::string instruction;
    if (stopped < count) {
        const CMnemonic& line = *list[stopped];
        instruction = line.GetOperand().empty() ? line.GetMnemonic() : line.GetMnemonic() + " " + line.GetOperand();
    }
    std::string text = FormatText(LoadResString(kMsgRebuildStopped), byteOf(stopped), instruction, stop.reason);
    // The lines of an instruction's function-call form and its data words are no instructions.
    const std::size_t shown = instructionAt(std::max(0, stop.shown));
    unsigned left = 0;
    for (std::size_t i = shown; i < count; ++i) {
        const std::string& mnemonic = list[i]->GetMnemonic();
        left += mnemonic.empty() || mnemonic == "F247" || mnemonic == "DATA" ? 0u : 1u;
    }
    if (stop.shown > 0)
        return text + FormatText(LoadResString(kMsgShownUpTo), byteOf(shown), left);
    return text + FormatText(LoadResString(kMsgNothingShown), left);
}

std::unique_ptr<CMnemonicList> CConvertingPlc::MachineCodeLineToMnemonicList(unsigned int&, unsigned int&,
                                                                             const CByteArray&, CLadder*)
{
    return nullptr;
}
