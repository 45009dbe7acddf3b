// Code files of every family and model as the open command reads them, and the machine code of the
// Lumivex and Kvx decoders. A code file that opens is the program it holds: converted again it
// gives the same bytes, or the open is refused.
#include <algorithm>

#include "families/plc_factory.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/code_file_open.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/rung_parameters.h"
#include "fuzz_target.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "plc/plc.h"

namespace {

using fuzz::TBytes;

// A small converted program of the PLC, written as its code file: a contact, a timer and outputs.
TBytes CodeFileSeed(std::unique_ptr<CPlc> plc, const char* input, const char* output, const char* timer, const char* preset)
{
    CLadder ladder(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", input, ' '));
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "OUT", output, ' '));
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "LOD", input, ' '));
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "TIM", timer, ' '));
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "", preset, ' '));
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    if (!ladder.BuildCodeImage(image, tail, size, false))
        return {};
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

// A Lumivex program that fills all three tables: a timer, a counter, a label jumped to.
TBytes LumivexTablesSeed(std::unique_ptr<CPlc> plc)
{
    CLadder ladder(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    const std::vector<std::vector<std::pair<const char*, const char*>>> rungs = {
        {{"LOD", "I0"}, {"LJMP", ""}, {"", "5"}},
        {{"LOD", "I1"}, {"TMH", "T3"}, {"", "D10"}},
        {{"LABEL", "5"}},
        {{"LOD", "I2"}, {"LOD", "I3"}, {"CNT", "C7"}, {"", "25"}},
        {{"END", ""}},
    };
    for (std::size_t r = 0; r < rungs.size(); ++r) {
        if (r > 0)
            ladder.AppendRung();
        auto* list = new CMnemonicList;
        for (const auto& [mnemonic, operand] : rungs[r])
            list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, mnemonic, operand, ' '));
        ladder.ItemAt(static_cast<int>(r))->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    }
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    if (!ladder.BuildCodeImage(image, tail, size, false))
        return {};
    image.resize(static_cast<std::size_t>(size), 0xFF);
    return image;
}

std::unique_ptr<CTesrin> FuzzLumivex(unsigned char model)
{
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(model);
    return plc;
}

std::vector<TBytes> CodeFileSeeds()
{
    std::vector<TBytes> seeds = {
        CodeFileSeed(NewNorvet(), "I0000", "Q0000", "T000", "50"),
        CodeFileSeed(NewHalvic(), "I0000", "Q0000", "T000", "50"),
        CodeFileSeed(NewSorbel(), "I0000", "Q0000", "T000", "50"),
        CodeFileSeed(NewJorvanA(), "I0", "Q0", "T0", "50"),
        CodeFileSeed(NewJorvanB(), "I0", "Q0", "T0", "50"),
        CodeFileSeed(NewJorvanC(), "I0", "Q0", "T0", "50"),
        CodeFileSeed(NewJorvanD(), "I0", "Q0", "T0", "50"),
        CodeFileSeed(NewTamsel(), "I0", "Q0", "T0", "50"),
        CodeFileSeed(NewPellic(), "I0", "Q0", "T0", "50"),
    };
    for (unsigned char model : {16, 17, 18, 19, 20, 22})
        seeds.push_back(CodeFileSeed(FuzzLumivex(model), "I0", "Q0", "T0", "50"));
    for (unsigned char model : {16, 19})
        seeds.push_back(LumivexTablesSeed(FuzzLumivex(model)));
    return seeds;
}

