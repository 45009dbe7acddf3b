// Code files and uploaded images opened as ladder windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "editor/code_file_open.h"
#include "families/plc_factory.h"
#include "editor_fixture.h"
#include "folder_support.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/file.h"
#include "platform/system/paths.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "plc/upload_files.h"
#include "support/editor_views.h"

using editor_test::EditorTest;

namespace {

CByteArray ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return CByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const CByteArray& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file of the folder with its bytes.
std::map<std::string, CByteArray> FolderFiles(const std::string& path)
{
    std::map<std::string, CByteArray> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// The instruction list of every rung, one rung a line, as the window converts it.
std::string ProgramText(TMDIChild& window)
{
    CLadder& ladder = *window.GetLadder();
    const bool converted = window.ConvertLadderToCode(true, false);
    EXPECT_TRUE(converted);
    for (int r = 0; !converted && r < ladder.GetItemsInContainer(); ++r)
        if (const CErrorList* e = ladder.ItemAt(r)->GetErrorList(); e && !e->IsEmpty())
            ADD_FAILURE() << "rung " << r << ": " << (*e)[0].GetText();
    std::string text;
    for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
        const CMnemonicList* list = ladder.ItemAt(r)->GetMnemonicList();
        for (std::size_t i = 0; list && i < list->size(); ++i)
            text += (*list)[i]->GetMnemonic() + " " + (*list)[i]->GetOperand() + ";";
        text += "\n";
    }
    return text;
}

class CodeFileOpen : public EditorTest {
protected:
    TMDIChild& Fresh(TMDIFrame& f) { return *Child(f.LadderWindowCount() - 1); }
};

TEST_F(CodeFileOpen, AConvertedNorvetProgramOpensWithItsRungsInOrderAndItsTags)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& source = *Child(0);
    MakeProgram(source, 4);
    CLadder& ladder = *source.GetLadder();
    const std::string program = ProgramText(source);
    const std::string codeFile = FindFileIgnoringCase(ladder.GetFilenameCode());
    const CByteArray code = ReadBytes(codeFile);
    ASSERT_EQ(code.size(), 508u);
    ladder.SetDirty(false);
    // Tags beside the code file, kept after reading.
    {
        CSymbolTable tags;
        tags.Add("START", "start button", "I0000");
        TFile out(folder.File("plant.SYM"), fmCreate);
        ASSERT_TRUE(tags.WriteStream(out));
    }

    ASSERT_TRUE(f.OpenCodeFile(folder.File("plant.COD")));
    ASSERT_EQ(f.LadderWindowCount(), 2);
    TMDIChild& opened = Fresh(f);
    CLadder& document = *opened.GetLadder();
    // Captioned with the file it shows; the document keeps the ladder name its save offers.
    EXPECT_EQ(opened.Caption(), folder.File("plant.COD"));
    EXPECT_EQ(document.GetFilename(), folder.File("plant.LDR"));
    EXPECT_EQ(document.GetPlc()->GetPlcName(), "Norvet");
    EXPECT_EQ(document.GetItemsInContainer(), 4);
    EXPECT_NE(document.GetSymbolTable()->Find("START"), nullptr);
    EXPECT_TRUE(FileExists(folder.File("plant.SYM")));
    EXPECT_FALSE(document.HasConversionError());
    // The parse shows the tag in place of its allocation number; the code stays the same.
    EXPECT_EQ(program, "LOD I0000;OUT Q0000;\nLOD I0001;OUT Q0001;\nLOD I0002;OUT Q0002;\nEND ;\n");
    // Converted, it would replace the code file it came from: asked first.
    boxes.Answer(mrYes);
    EXPECT_EQ(ProgramText(opened), "LOD START;OUT Q0000;\nLOD I0001;OUT Q0001;\nLOD I0002;OUT Q0002;\nEND ;\n");
    EXPECT_EQ(ReadBytes(codeFile), code);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, codeFile + " already exists.\nDo you want to replace it?");
    // Closed with changes, it asks about the program its window shows, not about plant.LDR, which
    // is the program of the window beside it.
    document.SetDirty(true);
    boxes.Answer(mrCancel);
    opened.Close();
    EXPECT_EQ(boxes.Last().text, folder.File("plant.COD") + " has changed. Do you want to save?");
    document.SetDirty(false);
}

