// The code file Convert writes for a Dravon program, read from the disk: its size field and its
// four check values are those worked out here from the bytes of the file themselves, the CRC and
// the word sums of the program area and of the function area.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "families/sorbel/sorbel_family.h"
#include "ladder/ladder.h"
#include "platform/system/modal_result.h"
#include "platform/system/paths.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"

using namespace editor_test;

namespace {

using DravonCodeFileCheck = EditorTest;

unsigned HighFirst(const std::vector<uint8_t>& file, std::size_t at) { return unsigned{file[at]} << 8 | file[at + 1]; }

// Each byte's bits from the lowest, fed back from bits 15, 11, 4 and 0 of the register.
unsigned CrcOf(const std::vector<uint8_t>& file, std::size_t from, std::size_t to)
{
    unsigned r = 0;
    for (std::size_t p = from; p <= to; ++p)
        for (int bit = 0; bit < 8; ++bit) {
            const unsigned feedback = ((r >> 15) ^ (r >> 11) ^ (r >> 4) ^ r) & 1u;
            r = ((r << 1) | (((file[p] >> bit) & 1u) ^ feedback)) & 0xFFFFu;
        }
    return r;
}

unsigned WordSumOf(const std::vector<uint8_t>& file, std::size_t from, std::size_t to)
{
    unsigned sum = 0;
    for (std::size_t p = from; p <= to; p += 2)
        sum ^= HighFirst(file, p);
    return sum;
}

TEST_F(DravonCodeFileCheck, ConvertWritesTheCheckValuesOfTheFileItWrites)
{
    StartWith("Dravon");
    TMDIChild& w = *Child(0);
    ASSERT_EQ(&w.GetLadder()->GetPlc()->Family(), &kSorbelFamily);
    MakeProgram(w, 4);
    TUserInput::Key(w, 'S', ssCtrl);
    boxes.Answer(mrOk);   // "Code file created."
    TUserInput::Key(w, 'M', ssCtrl);
    ASSERT_EQ(boxes.PendingAnswers(), 0);

    std::ifstream in(FindFileIgnoringCase(folder.File("plant.COD")), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), 2768u);
    EXPECT_EQ(HighFirst(file, 8), 2768u);
    EXPECT_EQ(HighFirst(file, 0), CrcOf(file, 768, 2767)) << "the program's CRC";
    EXPECT_EQ(HighFirst(file, 2), CrcOf(file, 8, 767)) << "the function area's CRC";
    EXPECT_EQ(HighFirst(file, 4), WordSumOf(file, 768, 2767)) << "the program's sum";
    EXPECT_EQ(HighFirst(file, 6), WordSumOf(file, 8, 767)) << "the function area's sum";
}

} // namespace
