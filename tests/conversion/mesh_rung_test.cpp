// A mesh rung: columns of vertical lines joining every line to the next, horizontal lines
// between them. Each element reached over many paths is one successor, so the conversion does
// not multiply its lists along the mesh.
#include <gtest/gtest.h>

#include <set>

#include "conversion/rung_to_mnemonics.h"
#include "elements/basic/element_factory.h"
#include "elements/index_list.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"

namespace {

// Contacts X0.. in column 0 of every line, `columns` columns of lines and vertical lines, and
// one output next to the rail.
std::unique_ptr<CRung> MeshRung(int lines, int columns)
{
    auto rung = std::make_unique<CRung>(nullptr, 0);
    const int rail = columns + 2;
    rung->AddPowerRails(rail, lines);
    for (int y = 0; y < lines; ++y) {
        auto contact = MakeRungElement(1001, TWinPoint(0, y));
        contact->SetOperand(0, "I" + std::to_string(1000 + y).substr(1));
        rung->InsertOrDelete(std::move(contact));
        for (int x = 1; x <= columns; ++x)
            rung->InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, y)));
    }
    for (int x = 1; x <= columns + 1; ++x)
        for (int y = 0; y + 1 < lines; ++y)
            rung->InsertOrDelete(std::make_unique<CVerticalLine>(TWinPoint(x, y), 1));
    auto out = MakeRungElement(1003, TWinPoint(rail - 1, 0));
    out->SetOperand(0, "Q0000");
    rung->InsertOrDelete(std::move(out));
    return rung;
}

} // namespace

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
        const std::set<uint16_t> once(successors->Items().begin(), successors->Items().end());
        EXPECT_EQ(once.size(), successors->size()) << "element " << k;
    }
}