// A Convert that failed wrote no code file: the one the program came from is still not its own,
// so the next Convert asks again before it replaces it.
TEST_F(CodeFileOpen, ConvertAsksAgainAfterAFailedConvertBeforeItReplacesTheFileItCameFrom)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& source = *Child(0);
    MakeProgram(source, 4);
    ASSERT_TRUE(source.ConvertLadderToCode(true, false));
    const std::string codeFile = FindFileIgnoringCase(source.GetLadder()->GetFilenameCode());
    const CByteArray code = ReadBytes(codeFile);
    source.GetLadder()->SetDirty(false);
    ASSERT_TRUE(f.OpenCodeFile(codeFile));
    TMDIChild& opened = Fresh(f);
    CLadder& document = *opened.GetLadder();
    const std::string question = codeFile + " already exists.\nDo you want to replace it?";
    // Two rungs that take timer 5 each: the conversion fails.
    for (unsigned short r : {0, 1}) {
        document.InsertRungAt(r, std::make_unique<CRung>(document.GetLadderParameters(), 0));
        editor_test::FillRung(document, r, {{1001, {"I0005"}}, {1019, {"T005", "10"}}});
    }
    document.RecalculateRungStartPixels();
    opened.SetCursorPosition(0, true, TWinPoint(0, 0));
    boxes.ClearLog();
    boxes.Answer(mrYes);   // replace the code file
    boxes.Answer(mrNo);    // the offer of the error list
    TUserInput::Key(opened, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, question);
    EXPECT_EQ(boxes.Last().text, LoadResString(125));
    EXPECT_EQ(ReadBytes(codeFile), code);

    // The second timer taken out, the program converts: asked first, and answered No, nothing
    // is written.
    document.DeleteRung(1);
    document.RecalculateRungStartPixels();
    opened.SetCursorPosition(0, true, TWinPoint(0, 0));
    boxes.ClearLog();
    boxes.Answer(mrNo);
    TUserInput::Key(opened, 'M', ssCtrl);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(ReadBytes(codeFile), code);
}

TEST_F(CodeFileOpen, DamagedOrUnreadableFilesOpenNothing)
{
    TMDIFrame& f = StartWith("Norvet");
    WriteBytes(folder.File("cut.cod"), CByteArray(10, 0x55));
    struct TCase {
        std::string file;
        std::string message;
    };
    const TCase cases[] = {{folder.File("cut.cod"), "' is not a code file of any PLC family"},
                           {folder.File("missing.cod"), "Unable to open file '"}};
    for (const TCase& c : cases) {
        boxes.ClearLog();
        boxes.Answer(mrOk);
        EXPECT_FALSE(f.OpenCodeFile(c.file)) << c.file;
        EXPECT_EQ(f.LadderWindowCount(), 1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(c.message), std::string::npos) << boxes.Last().text;
        EXPECT_NE(boxes.Last().text.find(c.file), std::string::npos) << boxes.Last().text;
    }
}

// The timer, counter and label tables a Lumivex program of END alone has.
CByteArray EndOnlyLumivexTables(unsigned char model)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    std::unique_ptr<CTesrin> plc = NewTesrin();
    plc->SetPLCExtensionType(model);
    ladder.SetPlc(std::move(plc));
    ladder.InitializeFunctionAreaSettings();
    auto* list = new CMnemonicList;
    list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, "END", "", ' '));
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(list));
    ladder.AssignMachineCode(false);
    CByteArray image, tail;
    long size = 0;
    EXPECT_TRUE(ladder.BuildCodeImage(image, tail, size, false));
    const long tables = model == CTesrin::Lumivex10 ? 96 + 96 + 130 : 300 + 300 + 258;
    return CByteArray(image.begin(), image.begin() + tables);
}

// A Lumivex image: the tables of its program, the function area naming the model, an END
// instruction and, when given, the expansion block right behind it.
struct TLumivexImage {
    bool small;
    CByteArray exData;
    bool pointPastEnd = false;

    CByteArray Build() const
    {
        CByteArray image = EndOnlyLumivexTables(small ? CTesrin::Lumivex10 : CTesrin::Lumivex40);
        image.insert(image.end(), 16, 0x44);
        CByteArray area(94, 0);
        area[2] = small ? CTesrin::Lumivex10 : CTesrin::Lumivex40;
        const std::size_t header = image.size() + area.size();
        if (!exData.empty()) {
            const std::size_t offset = pointPastEnd ? 60000 : header + 2;
            area[85] = static_cast<uint8_t>(offset & 0xFF);
            area[86] = static_cast<uint8_t>(offset >> 8);
        }
        image.insert(image.end(), area.begin(), area.end());
        // END as the Lumivex code has it.
        image.push_back(0xEE);
        image.push_back(0x12);
        const long codeSize = static_cast<long>(image.size());
        image.insert(image.end(), exData.begin(), exData.end());
        // Sizes and check values as the model writes them.
        CTesrin plc;
        plc.SetPLCExtensionType(area[2]);
        CByteArray none;
        plc.SetCodeFileSize(image, static_cast<long>(image.size()));
        plc.SetCrccOrSumcheckCode(image, none, codeSize);
        return image;
    }
};