void RunCodeFile(const uint8_t* data, std::size_t size)
{
    const char* const kName = "code_file";
    static const bool converterInstalled = [] {
        InstallRungConverter();
        return true;
    }();
    (void)converterInstalled;
    const CByteArray bytes(data, data + size);
    const TCodeImageProbe found = IdentifyCodeImage(bytes);
    FUZZ_CHECK(kName, (found.verdict == TCodeImageVerdict::Damaged) == !found.problem.empty(),
               "a damaged image says what is wrong, a whole one nothing");
    if (found.verdict != TCodeImageVerdict::Whole)
        return;
    std::unique_ptr<CPlc> plc = CreatePlcByName(found.model);
    FUZZ_CHECK(kName, CheckCodeImageFor(*plc, bytes).verdict == TCodeImageVerdict::Whole,
               "the family that names the model finds the image whole");
    std::string problem;
    std::unique_ptr<CLadder> document = LadderFromCodeImage(std::move(plc), fuzz::PathOf("opened.ldr"), bytes, problem);
    if (!document) {
        FUZZ_CHECK(kName, !problem.empty(), "a refused open says why");
        return;
    }
    // A program that could not be laid out is reported to the user as such.
    if (document->HasConversionError())
        return;
    for (int r = 0; r < document->GetItemsInContainer(); ++r)
        if (const CErrorList* errors = document->ItemAt(r)->GetErrorList(); errors && !errors->IsEmpty())
            return;
    // Converted again as the user's Convert does it.
    if (!document->ConvertLadderToMnemonics(false) || document->GetErrorCount() != 0)
        return;
    CByteArray image, tail;
    long built = 0;
    if (!document->BuildCodeImage(image, tail, built, false)) {
        fuzz::Fail(kName, "an opened program builds its code file");
        return;
    }
    image.insert(image.end(), tail.begin(), tail.end());
    image.resize(static_cast<std::size_t>(built), 0xFF);
    // Every byte, the Lumivex timer, counter and label tables too: they lie outside the check
    // values, and an image whose tables are not its program's is refused.
    if (image != bytes) {
        std::size_t at = 0;
        while (at < image.size() && at < bytes.size() && image[at] == bytes[at])
            ++at;
        fuzz::Fail(kName, "an opened code file converts back to the same bytes: " + found.model + ", " +
                              std::to_string(bytes.size()) + " bytes, first difference at " + std::to_string(at));
    }
}

// The program area of a Lumivex or Kvx image decoded on its own, as an upload walks it: the
// decoder finishes, and never makes the code longer than it was.
template <class TMake> void RunProgramArea(const char* name, TMake make, const uint8_t* data, std::size_t size)
{
    CLadder ladder(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    ladder.SetPlc(make());
    ladder.InitializeFunctionAreaSettings();
    CByteArray code(data, data + size);
    std::unique_ptr<CMnemonicList> list;
    try {
        list = ladder.GetPlc()->MachineCodeToMnemonics(&code, &ladder);
    } catch (const std::exception&) {
        return;
    }
    FUZZ_CHECK(name, code.size() <= size, "the decoder never makes the code longer");
}

void RunLumivexCode(const uint8_t* data, std::size_t size)
{
    RunProgramArea("lumivex_code", [] { return FuzzLumivex(CTesrin::Lumivex40); }, data, size);
}

void RunKvxCode(const uint8_t* data, std::size_t size)
{
    RunProgramArea("kvx_code", [] { return NewJorvanC(); }, data, size);
}

std::vector<TBytes> LumivexCodeSeeds()
{
    std::vector<TBytes> seeds;
    for (unsigned char model : {17, 20})
        if (TBytes file = CodeFileSeed(FuzzLumivex(model), "I0", "Q0", "T0", "50"); file.size() > 968)
            seeds.emplace_back(file.begin() + 968, file.end());
    return seeds;
}

std::vector<TBytes> KvxCodeSeeds()
{
    const TBytes file = CodeFileSeed(NewJorvanC(), "I0", "Q0", "T0", "50");
    return {TBytes(file.begin() + 118, file.begin() + 160)};
}

[[maybe_unused]] const bool registered_code_file = fuzz::Register({"code_file", RunCodeFile, CodeFileSeeds}) &&
                                                   fuzz::Register({"lumivex_code", RunLumivexCode, LumivexCodeSeeds}) &&
                                                   fuzz::Register({"kvx_code", RunKvxCode, KvxCodeSeeds});

} // namespace

