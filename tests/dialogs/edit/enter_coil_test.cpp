// Choosing an instruction by name, as the ladder window opens it for a typed letter.
#include <algorithm>

#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "support/ui_recorder.h"

namespace {

// Checks the list from which an instruction is picked by name. Choose queues the test's script,
// opens the dialog for one typed character on the ladder's PLC and turns the outcome into a coil
// type or -1. Inside the script the helpers read the list and type into it; what has to be
// compared later is copied to variables outside. The PLC supplies the names, descriptions, codes
// and help contexts, so a test that needs another set of names changes the PLC before it calls
// Choose.
class EnterCoil : public EditDialogTest {
protected:
    // Runs the dialog for the typed character; the script acts on it. Answers the coil type
    // chosen, or -1 when nothing was.
    int Choose(char typed, std::function<void(TEnterCoil&)> script)
    {
        // Queued before the call below, since the script has to be waiting when the form is shown.
        Headless().ExpectModal("EnterCoil", [script](TForm& form) { script(static_cast<TEnterCoil&>(form)); });
        int coilType = -1;
        if (!ChooseInstructionByName(nullptr, ladder.get(), typed, coilType))
            return -1;
        return coilType;
    }

    // Keeps the order of the list, which the sorting check and the search for the first match rely
    // on.
    static std::vector<std::string> Names(TEnterCoil& d)
    {
        std::vector<std::string> names;
        for (int i = 0; i < d.LstCoilList->Items().Count(); ++i)
            names.push_back(d.LstCoilList->Items()[i]);
        return names;
    }

    // Types the name's first letters into the list, as the user narrows the choice.
    static void TypeIntoList(TEnterCoil& d, const std::string& letters)
    {
        // The characters are sent to the form and not to a control, so the list needs the focus to
        // receive them.
        TUserInput::Focus(*d.LstCoilList);
        for (char c : letters)
            TUserInput::Char(d, c);
    }

    static std::string Selected(TEnterCoil& d)
    {
        // A negative index means that nothing is selected, and becomes an empty string.
        const int i = d.LstCoilList->ItemIndex();
        return i < 0 ? std::string() : d.LstCoilList->Items()[i];
    }

