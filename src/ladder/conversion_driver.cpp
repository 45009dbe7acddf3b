// The whole-program conversion: each changed rung into its instruction list, the checks against
// the family and against the rest of the program, machine code, capacity and the code file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>

#include "elements/basic/instruction_limits.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "foundation/write_failure.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "ladder/ladder_texts.h"
#include "ladder/program_index.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "plc/plc_family.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns the rungs of a program into instruction lists, then machine code, then the code file, and
// each stage starts only when the error count is still zero. Failures are collected in the rungs'
// error lists or shown to the user, and the count of those errors decides the result. A program
// index of first uses and use counts is built once before the rung loop, shared by the duplicate
// checks and dropped afterwards. The converter and encoder are replaceable functions that have to
// be installed from outside; only the encoder has a fallback, the family's own conversion.
TRungConverter& RungConverter()
{
    static TRungConverter converter;
    return converter;
}

// Empty until SetRungEncoder installs one. AssignMachineCode and EncodeRung test it first and fall
// back to the PLC's ConvertMnemonicToMachineCode when it is empty.
TRungEncoder& RungEncoder()
{
    static TRungEncoder encoder;
    return encoder;
}

// The coil type numbers that the checks below treat specially. IsTimer tests a range, so the four
// timer types must stay consecutive and no other type may be numbered between 1019 and 1022.
enum : int {
    ctTim = 1019, ctTmh = 1020, ctTms = 1021, ctTmr = 1022, ctCnt = 1023, ctCntUd = 1033, ctCntR = 1034,
    ctOut = 1003, ctOutN = 1004, ctSot = 1011, ctSotU = 1012, ctSotD = 1013, ctDisp = 1078, ctDgrd = 1079,
    ctCdisp = 1121, ctAvrg = 1137, ctJdisp = 1160, ctDfltp = 1209, ctTxd = 1090, ctRxd = 1091, ctPid = 1260,
    ctLabel = 1132,
};

// prefix + text, appended in place (one allocation, no temporaries).
std::string Key(const char* prefix, const std::string& text)
{
    std::string key(prefix);
    key.append(text);
    return key;
}

// Puts a bar between the type and the operand so the two cannot run together: type 1268 with
// operand D0 gives "1268|D0". ProgramIndex and IsDuplicateOperand must build the key the same way,
// or the lookup finds nothing.
std::string Key(int type, const std::string& text)
{
    std::string key = std::to_string(type);
    key.push_back('|');
    key.append(text);
    return key;
}

bool IsTimer(int t) { return t >= ctTim && t <= ctTmr; }
bool IsCounter(int t) { return t == ctCnt || t == ctCntUd || t == ctCntR; }
// These types may be used once per first operand. The count is kept per type and operand together,
// so 1268 and 1269 on the same operand do not clash.
bool IsSinglePerOperand(int t) { return t == 1268 || t == 1269 || t == 1270 || t == 1287; }

// One row per instruction whose number of uses in the whole program is limited. A row with limit 0
// has no name either; SotLimit supplies both from the PLC's features.
struct TCountedType {
    int type;
    int group;   // types of one group count together
    const char* name;
    int limit;   // 0: by family, see SotLimit
};
// SOTU and SOTD share the group of ctSotU, so five of one and four of the other count as nine uses
// against a single limit. SOT counts by itself.
const TCountedType kCounted[] = {
    {ctSot, ctSot, nullptr, 0},     {ctSotU, ctSotU, nullptr, 0}, {ctSotD, ctSotU, nullptr, 0},
    {ctDisp, ctDisp, "DISP", 8},    {ctDgrd, ctDgrd, "DGRD", 16}, {ctCdisp, ctCdisp, "CDISP", 8},
    {ctAvrg, ctAvrg, "AVRG", 10},   {ctJdisp, ctJdisp, "JDISP", 8},
};

// Returns null for a type without a limit on its count, which callers use as the test for whether
// the element is counted at all.
const TCountedType* FindCounted(int type)
{
    for (const TCountedType& c : kCounted)
        if (c.type == type)
            return &c;
    return nullptr;
}

// Gives an empty string when the element has fewer operands than asked for, so the key builders
// need no check of their own.
std::string Operand(const CRungElement* e, int n)
{
    return n < e->nOperands() ? e->GetOperand(n) : std::string();
}

