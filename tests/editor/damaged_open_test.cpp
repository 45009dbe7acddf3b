// Every damaged variant of a saved program opened through the main window while two documents
// are open: a refusal opens no window, says one message naming the file and leaves both
// documents as they were; a program that opens saves and reopens equal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "document_fingerprint.h"
#include "editor_fixture.h"
#include "families/kvx/veld_file_builder.h"
#include "families/norvet/ostra_file_builder.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "plc/plc.h"
#include "support/damaged_variants.h"

using namespace editor_test;

namespace {

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file of the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> EveryFileOfTheFolder(const std::string& folder)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? Bytes(entry.path().string()) : std::vector<uint8_t>{};
    return files;
}

std::vector<uint8_t> SeededRandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random() >> 24);
    return bytes;
}

using DamagedOpen = EditorTest;
class DamagedOpenSlice : public EditorTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(DamagedOpenSlice, EveryVariantOpensWholeOrIsRefusedLeavingTheOpenDocuments)
{
    TMDIFrame& f = StartWith("Norvet");
    MakeProgram(*Child(0), 2);
    Child(0)->GetLadder()->GetRung(0)->SetRungComment("pump");
    ASSERT_TRUE(Child(0)->SaveLadder());
    f.FileNewExecute();
    ASSERT_EQ(2, f.LadderWindowCount());
    MakeProgram(*Child(1), 3);
    Child(1)->GetLadder()->SetFilename(folder.File("other.ldr"));
    Child(1)->GetLadder()->SetDirty(true);   // one of them with changes not saved yet
    const std::string first = Fingerprint(*Child(0)->GetLadder());
    const std::string second = Fingerprint(*Child(1)->GetLadder());

    const std::vector<uint8_t> whole = Bytes(folder.File("plant.LDR"));
    ASSERT_GT(whole.size(), 100u);
    std::filesystem::copy_file(folder.File("plant.SYM"), folder.File("variant.SYM"));
    std::vector<std::vector<uint8_t>> variants;
    for (std::size_t keep = 0; keep < whole.size(); ++keep)
        variants.emplace_back(whole.begin(), whole.begin() + static_cast<long>(keep));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            if (whole[i] == value)
                continue;
            variants.push_back(whole);
            variants.back()[i] = value;
        }
    }

    const std::string name = folder.File("variant.ldr");
    int refused = 0;
    int opened = 0;
    for (std::size_t v = static_cast<std::size_t>(GetParam()); v < variants.size() && !HasFailure(); v += kDamagedSlices) {
        SCOPED_TRACE("variant " + std::to_string(v));
        Write(name, variants[v]);
        while (boxes.PendingAnswers() < 2)
            boxes.Answer(mrOk);
        boxes.ClearLog();
        if (!f.OpenLadderFile(name)) {
            ++refused;
            EXPECT_EQ(2, f.LadderWindowCount());
            ASSERT_EQ(1u, boxes.Count());
            EXPECT_NE(std::string::npos, boxes.Last().text.find(name)) << boxes.Last().text;
            EXPECT_EQ(first, Fingerprint(*Child(0)->GetLadder()));
            EXPECT_EQ(second, Fingerprint(*Child(1)->GetLadder()));
            continue;
        }
        ++opened;
        ASSERT_EQ(3, f.LadderWindowCount());
        CLadder& doc = *Child(2)->GetLadder();
        doc.SetFilename(folder.File("resaved.ldr"));
        EXPECT_TRUE(doc.WriteLadderFile());
        ASSERT_TRUE(f.OpenLadderFile(folder.File("resaved.LDR")));
        CLadder& again = *Child(3)->GetLadder();
        again.SetFilename(folder.File("again.ldr"));
        EXPECT_TRUE(again.WriteLadderFile());
        EXPECT_EQ(Bytes(folder.File("resaved.LDR")), Bytes(folder.File("again.LDR")));
        CloseLast(f);
        CloseLast(f);
        EXPECT_EQ(first, Fingerprint(*Child(0)->GetLadder()));
        EXPECT_EQ(second, Fingerprint(*Child(1)->GetLadder()));
    }
    // Both kinds occur: cut files are refused, many changed bytes (texts, operands) still open.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Slow, DamagedOpenSlice, ::testing::Range(0, kDamagedSlices));

