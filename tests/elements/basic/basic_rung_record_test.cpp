// The basic elements inside a stored rung: the rung reader makes them again through the factory,
// and a replaced code comes back as DUMMY stored under 1015.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../element_test_support.h"
#include "elements/basic/element_factory.h"
#include "elements/basic/two_input_elements.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "platform/system/file.h"

namespace {


// Operands beyond those given keep their initial values; the element is handed to the rung by
// moving the pointer.
std::unique_ptr<CRungElement> MakeRecorded(int coilType, TWinPoint position, std::vector<std::string> operands = {})
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, position);
    for (std::size_t i = 0; i < operands.size(); ++i)
        e->SetOperand(static_cast<int>(i), operands[i]);
    return e;
}

// Every element of the rung as "coil type column,line operands".
std::vector<std::string> Layout(const CRung& rung)
{
    std::vector<std::string> layout;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        // Only the first input is written out, so the other inputs of a counter need a check of
        // their own.
        const CRungElement* e = rung[i];
        std::string text = std::to_string(e->GetCoilType()) + " " + std::to_string(e->GetInPos(0).x) + "," +
                           std::to_string(e->GetInPos(0).y);
        for (int n = 0; n < e->nOperands(); ++n)
            text += " " + e->GetOperand(n);
        layout.push_back(text);
    }
    return layout;
}

} // namespace

TEST(BasicRungRecord, ElementsComeBackThroughTheFactory)
{
    TTempFile temp;
    CRungParameters parameters(temp.Folder() + "/settings.ini");
    CRung rung(&parameters, 0);
    rung.SetLadderColumns(6);
    rung.SetLadderLines(3);
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1001, TWinPoint(0, 0), {"X0001"})));
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1029, TWinPoint(1, 0))));
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1094, TWinPoint(2, 0), {"T5", "50"})));
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1034, TWinPoint(3, 0), {"C001", "100"})));
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1073, TWinPoint(4, 0), {"D10"})));
    {
        // The inner block closes the file before it is opened again for reading.
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(rung.WriteStream(file));
    }

    CRung read(&parameters, 0);
    {
        TFile file(temp.Path(), fmOpenRead);
        read.ReadStream(7, file);
        // Ending exactly at the file's size shows that each element took its own record and no
        // more; one byte off would shift everything after it.
        EXPECT_EQ(file.Tell(), file.Size());
    }
    EXPECT_EQ(Layout(read), Layout(rung));
    std::vector<std::string> layout = Layout(read);
    // The placeholder made from 1029 is stored and read back as 1015.
    EXPECT_NE(std::find(layout.begin(), layout.end(), "1015 1,0"), layout.end());
    bool sawCounter = false;
    for (int i = 0; i < read.GetItemsInContainer(); ++i) {
        // The pointer cast gives null for the other elements. Finding the class proves that the
        // factory chose it again, and input 2 at (3, 2) proves that the third position was stored.
        if (const auto* cud = dynamic_cast<const CUpDownCounter*>(read[i])) {
            sawCounter = true;
            EXPECT_EQ(cud->GetInPos(2), TWinPoint(3, 2));
        }
    }
    EXPECT_TRUE(sawCounter);
}

TEST(BasicRungRecord, CounterBeyondLine255FailsTheRungWithAReason)
{
    TTempFile temp;
    CRungParameters parameters(temp.Folder() + "/settings.ini");
    CRung rung(&parameters, 0);
    rung.SetLadderColumns(4);
    rung.SetLadderLines(260);
    ASSERT_TRUE(rung.AddRungElement(MakeRecorded(1023, TWinPoint(1, 256), {"C000", "10"})));

    std::string reason;
    // The rung is searched for the element with a reason, so the test does not depend on where in
    // the container the counter ended up.
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        if (!rung[i]->GetStoreError().empty())
            reason = rung[i]->GetStoreError();
    }
    EXPECT_EQ(reason, "The CNT instruction at column 1, line 256 has an input beyond column or line 255, which the "
                      "ladder file cannot hold. Move it nearer the top left of its rung before saving.");
    TFile file(temp.Path(), fmCreate);
    // One element that cannot be stored makes the write of the whole rung fail.
    EXPECT_FALSE(rung.WriteStream(file));
}