std::string Text(int id) { return LoadResString(id); }


// The number after the first letter of an allocation number ("T005" and "C5" both give "5").
std::string NumberKey(const std::string& allocation)
{
    if (allocation.size() < 2)
        return std::string();
    std::string digits = allocation.substr(1);
    if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // Leading zeros go, so that "T005" and "T5" meet under the key "5". A number made only of
        // zeros keeps one, as "T000" gives "0"; an empty result would mean that there is no key.
        std::size_t nonZero = digits.find_first_not_of('0');
        return nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    }
    return digits;
}

// The key under which the duplicate test of an element looks for an earlier use ("" for none).
std::string DuplicateKey(const CRungElement* e, CPlc* plc, CSymbolTable* symbols)
{
    int t = e->GetCoilType();
    if (IsTimer(t) || IsCounter(t)) {
        // Where timers and counters draw on the same numbers, the operand is first resolved to its
        // allocation number and the letter dropped, so T5 and C5 both become "TC|5" and collide.
        // In other families timers and counters get separate prefixes and compare by operand text.
        if (plc && plc->Features().sharedTimerCounterNumbers) {
            std::string allocation = symbols ? symbols->GetAllocationNumber(Operand(e, 0)) : Operand(e, 0);
            std::string number = NumberKey(allocation);
            return number.empty() ? std::string() : Key("TC|", number);
        }
        return Key(IsTimer(t) ? "TIM|" : "CNT|", Operand(e, 0));
    }
    // Both output types share one prefix, so an OUT and an OUTN on the same operand count as two
    // uses of it.
    if (t == ctOut || t == ctOutN)
        return Key("OUT|", Operand(e, 0));
    if (t == ctDfltp)
        return Key("DF|", Operand(e, 1));
    return std::string();
}

// Returns the limit and replaces the caller's name, which is null for the SOT rows of kCounted and
// is needed for the error text.
int SotLimit(CPlc* plc, const char*& name)
{
    const TPlcFeatures features = plc->Features();
    name = features.singleOutputName;
    return features.singleOutputLimit;
}

} // namespace

// Replaces the converter for the whole process. One has to be installed before a conversion: with
// none, every rung that reaches the converter step is treated as not converted and gets an error.
void SetRungConverter(TRungConverter converter) { RungConverter() = std::move(converter); }
void SetRungEncoder(TRungEncoder encoder) { RungEncoder() = std::move(encoder); }

// Builds the index on first call and returns the same one until programIndex_ is reset. It is
// keyed by element pointers and holds positions in the program, so it must not outlive a change to
// the rungs. Commented rungs are left out, so their elements neither take a number nor count as a
// use.
const CLadder::TProgramIndex& CLadder::ProgramIndex()
{
    if (programIndex_)
        return *programIndex_;
    programIndex_ = std::make_unique<TProgramIndex>();
    TProgramIndex& index = *programIndex_;
    uint32_t ordinal = 0;
    for (const auto& rung : rungs_) {
        if (rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            grid_helpers::PrefetchAhead(*rung, k, rung->GetItemsInContainer());
            const CRungElement* e = (*rung)[k];
            int t = e->GetCoilType();
            std::string key = DuplicateKey(e, plc_.get(), symbols_);
            const TCountedType* counted = FindCounted(t);
            // Only the checks of a first use and of a rank ask an element's place (not every
            // line and contact of a huge rung).
            if (!key.empty() || counted)
                index.ordinal[e] = ordinal;
            // emplace leaves an existing entry alone, so the key keeps the ordinal of its first
            // use in program order.
            if (!key.empty())
                index.first.emplace(key, ordinal);
            // Ordinals are appended in rising order, which leaves each list sorted for the binary
            // search in IsDuplicateOperand.
            if (counted)
                index.uses[Key("#", std::to_string(counted->group))].push_back(ordinal);
            // TXD and RXD share one count, so a send and a receive with the same fourth operand
            // are seen as a multiple use.
            if (t == ctTxd || t == ctRxd)
                index.count[Key("TX|", Operand(e, 3))]++;
            if (t == ctPid)
                index.count["PID"]++;
            if (IsSinglePerOperand(t))
                index.count[Key(t, Operand(e, 0))]++;
            // Advances for every element, recorded or not, so ordinals compare as positions across
            // the whole program.
            ++ordinal;
        }
    }
    return index;
}

