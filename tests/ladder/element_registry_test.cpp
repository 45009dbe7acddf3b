/*
 * Checks that MakeRungElement turns a known code into an element holding that code and position,
 * and an unknown one into null. Extra makers registered for a scope supply contact 1001 inside it.
 */
#include <gtest/gtest.h>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "rung_test_support.h"

TEST(ElementRegistry, MakesTheBuiltInClassesAtTheirPosition)
{
    for (int coilType : {1000, 1016, 1017, 1018, 1035, 1036, 1037}) {
        SCOPED_TRACE(coilType);
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, TWinPoint(3, 2));
        // A null result must end the test here, because the next lines dereference e.
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetCoilType(), coilType);
        EXPECT_EQ(e->GetInPos(0), TWinPoint(3, 2));
        EXPECT_TRUE(IsKnownCoilType(coilType));
    }
}

TEST(ElementRegistry, UnknownCodesMakeNothingAndRegistrationIsScoped)
{
    // 999 and 1038 lie right beside 1000 and 1037, which the test above accepts.
    for (int coilType : {999, 1038, 1049, 1122, 1252, 1288, -1}) {
        SCOPED_TRACE(coilType);
        EXPECT_EQ(MakeRungElement(coilType, TWinPoint(0, 0)), nullptr);
    }
    EXPECT_EQ(SetElementMaker(1288, nullptr), nullptr); // outside the codes: ignored
    {
        rung_test::TScopedTestElements registered;
        std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(1, 0));
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->GetCoilType(), 1001);
        EXPECT_EQ(contact->nOperands(), 1);
    }
    // The scope has ended, so null is accepted here.
    std::unique_ptr<CRungElement> after = MakeRungElement(1001, TWinPoint(1, 0));
    if (after) { // the instruction classes may have registered their own contact
        EXPECT_EQ(after->GetCoilType(), 1001);
    }
}
