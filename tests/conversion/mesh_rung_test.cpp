// A mesh rung: columns of vertical lines joining every line to the next, horizontal lines
// between them. Each element reached over many paths is one successor, so the conversion does
// not multiply its lists along the mesh.
#include <gtest/gtest.h>

#include <set>

#include "conversion/rung_to_mnemonics.h"
#include "elements/index_list.h"
#include "elements/mnemonic.h"
#include "mesh_rung.h"
#include "support/large_rungs.h"

TEST(MeshRung, ConvertsWithEachSuccessorNamedOnce)
{
    for (int lines : {2, 6, 12}) {
        SCOPED_TRACE(lines);
        std::unique_ptr<CRung> rung = MeshRung(lines, 4);
        ASSERT_TRUE(ConvertLadderToMnemonics(*rung, nullptr));
        std::vector<std::string> expected = {"LOD I000"};
        for (int y = 1; y < lines; ++y)
            expected.push_back("OR I" + std::to_string(1000 + y).substr(1));
        expected.push_back("OUT Q0000");
        std::vector<std::string> got;
        const CMnemonicList* list = rung->GetMnemonicList();
        for (std::size_t i = 0; list && i < list->size(); ++i)
            got.push_back((*list)[i]->GetMnemonic() + " " + (*list)[i]->GetOperand());
        EXPECT_EQ(expected, got);
    }
    // The lists as the wiring leaves them for the layout.
    std::unique_ptr<CRung> rung = MeshRung(8, 4);
    rung->BuildConnections();
    for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
        const CIndexList* successors = (*rung)[k]->GetIndexList();
        if (!successors)
            continue;
        const std::set<uint32_t> once(successors->Items().begin(), successors->Items().end());
        EXPECT_EQ(once.size(), successors->size()) << "element " << k;
    }
}

// Successor lists name elements by their place in the rung: past 65,536 elements the places must
// not wrap around and name other elements (the mesh of 190 lines holds 72,000).
TEST(MeshRung, MoreThan65536ElementsConvertAsAFewDo)
{
    CRung rung(nullptr, 0);
    LayLargeRung(rung, TLargeRung::kMesh, 190);
    ASSERT_GT(rung.GetItemsInContainer(), 65536);
    ASSERT_TRUE(ConvertLadderToMnemonics(rung, nullptr));
    const CMnemonicList* list = rung.GetMnemonicList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 191u);
    EXPECT_EQ((*list)[0]->GetMnemonic() + " " + (*list)[0]->GetOperand(), "LOD I0000");
    for (std::size_t i = 1; i < 190; ++i)
        EXPECT_EQ((*list)[i]->GetMnemonic() + " " + (*list)[i]->GetOperand(), "OR I0000") << i;
    EXPECT_EQ((*list)[190]->GetMnemonic() + " " + (*list)[190]->GetOperand(), "OUT Q0000");
}
