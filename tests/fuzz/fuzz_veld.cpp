// VELD ladder files, their ".LAB" label files and Tamor system files, read by the Kvx line into a
// document that holds a program already.
#include <filesystem>

#include "families/plc_factory.h"
#include "../families/kvx/veld_file_builder.h"
#include "foundation/rung_parameters.h"
#include "fuzz_document.h"
#include "fuzz_target.h"
#include "platform/system/file.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "plc/plc.h"

namespace {

using namespace veld_test;

std::unique_ptr<CLadder> NewVeldDocument(const char* model)
{
    // The parameter file is placed in the fuzz folder, and the appended rung gives a refused open
    // something it must leave in place.
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    doc->SetPlc(CreatePlcByName(model));
    doc->InitializeFunctionAreaSettings();
    doc->AppendRung();
    return doc;
}

// Serves twice: as the seed of the ladder target, and as the fixed ladder beside which the label
// target puts its varying label file.
TBytes VeldLadder()
{
    TVeldFile f;
    f.Area(15, 0x80).Area(16, 17);
    f.Comment("fill")
        .Line({{0, Veld(kContact, 8, 0, 0x08)}, {1, Veld(kTimer, 1026, 50)}, {8, Veld(kOut, 256)}})
        .Line({{0, Veld(kContactNot, 9, 0, 0x02)}})
        .Line({{0, Veld(kContact, 10)}, {1, Veld(kCounter, 1150, 10)}})
        .Line({{0, Veld(kContact, 11)}})
        .Line({{0, Veld(kContact, 12)}})
        .Line({{0, Veld(kContact, 13)}, {1, Veld(kCompareEqual, 47, 110)}, {2, Veld(kCompareAtLeast, 47, 0x4046)},
               {3, Veld(kCompareAtLeast, 47, 100)}, {4, Veld(kCompareAtLeast, 47, 200)}})
        .Line({{0, Veld(kContact, 14)}, {1, Veld(kShift, 1157, 0)}, {8, Veld(kContinueDown, 0)}})
        .Line({{0, Veld(kDummy, 0)}, {8, Veld(kSet, 521)}});
    return f.Bytes();
}

TBytes TamorSystem()
{
    // The first word of most cells is put together from a code shifted left by ten and a number in
    // the low ten bits: 14 << 10 | 0x05 gives 0x3805.
    TTamorFile f;
    f.Comment("tamor")
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x05), 0, 0x08}}, {8, TVeldCell{static_cast<uint16_t>(23 << 10), 0, 0}}})
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x106), 0xFFFF, 0x02}}})
        .Line({{0, TVeldCell{static_cast<uint16_t>(14 << 10 | 0x07), 0, 0}}, {5, TVeldCell{0x0400, 0, 0}},
               {7, TVeldCell{0x7001, 0, 0}}, {8, TVeldCell{0x7200, 904, 0}}});
    return f.Bytes();
}

TBytes Labels()
{
    TLabFile l;
    l.Range(TLabFile::Inputs, 0, 1).Range(TLabFile::Outputs, 2, 2).Range(TLabFile::Data, 3, 3)
        .Record(8, "ABCDEFGHIJKLMNOPQRSTUVWX").Record(9, std::string("ABCDE\x82\xA0xyz", 10))
        .Record(0, "PUMP").Record(12, "LEVEL");
    return l.Bytes();
}

