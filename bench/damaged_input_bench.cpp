// Inputs that used to freeze the program: converting a mesh rung (every line joined to the next
// in every column) and opening a file whose rung reaches far to the right. Goal: milliseconds.
#include <benchmark/benchmark.h>


#include "conversion/mesh_rung.h"
#include "conversion/mnemonic_parser.h"
#include "conversion/tree_layout.h"
#include "elements/basic/element_factory.h"
#include "families/norvet/norvet_models.h"
#include "ladder/error_list.h"
#include "elements/mnemonic.h"
#include "conversion/rung_to_mnemonics.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "support/temp_folder.h"

namespace {

std::string Folder()
{
    static const TTempFolder folder;
    return folder.Path();
}

// Counts the boxes a refused open shows instead of showing them.
class TCountedBoxes : public IMessageBoxService {
public:
    TCountedBoxes() : previous_(&GetMessageBoxService()) { SetMessageBoxService(this); }
    ~TCountedBoxes() override { SetMessageBoxService(previous_); }
    int Show(const TMessageBoxRequest&) override
    {
        ++shown;
        return mrOk;
    }
    int shown = 0;

private:
    IMessageBoxService* previous_;
};

void BM_ConvertMeshRung(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CRung> rung = MeshRung(lines, 8);
        state.ResumeTiming();
        if (!ConvertLadderToMnemonics(*rung, nullptr)) {
            state.SkipWithError("the mesh rung did not convert");
            return;
        }
    }
}
BENCHMARK(BM_ConvertMeshRung)->Arg(16)->Arg(32)->Arg(48)->Unit(benchmark::kMillisecond);