// A Norvet image as the family writes it: filled to 508 bytes, its size code and check value set.
CByteArray SealedNorvetImage(CByteArray image)
{
    image.resize(508, 0xFF);
    std::unique_ptr<CPlc> plc(NewNorvet());
    CByteArray none;
    plc->SetCodeFileSize(image, 508);
    plc->SetCrccOrSumcheckCode(image, none, 508);
    return image;
}

TEST_F(CodeFileOpen, LumivexTablesComeOffTheFrontBySize)
{
    TMDIFrame& f = StartWith("Norvet");
    for (bool small : {true, false}) {
        SCOPED_TRACE(small ? "type 16" : "type 20");
        const CByteArray image = TLumivexImage {small, {}}.Build();
        ASSERT_TRUE(f.CreateLadderFromCode(NewTesrin(), "lumi.ldr", image));
        CLadder& document = *Fresh(f).GetLadder();
        // The timer, counter and label tables are made again from the program when its machine
        // code is assigned; the check table and the function area stay as the image had them, and
        // the END behind them decodes without an error.
        const long table = small ? 322 : 858;
        EXPECT_EQ(*document.GetSumCheck(), CByteArray(image.begin() + table, image.begin() + table + 16));
        EXPECT_FALSE(document.HasConversionError());
        EXPECT_EQ((*document.GetFunctionAreaSettingsData())[2], small ? 16 : 20);
        EXPECT_EQ(document.GetPlc()->GetPLCExtensionType(), small ? 16 : 20);
        EXPECT_FALSE(document.ExistExData());
    }
}

// Function-area bytes 85-86 say where an expansion block begins only in the large layout: a
// Lumivex-10 code file whose bytes there are set opens whole through File Open, its function area
// as the file holds it, and nothing of the folder changes.
TEST_F(CodeFileOpen, ALumivex10FileOpensWhateverItsAreaBytes85And86Hold)
{
    TMDIFrame& f = StartWith("Norvet");
    CByteArray image = TLumivexImage {true, {}}.Build();
    const std::size_t area = 96 + 96 + 130 + 16;
    // As an offset, 969 would also end the program after its first byte.
    image[area + 85] = 0xC9;
    image[area + 86] = 0x03;
    CTesrin plc;
    plc.SetPLCExtensionType(CTesrin::Lumivex10);
    CByteArray none;
    plc.SetCrccOrSumcheckCode(image, none, static_cast<long>(image.size()));
    const std::string file = folder.File("small.cod");
    WriteBytes(file, image);
    const auto before = FolderFiles(folder.Path());
    boxes.ClearLog();
    ASSERT_TRUE(OpenThroughFileOpen(f, file));
    EXPECT_EQ(boxes.Count(), 0u);
    CLadder& document = *Fresh(f).GetLadder();
    EXPECT_EQ(document.GetPlc()->GetPLCExtensionType(), CTesrin::Lumivex10);
    EXPECT_FALSE(document.HasConversionError());
    EXPECT_EQ((*document.GetFunctionAreaSettingsData())[85], 0xC9);
    EXPECT_EQ((*document.GetFunctionAreaSettingsData())[86], 0x03);
    EXPECT_FALSE(document.ExistExData());
    EXPECT_EQ(document.GetItemsInContainer(), 1);
    // Nor does a download take those bytes for the end of code that carries comments.
    EXPECT_FALSE(document.IsDownloadedWithComment());
    EXPECT_TRUE(FolderFiles(folder.Path()) == before);
}