// Checks one rung against the whole program and adds the findings to that rung's list. Timers,
// counters, outputs and DFLTP are reported only from the second use on, and counted instructions
// only beyond their limit. TXD, RXD, PID and the once-per-operand types go by totals instead, so
// each of their uses is reported, the first included.
void CLadder::IsDuplicateOperand(CRung* rung, int rungIndex)
{
    if (!plc_ || !rung)
        return;
    // An index that this call had to build is dropped again at the end, because later edits would
    // make it stale. During a whole-program conversion the index already exists and is left for
    // the next rung, which saves a full scan per rung.
    bool ownIndex = !programIndex_;
    const TProgramIndex& index = ProgramIndex();
    CErrorList* errors = rung->GetErrorList();
    uint32_t rungNo = static_cast<uint32_t>(rungIndex);
    for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
        grid_helpers::PrefetchAhead(*rung, k, rung->GetItemsInContainer());
        CRungElement* e = (*rung)[k];
        int t = e->GetCoilType();
        TWinPoint at = e->GetInPos();
        auto own = index.ordinal.find(e);
        // An element without a recorded place sorts after everything else, so any recorded use
        // counts as earlier than it.
        uint32_t ordinal = own == index.ordinal.end() ? UINT32_MAX : own->second;
        std::string key = DuplicateKey(e, plc_.get(), symbols_);
        bool earlier = false;
        if (!key.empty()) {
            auto it = index.first.find(key);
            // With outputs on one operand at ordinals 3 and 9, the first use is 3. The element at
            // 3 is not below itself and stays silent, while the one at 9 is reported.
            earlier = it != index.first.end() && it->second < ordinal;
        }
        if (IsTimer(t) || IsCounter(t)) {
            if (earlier)
                errors->AddError(rungNo, at, -1, Text(ltTimerCounterUsed));
        } else if (t == ctOut || t == ctOutN) {
            if (earlier) {
                if (e->NvtGetOperandType(Operand(e, 0)) == 3)
                    errors->AddWarning(rungNo, at, 44, Text(ltSameOutput));
                else
                    errors->AddWarning(rungNo, at, 45, Text(ltSameInternalRelay));
            }
        } else if (const TCountedType* counted = FindCounted(t)) {
            const char* name = counted->name;
            int limit = counted->limit ? counted->limit : SotLimit(plc_.get(), name);
            auto it = index.uses.find(Key("#", std::to_string(counted->group)));
            std::size_t rank = 1;
            // The rank is how many uses of the group stand at or before this element. For DISP
            // with limit 8, the eighth use has rank 8 and passes, and the ninth has rank 9 and
            // gets the error.
            if (it != index.uses.end())
                rank = static_cast<std::size_t>(std::upper_bound(it->second.begin(), it->second.end(), ordinal) -
                                                it->second.begin());
            if (rank > static_cast<std::size_t>(limit))
                errors->AddError(rungNo, at, -1, FormatText(Text(ltInstructionOverLimit), name));
        } else if (t == ctDfltp) {
            if (earlier)
                errors->AddError(rungNo, at, -1,
                                 FormatText(Text(ltDataFileDuplicated), std::atoi(Operand(e, 1).c_str())));
        } else if (t == ctTxd || t == ctRxd) {
            auto it = index.count.find(Key("TX|", Operand(e, 3)));
            if (it != index.count.end() && it->second > 1)
                errors->AddError(rungNo, at, -1, Text(ltDeviceNumberMultiple));
        } else if (t == ctPid) {
            auto it = index.count.find("PID");
            if (it != index.count.end() && it->second > static_cast<uint32_t>(GetPidInstructionLimit(plc_.get())))
                errors->AddError(rungNo, at, -1, FormatText(Text(ltInstructionOverLimit), e->GetCoilName()));
        } else if (IsSinglePerOperand(t)) {
            auto it = index.count.find(Key(t, Operand(e, 0)));
            if (it != index.count.end() && it->second > 1)
                errors->AddError(rungNo, at, -1,
                                 FormatText(Text(ltInstructionOverLimit), e->GetCoilName() + Operand(e, 0)));
        }
    }
    if (ownIndex)
        programIndex_.reset();
}

