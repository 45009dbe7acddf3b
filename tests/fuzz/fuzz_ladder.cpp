// The ladder file with its symbol file, a rung record alone and the symbol file alone.
#include <cstdio>
#include <filesystem>

#include "families/plc_factory.h"
#include "elements/basic/element_factory.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/exceptions.h"
#include "foundation/rung_parameters.h"
#include "fuzz_target.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "plc/plc.h"
#include "support/wide_rung_file.h"

namespace {

using fuzz::TBytes;

std::unique_ptr<CLadder> NewDocument()
{
    auto params = std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini"));
    auto doc = std::make_unique<CLadder>(std::move(params));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    return doc;
}

void Place(CRung& rung, int coilType, TWinPoint at, std::vector<std::string> operands)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    for (std::size_t n = 0; e && n < operands.size(); ++n)
        e->SetOperand(static_cast<int>(n), operands[n]);
    if (e)
        rung.AddRungElement(std::move(e));
}

// A saved program of a few rungs: series, a parallel branch, a timer, a counter, a move.
TBytes SavedProgram(bool withComments)
{
    auto doc = NewDocument();
    doc->AppendRung();
    doc->AppendRung();
    CRung& first = *doc->GetRung(0);
    Place(first, 1001, TWinPoint(0, 0), {"I0000"});
    Place(first, 1002, TWinPoint(1, 0), {"I0001"});
    Place(first, 1001, TWinPoint(0, 1), {"Q0000"});
    first.AddRungElement(std::make_unique<CVerticalLine>(TWinPoint(1, 0), 1));
    Place(first, 1003, TWinPoint(first.GetLadderColumns() - 1, 0), {"Q0000"});
    CRung& second = *doc->GetRung(1);
    Place(second, 1001, TWinPoint(0, 0), {"I0002"});
    Place(second, 1019, TWinPoint(1, 0), {"T005", "100"});
    Place(second, 1001, TWinPoint(0, 3), {"I0003"});
    Place(second, 1023, TWinPoint(3, 3), {"C002", "10"});
    CRung& third = *doc->GetRung(2);
    Place(third, 1001, TWinPoint(0, 0), {"M0000"});
    Place(third, 1052, TWinPoint(1, 0), {"", "D0010", "D0020", "4"});
    if (withComments) {
        first.SetRungComment("pump start\r\nsecond line");
        doc->GetSymbolTable()->Add("START", "start button", "I0000");
    }
    doc->SetFilename(fuzz::PathOf("seed.LDR"));
    doc->WriteLadderFile();
    return fuzz::ReadFile(fuzz::PathOf("seed.LDR"));
}

std::vector<TBytes> LadderSeeds()
{
    std::vector<TBytes> seeds = {SavedProgram(false), SavedProgram(true)};
    // The example files of older editors that no family reads yet.
    TBytes tamor(285, 0x11);
    tamor[10] = tamor[11] = 0;
    TBytes veld(300, 0);
    veld[0] = veld[200] = veld[250] = 0x40;
    TBytes ostra(1000, 0);
    TBytes ostra2(40, 1);
    ostra2[0] = 0xFD;
    seeds.insert(seeds.end(), {tamor, veld, ostra, ostra2});
    // A rung whose outputs move out a thousand columns when it is laid out: the time limit of a
    // run holds the layout to linear time.
    if (WriteWideOutputRungFile(fuzz::PathOf("wide.LDR"), fuzz::PathOf("fuzz.ini"), 64))
        seeds.push_back(fuzz::ReadFile(fuzz::PathOf("wide.LDR")));
    return seeds;
}

bool SameFile(const std::string& a, const std::string& b) { return fuzz::ReadFile(a) == fuzz::ReadFile(b); }

// Opens the bytes as File Open does, into a document that holds a rung already. A refusal says
// one message naming the file and leaves the document; an opened program saves, reopens and saves
// again to the same bytes, and still saves after the window's relayout.
void RunLadderFile(const uint8_t* data, std::size_t size)
{
    const char* const kName = "ladder_file";
    const std::string name = fuzz::PathOf("odd.LDR");
    std::filesystem::remove(fuzz::PathOf("odd.SYM"));
    fuzz::WriteFile(name, data, size);
    int kind = DetermineFileFormat(name);
    if (kind == lftUnknown)
        kind = lftVarnolt;   // the own reader gets every byte pattern too

    auto doc = NewDocument();
    doc->SetFilename(fuzz::PathOf("before.LDR"));
    const int rungsBefore = doc->GetItemsInContainer();
    fuzz::ShownBoxes().clear();
    const bool opened = doc->ReadLadderFile(kind, name);
    if (!opened) {
        FUZZ_CHECK(kName, fuzz::ShownBoxes().size() == 1, "a refused open shows one message");
        FUZZ_CHECK(kName, !fuzz::ShownBoxes().empty() && fuzz::ShownBoxes()[0].text.find(name) != std::string::npos,
                   "the message of a refused open names the file");
        FUZZ_CHECK(kName, doc->GetItemsInContainer() == rungsBefore, "a refused open leaves the rungs");
        FUZZ_CHECK(kName, doc->GetFilename() == fuzz::PathOf("before.LDR"), "a refused open leaves the name");
        return;
    }
    doc->SetFilename(fuzz::PathOf("first.LDR"));
    FUZZ_CHECK(kName, doc->WriteLadderFile(), "an opened program saves");
    auto back = NewDocument();
    FUZZ_CHECK(kName, back->ReadLadderFile(lftVarnolt, fuzz::PathOf("first.LDR")), "a saved program reopens");
    back->SetFilename(fuzz::PathOf("second.LDR"));
    FUZZ_CHECK(kName, back->WriteLadderFile(), "a reopened program saves");
    FUZZ_CHECK(kName, SameFile(fuzz::PathOf("first.LDR"), fuzz::PathOf("second.LDR")),
               "a saved program reopens equal");
    FUZZ_CHECK(kName, SameFile(fuzz::PathOf("first.SYM"), fuzz::PathOf("second.SYM")),
               "a saved symbol table reopens equal");

    // As the window lays it out on opening.
    doc->RemoveContinuationLines();
    doc->SetFilename(fuzz::PathOf("laid.LDR"));
    FUZZ_CHECK(kName, doc->WriteLadderFile(), "an opened program saves after its layout");
    auto laid = NewDocument();
    FUZZ_CHECK(kName, laid->ReadLadderFile(lftVarnolt, fuzz::PathOf("laid.LDR")), "a laid-out program reopens");
}

