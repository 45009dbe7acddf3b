/*
 * Opens damaged import files one after another through File Open while a changed program stays
 * open in the first window. Each copy is written to disk, opened and counted as opened or refused,
 * and an opened window is closed again. After each copy the first document's fingerprint and the
 * global rail settings are compared with the values taken at the start.
 */
#include "import_open_support.h"

#include <string>

#include "document_fingerprint.h"
#include "foundation/rung_parameters.h"
#include "platform/system/modal_result.h"

namespace editor_test {

void ImportOpenTest::OpenEveryDamagedCopy(const std::vector<TDamagedImport>& files, const TFileBytes& labels,
                                          const TDamagedCopies& copies, int slice, int slices)
{
    TMDIFrame& f = StartWith("Norvet");
    MakeProgram(*Child(0), 3);
    Child(0)->GetLadder()->SetDirty(true);
    const std::string before = Fingerprint(*Child(0)->GetLadder());
    const int rail = GetGlobalRprColumn();
    const bool railFixed = GetGlobalRprFixed();

    // The fixed seed gives slices run apart the same copies under the same numbers, provided the
    // copies are made for skipped numbers too.
    std::mt19937 random(20261213);
    int opened = 0, refused = 0;
    std::size_t number = 0;
    for (const TDamagedImport& file : files) {
        const std::vector<TFileBytes> variants = copies(file.mutateLabels ? labels : file.ladderBytes, random);
        const std::string name = folder.File(file.ladder);
        const std::string labelName = folder.File("lab.LAB");
        if (file.mutateLabels)
            TTempFolder::WriteBytes(name, file.ladderBytes);
        for (std::size_t i = 0; i < variants.size() && !HasFailure(); ++i) {
            // With slices = 3 and slice = 1, the numbers 1, 4 and 7 are opened; the number
            // advances on skipped copies as well.
            if (number++ % static_cast<std::size_t>(slices) != static_cast<std::size_t>(slice))
                continue;
            SCOPED_TRACE(std::string(file.ladder) + " variant " + std::to_string(i));
            TTempFolder::WriteBytes(file.mutateLabels ? labelName : name, variants[i]);
            // Answers a copy did not use stay queued for the next one, so the queue is only topped
            // up to two.
            while (boxes.PendingAnswers() < 2)
                boxes.Answer(mrOk);
            boxes.ClearLog();
            if (OpenThroughFileOpen(f, name)) {
                ++opened;
                // At most one note: that the label file was cut, naming it, or that the file was
                // read only in part, naming it, which a save of the document then asks about.
                ASSERT_LE(boxes.Count(), 1u);
                const std::string unshown = Child(f.LadderWindowCount() - 1)->GetLadder()->GetUnshownPart();
                if (boxes.Count() == 1 && unshown.empty()) {
                    EXPECT_NE(std::string::npos, boxes.Last().text.find(labelName)) << boxes.Last().text;
                } else if (boxes.Count() == 1) {
                    EXPECT_NE(std::string::npos, boxes.Last().text.find(unshown)) << boxes.Last().text;
                    EXPECT_NE(std::string::npos, unshown.find(name)) << unshown;
                } else {
                    EXPECT_TRUE(unshown.empty()) << unshown;
                }
                // Brings the window count back to one, which the check below expects.
                CloseLast(f);
            } else {
                ++refused;
                ASSERT_EQ(1u, boxes.Count());
                EXPECT_NE(std::string::npos, boxes.Last().text.find(name)) << boxes.Last().text;
            }
            ASSERT_EQ(1, f.LadderWindowCount());
            ASSERT_EQ(before, Fingerprint(*Child(0)->GetLadder()));
            ASSERT_EQ(rail, GetGlobalRprColumn());
            ASSERT_EQ(railFixed, GetGlobalRprFixed());
        }
    }
    // Counted within this slice alone, so each slice needs both outcomes among its own copies.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

} // namespace editor_test