// Counts the uses of a coil type, narrowed to one first operand unless the operand is empty, and
// fills the message only when it returns false.
bool CLadder::CheckInstructionNumber(CRungElement* element, int coilType, const std::string& operand, int limit,
                                     std::string& message, bool fromDialog)
{
    const CRung* current = GetCurrentRung();
    int count = 0;
    for (const auto& rung : rungs_) {
        if (rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* e = (*rung)[k];
            if (e->GetCoilType() != coilType)
                continue;
            if (!operand.empty() && Operand(e, 0) != operand)
                continue;
            // The element under the cursor is the one being edited in the dialog, so it is left
            // out of the count and cannot block its own change.
            if (fromDialog && rung.get() == current && e->GetInPos() == cursor_)
                continue;
            ++count;
        }
    }
    // From the dialog the element being entered is not in the count, so reaching the limit is
    // already too many: with limit 8, eight others refuse it. Otherwise all uses are counted, and
    // eight are still allowed.
    if ((fromDialog && count >= limit) || (!fromDialog && count > limit)) {
        std::string name = element ? element->GetCoilName() : std::string();
        message = FormatText(Text(ltInstructionOverLimit), name + operand);
        return false;
    }
    return true;
}

// Marks each label number as it is met and reports every later label with the same number, in the
// rung that holds it. Labels are compared by resolved number, so a tag and a direct address for
// the same label collide. Operands that do not resolve, or fall outside the family's label range,
// are passed over.
bool CLadder::HasDuplexLabel()
{
    if (!plc_)
        return false;
    int points = plc_->GetLabelPoints();
    if (points <= 0)
        return false;
    std::vector<bool> used(static_cast<std::size_t>(points), false);
    bool found = false;
    for (std::size_t r = 0; r < rungs_.size(); ++r) {
        CRung& rung = *rungs_[r];
        for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
            CRungElement* e = rung[k];
            if (e->GetCoilType() != ctLabel)
                continue;
            std::unique_ptr<COperand> operand(plc_->LookupAllocationNumber(symbols_, Operand(e, 0)));
            // The lookup hands over an operand that the unique_ptr deletes; a null result means
            // the text could not be resolved.
            if (!operand)
                continue;
            int number = operand->GetNumber();
            if (number < 0 || number >= points)
                continue;
            if (used[static_cast<std::size_t>(number)]) {
                rung.GetErrorList()->AddError(static_cast<uint32_t>(r), e->GetInPos(), e->GetHelpId(),
                                              Text(ltLabelDuplicated));
                found = true;
            }
            used[static_cast<std::size_t>(number)] = true;
        }
    }
    return found;
}

namespace {

// The first operand of an element that is a name, yet neither a tag of the program (nor a tag
// with an offset) nor an allocation number: a tag the program does not have.
std::string UnknownName(const CRungElement& e, const CSymbolTable* symbols, CPlc& plc)
{
    for (int n = 0; n < e.nOperands(); ++n) {
        const std::string text = e.GetOperand(n);
        // Only text that begins with a letter can be a name; empty operands and those starting
        // with a digit or a sign are skipped.
        if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
            continue;
        if ((symbols && !symbols->GetAllocationNumber(text).empty()) || plc.IsAllocationNumberValid(text))
            continue;
        return text;
    }
    return {};
}

} // namespace