TEST_F(CodeFileOpen, ExpansionDataIsReadOnlyWhenItsBlockIsWhole)
{
    TMDIFrame& f = StartWith("Norvet");
    // Flags 0: both headers skipped, no words.
    CByteArray none(17, 0xFF);
    none[0] = 0;
    ASSERT_TRUE(f.CreateLadderFromCode(NewTesrin(), "a.ldr", TLumivexImage {false, none}.Build()));
    ASSERT_NE(Fresh(f).GetLadder()->GetExData(), nullptr);
    EXPECT_FALSE(Fresh(f).GetLadder()->GetExData()->InUse());
    EXPECT_EQ(Fresh(f).GetLadder()->GetExData()->Range(0).dataRegister, 2000u);

    // Both blocks: 2 points from D2000 with an initializing relay, 1 point from D2100 with a backup relay.
    const CByteArray both = {3, 0xD0, 0x07, 4, 0, 0x10, 0, 0xFF, 0xFF, 0x34, 0x08, 2, 0, 0xFF, 0xFF, 0x20, 0,
                             1, 0, 2, 0, 3, 0};
    ASSERT_TRUE(f.CreateLadderFromCode(NewTesrin(), "b.ldr", TLumivexImage {false, both}.Build()));
    const CExData& ex = *Fresh(f).GetLadder()->GetExData();
    EXPECT_TRUE(ex.Range(0).enabled);
    EXPECT_EQ(ex.Range(0).dataRegister, 2000u);
    EXPECT_EQ(ex.Range(0).quantity, 2u);
    EXPECT_TRUE(ex.Range(0).useInitializingRelay);
    EXPECT_EQ(ex.Range(0).initializingRelay, 0x10u);
    EXPECT_FALSE(ex.Range(0).useBackupRelay);
    EXPECT_EQ(ex.Range(0).presets, (std::vector<uint16_t> {1, 2}));
    EXPECT_EQ(ex.Range(1).dataRegister, 2100u);
    EXPECT_EQ(ex.Range(1).quantity, 1u);
    EXPECT_FALSE(ex.Range(1).useInitializingRelay);
    EXPECT_TRUE(ex.Range(1).useBackupRelay);
    EXPECT_EQ(ex.Range(1).presets, (std::vector<uint16_t> {3}));

    // Words missing, a header cut short, an offset past the end: refused, no window.
    const int windows = f.LadderWindowCount();
    const TLumivexImage damaged[] = {
        {false, CByteArray(both.begin(), both.end() - 2)},
        {false, CByteArray(both.begin(), both.begin() + 10)},
        {false, both, true},
    };
    for (const TLumivexImage& image : damaged) {
        boxes.ClearLog();
        boxes.Answer(mrOk);
        EXPECT_FALSE(f.CreateLadderFromCode(NewTesrin(), "c.ldr", image.Build()));
        EXPECT_EQ(f.LadderWindowCount(), windows);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Error");
    }
}

// A tag file of one tag.
void WriteTags(const std::string& path, const std::string& tag)
{
    CSymbolTable tags;
    tags.Add(tag, "a tag of another program", "M0007");
    TFile out(path, fmCreate);
    ASSERT_TRUE(tags.WriteStream(out));
    ASSERT_TRUE(out.Close());
}

// A Norvet PLC whose code carries a tag table, as the Lumivex and Dravon codes do.
class CTaggedNorvet : public CNorvet {
public:
    std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray* code, CLadder* ladder) override
    {
        CSymbolTable tags;
        tags.Add("PUMP", "main pump", "Q0000");
        TFile out(UploadSymbolFilePath(), fmCreate);
        EXPECT_TRUE(tags.WriteStream(out));
        out.Close();
        return CNorvet::MachineCodeToMnemonics(code, ladder);
    }
};

TEST_F(CodeFileOpen, AnUploadReadsAndDeletesItsTagFile)
{
    TMDIFrame& f = StartWith("Norvet");
    CByteArray image(18, 0);
    image.push_back(0xFF);
    image.push_back(0xFF);
    image = SealedNorvetImage(image);
    // A tag file left from an earlier upload never stands in for this program's tags, and a
    // user's file of another spelling is none of the program's.
    WriteTags(UploadSymbolFilePath(), "OLDTAG");
    WriteBytes(UploadWorkingFolder() + "UPLOAD.SYM", CByteArray {1, 2, 3});
    ASSERT_TRUE(f.CreateLadderFromCode(NewNorvet(), kUploadDocumentFileName, image));
    EXPECT_EQ(Fresh(f).GetLadder()->GetSymbolTable()->Find("OLDTAG"), nullptr);
    EXPECT_TRUE(FindUploadSymbolFile().empty());
    EXPECT_EQ(ReadBytes(UploadWorkingFolder() + "UPLOAD.SYM"), (CByteArray {1, 2, 3}));
    std::remove((UploadWorkingFolder() + "UPLOAD.SYM").c_str());
    EXPECT_EQ(boxes.Count(), 0u);

    ASSERT_TRUE(f.CreateLadderFromCode(std::make_unique<CTaggedNorvet>(), kUploadDocumentFileName, image));
    EXPECT_NE(Fresh(f).GetLadder()->GetSymbolTable()->Find("PUMP"), nullptr);
    EXPECT_TRUE(FindUploadSymbolFile().empty());
    EXPECT_EQ(Fresh(f).Caption(), "upload.ldr");
}

