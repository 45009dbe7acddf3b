// Every element the factory makes, edited as the editor edits it: those that ask for a dialog get
// a form of that name, and Cancel leaves them as they were; the others open nothing. A dialog that
// is asked for but not built yet stands below with the issue that brings it.
#include <map>
#include <set>

#include "edit_test_support.h"
#include "elements/basic/element_factory.h"

namespace {

// Dialog name -> the issue that brings it. Each of those issues removes its names as it lands.
const std::map<std::string, std::string> kAwaited = {
    {"EditXYConvertFormatDlg", "D4 (#42)"},
    {"EditKVXXYConvertFormatDlg", "K3 (#41)"},
    {"TDataFileEntry", "K3 (#41)"},
};

class DialogSweep : public EditDialogTest {};

TEST_F(DialogSweep, EveryElementOpensItsDialogOrNone)
{
    std::set<std::string> asked;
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
        const std::size_t modals = Headless().ModalLog().size();
        if (name.empty() || !IsElementEditDialogRegistered(name)) {
            EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, element.get(), symbols, ladder.get()), 0);
            EXPECT_EQ(Headless().ModalLog().size(), modals);
            if (!name.empty()) {
                asked.insert(name);
                EXPECT_EQ(kAwaited.count(name), 1u) << name << " is asked for but neither registered nor awaited";
            }
            continue;
        }
        asked.insert(name);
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
    // A dialog that has landed leaves the awaited table; a name no element asks for has no place in it.
    for (const auto& [name, issue] : kAwaited) {
        EXPECT_FALSE(IsElementEditDialogRegistered(name)) << name << " is registered: remove it from the table";
        EXPECT_EQ(asked.count(name), 1u) << name << " (" << issue << ") is asked for by no element";
    }
}

} // namespace
