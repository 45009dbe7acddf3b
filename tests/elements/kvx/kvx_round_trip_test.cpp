// Every Kvx instruction through the two ways a program comes back: its function-call lines
// through the PLC's machine code and back, and its instruction-list text as it stands, each
// parsed and laid out into a rung whose rebuilt instruction must equal the one written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/mnemonic_parser.h"
#include "support/element_probe.h"
#include "conversion/tree_layout.h"
#include "elements/basic/element_factory.h"
#include "elements/element_registry.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/kvx/kvx_instructions.h"
#include "elements/mnemonic.h"
#include "families/kvx/kvx_decoder.h"
#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/kvx_models.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"

namespace {

using Strings = std::vector<std::string>;

// The largest format operand: the last number of the instruction's function-number range.
int LargestFormat(const TKvxDescriptor& row)
{
    const int base = std::stoi(row.functionNumber);
    int k = 0;
    while (CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(base + k + 1) == row.coilType)
        ++k;
    return k;
}

// Operand names in the form the code gives them back; constants as plain numbers.
std::string Name(int i) { return "D" + std::string(i < 10 ? "000" : "00") + std::to_string(i); }

// One representative operand list: names and constants by turns, "#" names where the instruction
// reads them, the count-carrying ones with n units.
Strings OperandsOf(const TKvxDescriptor& row, const CKvxInstruction& fresh, const std::string& format, int n)
{
    Strings operands{row.formatOperand ? format : ""};
    auto unitValue = [](int i) { return i % 2 ? Name(i % 100) : std::to_string(i); };
    switch (row.promptRule) {
    case TKvxPromptRule::None:
        return {format};
    case TKvxPromptRule::Xyfs:
        operands.push_back(std::to_string(n));
        for (int i = 0; i < n; ++i) {
            operands.push_back(std::to_string(i * 10));
            operands.push_back(i % 2 ? Name(i) : std::to_string(-5 - i));   // Y values may be negative
        }
        return operands;
    case TKvxPromptRule::Fra2u:
        return {"", Name(10), "7", Name(20), "=", Name(1), "*", "(", Name(2), "+", "-5", ")"};
    case TKvxPromptRule::Brgto:
    case TKvxPromptRule::Pdcmd:
    case TKvxPromptRule::Srxex:
    case TKvxPromptRule::Stxex:
    case TKvxPromptRule::Uecij:
    case TKvxPromptRule::Wnset: {
        const int lead = row.promptRule == TKvxPromptRule::Brgto ? 1 : row.promptRule == TKvxPromptRule::Srxex ? 2 : 0;
        const int unit = row.promptRule == TKvxPromptRule::Brgto || row.promptRule == TKvxPromptRule::Wnset ? 1 : 2;
        const int trail = row.promptRule == TKvxPromptRule::Wnset ? 1 : 0;
        for (int i = 0; i < lead; ++i)
            operands.push_back(Name(30 + i));
        operands.push_back(std::to_string(n));
        for (int i = 0; i < unit * n + trail; ++i)
            operands.push_back(unitValue(i));
        return operands;
    }
    default:
        break;
    }
    if (row.coilType == 1209)   // DFLTP: data-file number and word count
        return {"", "3", "2"};
    if (row.coilType == 1210)   // DFLBM: the word count
        return {"", "2"};
    const int texts = static_cast<int>(TRungElementProbe::OperandTexts(fresh).size());
    for (int i = 1; i < texts; ++i) {
        const char marker = row.markers ? row.markers[i - 1] : 'd';
        if (marker == 'h')
            operands.push_back("#" + Name(40 + i));
        else if (marker == 'p')
            operands.push_back(Name(50 + i));
        else
            operands.push_back(i % 2 ? Name(i) : std::to_string(100 + i));
    }
    return operands;
}

std::unique_ptr<CKvxInstruction> MakeKvx(int coilType)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(1, 0));
    auto* kvx = dynamic_cast<CKvxInstruction*>(e.get());
    if (!kvx)
        return nullptr;
    e.release();
    return std::unique_ptr<CKvxInstruction>(kvx);
}

class KvxRoundTrip : public ::testing::Test {
protected:
    std::unique_ptr<CPlc> plc_{NewTamsel()};
    CRungParameters parameters_;

    void SetUp() override
    {
        RegisterElementFactory();
    }

    // A rung that holds the instruction: a contact before an output box, a coil after a bit read,
    // a stand-alone coil alone; the data-file top stands after END with its bottom.
    void ProgramOf(const CKvxInstruction& written, CMnemonicList& list)
    {
        const TWinPoint at(0, 0);
        const TKvxShape shape = FindKvxDescriptor(written.GetCoilType())->shape;
        if (written.GetCoilType() == 1209 || written.GetCoilType() == 1210)
            list.Add(std::make_unique<CMnemonic>(at, "END"));
        else if (shape == TKvxShape::Output)
            list.Add(std::make_unique<CMnemonic>(at, "LOD", "I0001"));
        EXPECT_TRUE(written.AppendMnemonic(&list, "LOD"));
        if (shape == TKvxShape::BitRead)
            list.Add(std::make_unique<CMnemonic>(at, "OUT", "I0500"));
        if (shape != TKvxShape::StandAlone && written.GetCoilType() != 1209)
            list.Add(std::make_unique<CMnemonic>(at, "END"));
    }