// A Lumivex or Dravon code file opened as such carries its tag table in its code, which the
// decoder hands over as "upload.sym": once the file is open, none is left for the next upload to
// take for its own, which brings no other program's tags.
TEST_F(CodeFileOpen, ACodeFileWithTagsLeavesNoTagFileForTheNextUpload)
{
    for (const char* model : {"Lumivex", "Dravon"}) {
        SCOPED_TRACE(model);
        TMDIFrame& f = StartWith(model);
        TMDIChild& w = *Child(0);
        CLadder& ladder = *w.GetLadder();
        const bool lumivex = std::string(model) == "Lumivex";
        ladder.AppendRung();
        editor_test::FillRung(ladder, 0, {{1001, {lumivex ? "I0" : "I0000"}}, {1003, {lumivex ? "Q0" : "Q0000"}}});
        editor_test::FillRung(ladder, 1, {{1014, {}}});
        ladder.SetFilename(folder.File("tagged.ldr"));
        ladder.RecalculateRungStartPixels();
        ladder.GetSymbolTable()->Add("OLDTAG", "a tag of the tagged program", lumivex ? "I0" : "I0000");
        ASSERT_TRUE(w.ConvertLadderToCode(true, true));
        CloseLast(f);
        ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("tagged.COD")));
        EXPECT_TRUE(FindUploadSymbolFile().empty());

        CByteArray image(18, 0);
        image.push_back(0xFF);
        image.push_back(0xFF);
        ASSERT_TRUE(f.CreateLadderFromCode(NewNorvet(), kUploadDocumentFileName, SealedNorvetImage(image)));
        EXPECT_EQ(Fresh(f).GetLadder()->GetSymbolTable()->Find("OLDTAG"), nullptr);
        f.Close();
        FreeFrame();
        // The next family's program of that name is another program: its files are not these.
        for (const char* extension : {".COD", ".SYM"})
            std::filesystem::remove(folder.File(std::string("tagged") + extension));
    }
}

// A program saved as "upload" where the program lies, whose own symbol file is gone, never takes
// the working "upload.sym" for it: its tags are none of the program's, and Ctrl+S writes its own.
TEST_F(CodeFileOpen, AProgramNamedLikeTheUploadTakesNoWorkingFileForItsOwn)
{
    const editor_test::TProgramIn program(folder.Path());
    TMDIFrame& f = StartWith("Norvet");
    MakeProgram(*Child(0), 2);
    Child(0)->GetLadder()->SetFilename(folder.File("upload.ldr"));
    ASSERT_TRUE(Child(0)->SaveLadder());
    CloseLast(f);
    ASSERT_TRUE(std::filesystem::remove(folder.File("upload.SYM")));
    WriteTags(UploadSymbolFilePath(), "OLDTAG");
    const CByteArray working = ReadBytes(UploadSymbolFilePath());
    ASSERT_TRUE(OpenThroughFileOpen(f, folder.File("upload.LDR")));
    TMDIChild& opened = Fresh(f);
    EXPECT_EQ(opened.GetLadder()->GetSymbolTable()->Find("OLDTAG"), nullptr);
    opened.GetLadder()->SetDirty(true);
    TUserInput::Key(opened, 'S', ssCtrl);
    EXPECT_FALSE(opened.GetLadder()->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(folder.File("upload.SYM")));
    EXPECT_EQ(ReadBytes(UploadSymbolFilePath()), working);
    std::remove(UploadSymbolFilePath().c_str());
}

TEST_F(CodeFileOpen, ConversionErrorsAreOfferedForViewing)
{
    TMDIFrame& f = StartWith("Norvet");
    // A step the decoder cannot read.
    CByteArray image(18, 0);
    image.insert(image.end(), {0x80, 0x00, 0x42, 0x07, 0x80, 0x01});
    image = SealedNorvetImage(image);
    boxes.Answer(mrYes);
    ASSERT_TRUE(f.CreateLadderFromCode(NewNorvet(), "bad.ldr", image));
    TMDIChild& window = Fresh(f);
    EXPECT_EQ(window.GetLadder()->GetItemsInContainer(), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LoadResString(678));
    EXPECT_EQ(boxes.Last().caption, "Mnemonic to Ladder");
    EXPECT_EQ(f.StatusBar->SimpleText(), LoadResString(333));
    EXPECT_NE(OwnedErrorWindow(window), nullptr);
}

} // namespace