// The bytes in front of the records of each imported format.
int64_t kVeldHeaderBytesOf(int kind)
{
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
// program shows at most one note (a cut label file, records left unread), saves and reopens.
void Open(const char* target, const char* model, const std::string& name, int kind, bool labelsChanged)
{
    auto doc = NewVeldDocument(model);
    doc->SetFilename(fuzz::PathOf("before.LDR"));
    // A copy is taken because the read may change the document's own settings, and the check after
    // a refusal compares against the state before it.
    const CByteArray area = *doc->GetFunctionAreaSettingsData();
    // This setting is global, not the document's, so it is checked after both outcomes: a change
    // left behind would carry over into later runs of the same process.
    const int rail = GetGlobalRprColumn();
    const int rungs = doc->GetItemsInContainer();
    doc->GetSymbolTable()->Add("KEPT", "a tag of the program open before", "M0001");
    // Boxes pile up for the life of the process. Clearing them makes the counts below those of
    // this open alone.
    fuzz::ShownBoxes().clear();
    const bool opened = doc->ReadLadderFile(kind, name);
    FUZZ_CHECK(target, GetGlobalRprColumn() == rail, "the right-rail column is put back");
    if (!opened) {
        FUZZ_CHECK(target, fuzz::ShownBoxes().size() == 1, "a refused open shows one message");
        // FUZZ_CHECK does not leave the function when the handler returns, so emptiness is tested
        // again before the first box is read.
        FUZZ_CHECK(target, !fuzz::ShownBoxes().empty() && fuzz::ShownBoxes()[0].text.find(name) != std::string::npos,
                   "the message of a refused open names the file");
        FUZZ_CHECK(target, doc->GetItemsInContainer() == rungs, "a refused open leaves the rungs");
        FUZZ_CHECK(target, *doc->GetFunctionAreaSettingsData() == area, "a refused open leaves the function area");
        // The count shows that no tag was added, the lookup that the one left is still the old
        // one.
        FUZZ_CHECK(target, doc->GetSymbolTable()->Count() == 1 && doc->GetSymbolTable()->Find("KEPT"),
                   "a refused open leaves the tags, and takes none of its label file");
        return;
    }
    // An empty document is accepted only from a file that ends with its header: 200 bytes of
    // lftVeld may open to nothing, 201 may not.
    FUZZ_CHECK(target, !fuzz::HoldsNothing(*doc) || FileSizeOf(name) <= kVeldHeaderBytesOf(kind),
               "a file with bytes after its header opens with something of them");
    // A file read in part says so (and what a save would leave out) in the one note it may show.
    const bool partial = !doc->GetUnshownPart().empty();
    // This sets the upper limit only. That a file read in part does show its note is the next
    // check.
    FUZZ_CHECK(target, fuzz::ShownBoxes().size() <= (labelsChanged || partial ? 1u : 0u),
               "an opened file shows no message but its one note");
    FUZZ_CHECK(target, !partial || (fuzz::ShownBoxes().size() == 1 &&
                                    fuzz::ShownBoxes()[0].text.find(doc->GetUnshownPart()) != std::string::npos),
               "a file read in part says so");
    // The import is saved under a new name and read back as lftVarnolt, so the comparison covers
    // the program's own format too.
    doc->SetFilename(fuzz::PathOf("imported.LDR"));
    // Cleared again so that a failed save is judged by its own message, not by a note from the
    // open.
    fuzz::ShownBoxes().clear();
    if (doc->WriteLadderFile()) {
        auto back = NewVeldDocument(model);
        const bool reopened = back->ReadLadderFile(lftVarnolt, fuzz::PathOf("imported.LDR"));
        FUZZ_CHECK(target, reopened, "an imported program saved reopens");
        // Skipped when the reopen failed, which the check above has already reported.
        FUZZ_CHECK(target, !reopened || fuzz::DocumentText(*back) == fuzz::DocumentText(*doc),
                   "an imported program saved reopens equal to what was imported");
    } else {
        FUZZ_CHECK(target, fuzz::ShownBoxes().size() == 1, "a save that cannot be made says why");
    }
}

void RunVeldLadder(const uint8_t* data, std::size_t size)
{
    const std::string name = fuzz::PathOf("veld.ldr");
    // Each run uses the same file names, so companions left beside the ladder are removed first
    // and the result depends on the given bytes alone. Removing a file that is not there is no
    // error.
    std::filesystem::remove(fuzz::PathOf("veld.LAB"));
    std::filesystem::remove(fuzz::PathOf("veld.SYM"));
    fuzz::WriteFile(name, data, size);
    Open("veld_ladder", "Jorvan (QXC)", name, lftVeld, false);
}

void RunTamorSystem(const uint8_t* data, std::size_t size)
{
    const std::string name = fuzz::PathOf("tamor.sys");
    std::filesystem::remove(fuzz::PathOf("tamor.SYM"));
    fuzz::WriteFile(name, data, size);
    Open("tamor_system", "Pellic", name, lftTamorSys, false);
}

void RunVeldLabels(const uint8_t* data, std::size_t size)
{
    const std::string name = fuzz::PathOf("labels.ldr");
    // The ladder stays the same from run to run and only the label file varies, which is why the
    // last argument of Open allows a note here even when nothing of the ladder was left unread.
    const TBytes ladder = VeldLadder();
    std::filesystem::remove(fuzz::PathOf("labels.SYM"));
    fuzz::WriteFile(name, ladder.data(), ladder.size());
    fuzz::WriteFile(fuzz::PathOf("labels.LAB"), data, size);
    Open("veld_labels", "Jorvan (QXC)", name, lftVeld, true);
}

// Initialising this constant registers the three targets before main runs. Register returns true,
// so the && chain goes on to the last one.
[[maybe_unused]] const bool registered_veld =
    fuzz::Register({"veld_ladder", RunVeldLadder, [] { return std::vector<TBytes>{VeldLadder()}; }}) &&
    fuzz::Register({"tamor_system", RunTamorSystem, [] { return std::vector<TBytes>{TamorSystem()}; }}) &&
    fuzz::Register({"veld_labels", RunVeldLabels, [] { return std::vector<TBytes>{Labels()}; }});

} // namespace
