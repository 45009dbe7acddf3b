// The shared operand fields, as the user meets them in the contact and coil dialog: what the tag
// and allocation-number fields make of what is typed, the tag table after it, the refusals, and
// F2.
#include <vector>

#include "dialogs/edit/edit_coil.h"
#include "dialogs/edit/operand_fields.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"

namespace {

struct TTyped {
    std::string tag, allocation;   // allocation empty: left as the tag's change made it
};

struct TFieldCase {
    const char* what;
    TTyped typed;
    std::string tag, allocation, comment;   // the fields afterwards
    std::string message;                    // the one box shown, or none
    std::string focus;                      // where the focus is after leaving the field
    std::size_t symbolsAdded;
};

class OperandFields : public EditDialogTest {};

TEST_F(OperandFields, LeavingTheFieldsNormalisesChecksAndKeepsTheTagTableInStep)
{
    const TFieldCase cases[] = {
        // An address typed is an address: it names no tag of its own.
        {"an allocation number in normal form", {"m10", ""}, "M0010", "M0010", "", "", "TxtCoilAllocationNumber", 0},
        {"a number a tag holds becomes the tag", {"i1", ""}, "START", "I0001", "start button", "",
         "TxtCoilAllocationNumber", 0},
        // A constant shows no allocation number and no comment; the family judges it itself.
        {"a constant in a contact is the family's to refuse", {"100", ""}, "100", "", "",
         "A has an invalid allocation number", "TxtCoilTag", 0},
        {"a tag name known to the table", {"LAMP", ""}, "LAMP", "Q0002", "run lamp", "", "TxtCoilAllocationNumber",
         0},
        {"a new tag with a number another tag holds", {"PUMP", "q2"}, "PUMP", "Q0002", "",
         "Allocation number already assigned", "TxtCoilAllocationNumber", 0},
        {"a number typed as tag with another beside it", {"m10", "M11"}, "M0010", "M0011", "",
         "Cannot redefine allocation numbers", "TxtCoilAllocationNumber", 0},
        {"a new tag and a free number", {"PUMP", "m20"}, "PUMP", "M0020", "", "", "TxtCoilTag", 1},
        {"an operand the PLC refuses", {"M9000", ""}, "M9000", "M9000", "",
         "Allocation number 'M9000' is not valid for the selected PLC", "TxtCoilTag", 0},
    };
    for (TFamily family : {TFamily::Norvet, TFamily::Halvic, TFamily::Lumivex}) {
        for (const TFieldCase& c : cases) {
            SCOPED_TRACE(std::string(FamilyName(family)) + ": " + c.what);
            UseFamily(family);
            boxes.ClearLog();
            boxes.Answer(mrOk);
            const std::size_t before = symbols->Count();
            CRungElement* contact = Place(1001);
            TFieldCase seen{};
            Edit<TEditCoil>(contact, "EditCoil", [&](TEditCoil& d) {
                TUserInput::Retype(*d.TxtCoilTag, c.typed.tag);
                TUserInput::Key(d, VK_TAB);
                if (!c.typed.allocation.empty() && boxes.Count() == 0) {
                    TUserInput::Retype(*d.TxtCoilAllocationNumber, c.typed.allocation);
                    TUserInput::Key(d, VK_TAB, ssShift);
                }
                seen.tag = d.TxtCoilTag->Text();
                seen.allocation = d.TxtCoilAllocationNumber->Text();
                seen.comment = d.MemCoilComment->Text();
                seen.focus = Focused(d);
                TUserInput::Key(d, VK_ESCAPE);
            });
            EXPECT_EQ(seen.tag, c.tag);
            EXPECT_EQ(seen.allocation, c.allocation);
            EXPECT_EQ(seen.comment, c.comment);
            EXPECT_EQ(seen.focus, c.focus);
            if (c.message.empty()) {
                EXPECT_EQ(boxes.Count(), 0u);
            } else {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(boxes.Last().icon, miError);
            }
            // What the fields wrote stays although the dialog was cancelled.
            EXPECT_EQ(symbols->Count(), before + c.symbolsAdded);
            EXPECT_EQ(contact->GetOperand(0), "");
        }
    }
}

TEST_F(OperandFields, EmptyingTheTagHidesTheRowAndACommentReachesTheTableAtOnce)
{
    CRungElement* contact = Place(1001, "LAMP");
    Edit<TEditCoil>(contact, "EditCoil", [&](TEditCoil& d) {
        EXPECT_TRUE(d.TxtCoilAllocationNumber->Visible());
        EXPECT_EQ(d.MemCoilComment->Text(), "run lamp");
        TUserInput::Retype(*d.MemCoilComment, "lamp on the door");
        EXPECT_EQ(symbols->GetComment("LAMP"), "lamp on the door");
        TUserInput::Retype(*d.TxtCoilTag, "");
        EXPECT_FALSE(d.TxtCoilAllocationNumber->Visible());
        EXPECT_FALSE(d.MemCoilComment->Visible());
        EXPECT_EQ(d.TxtCoilAllocationNumber->Text(), "");
        EXPECT_EQ(d.MemCoilComment->Text(), "");
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(symbols->GetComment("LAMP"), "lamp on the door");
    EXPECT_EQ(contact->GetOperand(0), "LAMP");
}

// The tag name editor's use: no instruction, so no PLC check; the tag table still follows.
TEST_F(OperandFields, ANegativeCoilTypeSkipsThePlcCheck)
{
    TOwned<TForm> form(new TForm(nullptr));
    auto* tag = form->CreateControl<TEdit>(form.get(), "TxtTag", 0, 0, 100, 21);
    auto* allocation = form->CreateControl<TEdit>(form.get(), "TxtAllocation", 0, 30, 100, 21);
    auto* comment = form->CreateControl<TMemo>(form.get(), "MemComment", 0, 60, 100, 40);
    tag->SetText("M8000");
    comment->SetText("beyond the PLC");
    EXPECT_EQ(handleTagNameField(form.get(), kFieldValidate, tag, allocation, comment, -1, 0, 0, ladder.get(), nullptr,
                                 0),
              0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(allocation->Text(), "M8000");
    EXPECT_EQ(symbols->GetAllocationNumber("M8000"), "M8000");
    EXPECT_EQ(symbols->GetComment("M8000"), "beyond the PLC");

    // With the instruction's code the same text is refused.
    boxes.Answer(mrOk);
    EXPECT_EQ(handleAllocationNumberField(form.get(), kFieldValidate, tag, allocation, comment, 1001, 0, 0,
                                          ladder.get(), nullptr, 0),
              -1);
    EXPECT_EQ(boxes.Count(), 1u);
}

// A box shown by the allocation check moves the focus; the exit that follows must not check the
// field a second time while the first check runs.
class TReenteringBoxes : public IMessageBoxService {
public:
    std::function<void()> onShow;
    IMessageBoxService* previous = &GetMessageBoxService();
    int shown = 0;
    TReenteringBoxes() { SetMessageBoxService(this); }
    ~TReenteringBoxes() override { SetMessageBoxService(previous); }
    int Show(const TMessageBoxRequest&) override
    {
        ++shown;
        if (onShow)
            onShow();
        return mrOk;
    }
};

TEST_F(OperandFields, TheAllocationCheckDoesNotRunInsideItself)
{
    TOwned<TForm> form(new TForm(nullptr));
    auto* tag = form->CreateControl<TEdit>(form.get(), "TxtTag", 0, 0, 100, 21);
    auto* allocation = form->CreateControl<TEdit>(form.get(), "TxtAllocation", 0, 30, 100, 21);
    auto* comment = form->CreateControl<TMemo>(form.get(), "MemComment", 0, 60, 100, 40);
    tag->SetText("PUMP");
    allocation->SetText("Q0002");   // LAMP's
    auto check = [&] {
        return handleAllocationNumberField(form.get(), kFieldValidate, tag, allocation, comment, 1003, 0, 0,
                                           ladder.get(), nullptr, 0);
    };
    TReenteringBoxes reentering;
    std::vector<int> inner;
    reentering.onShow = [&] { inner.push_back(check()); };
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(inner, std::vector<int>{-1});
    EXPECT_EQ(reentering.shown, 1);
    // Once it has ended, the next check runs again.
    reentering.onShow = nullptr;
    allocation->SetText("M0030");
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(symbols->GetAllocationNumber("PUMP"), "M0030");
}

TEST_F(OperandFields, F2PicksATagOrANumberIntoTheRow)
{
    CRungElement* contact = Place(1001, "m5");
    {
        // No picker installed: F2 does nothing.
        TNoTagPicker none;
        Edit<TEditCoil>(contact, "EditCoil", [&](TEditCoil& d) {
            TUserInput::Focus(*d.TxtCoilTag);
            TUserInput::Key(d, VK_F2);
            EXPECT_EQ(d.TxtCoilTag->Text(), "m5");
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
    TScriptedPicker picker;
    Edit<TEditCoil>(contact, "EditCoil", [&](TEditCoil& d) {
        TUserInput::Focus(*d.TxtCoilTag);
        picker.answer = "LAMP";
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.TxtCoilTag->Text(), "LAMP");
        EXPECT_EQ(d.TxtCoilAllocationNumber->Text(), "Q0002");
        EXPECT_EQ(d.MemCoilComment->Text(), "run lamp");

        // An empty pick changes nothing.
        picker.answer = "";
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.TxtCoilTag->Text(), "LAMP");

        TUserInput::Focus(*d.TxtCoilAllocationNumber);
        picker.answer = "I0001";
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.TxtCoilTag->Text(), "START");
        EXPECT_EQ(d.TxtCoilAllocationNumber->Text(), "I0001");
        EXPECT_EQ(d.MemCoilComment->Text(), "start button");
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(picker.asked, (std::vector<std::string>{"tag:m5", "tag:LAMP", "number:Q0002"}));
}

} // namespace
