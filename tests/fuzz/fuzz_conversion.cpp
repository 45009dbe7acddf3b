// Machine code from a PLC or a file decoded to an instruction list, parsed and laid out as
// rungs (the ladder from machine code), and the laid-out rungs converted back.
#include <algorithm>

#include "families/plc_factory.h"
#include "support/norvet_decoding.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/rung_to_mnemonics.h"
#include "conversion/tree_layout.h"
#include "families/norvet/norvet_decoder.h"
#include "foundation/rung_parameters.h"
#include "fuzz_target.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "plc/plc.h"

namespace {

using fuzz::TBytes;

std::vector<TBytes> CodeSeeds()
{
    return {
        {0x80, 0x0F, 0xB1, 0x08},
        {0x88, 0x00, 0x99, 0x01, 0xA4, 0x02, 0xAD, 0x03, 0x86, 0x07, 0x87, 0x05, 0xB1, 0x08, 0xB9, 0x09},
        {0x80, 0x01, 0xF3, 0x00, 0x92, 0x02, 0xB1, 0x10, 0xF4, 0x00, 0x93, 0x03, 0xB1, 0x11, 0xF5, 0x00},
        {0x80, 0x00, 0xF7, 0x25, 0x00, 0x64, 0x80, 0x02, 0xC2, 0x10, 0xD2, 0x11},
        {0xFB, 0x00, 0xFC, 0x00, 0xFD, 0x00, 0xFE, 0x00, 0xF6, 0x00, 0xF6, 0x01, 0xE0, 0x00},
        // Found by libFuzzer: a transmitted zero byte, whose instruction line once saved a text
        // that read back shorter.
        {0x80, 0x01, 0xD2, 0xC3, 0xEB, 0x00, 0x00, 0x0D, 0xFF, 0xF9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0xE0, 0xE0, 0xE0, 0xE0, 0x00, 0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0x92, 0xF8, 0xF0, 0x10, 0x00, 0x00, 0x62, 0x10, 0x00, 0x19, 0x4C, 0x47},
    };
}

std::size_t CountElements(const CParseTree* tree)
{
    return tree ? CountElements(tree->GetLeft()) + CountElements(tree->GetRight()) + (tree->GetElement() ? 1 : 0) : 0;
}

std::size_t CountElements(const CParseTreeStack* stack)
{
    std::size_t count = 0;
    for (std::size_t t = 0; stack && t < stack->size(); ++t)
        count += CountElements(stack->At(t));
    return count;
}

void RunCodeLayout(const uint8_t* data, std::size_t size)
{
    const char* const kName = "code_layout";
    const CByteArray code(data, data + size);
    CErrorList errors;
    bool whole = false;
    std::unique_ptr<CMnemonicList> list = DecodeNorvetImage(code, &errors, &whole);
    if (!list)
        return;
    std::unique_ptr<CPlc> plc = CreatePlcByName("Norvet");
    TParseStop stop;
    std::unique_ptr<CParseTreeStack> stack = MnemonicToParseTree(plc.get(), *list, &errors, -1, nullptr, &stop);
    // No instruction is left out without a word: the trees hold one element for each instruction
    // before the place the parse says it stopped (each one, when it says nothing).
    const std::size_t end = stop.line < 0 ? list->size() : static_cast<std::size_t>(std::max(0, stop.shown));
    std::size_t instructions = 0;
    for (std::size_t i = 0; i < end && i < list->size(); ++i) {
        const std::string& m = (*list)[i]->GetMnemonic();
        instructions += m.empty() || m == "ANDLOD" || m == "ORLOD" || m == "BPS" || m == "BRD" || m == "BPP" ? 0 : 1;
    }
    FUZZ_CHECK(kName, stop.line < 0 || (stop.shown <= stop.line && !stop.reason.empty()),
               "a stop says where and why");
    FUZZ_CHECK(kName, CountElements(stack.get()) == instructions, "every instruction before a stop is in the trees");
    if (!stack)
        return;
    // The ladder from machine code, as an upload makes it: it converts back, and it is saved
    // whole and reopens, or its save is refused with one message.
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    doc->SetPlc(std::move(plc));
    std::vector<std::unique_ptr<CRung>> rungs = RungsFromParseTrees(*stack, doc->GetPlc(), doc->GetLadderParameters());
    if (rungs.empty())
        return;
    doc->DeleteRung(0);
    for (std::unique_ptr<CRung>& rung : rungs) {
        ConvertLadderToMnemonics(*rung, nullptr);
        doc->AppendRung(std::move(rung));
    }
    doc->RecalculateRungStartPixels();   // as the window does with every new program
    doc->SetFilename(fuzz::PathOf("uploaded.LDR"));
    fuzz::ShownBoxes().clear();
    if (!doc->WriteLadderFile()) {
        FUZZ_CHECK(kName, fuzz::ShownBoxes().size() == 1, "a refused save shows one message");
        return;
    }
    CLadder back(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    back.SetPlc(CreatePlcByName("Norvet"));
    if (!back.ReadLadderFile(lftVarnolt, fuzz::PathOf("uploaded.LDR"))) {
        fuzz::Fail(kName, "a saved upload reopens");
        return;
    }
    back.SetFilename(fuzz::PathOf("resaved.LDR"));
    FUZZ_CHECK(kName, back.WriteLadderFile(), "a reopened upload saves");
    FUZZ_CHECK(kName, fuzz::ReadFile(fuzz::PathOf("uploaded.LDR")) == fuzz::ReadFile(fuzz::PathOf("resaved.LDR")),
               "a saved upload reopens equal");
}

[[maybe_unused]] const bool registered_conversion = fuzz::Register({"code_layout", RunCodeLayout, CodeSeeds});

} // namespace