void PutU16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
void PutStr(std::vector<uint8_t>& b, const std::string& s)
{
    PutU32(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// A ladder file of one rung: a contact and a coil on line 0, a vertical line at the column.
std::vector<uint8_t> FileWithLineAt(uint32_t column)
{
    std::vector<uint8_t> b = {0x3A, 0x01, 0x01, 0x00, 0x00};
    PutStr(b, "Created With:");
    PutStr(b, "VARNOLT 4.10");
    PutU32(b, 7);
    PutStr(b, "PLC Type:");
    PutStr(b, "Norvet");
    PutU32(b, 0);
    PutStr(b, "COM1");
    PutU32(b, 0);
    for (const char* label : {"Last Compiled:", "Last Transferred:", "Transferred Filename:", "Last Modified:"}) {
        PutStr(b, label);
        PutStr(b, "");
    }
    PutU32(b, 0);
    PutU16(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    b.insert(b.end(), 76, 0);
    PutStr(b, "Title Page");
    PutU32(b, 1);
    PutU32(b, 0);
    PutU32(b, 1);   // one rung
    PutStr(b, "");
    PutU16(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    b.push_back(1);
    PutU32(b, 0);
    PutU16(b, 1);
    PutU16(b, 0);
    PutU32(b, 5);
    auto element = [&](uint32_t type, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* operand) {
        PutU32(b, type);
        for (uint32_t v : {x0, y0, x1, y1})
            PutU16(b, v);
        if (operand)
            PutStr(b, operand);
    };
    element(1036, 0, 0, 0, 2, nullptr);
    element(1001, 0, 0, 1, 0, "I0000");
    element(1003, 1, 0, 2, 0, "Q0000");
    element(1035, column, 0, column, 1, nullptr);
    element(1037, 3, 0, 3, 2, nullptr);
    PutU16(b, 0);
    PutU32(b, 1);
    PutU32(b, 400);
    PutU32(b, 300);
    return b;
}

// Opening as a window does: read, then lay every rung out for its extent; with the right rail
// fixed at column 8 the wide rung is split into continuation segments, its outputs moved with
// the rail.
void MeasureOpenWithElementAtColumn(benchmark::State& state, const char* file, bool railFixed)
{
    const auto column = static_cast<uint32_t>(state.range(0));
    const std::string name = Folder() + "/" + file + std::to_string(column) + ".LDR";
    {
        const std::vector<uint8_t> bytes = FileWithLineAt(column);
        TFile f(name, fmCreate);
        f.Write(bytes.data(), bytes.size());
    }
    TCountedBoxes boxes;
    bool opened = false;
    for (auto _ : state) {
        auto params = std::make_unique<CRungParameters>(Folder() + "/bench.ini");
        if (railFixed) {
            params->SetRprColumn(8);
            params->SetRprFixed(true);
        }
        CLadder doc(std::move(params));
        opened = doc.ReadLadderFile(lftVarnolt, name);
        if (opened) {
            TWinPoint cursor(0, 0);
            doc.GetRung(0)->RemoveContinuationLines(2, cursor);
            if (railFixed)
                doc.AddContinuationLines();
            benchmark::DoNotOptimize(doc.GetRung(0)->GetItemsInContainer());
        }
    }
    state.counters["opened"] = opened ? 1 : 0;
}

void BM_OpenFileWithElementAtColumn(benchmark::State& state) { MeasureOpenWithElementAtColumn(state, "far", false); }
BENCHMARK(BM_OpenFileWithElementAtColumn)->Arg(65535)->Arg(CRung::kMaxColumns - 1)->Unit(benchmark::kMillisecond);

void BM_OpenFileWithElementAtColumnRailFixed(benchmark::State& state)
{
    MeasureOpenWithElementAtColumn(state, "fixed", true);
}
BENCHMARK(BM_OpenFileWithElementAtColumnRailFixed)->Arg(65535)->Arg(CRung::kMaxColumns - 1)->Unit(benchmark::kMillisecond);

// One uploaded rung of many blocks, as a damaged or odd code image can make it: "parallel" puts
// each block under the one before (a tall rung of branches), "series" after it (a wide rung).
// Laying it out and converting it back stay well under a second at thousands of elements.
std::unique_ptr<CRung> UploadedRung(int blocks, bool parallel)
{
    RegisterElementFactory();
    CMnemonicList list;
    auto add = [&list](const char* mnemonic, const std::string& operand) {
        list.Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), mnemonic, operand));
    };
    add("LOD", "I0000");
    for (int k = 0; k < blocks; ++k) {
        add("LOD", "I000" + std::to_string(k % 8));
        add("OR", "M0010");
        add(parallel ? "ORLOD" : "ANDLOD", "");
    }
    add("OUT", "Q0000");
    std::unique_ptr<CPlc> plc(NewNorvet());
    CErrorList errors;
    CRungParameters parameters;
    auto stack = MnemonicToParseTree(plc.get(), list, &errors, -1, nullptr);
    if (!stack)
        return nullptr;
    auto rungs = RungsFromParseTrees(*stack, plc.get(), &parameters);
    return rungs.size() == 1 ? std::move(rungs[0]) : nullptr;
}

void BM_ConvertUploadedRung(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const bool parallel = state.range(1) != 0;
    std::size_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CRung> rung = UploadedRung(blocks, parallel);
        state.ResumeTiming();
        if (!rung || !ConvertLadderToMnemonics(*rung, nullptr)) {
            state.SkipWithError("the uploaded rung did not convert");
            return;
        }
        elements = static_cast<std::size_t>(rung->GetItemsInContainer());
    }
    state.counters["elements"] = static_cast<double>(elements);
}
void BM_LayOutUploadedRung(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const bool parallel = state.range(1) != 0;
    for (auto _ : state) {
        std::unique_ptr<CRung> rung = UploadedRung(blocks, parallel);
        if (!rung) {
            state.SkipWithError("the uploaded rung did not lay out");
            return;
        }
        benchmark::DoNotOptimize(rung.get());
    }
}
BENCHMARK(BM_LayOutUploadedRung)->ArgsProduct({{250, 500, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConvertUploadedRung)->ArgsProduct({{250, 500, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