    // The list through the machine code and the decoder, answered as the decoder gives it.
    std::unique_ptr<CMnemonicList> ThroughCode(CMnemonicList& list)
    {
        if (plc_->ConvertMnemonicToMachineCode(&list, nullptr, nullptr) != 0)
            return nullptr;
        CByteArray code;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
                code.push_back(list[i]->GetMachineCode(b));
        bool ok = false;
        std::unique_ptr<CMnemonicList> back = KvxDecoder::MachineCodeToMnemonics(code, nullptr, &ok);
        return ok ? std::move(back) : nullptr;
    }

    // The instruction the parser and the layout rebuilt, or null.
    std::unique_ptr<CRungElement> Rebuilt(const CMnemonicList& list, int coilType, std::string& seen)
    {
        CErrorList errors;
        auto stack = MnemonicToParseTree(plc_.get(), list, &errors, -1, nullptr);
        if (!stack)
            return nullptr;
        std::vector<std::unique_ptr<CRung>> rungs = RungsFromParseTrees(*stack, plc_.get(), &parameters_);
        for (auto& rung : rungs) {
            for (int i = 0; i < rung->GetItemsInContainer(); ++i) {
                seen += std::to_string((*rung)[i]->GetCoilType()) + " ";
                if ((*rung)[i]->GetCoilType() == coilType)
                    return rung->Detach(i);
            }
        }
        return nullptr;
    }

    void Check(const CKvxInstruction& written, bool viaCode)
    {
        const Strings operands = TRungElementProbe::OperandTexts(written);
        CMnemonicList list;
        ProgramOf(written, list);
        std::unique_ptr<CMnemonicList> decoded;
        if (viaCode) {
            decoded = ThroughCode(list);
            ASSERT_NE(decoded, nullptr) << "not encoded and decoded";
        }
        std::string seen;
        std::unique_ptr<CRungElement> back = Rebuilt(viaCode ? *decoded : list, written.GetCoilType(), seen);
        ASSERT_NE(back, nullptr) << "not rebuilt; the rungs held " << seen;
        auto* kvx = dynamic_cast<CKvxInstruction*>(back.get());
        ASSERT_NE(kvx, nullptr);
        EXPECT_EQ(TRungElementProbe::OperandTexts(*kvx), operands);
        ASSERT_EQ(back->GetSizeOfByteData(), written.GetSizeOfByteData());
        for (unsigned i = 0; i < written.GetSizeOfByteData(); ++i)
            EXPECT_EQ(back->GetByteData(i), written.GetByteData(i));
    }

    // Every class with its format operand at both ends of its range and the count-carrying ones
    // at their smallest and largest counts.
    void EveryInstruction(bool viaCode)
    {
        for (const TKvxDescriptor& row : KvxDescriptors()) {
            std::unique_ptr<CKvxInstruction> fresh = MakeKvx(row.coilType);
            ASSERT_NE(fresh, nullptr) << row.coilType;
            const bool counted = row.promptRule >= TKvxPromptRule::Xyfs && row.promptRule != TKvxPromptRule::Fra2u;
            int largestCount = 1;
            for (const auto& [rule, n] : {std::pair{TKvxPromptRule::Xyfs, 32}, {TKvxPromptRule::Brgto, 255},
                                          {TKvxPromptRule::Pdcmd, 255}, {TKvxPromptRule::Srxex, 255},
                                          {TKvxPromptRule::Stxex, 255}, {TKvxPromptRule::Uecij, 7},
                                          {TKvxPromptRule::Wnset, 256}})
                if (row.promptRule == rule)
                    largestCount = n;
            const bool writesFormat = row.formatOperand && row.promptRule != TKvxPromptRule::Uecij;
            for (const int format : writesFormat ? std::vector<int>{0, LargestFormat(row)} : std::vector<int>{-1}) {
                for (const int n : counted ? std::vector<int>{1, largestCount} : std::vector<int>{1}) {
                    SCOPED_TRACE(std::string(row.className) + " format " + std::to_string(format) + " count " +
                                 std::to_string(n) + (viaCode ? " through the code" : " as text"));
                    std::unique_ptr<CKvxInstruction> written = MakeKvx(row.coilType);
                    const Strings operands =
                        OperandsOf(row, *written, format < 0 ? "" : std::to_string(format), n);
                    for (std::size_t i = 0; i < operands.size(); ++i)
                        written->SetOperand(static_cast<int>(i), operands[i]);
                    if (row.coilType == 1209)
                        for (uint8_t byte : {0x21, 0x01, 0x7F, 0x00})
                            written->AddByteData(byte);
                    Check(*written, viaCode);
                }
            }
        }
    }
};

TEST_F(KvxRoundTrip, EveryInstructionComesBackThroughTheMachineCode) { EveryInstruction(true); }

TEST_F(KvxRoundTrip, EveryInstructionComesBackFromItsListText) { EveryInstruction(false); }

} // namespace