// Validates every element against the PLC family and, for families without bit push, rejects lists
// that contain BPS. It goes on after a failure so that one pass collects all messages. Callers
// drop the rung's instruction list when it returns false.
bool CLadder::CheckRungDetails(CRung* rung)
{
    if (!plc_ || !rung)
        return false;
    bool ok = true;
    uint32_t rungNo = rung->GetIndex();
    for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
        grid_helpers::PrefetchAhead(*rung, k, rung->GetItemsInContainer());
        CRungElement* e = (*rung)[k];
        if (plc_->IsValidInstructionCode(e->GetCoilType())) {
            const std::string unknown = UnknownName(*e, symbols_, *plc_);
            if (unknown.empty()) {
                // The call stands before "&& ok" so that it still runs, and still reports, after
                // an earlier element has failed.
                ok = plc_->IsRungElementValid(rung, e, symbols_, true) && ok;
                continue;
            }
            // The family can only say that the operand is no valid address; the user needs to
            // hear which name the program has no tag for. The family's own messages go to a
            // list of their own, so the rung's list is never copied per element.
            std::unique_ptr<CErrorList> kept = rung->ExchangeErrorList(nullptr);
            const bool valid = plc_->IsRungElementValid(rung, e, symbols_, true);
            std::unique_ptr<CErrorList> family = rung->ExchangeErrorList(std::move(kept));
            CErrorList& errors = *rung->GetErrorList();
            if (valid) {
                // An element the family accepts keeps whatever messages the family gave. For a
                // rejected one they are discarded in favour of the single error naming the missing
                // tag.
                for (std::size_t i = 0; i < family->Count(); ++i)
                    errors.AddCopy((*family)[i]);
            } else {
                ok = false;
                errors.AddError(rungNo, e->GetInPos(), e->GetHelpId(),
                                FormatText(Text(ltUnknownTag), e->GetCoilName(), unknown));
            }
        } else {
            rung->GetErrorList()->AddError(rungNo, e->GetInPos(), 77,
                                           FormatText(Text(ltCoilNotValid), e->GetCoilDescription()));
            ok = false;
        }
    }
    const CMnemonicList* list = rung->GetMnemonicList();
    if (!plc_->HasBitPushCapability() && list) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]->GetMnemonic() != "BPS")
                continue;
            ok = false;
            // The error points at the instruction after the BPS, or at the origin when the BPS is
            // the last line.
            TWinPoint at = i + 1 < list->size() ? (*list)[i + 1]->GetPosition() : TWinPoint(0, 0);
            rung->GetErrorList()->AddError(rungNo, at, 31, Text(ltIllegalBranch));
        }
    }
    return ok;
}

namespace {

// An error that belongs to the program as a whole goes to rung 0 (the document list when there
// is no rung).
void AddProgramError(CLadder& doc, const std::string& text)
{
    if (doc.GetItemsInContainer() > 0) {
        doc.ItemAt(0)->GetErrorList()->AddError(0u, TWinPoint(0, 0), -1, text);
        return;
    }
    if (!doc.GetErrorList())
        doc.SetErrorList(std::make_unique<CErrorList>());
    doc.GetErrorList()->AddError(0u, TWinPoint(0, 0), -1, text);
}

// Supplies a general text when the exception carries none, so the stop message is not left without
// a reason.
std::string WhatOf(const std::exception& e)
{
    std::string what = e.what();
    return what.empty() ? LoadResString(ltRungUnknownError) : what;
}

} // namespace

