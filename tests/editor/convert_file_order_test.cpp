// A rung means what its cells hold, whatever order a file lists its elements in: the same rungs
// written in several orders (a seeded shuffle among them), opened through File Open and
// converted with Ctrl+M, give the same instruction list, the same errors and the same message.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/mnemonic.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"
#include "support/rung_file_orders.h"

using namespace editor_test;

namespace {

struct TShape {
    TLargeRung kind;
    int n;
};

struct TOrder {
    TFileOrder order;
    std::uint32_t seed;
};

class ConvertFileOrder : public EditorTest {
protected:
    // The shape written in that order as "<name>.LDR", opened through File Open and converted
    // with Ctrl+M: the message shown, rung 0's instruction list and every error, as text.
    std::string ConvertAsOpened(TShape shape, TOrder order, const std::string& name)
    {
        std::string path = folder.File(name + ".ldr");
        {
            auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
            doc->SetPlc(CreatePlcByName("Norvet"));
            doc->InitializeFunctionAreaSettings();
            LayLargeRung(*doc->GetRung(0), shape.kind, shape.n);
            ReorderRung(*doc->GetRung(0), order.order, order.seed);
            doc->SetFilename(path);
            EXPECT_TRUE(doc->WriteLadderFile());
            path = doc->OwnFile(".LDR");   // the file written: "<name>.LDR"
        }
        if (!OpenThroughFileOpen(*frame, path)) {
            ADD_FAILURE() << "did not open";
            return {};
        }
        TMDIChild& w = *Child(frame->LadderWindowCount() - 1);
        boxes.ClearLog();
        boxes.Answer(mrNo);   // "Code file created." or: view the errors? No
        TUserInput::Key(w, 'M', ssCtrl);
        std::ostringstream out;
        for (const auto& box : boxes.Log())
            out << "box: " << box.text << "\n";
        CLadder& ladder = *w.GetLadder();
        if (const CMnemonicList* list = ladder.GetRung(0)->GetMnemonicList())
            for (std::size_t i = 0; i < list->size(); ++i)
                out << (*list)[i]->GetDisplayText() << "\n";
        for (int r = 0; r < ladder.GetItemsInContainer(); ++r) {
            const CErrorList& errors = *ladder.GetRung(r)->GetErrorList();
            for (std::size_t i = 0; i < errors.Count(); ++i)
                out << "error " << errors[i].GetRung() << " (" << errors[i].GetColumn() << "," << errors[i].GetLine()
                    << ") " << errors[i].GetHelpContext() << " " << errors[i].GetText() << "\n";
        }
        CloseLast(*frame);
        return out.str();
    }
};

TEST_F(ConvertFileOrder, TheSameCellsInAnyFileOrderConvertTheSame)
{
    StartWith("Norvet");
    const TShape shapes[] = {
        {TLargeRung::kMesh, 4},           {TLargeRung::kMesh, 8},      {TLargeRung::kStaircase, 6},
        {TLargeRung::kOverlappingOutputs, 4}, {TLargeRung::kContactGrid, 4}, {TLargeRung::kLooseContacts, 3},
    };
    const TOrder orders[] = {
        {TFileOrder::kReversed, 0},       {TFileOrder::kVerticalsLast, 0}, {TFileOrder::kLinesBeforeVerticals, 0},
        {TFileOrder::kShuffled, 1},       {TFileOrder::kShuffled, 2},      {TFileOrder::kShuffled, 81},
    };
    int file = 0;
    for (const TShape& shape : shapes) {
        const std::string expected = ConvertAsOpened(shape, {TFileOrder::kGrid, 0}, "rung" + std::to_string(file++));
        if (shape.kind == TLargeRung::kMesh) {
            // In grid order the mesh converts.
            EXPECT_EQ(expected.find("error"), std::string::npos) << expected;
            EXPECT_NE(expected.find("OUT"), std::string::npos) << expected;
        }
        for (const TOrder& order : orders)
            EXPECT_EQ(ConvertAsOpened(shape, order, "rung" + std::to_string(file++)), expected)
                << LargeRungName(shape.kind) << " " << shape.n << ", " << FileOrderName(order.order) << " "
                << order.seed;
    }
}

} // namespace