    static bool Has(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(EnterCoil, TheTypedLetterSelectsTheFirstNameBeginningWithIt)
{
    // The letters come in both cases, as 'm' and 'A' have to work alike. A new case needs a letter
    // that some listed name begins with, or 0 for a character that matches none, which falls back
    // to the first entry.
    struct TCase {
        char typed;
        char first;   // the selected name begins with it; 0: the first entry of the list
    } cases[] = {{'m', 'M'}, {'A', 'A'}, {'o', 'O'}, {'!', 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string selected, description, expected;
        EXPECT_EQ(Choose(c.typed,
                         [&](TEnterCoil& d) {
                             const std::vector<std::string> names = Names(d);
                             ASSERT_FALSE(names.empty());
                             // The sorting gives "first" its meaning: the first entry with the
                             // letter is also the lowest in the alphabet.
                             EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
                             expected = names[0];
                             if (c.first)
                                 expected = *std::find_if(names.begin(), names.end(),
                                                          [&](const std::string& n) { return n[0] == c.first; });
                             selected = Selected(d);
                             description = d.LblCoilDescription->Caption();
                             TUserInput::Key(d, VK_ESCAPE);
                         }),
                  -1);
        EXPECT_EQ(selected, expected);
        EXPECT_EQ(description, ladder->GetPlc()->GetCoilDescription(expected));
    }
}

// The letter typed on the ladder begins the list's type-ahead: the letters typed next in the list
// go on from it, so "t", "i", "m" finds TIM, not a name beginning with "im".
TEST_F(EnterCoil, TheLettersTypedNextGoOnFromTheOneThatOpenedTheList)
{
    CPlc* plc = ladder->GetPlc();
    ASSERT_TRUE(plc->IsValidCoilName("TIM"));
    // IMOV has to be a known name for this test to prove something: if the search began anew at
    // "i", the two letters typed in the list would find a name such as this one.
    ASSERT_TRUE(plc->IsValidCoilName("IMOV"));
    EXPECT_EQ(Choose('t',
                     [&](TEnterCoil& d) {
                         // Sent without setting the focus, so the list must be ready for typing as
                         // soon as the dialog opens.
                         for (char c : std::string("im"))
                             TUserInput::Char(d, c);
                         EXPECT_EQ(Selected(d), "TIM");
                         TUserInput::Key(d, VK_RETURN);
                     }),
              int(plc->CoilIdFromCoilName("TIM")));
}

TEST_F(EnterCoil, OkOrADoubleClickChoosesAndCancelChoosesNothing)
{
    CPlc* plc = ladder->GetPlc();
    EXPECT_EQ(Choose('o',
                     [&](TEnterCoil& d) {
                         // One letter is enough: with the 'o' that opened the dialog the prefix is
                         // "ou".
                         TypeIntoList(d, "u");
                         EXPECT_EQ(Selected(d), "OUT");
                         EXPECT_EQ(d.LblCoilDescription->Caption(), plc->GetCoilDescription("OUT"));
                         TUserInput::Click(*d.CmdOK);
                     }),
              int(plc->CoilIdFromCoilName("OUT")));

    std::string clicked;
    const int code = Choose('a', [&](TEnterCoil& d) {
        TUserInput::Select(*d.LstCoilList, 3);
        clicked = Selected(d);
        EXPECT_EQ(d.LblCoilDescription->Caption(), plc->GetCoilDescription(clicked));
        // Two pixels into the row with index 3, the entry just selected, provided the list is not
        // scrolled: with rows of 16 pixels y would be 3 * 16 + 2 = 50.
        TUserInput::DoubleClick(*d.LstCoilList, 10, 3 * d.LstCoilList->ItemHeight() + 2);
    });
    EXPECT_EQ(code, int(plc->CoilIdFromCoilName(clicked)));

    EXPECT_EQ(Choose('o', [&](TEnterCoil& d) { TUserInput::Click(*d.CmdCancel); }), -1);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(EnterCoil, AMasterTypeTwoPlcLacksTheClockAndSecondAnalogNames)
{
    const std::vector<std::string> lacking = {"CALR", "CALW", "CLKR", "CLKW", "ADJ", "ANR1"};
    for (unsigned char master : {4, 2}) {
        SCOPED_TRACE(int(master));
        // Set before the dialog opens, as the list has to follow it. The cast relies on the Norvet
        // family that SetUp installs.
        static_cast<CNorvetSeriesPlc*>(ladder->GetPlc())->SetPLCMasterType(master);
        std::vector<std::string> names;
        Choose('c', [&](TEnterCoil& d) {
            names = Names(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
        // With master type 4 all six names must be listed, with 2 none of them. OUT and DFLBM are
        // the counter-checks: one present, the other absent, under both types.
        for (const std::string& name : lacking)
            EXPECT_EQ(Has(names, name), master != 2) << name;
        EXPECT_TRUE(Has(names, "OUT"));
        EXPECT_FALSE(Has(names, "DFLBM"));
    }
}

// A family whose coil table and name lookup disagree on one name, or that lists none.
class CDisagreeingPlc : public CNorvet {
public:
    // The listing below still gives OUT, so the dialog can show and select a name that this lookup
    // then denies.
    bool IsValidCoilName(const std::string& name) override { return name != "OUT" && CNorvet::IsValidCoilName(name); }
    std::string GetFirstCoilName() override { return empty ? std::string() : CNorvet::GetFirstCoilName(); }
    std::string GetNextCoilName() override
    {
        std::string name = CNorvet::GetNextCoilName();
        // The table lists a name no PLC knows by this spelling.
        if (!extraGiven && name.empty()) {
            extraGiven = true;
            return "DFLBM";
        }
        return name;
    }
    bool empty = false, extraGiven = false;
};

TEST_F(EnterCoil, AnUnknownNameOrAnEmptyListKeepsTheDialogOpen)
{
    // The ladder owns the PLC from the next line on; the plain pointer is kept to set its flag
    // later and is valid while the ladder holds this PLC.
    auto* plc = new CDisagreeingPlc;
    ladder->SetPlc(std::unique_ptr<CPlc>(plc));
    boxes.Answer(mrOk);
    const int code = Choose('o', [&](TEnterCoil& d) {
        // The PLC lists this name but does not know it, and the dialog must leave it out.
        EXPECT_FALSE(Has(Names(d), "DFLBM"));
        TypeIntoList(d, "out");
        EXPECT_EQ(Selected(d), "OUT");
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(Focused(d), "LstCoilList");
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(code, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Unknown Symbol: 'OUT'\n");
    EXPECT_EQ(boxes.Last().caption, "Error!");
    EXPECT_EQ(boxes.Last().icon, miError);

    // From here the first name is already empty, so the dialog opens with no entries and nothing
    // selected.
    plc->empty = true;
    EXPECT_EQ(Choose('o',
                     [&](TEnterCoil& d) {
                         EXPECT_TRUE(Names(d).empty());
                         TUserInput::Click(*d.CmdHelp);
                         TUserInput::Click(*d.CmdOK);
                         EXPECT_FALSE(d.ModalEnded());
                         TUserInput::Key(d, VK_ESCAPE);
                     }),
              -1);
    EXPECT_TRUE(Recorder().HelpLog().empty());
    // The one box is that of the first run: OK with nothing selected keeps the dialog open without
    // a message, just as Help opens nothing.
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(EnterCoil, HelpOpensAtTheSelectedInstruction)
{
    Choose('o', [&](TEnterCoil& d) {
        TypeIntoList(d, "ou");
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, ladder->GetPlc()->GetHelpId("OUT"));
    // The keyword is the full name of the selected entry, not the letters typed to reach it.
    EXPECT_EQ(Recorder().HelpLog()[0].keyword, "OUT");
}

} // namespace
