// OSTRA ladder files (1.00 and 2.00) and their label files, read by the Norvet family into a
// document that holds a program already.
#include <filesystem>

#include "families/plc_factory.h"
#include "../families/norvet/ostra_file_builder.h"
#include "foundation/rung_parameters.h"
#include "fuzz_document.h"
#include "fuzz_target.h"
#include "platform/system/file.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "plc/plc.h"

namespace {

using namespace ostra_test;

// Used both for the document an import is read into and for the one its saved copy is read back
// into. The appended rung gives a refused open something it could wrongly lose or replace.
std::unique_ptr<CLadder> NewOstraDocument()
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    doc->AppendRung();
    return doc;
}

TOstraCell Contact(uint16_t n) { return Cell(2, KindCode(1), n); }
TOstraCell Output(uint16_t n) { return Cell(3, KindCode(3), n); }

// Besides being a seed, this is the fixed ladder under every input of the label target, so a
// change here changes what both targets exercise. The second line sets the top bit, 0x8000, on a
// kind code that the other contacts use without it.
TBytes Version100()
{
    TOstraFile f(false);
    f.Comment("pump")
        .Line({{0, Contact(0)}, {1, Cell(19, KindCode(18, 5), 30)}, {8, Output(0)}})
        .Line({{0, Cell(2, static_cast<uint16_t>(KindCode(1) | 0x8000), 1)}, {8, Output(1)}})
        .Line({{0, Contact(2)}})
        .Line({{0, Contact(3)}, {1, Cell(19, KindCode(21, 0), 10)}})
        .Line({{0, Contact(4)}})
        .Line({{0, Contact(5)}})
        .Full({{0, Contact(6)}, {1, Cell(7, KindCode(69), 1)}, {2, Cell(19, 0, 1)}, {3, Cell(19, 0, 2)}, {8, Output(3)}});
    return f.Bytes();
}

// The last two lines use the same kind code with and without its top bit. Their operands also
// differ in width: 258 is 0x0102 and fills both bytes, while 3 fills only the low one.
TBytes Version200()
{
    TOstraFile f(true);
    f.Line({{0, Contact(0)}, {1, Cell(19, KindCode(73), 3)}, {2, Cell(19, 0, 0x1203)}, {3, Cell(7, 0, 100)}})
        .Comment("0002")
        .Line({{0, Contact(1)}, {1, Cell(0, static_cast<uint16_t>(KindCode(28) | 0x8000))}, {2, Cell(19, 0, 258)},
               {3, Cell(7, 0, 10)}},
              9)
        .Line({{0, Contact(1)}, {1, Cell(0, KindCode(28))}, {2, Cell(19, 0, 3)}, {3, Cell(7, 0, 11)}}, 9);
    f.TxdRxdBlock(3, {{0, 1, {0, 0x11}}, {1, 2, {0, 'O', 0, 'K'}}, {3, 2, {0x02, 0x64, 0x05, 0x12}}});
    f.MacroBlock(2, {{0, 2, {}}, {1, 1, {}}});
    return f.Bytes();
}

TBytes LabelBytes()
{
    TLabelFile l;
    // The output label is given its length, 10, and holds two bytes above 0x7F at offsets 5 and 6,
    // so the seed is not plain ASCII throughout.
    l.Add(TLabelFile::Inputs, 8, "ABCDEFGHIJKLMNOPQRSTUVWX")
        .Add(TLabelFile::Outputs, 0, std::string("ABCDE\x82\xA0xyz", 10))
        .Add(TLabelFile::Timers, 5, "timer")
        .Add(TLabelFile::Counters, 3, "counter");
    return l.Bytes();
}

// The bytes in front of the records of each imported format.
int64_t kOstraHeaderBytesOf(int kind)
{
    // The caller compares with "at most": a 1.00 file of 248 bytes may open empty, one of 249 must
    // leave something in the document. A kind not listed gets 0, which lets only an empty file
    // open with nothing.
    switch (kind) {
    case lftVeld: return 200;
    case lftTamorSys: return 228;
    case lftOstra100: return 248;
    case lftOstra200: return 252;
    default: return 0;
    }
}