// Encodes every rung that has an instruction list and gives it its start address, counting bytes
// in the order BuildCodeImage writes them: a rung's comment, its code, then tag comments and
// expansion data. The two must stay in step, or addresses would no longer match the file. Problems
// are left as errors, so the caller has to count errors again afterwards.
void CLadder::AssignMachineCode(bool withComments)
{
    if (!plc_)
        return;
    long address = 0;
    bool reported = false;
    long maximum = plc_->GetMaximumCodeFileSizeInByte();
    // Addresses live in 16-bit fields of the rungs and the files: a program past them does not fit.
    auto over = [&](long bytes) { return plc_->GetTotalCodeSize(bytes) > maximum || bytes > 0xFFFF; };
    // Reports the size once, at the first rung found to pass the limit; every rung after it would
    // be over as well.
    auto report = [&](CRung* rung) {
        if (reported || !rung)
            return;
        rung->GetErrorList()->AddError(rung->GetIndex(), TWinPoint(0, 0), -1, Text(ltProgramTooLarge));
        reported = true;
    };
    plc_->CleanForMnemonicToMachineCodeConversion(this);
    CRung* lastWithList = nullptr;
    for (auto& rungPtr : rungs_) {
        CRung* rung = rungPtr.get();
        if (rung->IsRungCommented())
            continue;
        // The comment comes before the rung's code in the image, so its size is added before the
        // start address is taken.
        if (withComments)
            address += plc_->GetRungCommentCodeSize(rung);
        CMnemonicList* list = rung->GetMnemonicList();
        if (!list)
            continue;
        lastWithList = rung;
        // A line that cannot be encoded must fail the conversion, never leave an empty step.
        if (RungEncoder()) {
            RungEncoder()(*rung, *plc_, symbols_, *this);
        } else if (plc_->ConvertMnemonicToMachineCode(list, symbols_, this) < 0) {
            rung->GetErrorList()->AddError(rung->GetIndex(), TWinPoint(0, 0), -1, Text(ltRungUnknownError));
        }
        // The same position is stored twice, in two-byte steps and in bytes: code that starts at
        // byte 6 gets start address 3 and byte address 6.
        rung->SetStartAddress(static_cast<unsigned short>((address / 2) & 0xFFFF));
        rung->SetStartAddressByte(static_cast<unsigned short>(address & 0xFFFF));
        if (address > 0xFFFF)
            report(rung);
        address += list->GetTotalBytesOfMachineCode();
        if (over(address))
            report(rung);
    }
    // The code file adds an END when the program does not end with one.
    long endReserve = 0;
    if (lastWithList) {
        const CMnemonicList* list = lastWithList->GetMnemonicList();
        if (list->empty() || list->At(list->size() - 1)->GetMnemonic() != "END") {
            // The two bytes are held apart from address and added in each later size test, so the
            // END is counted once however many tests follow.
            endReserve = 2;
            if (over(address + 2))
                report(lastWithList);
        }
    } else if (!plc_->Family().codeImage.endCode.empty()) {
        // Matches BuildCodeImage, which writes the family's END code even when no rung has an
        // instruction list.
        endReserve = 2;
    }
    CRung* last = rungs_.empty() ? nullptr : rungs_.back().get();
    if (withComments) {
        address += plc_->GetTagCommentCodeSize(this);
        if (over(address + endReserve))
            report(last);
    }
    const auto expansionSizeAt = plc_->Family().codeImage.expansionSizeAt;
    // Zero means the family stores no size field for expansion data, so the block then adds
    // nothing to the program size.
    if (expansionSizeAt && expansionSizeAt(*plc_) != 0 && ExistExData()) {
        if (expansionSizeAt(*plc_) < 0) {
            // The size field of the block would land inside the code of this model.
            AddProgramError(*this, Text(ltExDataNotPossible));
            return;
        }
        // Exactly what the code file writer writes: both ranges' presets, enabled or not.
        address += static_cast<long>(exData_->BlockSize());
        if (over(address + endReserve))
            report(last);
    }
}

namespace {

// Contacts and outputs: each becomes one instruction of at least one step (two bytes) in every
// family, whatever else the rung holds.
constexpr int kContactOpen = 1001, kContactClosed = 1002;

// A rung whose contacts and outputs alone need more code than a program can hold (its
// addresses are 16 bits in every family) is beyond every PLC: that is known from a count, before
// the rung is converted, which for such a rung is the costly part.
bool BeyondEveryCapacity(const CRung& rung)
{
    long bytes = 0;
    for (int k = 0; k < rung.GetItemsInContainer(); ++k) {
        const int t = rung[k]->GetCoilType();
        if (t == kContactOpen || t == kContactClosed || t == ctOut || t == ctOutN)
            bytes += 2;
    }
    return bytes > 0xFFFF;
}

} // namespace

// Returns true when the rung was refused. The caller must then skip the converter, since the rung
// has already been cleaned and given its error.
bool CLadder::RefuseBeyondEveryCapacity(CRung& rung, unsigned index)
{
    if (!BeyondEveryCapacity(rung))
        return false;
    rung.CleanForConversionToMnemonics();
    rung.GetErrorList()->AddError(index, TWinPoint(0, 0), -1, Text(ltProgramTooLarge));
    return true;
}

// Converts one rung and runs all its checks, and returns whether its error list ended up empty. It
// relies on the list having been cleared beforehand, as ConvertLadderToMnemonics does, because
// older entries would count as failures.
bool CLadder::ConvertChangedRung(CRung& rung, unsigned index)
{
    if (RefuseBeyondEveryCapacity(rung, index))
        return false;
    if (rung.HasOnlyPowerRails())
        rung.CleanForConversionToMnemonics();
    CErrorList* errors = rung.GetErrorList();
    bool converted = RungConverter() && RungConverter()(rung, symbols_, *this);
    // A failure must never stay silent: the general error is added only if the converter left no
    // message of its own.
    if (!converted && errors->IsEmpty())
        errors->AddError(index, TWinPoint(0, 0), -1, Text(ltRungUnknownError));
    if (!CheckRungDetails(&rung)) {
        // A rung that fails the details check must not keep its list, since AssignMachineCode and
        // BuildCodeImage take any list they find as code to use.
        rung.SetMnemonicList(nullptr);
        if (errors->IsEmpty())
            errors->AddError(index, TWinPoint(0, 0), -1, Text(ltRungDetailsUnknownError));
    }
    IsDuplicateOperand(&rung, static_cast<int>(index));
    return errors->IsEmpty();
}