namespace {

// Replies of the Kvx line's echoing protocol: values by the low 4 bits of each character, error
// replies and flags, version lines, the one-to-N data blocks and their sum.
void RunKvxReply(const uint8_t* data, std::size_t size)
{
    const char* const kName = "kvx_reply";
    for (int n = 1; n <= 8 && static_cast<std::size_t>(n) <= size; ++n) {
        const uint32_t value = KvxNibbleValue(data, n);
        const std::string back = KvxNibbles(value, n);
        bool same = back.size() == static_cast<std::size_t>(n);
        for (int i = 0; same && i < n; ++i)
            same = (back[static_cast<std::size_t>(i)] & 0x0F) == (data[i] & 0x0F);
        FUZZ_CHECK(kName, same, "a value read from characters writes back to the same low nibbles");
    }
    if (size > 0) {
        const int code = KvxNegativeReplyCode(data[0]);
        FUZZ_CHECK(kName, code >= 12 && code <= 24, "an error reply's code lies in its span");
        const int nibbles = KvxReplyValueNibbles(static_cast<char>(data[0]));
        FUZZ_CHECK(kName, nibbles == 0 || nibbles == 2 || nibbles == 4 || nibbles == 6, "a reply letter gives its width");
    }
    if (size >= 4)
        KvxErrorFlags(data);
    if (size >= kKvxVersionLineLength) {
        KvxFirmwareVersion(data, false);
        KvxFirmwareVersion(data, true);
    }
    const CByteArray bytes(data, data + size);
    const std::string block = KvxDataCharacters(bytes);
    FUZZ_CHECK(kName, block.size() == 2 * size + 2, "a data block is two characters a byte and its sum");
    CByteArray decoded;
    for (std::size_t i = 0; i + 1 < block.size() - 2; i += 2)
        decoded.push_back(static_cast<uint8_t>(KvxNibbleValue(reinterpret_cast<const unsigned char*>(block.data()) + i, 2)));
    FUZZ_CHECK(kName, decoded == bytes, "a data block decodes to its bytes");
    FUZZ_CHECK(kName,
               KvxNibbleValue(reinterpret_cast<const unsigned char*>(block.data()) + block.size() - 2, 2) ==
                   (KvxDataSum(data, size) & 0xFF),
               "a data block ends with the low byte of its sum");
}

std::vector<TBytes> KvxReplySeeds()
{
    const std::string replies[] = {"c\r", "c00\r", "d3\r", "b0000\r", "v0123456\r", "i0:;<\r"};
    std::vector<TBytes> seeds;
    for (const std::string& r : replies)
        seeds.emplace_back(r.begin(), r.end());
    return seeds;
}

[[maybe_unused]] const bool registered_kvx_reply = fuzz::Register({"kvx_reply", RunKvxReply, KvxReplySeeds});

} // namespace

namespace {

// The upload acknowledgement and reply check of each Norvet-series family (Norvet, Halvic, Lumivex,
// Dravon): a reply taken as the acknowledgement names a size the family can hold, and the size
// read from it stays within the model's largest code file.
void RunFamilyReply(const uint8_t* data, std::size_t size)
{
    const char* const kName = "family_reply";
    static const std::vector<std::unique_ptr<CNorvetSeriesPlc>> families = [] {
        std::vector<std::unique_ptr<CNorvetSeriesPlc>> plcs;
        plcs.emplace_back(NewNorvet());
        plcs.emplace_back(NewHalvic());
        plcs.emplace_back(NewTesrin());
        plcs.emplace_back(NewSorbel());
        return plcs;
    }();
    for (const std::unique_ptr<CNorvetSeriesPlc>& plc : families) {
        std::vector<unsigned char> reply(data, data + size);
        plc->VerifyReply(reply.data(), static_cast<unsigned>(reply.size()));
        if (!plc->IsUploadAcknowledgement(reply.data(), reply.size()))
            continue;
        const int bytes = plc->GetProgramSizeFromReplyMessage(reply.data());
        FUZZ_CHECK(kName, bytes >= 0 && bytes <= plc->GetMaximumCodeFileSizeInByte(),
                   "an acknowledged upload names a size the model can hold");
        if (plc->Features().modelByExtensionType)
            plc->SetPLCExtensionType(CTesrin::Lumivex24);
    }
}

std::vector<TBytes> FamilyReplySeeds()
{
    // An acknowledgement of a Lumivex-24 program of 0x0100 bytes, a Dravon one, a refusal.
    const std::string replies[] = {"\x06" "FF0" "3" "000100" "00\r", "\x06" "FF00B0000" "00\r", "\x15" "FF3" "00\r"};
    std::vector<TBytes> seeds;
    for (const std::string& r : replies)
        seeds.emplace_back(r.begin(), r.end());
    return seeds;
}

[[maybe_unused]] const bool registered_family_reply = fuzz::Register({"family_reply", RunFamilyReply, FamilyReplySeeds});

} // namespace