// Reads the file as File Open does with the document's reader. A refusal says one message naming
// the file and leaves the document's rungs, function area and the right-rail setting; an opened
// program shows no message, saves and reopens.
void Open(const char* target, const std::string& name, int kind, bool labelsChanged)
{
    auto doc = NewOstraDocument();
    doc->SetFilename(fuzz::PathOf("before.LDR"));
    // A copy, not a reference, so that the comparison after a refusal is with the state from
    // before the read.
    const CByteArray area = *doc->GetFunctionAreaSettingsData();
    // This setting is global rather than part of the document. A value left behind by one read
    // would carry over into later runs, so it is checked before the branch, for refused and opened
    // files alike.
    const int rail = GetGlobalRprColumn();
    const int rungs = doc->GetItemsInContainer();
    // One known tag lets a single test of count and name show both that the old table survived and
    // that nothing was added to it.
    doc->GetSymbolTable()->Add("KEPT", "a tag of the program open before", "M0001");
    // The list of shown boxes is shared and outlives a run, so it is emptied before each action
    // whose messages are counted.
    fuzz::ShownBoxes().clear();
    const bool opened = doc->ReadLadderFile(kind, name);
    FUZZ_CHECK(target, GetGlobalRprColumn() == rail, "the right-rail column is put back");
    if (!opened) {
        FUZZ_CHECK(target, fuzz::ShownBoxes().size() == 1, "a refused open shows one message");
        // Tests for an empty list again because a failed check above may return, and the first box
        // must not be read when there is none.
        FUZZ_CHECK(target, !fuzz::ShownBoxes().empty() && fuzz::ShownBoxes()[0].text.find(name) != std::string::npos,
                   "the message of a refused open names the file");
        FUZZ_CHECK(target, doc->GetItemsInContainer() == rungs, "a refused open leaves the rungs");
        FUZZ_CHECK(target, *doc->GetFunctionAreaSettingsData() == area, "a refused open leaves the function area");
        FUZZ_CHECK(target, doc->GetSymbolTable()->Count() == 1 && doc->GetSymbolTable()->Find("KEPT"),
                   "a refused open leaves the tags, and takes none of its label file");
        return;
    }
    FUZZ_CHECK(target, !fuzz::HoldsNothing(*doc) || FileSizeOf(name) <= kOstraHeaderBytesOf(kind),
               "a file with bytes after its header opens with something of them");
    // A cut label file is told once; nothing else speaks.
    FUZZ_CHECK(target, fuzz::ShownBoxes().size() <= (labelsChanged ? 1u : 0u), "an opened file shows no message");
    doc->SetFilename(fuzz::PathOf("imported.LDR"));
    // Emptied again so that a message about a cut label file is not counted as the reason for a
    // failed save.
    fuzz::ShownBoxes().clear();
    if (doc->WriteLadderFile()) {
        auto back = NewOstraDocument();
        const bool reopened = back->ReadLadderFile(lftVarnolt, fuzz::PathOf("imported.LDR"));
        FUZZ_CHECK(target, reopened, "an imported program saved reopens");
        // The texts are compared only if the reopen worked, so one failure is not reported twice.
        // The document itself is the reference here, since the save must not lose anything the
        // import put into it.
        FUZZ_CHECK(target, !reopened || fuzz::DocumentText(*back) == fuzz::DocumentText(*doc),
                   "an imported program saved reopens equal to what was imported");
    } else {
        FUZZ_CHECK(target, fuzz::ShownBoxes().size() == 1, "a save that cannot be made says why");
    }
}

void RunOstraLadder(const uint8_t* data, std::size_t size)
{
    const std::string name = fuzz::PathOf("ostra.ldr");
    // Companion files left by an earlier run are removed, so that the outcome depends on this
    // input's bytes alone.
    std::filesystem::remove(fuzz::PathOf("ostra.LAB"));
    std::filesystem::remove(fuzz::PathOf("ostra.SYM"));
    fuzz::WriteFile(name, data, size);
    // The reader is chosen by the format mark; any other mark still reaches the 1.00 reader.
    Open("ostra_ladder", name, size > 0 && data[0] == 0xFD ? lftOstra200 : lftOstra100, false);
}

void RunOstraLabels(const uint8_t* data, std::size_t size)
{
    const std::string name = fuzz::PathOf("labels.ldr");
    // The ladder stays fixed and the input goes only into the label file beside it, so mutations
    // are spent on the label reader and not on getting past the ladder reader.
    const TBytes ladder = Version100();
    std::filesystem::remove(fuzz::PathOf("labels.SYM"));
    fuzz::WriteFile(name, ladder.data(), ladder.size());
    fuzz::WriteFile(fuzz::PathOf("labels.LAB"), data, size);
    Open("ostra_labels", name, lftOstra100, true);
}

// The second target is registered only if the first registration returns true.
[[maybe_unused]] const bool registered_ostra =
    fuzz::Register({"ostra_ladder", RunOstraLadder, [] { return std::vector<TBytes>{Version100(), Version200()}; }}) &&
    fuzz::Register({"ostra_labels", RunOstraLabels, [] { return std::vector<TBytes>{LabelBytes()}; }});

} // namespace