// Encodes a single rung without assigning addresses. A document without a PLC or a rung without a
// list has nothing to encode and counts as success.
bool CLadder::EncodeRung(CRung& rung)
{
    CMnemonicList* list = rung.GetMnemonicList();
    if (!plc_ || !list)
        return true;
    if (RungEncoder())
        return RungEncoder()(rung, *plc_, symbols_, *this);
    if (plc_->ConvertMnemonicToMachineCode(list, symbols_, this) < 0) {
        rung.GetErrorList()->AddError(rung.GetIndex(), TWinPoint(0, 0), -1, Text(ltRungUnknownError));
        return false;
    }
    return true;
}

void CLadder::RemoveMnemonics()
{
    for (auto& rung : rungs_) {
        rung->SetStartAddress(0);
        rung->SetStartAddressByte(0);
        rung->CleanForConversionToMnemonics();
    }
}

bool CLadder::CheckDiskStatus(const std::string& path)
{
    // The folder the file goes to must take a new file; the write itself is checked where the
    // file is written, so nothing is created here.
    std::size_t slash = path.find_last_of('/');
    // "a/b" gives the folder "a", "/b" gives "/", and a bare "b" gives the current folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat info {};
    // A path that exists but is not a folder sets no errno, so ENOTDIR is supplied for the
    // message.
    int number = ::stat(folder.c_str(), &info) != 0 ? errno : !S_ISDIR(info.st_mode) ? ENOTDIR : 0;
    // Creating an entry in a folder takes both write and search permission on it.
    if (number == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0)
        return true;
    if (number == 0)
        number = errno;
    MessageBox(WriteFailureText(path, number), Text(ltErrorMessageCaption), mbOK, miError);
    return false;
}

// Converts the changed rungs, checks the program as a whole, then assigns addresses and writes the
// code file. Returns true only if no errors remain and the file was written; codeNotWritten_ tells
// a failure to write the file apart from a failed conversion.
bool CLadder::ConvertLadderToMnemonics(bool withComments)
{
    codeNotWritten_ = false;
    SetDirty(true);
    ClearConversionErrors();
    long address = 0;
    try {
        if (!plc_)
            throw InternalErrorException("The document has no PLC");
        // Any index left from before may describe an older state of the rungs, so it is dropped
        // and rebuilt. It then stays alive for the whole loop, where IsDuplicateOperand reuses it.
        programIndex_.reset();
        ProgramIndex();
        unsigned total = static_cast<unsigned>(rungs_.size());
        int protectRung = GetPartProtectRung();
        const bool partProtection = plc_->Features().partProtection;
        TFrameProgress progress;
        for (unsigned i = 0; i < total; ++i) {
            CRung* rung = rungs_[i].get();
            if (!rung->HasChanged()) {
                // Its code stands, but a rung changed above it may have made its timer, counter,
                // output or limited instruction the second use (or one over the limit).
                if (!rung->IsRungCommented())
                    IsDuplicateOperand(rung, static_cast<int>(i));
                continue;
            }
            progress.Show(FormatText(Text(ltConvertingRung), i + 1, total));
            // These addresses are provisional; AssignMachineCode sets the final ones once every
            // rung has converted without errors.
            rung->SetStartAddress(static_cast<unsigned short>((address / 2) & 0xFFFF));
            rung->SetStartAddressByte(static_cast<unsigned short>(address & 0xFFFF));
            if (rung->IsRungCommented()) {
                rung->CleanForConversionToMnemonics();
                continue;
            }
            CErrorList* errors = rung->GetErrorList();
            ConvertChangedRung(*rung, i);
            if (errors->IsEmpty()) {
                if (rung->GetMnemonicList())
                    address += rung->GetMnemonicList()->GetTotalBytesOfMachineCode();
                // The mark is cleared only for a rung with an empty list, so one with messages is
                // converted again next time.
                rung->SetChanged(false);
            }
            if (partProtection && static_cast<int>(i) == protectRung - 1)
                SetPartProtectAddress(static_cast<unsigned short>(address & 0xFFFF));
        }
        progress.Done();
        programIndex_.reset();
        // Label errors go into the rungs' lists, so this must run before the count that decides
        // whether machine code is made.
        HasDuplexLabel();
        CountErrorsAndWarnings();
        if (errorCount_ == 0) {
            AssignMachineCode(withComments);
            plc_->MnemonicCheck(this);
            // Encoding and the family's check can both add errors, among them a program that is
            // too large, so the count is taken again before any file is written.
            CountErrorsAndWarnings();
        }
        if (errorCount_ == 0) {
            std::string codeName = GetFilenameCode();
            if (!CheckDiskStatus(codeName)) {
                codeNotWritten_ = true;
                AddProgramError(*this, FormatText(Text(ltErrorWritingFile), codeName));
                CountErrorsAndWarnings();
                return false;
            }
            long size = 0;
            if (!CreateCodeFile(size, withComments)) {
                // The program converted; its code file could not be written, and the user hears
                // why (a full disk, a write-protected file), not that the conversion failed.
                codeNotWritten_ = true;
                MessageBox(WriteFailureText(codeName), Text(ltErrorMessageCaption), mbOK, miError);
                AddProgramError(*this, FormatText(Text(ltErrorWritingFile), codeName));
                CountErrorsAndWarnings();
                return false;
            }
            // The size is kept both in two-byte steps and in bytes.
            SetCodeFileSize(size / 2);
            SetCodeFileSizeInByte(size);
            if (!CheckFileSize(codeName, size)) {
                AddProgramError(*this, FormatText(Text(ltErrorWritingFile), codeName));
                CountErrorsAndWarnings();
                return false;
            }
        }
    } catch (const std::exception& e) {
        // An exception may leave the index half built or still alive; it must go before the rungs
        // can be edited.
        programIndex_.reset();
        AddProgramError(*this, FormatText(Text(ltConversionStopped), WhatOf(e)));
        CountErrorsAndWarnings();
        RecalculateRungStartPixels();
        return false;
    }
    RecalculateRungStartPixels();
    return errorCount_ == 0;
}

