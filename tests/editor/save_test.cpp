// Save and Save As of a ladder window: which documents ask for a name, what a failure leaves, and
// the name, caption and recent entry of a document saved under a new name.
#include <sys/stat.h>

#include <filesystem>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"
#include "support/editor_probe.h"
#include "support/app_frame_views.h"

using namespace editor_test;

namespace {

class SaveLadder : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Norvet");
    }
    TMDIChild& W() { return *Child(0); }
    CLadder& L() { return *W().GetLadder(); }
    // The next Save As dialog: the name typed, or Cancel when empty.
    void AnswerSaveAs(const std::string& name)
    {
        Recorder().AnswerDialog(TDialogKind::Save, [name](TCommonDialog& d) {
            static_cast<TSaveDialog&>(d).SetFileName(name);
            return !name.empty();
        });
    }
    // An edit that leaves something to undo: the next of the plant's contacts is deleted.
    void Edit()
    {
        const TWinPoint cells[] = {{1, 0}, {0, 1}, {0, 0}};
        ClickCell(W(), 0, cells[edits++ % 3]);
        W().EditDeleteCoilExecute();
        ASSERT_TRUE(L().IsDirty());
        ASSERT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    }
    int edits = 0;
};

TEST_F(SaveLadder, ANewDocumentAsksForItsNameAndAnOpenedOneSavesInPlace)
{
    BuildPlant(W(), folder.File("unused.ldr"));
    W().MarkNeverSaved();   // as File New left it
    Edit();
    AnswerSaveAs("");
    EXPECT_FALSE(W().SaveLadder());
    EXPECT_TRUE(L().IsDirty());
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);

    // A file whose name only begins with "ladder" was opened, not made: it saves in place.
    const std::string opened = folder.File("ladder_plant.ldr");
    AnswerSaveAs(opened);
    ASSERT_EQ(W().SaveLadderAs(), 1);
    ASSERT_TRUE(frame->OpenLadderFile(folder.File("ladder_plant.LDR")));
    TMDIChild& again = *Child(1);
    again.GetLadder()->SetDirty(true);
    EXPECT_TRUE(again.SaveLadder());
    EXPECT_EQ(Recorder().PendingDialogAnswers(), 0);
    EXPECT_FALSE(again.GetLadder()->IsDirty());
}

TEST_F(SaveLadder, SaveAsNamesTheFileWrittenOnlyAfterItWasWritten)
{
    BuildPlant(W(), folder.File("plant.ldr"));
    const std::string caption = W().Caption();
    Edit();
    struct TCase {
        std::string typed, written;
    } cases[] = {
        {folder.File("press"), folder.File("press.LDR")},
        {folder.File("press.txt"), folder.File("press.LDR")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove(c.written);
        std::filesystem::remove(folder.File("press.SYM"));   // else Save As asks about it first
        L().SetDirty(true);
        AnswerSaveAs(c.typed);
        EXPECT_EQ(W().SaveLadderAs(), 1);
        EXPECT_TRUE(std::filesystem::exists(c.written));
        EXPECT_EQ(L().GetFilename(), c.written);
        EXPECT_EQ(W().Caption(), c.written);
        EXPECT_EQ(RecentFileEntries(*frame).front(), c.written);
        EXPECT_FALSE(L().IsDirty());
        EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 0);
    }

    // Into a folder that cannot be written: string 115 with the reason, and everything stays as it
    // was.
    Edit();
    const std::string recent = RecentFileEntries(*frame).front();
    boxes.Answer(mrOk);
    AnswerSaveAs(folder.File("missing/press.ldr"));
    EXPECT_EQ(W().SaveLadderAs(), 2);
    EXPECT_EQ(boxes.Last().text,
              FormatText(LoadResString(115), folder.File("missing/press.LDR")) + "\n\nNo such file or directory");
    EXPECT_EQ(boxes.Last().caption, "Error Message");
    EXPECT_EQ(L().GetFilename(), folder.File("press.LDR"));
    EXPECT_EQ(W().Caption(), folder.File("press.LDR"));
    EXPECT_EQ(RecentFileEntries(*frame).front(), recent);
    EXPECT_TRUE(L().IsDirty());
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    EXPECT_NE(caption, W().Caption());
}

TEST_F(SaveLadder, SaveFailuresKeepTheDocumentModifiedWithItsUndoList)
{
    // An unwritable place: the probe fails before anything is written.
    BuildPlant(W(), folder.File("gone/plant.ldr"));
    Edit();
    boxes.Answer(mrOk);
    EXPECT_FALSE(W().SaveLadder());
    EXPECT_EQ(boxes.Last().text,
              FormatText(LoadResString(115), folder.File("gone/plant.LDR")) + "\n\nNo such file or directory");
    EXPECT_TRUE(L().IsDirty());
    EXPECT_EQ(TMDIChildProbe::UndoList(W()).Count(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("gone")));

    // No probe file is left behind in the folder of a successful save.
    L().SetFilename(folder.File("plant.ldr"));
    ASSERT_TRUE(W().SaveLadder());
    for (const auto& entry : std::filesystem::directory_iterator(folder.File("")))
        EXPECT_EQ(entry.path().filename().string().find("probe"), std::string::npos) << entry.path();

    // A read-only file: string 504 as a warning, then Save As.
    ASSERT_EQ(chmod(folder.File("plant.LDR").c_str(), 0444), 0);
    Edit();
    boxes.Answer(mrOk);
    AnswerSaveAs(folder.File("copy.ldr"));
    EXPECT_TRUE(W().SaveLadder());
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Log()[boxes.Count() - 1].text, FormatText(LoadResString(504), folder.File("plant.LDR")));
    EXPECT_EQ(boxes.Log()[boxes.Count() - 1].caption, "Write Protected");
    EXPECT_EQ(boxes.Log()[boxes.Count() - 1].icon, miWarning);
    EXPECT_EQ(L().GetFilename(), folder.File("copy.LDR"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("copy.LDR")));
}

} // namespace