std::vector<TBytes> RungSeeds()
{
    std::vector<TBytes> seeds;
    auto doc = NewDocument();
    doc->AppendRung();
    CRung& rung = *doc->GetRung(0);
    Place(rung, 1001, TWinPoint(0, 0), {"I0000"});
    Place(rung, 1001, TWinPoint(0, 1), {"I0001"});
    rung.AddRungElement(std::make_unique<CVerticalLine>(TWinPoint(1, 0), 1));
    Place(rung, 1019, TWinPoint(1, 0), {"T001", "50"});
    Place(rung, 1023, TWinPoint(1, 2), {"C001", "5"});
    for (const CRung* r : {doc->GetRung(0), doc->GetRung(1)}) {
        {
            TFile f(fuzz::PathOf("rung.bin"), fmCreate);
            r->WriteStream(f);
        }
        TBytes record = {7};
        const TBytes bytes = fuzz::ReadFile(fuzz::PathOf("rung.bin"));
        record.insert(record.end(), bytes.begin(), bytes.end());
        seeds.push_back(record);
    }
    return seeds;
}

bool ReadRung(CRung& rung, unsigned char version, const std::string& path)
{
    TFile f(path, fmOpenRead);
    try {
        return rung.ReadStream(version, f);
    } catch (const std::exception&) {
        return false;
    }
}

// First byte: the file version; the rest: one rung record. A rung read writes a record that
// reads back and writes again to the same bytes.
void RunRungRecord(const uint8_t* data, std::size_t size)
{
    const char* const kName = "rung_record";
    if (size < 1)
        return;
    fuzz::WriteFile(fuzz::PathOf("rung.in"), data + 1, size - 1);
    CRungParameters params(fuzz::PathOf("fuzz.ini"));
    CRung rung(&params, 0);
    if (!ReadRung(rung, data[0], fuzz::PathOf("rung.in")))
        return;
    bool written = false;
    {
        TFile f(fuzz::PathOf("rung.out"), fmCreate);
        written = rung.WriteStream(f);
    }
    FUZZ_CHECK(kName, written, "a rung read is written");
    CRung back(&params, 0);
    FUZZ_CHECK(kName, ReadRung(back, 7, fuzz::PathOf("rung.out")), "a written rung reads back");
    {
        TFile f(fuzz::PathOf("rung.again"), fmCreate);
        FUZZ_CHECK(kName, back.WriteStream(f), "a rung read back is written");
    }
    FUZZ_CHECK(kName, SameFile(fuzz::PathOf("rung.out"), fuzz::PathOf("rung.again")), "a rung reads back equal");
}

std::vector<TBytes> SymbolSeeds()
{
    CSymbolTable table;
    table.Add("START", "start button", "I0000");
    table.Add("PUMP", "main pump\r\nsecond line", "Q0001");
    table.Add("T", "", "T005");
    {
        TFile f(fuzz::PathOf("seed.SYM"), fmCreate);
        table.WriteStream(f);
    }
    return {fuzz::ReadFile(fuzz::PathOf("seed.SYM"))};
}

// A symbol file read whole writes back and reads equal.
void RunSymbolFile(const uint8_t* data, std::size_t size)
{
    const char* const kName = "symbol_file";
    fuzz::WriteFile(fuzz::PathOf("in.SYM"), data, size);
    CSymbolTable table;
    try {
        TFile f(fuzz::PathOf("in.SYM"), fmOpenRead);
        table.ReadStream(f);
    } catch (const std::exception&) {
        return;
    }
    bool written = false;
    {
        TFile f(fuzz::PathOf("out.SYM"), fmCreate);
        written = table.WriteStream(f);
    }
    if (!written)
        return;   // a text too long for its field: the save is refused, not cut
    CSymbolTable back;
    try {
        TFile f(fuzz::PathOf("out.SYM"), fmOpenRead);
        back.ReadStream(f);
    } catch (const std::exception&) {
        fuzz::Fail(kName, "a written symbol file reads back");
        return;
    }
    {
        TFile f(fuzz::PathOf("again.SYM"), fmCreate);
        back.WriteStream(f);
    }
    FUZZ_CHECK(kName, SameFile(fuzz::PathOf("out.SYM"), fuzz::PathOf("again.SYM")), "a symbol file reads back equal");
}

[[maybe_unused]] const bool registered_ladder = fuzz::Register({"ladder_file", RunLadderFile, LadderSeeds}) &&
                        fuzz::Register({"rung_record", RunRungRecord, RungSeeds}) &&
                        fuzz::Register({"symbol_file", RunSymbolFile, SymbolSeeds});

} // namespace