// Converts and checks only the current rung, then encodes the program to bring out machine code
// errors. It writes no code file and does not run the duplicate and label checks of the
// whole-program conversion. A commented rung gives false without an error.
bool CLadder::ConvertCurrentRungToMnemonics()
{
    SetDirty(true);
    ClearConversionErrors();
    CRung* rung = GetCurrentRung();
    if (!rung || !plc_)
        return false;
    // Whatever the outcome, the rung's list was rebuilt or dropped here: the next whole-program
    // conversion must convert it again, or its code would be missing from the code file.
    struct TMarkChanged {
        CRung* rung;
        ~TMarkChanged() { rung->SetChanged(true); }
    } markChanged{rung};
    try {
        rung->SetStartAddress(0);
        rung->SetStartAddressByte(0);
        if (rung->IsRungCommented()) {
            rung->CleanForConversionToMnemonics();
            return false;
        }
        unsigned index = currentRung_;
        if (RefuseBeyondEveryCapacity(*rung, index)) {
            CountErrorsAndWarnings();
            RecalculateRungStartPixels();
            return false;
        }
        if (rung->HasOnlyPowerRails())
            rung->CleanForConversionToMnemonics();
        CErrorList* errors = rung->GetErrorList();
        bool converted = RungConverter() && RungConverter()(*rung, symbols_, *this);
        if (!converted && errors->IsEmpty())
            errors->AddError(index, TWinPoint(0, 0), -1, Text(ltRungUnknownError));
        if (!CheckRungDetails(rung)) {
            rung->SetMnemonicList(nullptr);
            if (errors->IsEmpty())
                errors->AddError(index, TWinPoint(0, 0), -1, Text(ltRungDetailsUnknownError));
        }
        CountErrorsAndWarnings();
        if (errorCount_ == 0) {
            // This goes through all rungs, not just the current one, so the rung gets its address
            // after whatever code precedes it.
            AssignMachineCode(false);
            plc_->MnemonicCheck(this);
            CountErrorsAndWarnings();
        }
    } catch (const std::exception& e) {
        AddProgramError(*this, FormatText(Text(ltConversionStopped), WhatOf(e)));
        CountErrorsAndWarnings();
    }
    RecalculateRungStartPixels();
    return errorCount_ == 0;
}
