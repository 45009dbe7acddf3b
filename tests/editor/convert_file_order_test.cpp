// A rung means what its cells hold, whatever order a file lists its elements in: the same rungs
// written in several orders (a seeded shuffle among them), opened through File Open and
// converted with Ctrl+M, give the same instruction list, the same errors and the same message;
// so do elements that share a cell, whichever of them the file lists first.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/modal_result.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"
#include "support/rung_file_orders.h"

using namespace editor_test;

namespace {

struct TLargeShape {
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
    std::string ConvertAsOpened(TLargeShape shape, TOrder order, const std::string& name)
    {
        return ConvertAsOpened([shape](CRung& rung) { LayLargeRung(rung, shape.kind, shape.n); }, order, name);
    }
    std::string ConvertAsOpened(const std::function<void(CRung&)>& lay, TOrder order, const std::string& name)
    {
        std::string path = folder.File(name + ".ldr");
        {
            auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
            doc->SetPlc(CreatePlcByName("Norvet"));
            doc->InitializeFunctionAreaSettings();
            lay(*doc->GetRung(0));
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
    const TLargeShape shapes[] = {
        {TLargeRung::kMesh, 4},           {TLargeRung::kMesh, 8},      {TLargeRung::kStaircase, 6},
        {TLargeRung::kOverlappingOutputs, 4}, {TLargeRung::kContactGrid, 4}, {TLargeRung::kLooseContacts, 3},
    };
    const TOrder orders[] = {
        {TFileOrder::kReversed, 0},       {TFileOrder::kVerticalsLast, 0}, {TFileOrder::kLinesBeforeVerticals, 0},
        {TFileOrder::kShuffled, 1},       {TFileOrder::kShuffled, 2},      {TFileOrder::kShuffled, 81},
    };
    int file = 0;
    for (const TLargeShape& shape : shapes) {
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

// A file may list two elements in one cell (another program wrote it, or it was put together by
// hand): whichever comes first in the file, the rung is refused the same, naming the cell.
TEST_F(ConvertFileOrder, ElementsSharingACellConvertTheSameInAnyFileOrder)
{
    StartWith("Norvet");
    using namespace large_rungs;
    auto rung = [](const std::function<void(CRung&)>& body) {
        return [body](CRung& r) {
            Lay(r, 3, 4, [&](CRung& inner) {
                inner.Append(Contact(TWinPoint(0, 0), "I0000"));
                body(inner);
                inner.Append(Output(TWinPoint(3, 0), "Q0000"));
                inner.Append(std::make_unique<CRightPowerRail>(TWinPoint(4, 0), 3));
            });
        };
    };
    const struct {
        const char* name;
        std::function<void(CRung&)> lay;
    } rungs[] = {
        {"two contacts", rung([](CRung& r) {
             r.Append(Contact(TWinPoint(1, 0), "I0001"));
             r.Append(Contact(TWinPoint(1, 0), "I0002"));
             r.Append(Wire(TWinPoint(2, 0)));
         })},
        {"a contact and a wire", rung([](CRung& r) {
             r.Append(Contact(TWinPoint(1, 0), "I0001"));
             r.Append(Wire(TWinPoint(1, 0), 2));
             r.Append(Wire(TWinPoint(2, 0)));
         })},
        {"two drops", rung([](CRung& r) {
             r.Append(Drop(TWinPoint(1, 0), 1));
             r.Append(Drop(TWinPoint(1, 0), 2));
             r.Append(Contact(TWinPoint(1, 0), "I0001"));
             r.Append(Contact(TWinPoint(1, 1), "I0002"));
             r.Append(Contact(TWinPoint(1, 2), "I0003"));
             r.Append(Wire(TWinPoint(2, 0)));
             r.Append(Drop(TWinPoint(2, 0), 2));
             r.Append(Wire(TWinPoint(2, 1)));
             r.Append(Wire(TWinPoint(2, 2)));
         })},
        {"two outputs", [](CRung& r) {
             Lay(r, 1, 3, [](CRung& inner) {
                 inner.Append(Contact(TWinPoint(0, 0), "I0000"));
                 inner.Append(Wire(TWinPoint(1, 0)));
                 inner.Append(Output(TWinPoint(2, 0), "Q0001"));
                 inner.Append(Output(TWinPoint(2, 0), "Q0002"));
                 inner.Append(std::make_unique<CRightPowerRail>(TWinPoint(3, 0), 1));
             });
         }},
    };
    int file = 0;
    for (const auto& shared : rungs) {
        SCOPED_TRACE(shared.name);
        const std::string expected = ConvertAsOpened(shared.lay, {TFileOrder::kGrid, 0}, "cell" + std::to_string(file++));
        for (const TOrder& order : {TOrder{TFileOrder::kReversed, 0}, TOrder{TFileOrder::kShuffled, 3},
                                    TOrder{TFileOrder::kShuffled, 4}})
            EXPECT_EQ(ConvertAsOpened(shared.lay, order, "cell" + std::to_string(file++)), expected)
                << FileOrderName(order.order) << " " << order.seed;
    }
}

} // namespace
