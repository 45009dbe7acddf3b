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
    {"TNvtEdit03", "D2 (#25)"}, {"TNvtEdit04", "D2 (#25)"}, {"TNvtEdit05", "D2 (#25)"},
    {"TNvtEdit06", "D2 (#25)"}, {"TNvtEdit07", "D2 (#25)"}, {"TNvtEdit08", "D2 (#25)"},
    {"TNvtEdit13", "D3 (#26)"}, {"TEditCharacterDisplay", "D3 (#26)"},
    {"EditXYConvertFormatDlg", "D4 (#42)"},
    {"TTimerEditDlg", "D5 (#27)"}, {"DzEditBlockMoveDlg", "D5 (#27)"}, {"DzEditNDataSetDlg", "D5 (#27)"},
    {"DzEditIndirectBitMove", "D5 (#27)"}, {"DzEditExchangeDlg", "D5 (#27)"},
    {"DzEditIntervalCompareDlg", "D5 (#27)"}, {"DzEditIncrementDlg", "D5 (#27)"}, {"DzEditRootDlg", "D5 (#27)"},
    {"DzEditSumDlg", "D5 (#27)"}, {"DzEditHexToBCDDlg", "D5 (#27)"}, {"DzEditHexToASCIIDlg", "D5 (#27)"},
    {"DzEditWeekCompareDlg", "D5 (#27)"}, {"DzEditWeekTableDlg", "D5 (#27)"},
    {"DzEditLabelJumpDlg", "D5 (#27)"}, {"DzEditDecrementJumpNoneZeroDlg", "D5 (#27)"},
    {"DzEditXtoYConvertDlg", "D5 (#27)"}, {"DzEditAverageDlg", "D5 (#27)"}, {"DzEditPidDlg", "D5 (#27)"},
    {"DzEditWeekTimerDlg", "D5 (#27)"}, {"TEditWordShiftDlg", "D5 (#27)"}, {"TEditBCNTDlg", "D5 (#27)"},
    {"TEditAlternateDlg", "D5 (#27)"}, {"DzEditDTIMDlg", "D5 (#27)"}, {"TEditTTIMDlg", "D5 (#27)"},
    {"TEditBcdlsDlg", "D5 (#27)"}, {"TEditZRNDlg", "D5 (#27)"},
    {"TNvtEdit09", "D6 (#28)"}, {"TNvtEdit10", "D6 (#28)"}, {"TNvtEdit11", "D6 (#28)"},
    {"TNvtEdit12", "D6 (#28)"}, {"TNvtEdit19", "D6 (#28)"}, {"TNvtEdit20", "D6 (#28)"},
    {"TEditF147", "D6 (#28)"}, {"TComMacro", "D6 (#28)"}, {"TEditEI", "D6 (#28)"}, {"TEditENCO", "D6 (#28)"},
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
