// A rung whose code passes 64 KiB is beyond every PLC's capacity: Ctrl+M says so, and writes
// no code file, whatever the family and however far past 64 KiB the code reaches (a size just
// past it once wrapped to a few bytes and slipped through the check).
#include <filesystem>
#include <memory>
#include <string>

#include "edit_test_support.h"
#include "elements/mnemonic.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/ladder_texts.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/system/paths.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"

using namespace editor_test;

namespace {

class ConvertCapacity : public EditorTest {
protected:
    // A program of one rung: `lines` lines of `contacts` contacts in series, each line ending in
    // an output; written for that PLC as "<name>.LDR".
    std::string WriteGrid(const std::string& model, int lines, int contacts, const std::string& name)
    {
        const std::string path = folder.File(name + ".ldr");
        auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
        doc->SetPlc(CreatePlcByName(model));
        doc->InitializeFunctionAreaSettings();
        CRung& rung = *doc->GetRung(0);
        large_rungs::Lay(rung, lines, contacts + 1, [&](CRung& r) {
            for (int y = 0; y < lines; ++y) {
                for (int x = 0; x < contacts; ++x)
                    r.Append(large_rungs::Contact(TWinPoint(x, y), "M0001"));
                r.Append(large_rungs::Output(TWinPoint(contacts, y), "M0002"));
                if (y == 0)
                    r.Append(std::make_unique<CRightPowerRail>(TWinPoint(contacts + 1, 0), lines));
            }
        });
        doc->SetFilename(path);
        EXPECT_TRUE(doc->WriteLadderFile());
        return doc->OwnFile(".LDR");   // the file written: "<name>.LDR"
    }

    // Opened through File Open and converted with Ctrl+M: every error of the program (the
    // warnings of the outputs all named alike aside).
    std::vector<std::string> Convert(const std::string& path, long* bytes)
    {
        EXPECT_TRUE(OpenThroughFileOpen(*frame, path));
        TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
        boxes.ClearLog();
        boxes.Answer(mrNo);
        TUserInput::Key(w, 'M', ssCtrl);
        std::vector<std::string> errors;
        CLadder& ladder = *w.GetLadder();
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            const CErrorList& list = *ladder.GetRung(r)->GetErrorList();
            for (std::size_t i = 0; i < list.Count(); ++i)
                if (list[i].IsError())
                    errors.push_back(list[i].GetText());
        }
        const CMnemonicList* list = ladder.GetRung(0)->GetMnemonicList();
        *bytes = list ? list->GetTotalBytesOfMachineCode() : 0;   // none when it was not converted
        return errors;
    }
};

TEST_F(ConvertCapacity, ARungWhoseCodePasses64KiBIsTooLargeForEveryPlc)
{
    StartWith("Norvet");
    struct TCase {
        const char* model;
        int lines;
        int contacts;
        bool toldBeforeConverting;   // the count alone tells: the rung is never converted
    };
    // Lumivex and Dravon: four bytes a line, just past 64 KiB (a wrapped count passed them);
    // Norvet: two bytes a line, its contacts alone past 64 KiB.
    const TCase cases[] = {{"Lumivex", 128, 128, false}, {"Dravon", 128, 128, false}, {"Norvet", 182, 182, true}};
    int file = 0;
    for (const TCase& c : cases) {
        const std::string name = "big" + std::to_string(file++);
        long bytes = 0;
        const std::vector<std::string> errors = Convert(WriteGrid(c.model, c.lines, c.contacts, name), &bytes);
        EXPECT_EQ(errors, std::vector<std::string>{LoadResString(ltProgramTooLarge)}) << c.model << ", " << bytes;
        if (c.toldBeforeConverting) {
            EXPECT_EQ(bytes, 0) << c.model;
        } else {
            EXPECT_GT(bytes, 0xFFFF) << c.model;
        }
        EXPECT_FALSE(std::filesystem::exists(FindFileIgnoringCase(folder.File(name + ".COD")))) << c.model;
        CloseLast(*frame);
    }
}

} // namespace