// Files of older editors that give nothing, or are cut short, open no window with an empty
// program that a save would write over the user's file: one message names the file, and the
// documents already open stay as they were.
TEST_F(DamagedOpen, ImportsThatGiveNothingOrAreCutAreRefusedNamingTheFile)
{
    TMDIFrame& f = StartWith("Norvet");
    MakeProgram(*Child(0), 2);
    f.FileNewExecute();
    ASSERT_EQ(2, f.LadderWindowCount());
    const std::string first = Fingerprint(*Child(0)->GetLadder());
    // A Tamor file whose header names no record, with the record after it.
    std::vector<uint8_t> tamor(285, 0x11);
    tamor[10] = tamor[11] = 0;
    // A VELD file of two empty line records.
    std::vector<uint8_t> veld(300, 0);
    veld[0] = 0xFF;
    veld[200] = veld[250] = 0x40;
    // The same VELD file with one contact, cut by 7 bytes.
    std::vector<uint8_t> cutVeld = veld;
    cutVeld[256] = 13 << 3;
    cutVeld.resize(cutVeld.size() - 7);
    // An OSTRA 1.00 file of 1000 zero bytes: no records, and 752 bytes that none accounts for.
    const std::vector<uint8_t> zeros(1000, 0);
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        std::string start;   // the message begins so
    } cases[] = {
        {"tamor.sys", tamor, FormatText(LoadResString(9241), folder.File("tamor.sys"), 57)},
        {"veld.dat", veld, FormatText(LoadResString(9241), folder.File("veld.dat"), 100)},
        {"cut.dat", cutVeld, FormatText(LoadResString(8480), folder.File("cut.dat"), "")},
        {"zeros.ldr", zeros, FormatText(LoadResString(8400), folder.File("zeros.ldr"), "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = folder.File(c.file);
        Write(name, c.bytes);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        EXPECT_FALSE(f.OpenLadderFile(name));
        EXPECT_EQ(2, f.LadderWindowCount());
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(0u, boxes.Last().text.find(c.start)) << boxes.Last().text;
        EXPECT_EQ(c.bytes, Bytes(name));
        EXPECT_EQ(first, Fingerprint(*Child(0)->GetLadder()));
    }
}

// A label file cut short is told only when the file it came with opens: an import refused for
// giving nothing says that alone, and nothing of the folder changes.
TEST_F(DamagedOpen, ARefusedImportWhoseLabelFileIsCutSaysOneThing)
{
    TMDIFrame& f = StartWith("Norvet");
    // Empty lines only: each file gives no rung.
    std::vector<uint8_t> veld(300, 0);
    veld[0] = 0xFF;
    veld[200] = veld[250] = 0x40;
    ostra_test::TOstraFile ostra200(true);
    ostra200.Line({}).Line({});
    ostra_test::TOstraFile ostra100(false);
    ostra100.Line({}).Line({});
    // Label files that end inside their second record.
    veld_test::TLabFile veldLabels;
    veldLabels.Range(veld_test::TLabFile::Inputs, 0, 1).Record(0, "START").Record(1, "STOP");
    std::vector<uint8_t> veldCut = veldLabels.Bytes();
    veldCut.resize(veldCut.size() - 10);
    ostra_test::TLabelFile ostraLabels;
    ostraLabels.Add(ostra_test::TLabelFile::Inputs, 0, "START").Add(ostra_test::TLabelFile::Inputs, 1, "STOP");
    std::vector<uint8_t> ostraCut = ostraLabels.Bytes();
    ostraCut.resize(ostraCut.size() - 10);
    const struct {
        const char* file;
        const char* labels;
        std::vector<uint8_t> bytes, labelBytes;
        long long header;
    } cases[] = {
        {"veld.dat", "veld.LAB", veld, veldCut, 200},
        {"v200.ldr", "v200.LAB", ostra200.Bytes(), ostraCut, 252},
        {"v100.ldr", "v100.LAB", ostra100.Bytes(), ostraCut, 248},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = folder.File(c.file);
        Write(name, c.bytes);
        Write(folder.File(c.labels), c.labelBytes);
        const std::size_t entries = folder.EntryCount();
        boxes.ClearLog();
        while (boxes.PendingAnswers() < 2)
            boxes.Answer(mrOk);
        EXPECT_FALSE(OpenThroughFileOpen(f, name));
        EXPECT_EQ(1, f.LadderWindowCount());
        ASSERT_EQ(1u, boxes.Count()) << boxes.Last().text;
        EXPECT_EQ(boxes.Last().text,
                  FormatText(LoadResString(9241), name, static_cast<long long>(c.bytes.size()) - c.header));
        EXPECT_EQ(c.bytes, Bytes(name));
        EXPECT_EQ(c.labelBytes, Bytes(folder.File(c.labels)));
        EXPECT_EQ(entries, folder.EntryCount());
    }
}

// Files of random bytes (a damaged file, a file of another program given the extension) opened as
// the user does it: none opens as a program of some family. Each is refused with one box naming
// the file: a ladder file as no ladder file (or, where its first byte is an OSTRA mark, by the
// OSTRA reader with its reason), a symbol file beside a whole ladder file as damaged, a code file
// as none the program knows; the documents open and every file of the folder stay as they were.
TEST_F(DamagedOpen, RandomBytesAreRefusedAndNothingChanges)
{
    TMDIFrame& f = StartWith("Norvet");
    MakeProgram(*Child(0), 2);
    ASSERT_TRUE(Child(0)->SaveLadder());
    const std::string first = Fingerprint(*Child(0)->GetLadder());
    const std::vector<uint8_t> whole = Bytes(folder.File("plant.LDR"));
    const std::vector<uint8_t> symbols = Bytes(folder.File("plant.SYM"));
    ASSERT_GT(whole.size(), 200u);
    enum TSaid { kNoLadderFile, kOstraRefused, kSymbolsDamaged, kCodeRefused };
    struct TCase {
        std::string file;
        std::vector<uint8_t> bytes;
        TSaid said;
    };
    std::vector<TCase> cases;
    const auto ladder = [](const std::vector<uint8_t>& bytes) {
        return bytes[0] == 0x00 || bytes[0] == 0xFF || bytes[0] == 0xFD ? kOstraRefused : kNoLadderFile;
    };
    unsigned seed = 1;
    // The lengths of whole VELD records (250, 300, 400, 1000) and of whole Tamor records (342).
    for (std::size_t size : {300u, 250u, 342u, 350u, 400u, 1000u, 4096u})
        for (int i = 0; i < 6; ++i, ++seed) {
            std::vector<uint8_t> bytes = SeededRandomBytes(size, seed);
            cases.push_back({"broken" + std::to_string(seed) + ".LDR", bytes, ladder(bytes)});
        }
    // The program's own header (its signature and first label, or half the file) and random bytes.
    for (std::size_t keep : {std::size_t{22}, whole.size() / 2, whole.size() - 20})
        for (int i = 0; i < 3; ++i, ++seed) {
            std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(keep));
            const std::vector<uint8_t> tail = SeededRandomBytes(300, seed);
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            cases.push_back({"headed" + std::to_string(seed) + ".LDR", bytes, kNoLadderFile});
        }
    for (int i = 0; i < 3; ++i, ++seed) {
        cases.push_back({"tags" + std::to_string(seed) + ".SYM", SeededRandomBytes(300 + 50 * i, seed), kSymbolsDamaged});
        cases.push_back({"code" + std::to_string(seed) + ".COD", SeededRandomBytes(300 + 1000 * i, seed), kCodeRefused});
    }

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string written = folder.File(c.file);
        Write(written, c.bytes);
        std::string name = written;
        if (c.said == kSymbolsDamaged) {
            name = folder.File(c.file.substr(0, c.file.size() - 4) + ".LDR");
            Write(name, whole);
        }
        const auto before = EveryFileOfTheFolder(folder.Path());
        while (boxes.PendingAnswers() < 2)
            boxes.Answer(mrOk);
        boxes.ClearLog();
        EXPECT_FALSE(OpenThroughFileOpen(f, name));
        EXPECT_EQ(1, f.LadderWindowCount());
        ASSERT_EQ(1u, boxes.Count());
        const std::string& text = boxes.Last().text;
        switch (c.said) {
        case kNoLadderFile: {
            const std::string said = FormatText(LoadResString(80), name);
            EXPECT_EQ(0u, text.find(said.substr(0, said.find("\n\n")))) << text;
            break;
        }
        case kOstraRefused: EXPECT_EQ(0u, text.find(FormatText(LoadResString(8400), name, ""))) << text; break;
        case kSymbolsDamaged: EXPECT_EQ(0u, text.find(FormatText(LoadResString(9876), written))) << text; break;
        case kCodeRefused: EXPECT_NE(std::string::npos, text.find(name)) << text; break;
        }
        EXPECT_EQ(before, EveryFileOfTheFolder(folder.Path()));
        EXPECT_EQ(first, Fingerprint(*Child(0)->GetLadder()));
        std::filesystem::remove(written);
        std::filesystem::remove(name);
    }
    EXPECT_EQ(symbols, Bytes(folder.File("plant.SYM")));
}
