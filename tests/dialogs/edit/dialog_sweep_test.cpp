// Every element the factory makes, edited as the editor edits it: those that ask for a dialog get
// a form of that name, and Cancel leaves them as they were; the others open nothing.

#include "edit_test_support.h"
#include "elements/basic/element_factory.h"
#include "support/ui_recorder.h"

namespace {

class DialogSweep : public EditDialogTest {};

TEST_F(DialogSweep, EveryElementOpensItsDialogOrNone)
{
    int opened = 0;
    for (int coilType = kFirstCoilType; coilType <= kLastCoilType; ++coilType) {
        std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(1, 0));
        if (!element)
            continue;
        SCOPED_TRACE(coilType);
        std::string name;
        {
            TElementEditDialogProbe probe;
            uint16_t code = element->GetCoilType();
            element->EditRungElement(nullptr, symbols, ladder.get(), code);
            if (!probe.Requested().empty())
                name = probe.Requested()[0];
        }
        auto before = MakeRungElement(coilType, TWinPoint(1, 0));
        *before = *element;
        const std::size_t modals = Recorder().ModalLog().size();
        if (name.empty() || !IsElementEditDialogRegistered(name)) {
            EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, element.get(), symbols, ladder.get()), 0);
            EXPECT_EQ(Recorder().ModalLog().size(), modals);
            EXPECT_TRUE(name.empty()) << name << " is asked for but not registered";
            continue;
        }
        std::string shown;
        Headless().ExpectModal("", [&](TForm& form) {
            shown = form.ClassName();
            TUserInput::Key(form, VK_ESCAPE);
        });
        EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, element.get(), symbols, ladder.get()), 0);
        EXPECT_EQ(shown, name);
        EXPECT_TRUE(*element == *before);
        ++opened;
    }
    EXPECT_GT(opened, 0);
}

} // namespace
