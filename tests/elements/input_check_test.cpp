/*
 * Exercises the element's static InputCheck with two edit controls on a form, a table holding one
 * symbol, and scripted message boxes. Each check fills both fields, clears the focus, and then
 * looks at the result, the control that received the focus and the boxes shown. An empty field
 * leads to an error box, while a wrong or conflicting number is refused by moving the focus alone.
 */
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "support/scripted_message_boxes.h"

namespace {

struct InputCheckTest : ::testing::Test {
    TForm form{nullptr};
    TEdit* tag = nullptr;
    TEdit* allocation = nullptr;
    CSymbolTable symbols;
    TScriptedMessageBoxes boxes;
    // The PLC's acceptance of allocation numbers: a letter of the family and digits.
    std::function<bool(const std::string&)> accepts = [](const std::string& text) {
        // The length test guards text[0] and also refuses a bare "Q", which the digit search alone
        // would let through because it finds nothing after the letter.
        return text.size() >= 2 && std::string("XQMDTC").find(text[0]) != std::string::npos &&
               text.find_first_not_of("0123456789", 1) == std::string::npos;
    };

    void SetUp() override
    {
        tag = new TEdit(&form);
        tag->SetParent(&form);
        allocation = new TEdit(&form);
        allocation->SetParent(&form);
        symbols.Add("Pump", "", "Q0001");
    }

    bool Check(const std::string& tagText, const std::string& allocationText)
    {
        tag->SetText(tagText);
        allocation->SetText(allocationText);
        // Drops the focus left by an earlier check, which could otherwise satisfy the next focus
        // expectation by accident.
        form.SetActiveControl(nullptr);
        return CRungElement::InputCheck(tag, allocation, accepts, &symbols, &form);
    }
};

TEST_F(InputCheckTest, MissingFieldsAreReportedAndFocused)
{
    // One scripted answer for each of the two refusals below.
    boxes.Answer(mrOk).Answer(mrOk);
    EXPECT_FALSE(Check("", "Q0001"));
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_EQ(form.ActiveControl(), tag);

    EXPECT_FALSE(Check("Pump", ""));
    EXPECT_EQ(boxes.Last().text, "Allocation number is not assigned");
    EXPECT_EQ(form.ActiveControl(), allocation);
}

TEST_F(InputCheckTest, AllocationNumbersAndRedefinitionsAreCheckedQuietly)
{
    const struct {
        const char* tag;
        const char* allocation;
        bool ok;
        bool focusOnTag;
    } cases[] = {
        {"Pump", "Q0001", true, false},
        {"Fan", "Q0002", true, false},
        {"M12", "M0012", true, false},   // a tag in allocation form naming the same number
        {"M12", "M0013", false, false},  // ... naming another one
        {"Fan", "Z0002", false, false},  // not an allocation number of the PLC
        {"Fan", "Q0001", false, true},   // Q0001 already belongs to Pump
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.tag, c.allocation), c.ok) << c.tag << " " << c.allocation;
        if (!c.ok) {
            EXPECT_EQ(form.ActiveControl(), c.focusOnTag ? tag : allocation) << c.tag << " " << c.allocation;
        }
    }
    // No answers were scripted: the three refusals in the table must not open a box.
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
