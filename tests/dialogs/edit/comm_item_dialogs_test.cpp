// The item list of the transmit dialog edited as the user edits it (Insert, Edit, Delete, a double
// click), and the item dialogs that make each kind of item.
#include "comm_dialog_test_support.h"
#include "dialogs/edit/nvt_edit13.h"
#include "elements/basic/comm_items.h"

using namespace comm_test;

namespace {

// Fixture for the item dialogs opened from a list dialog. PlaceTransmit makes the instruction that
// is edited. InsertWith goes the whole way from the Insert button through the kind selection to
// one item dialog, and hands back the list lines for the test to compare.
class CommItemDialogs : public EditDialogTest {
protected:
    // A TXD at the cursor with the items, its D1 and D2 set.
    CRungElement* PlaceTransmit(const std::vector<std::string>& items, int coilType = 1090)
    {
        CRungElement* e = Place(coilType);
        e->SetOperand(2, "M0001");
        e->SetOperand(3, "D0100");
        // The position in the vector becomes the item's index in the element, so the dialog lists
        // the items in the order the test gives them.
        for (std::size_t i = 0; i < items.size(); ++i)
            e->SetCommunicationData(int(i), items[i]);
        return e;
    }

    // Runs one item dialog from the Insert button of an open list dialog of the instruction,
    // answering it with the script; the lines of the list afterwards.
    template <class TDialog>
    std::vector<std::string> InsertWith(int coilType, TRadioButton* TNvtEdit14::*kind, const std::string& formName,
                                        std::function<void(TDialog&)> script)
    {
        std::vector<std::string> lines;
        // 1121 is placed bare, without the operands PlaceTransmit sets, because its list dialog is
        // a different form. The other types start with those operands and an empty item list.
        CRungElement* e = coilType == 1121 ? Place(1121) : PlaceTransmit({}, coilType);
        // The script only runs inside EditObject below, so capturing the locals and parameters by
        // reference holds: they are still alive then. The form name is left empty because the
        // helper serves two different list dialogs.
        Headless().ExpectModal("", [&](TForm& form) {
            // Both answers are queued before the click, since the click itself opens the dialogs:
            // first the kind selection, then the item dialog. Queued after the click they would
            // come too late.
            ExpectKind([kind](TNvtEdit14& k) { return k.*kind; });
            Headless().ExpectModal(formName, [script](TForm& item) { script(static_cast<TDialog&>(item)); });
            // The two list dialogs share no type here, so the controls are found by name. The
            // insert button is CmdInsert for 1121 and BtnInsert otherwise, while the list is
            // LstOperand in both.
            auto* insert = form.FindComponent(coilType == 1121 ? "CmdInsert" : "BtnInsert");
            TUserInput::Click(*static_cast<TControl*>(insert));
            // The lines are copied while the form is still open. Escape then cancels the list
            // dialog, so the result shows what the item dialog wrote to the list, not what the
            // element stores.
            lines = Lines(*static_cast<TListBox*>(form.FindComponent("LstOperand")));
            TUserInput::Key(form, VK_ESCAPE);
        });
        ladder->GetCurrentRung()->EditObject(nullptr, e, symbols, ladder.get());
        return lines;
    }
};

// One session on a single list, where each step starts from the lines and the selection the step
// before left. Moving or dropping a step changes the indexes that later steps expect.
TEST_F(CommItemDialogs, InsertEditAndDeleteWorkAroundTheTrailingLine)
{
    CRungElement* txd = PlaceTransmit({"\"AB\"", "'01'"});
    Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) {
        TListBox& list = *d.LstOperand;
        // Two items give three lines. The last line is a single space that stands for the place
        // after the last item and is not an item itself.
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"AB\"", "'01'", " "}));
        EXPECT_EQ(list.ItemIndex(), 0);

        // Nothing selected: the new item goes last, before the trailing line.
        list.SetItemIndex(-1);
        // Queues two dialogs, the kind selection and then the constant. The text is typed without
        // quotes; the list line gets them.
        ExpectNewCharacters("XY");
        TUserInput::Click(*d.BtnInsert);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"AB\"", "'01'", "\"XY\"", " "}));
        EXPECT_EQ(Focused(d), "LstOperand");

        // The first line selected: the new item goes first, the old first stays selected.
        TUserInput::Select(list, 0);
        ExpectNewCharacters("F");
        TUserInput::Click(*d.BtnInsert);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"F\"", "\"AB\"", "'01'", "\"XY\"", " "}));
        // F takes index 0 and pushes AB from 0 to 1. The selection moves along with AB, which is
        // why the Edit step below opens AB and not F.
        EXPECT_EQ(list.ItemIndex(), 1);

        // Editing AB shows AB; ABC replaces it in place.
        std::string shown;
        // Only the constant dialog is scripted: an existing item already has a kind, so Edit goes
        // straight to its dialog without the kind selection.
        Headless().ExpectModal("NvtEdit17", [&shown](TForm& form) {
            auto& c = static_cast<TNvtEdit17&>(form);
            shown = c.TxtConstantData->Text();
            TUserInput::Retype(*c.TxtConstantData, "ABC");
            TUserInput::Click(*c.CmdOK);
        });
        TUserInput::Click(*d.BtnEdit);
        EXPECT_EQ(shown, "AB");
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"F\"", "\"ABC\"", "'01'", "\"XY\"", " "}));
        EXPECT_EQ(list.ItemIndex(), 1);

        // The trailing line edited (by a double click): the kind is asked, the item goes before it.
        TUserInput::Select(list, 4);
        ExpectKind([](TNvtEdit14& k) { return k.RdoConstantHex; });
        ExpectConstant("0d");
        TUserInput::DoubleClick(list);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"F\"", "\"ABC\"", "'01'", "\"XY\"", "'0d'", " "}));
        // The new item took index 4 and pushed the trailing line to 5. The selection stays at 4
        // and so now stands on the new item.
        EXPECT_EQ(list.ItemIndex(), 4);

        // Delete on the trailing line does nothing; on an item it keeps the index selected.
        TUserInput::Select(list, 5);
        TUserInput::Click(*d.BtnDelete);
        // Six lines are the five items and the trailing line, all still there.
        EXPECT_EQ(list.Items().Count(), 6);
        TUserInput::Select(list, 0);
        TUserInput::Click(*d.BtnDelete);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"\"ABC\"", "'01'", "\"XY\"", "'0d'", " "}));
        // With F gone, ABC moves up into index 0, so the same index now selects the next item.
        EXPECT_EQ(list.ItemIndex(), 0);

        // A cancelled item dialog changes nothing; nor does an empty constant confirmed.
        Headless().ExpectModal("NvtEdit17", [](TForm& form) { TUserInput::Key(form, VK_ESCAPE); });
        // Escape in the constant dialog, opened on ABC, has to leave that line as it was.
        TUserInput::Click(*d.BtnEdit);
        ExpectNewCharacters("");
        TUserInput::Click(*d.BtnInsert);
        // Four items and the trailing line: the empty constant passed through both dialogs with OK
        // and still added no line.
        EXPECT_EQ(list.Items().Count(), 5);

        // Edit with no line selected opens nothing.
        list.SetItemIndex(-1);
        // No dialog is scripted for this click, because none may open.
        TUserInput::Click(*d.BtnEdit);
        TUserInput::Key(d, VK_ESCAPE);
    });
    // Cancel: the element keeps its items.
    EXPECT_EQ(txd->GetCommunicationDataItemsInContainer(), 2);
    // The inserts, edits and deletes above worked on the lines of the dialog. Escape drops them,
    // so the element still has its first two items.
    EXPECT_EQ(txd->GetCommunicationData(0), "\"AB\"");
}

TEST_F(CommItemDialogs, TheKindsOfferedFollowTheInstruction)
{
    // The captions are compared in order. ExpectKindsShown looks at the buttons in a fixed order,
    // characters, hexadecimal, variable, BCC, skip, and the expected lists must follow it.
    struct TCase {
        int coilType;
        std::vector<std::string> kinds;
    } cases[] = {
        {1050, {"Constant (Character)", "Constant (Hexadecimal)"}},
        {1090, {"Constant (Character)", "Constant (Hexadecimal)", "Variable (DR)", "BCC"}},
        {1091, {"Constant (Character)", "Constant (Hexadecimal)", "Variable (DR)", "BCC", "Skip"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        CRungElement* e = PlaceTransmit({}, c.coilType);
        std::vector<std::string> shown;
        Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
            ExpectKindsShown(shown);
            TUserInput::Click(*d.BtnInsert);
            // The kind selection was cancelled, so no item dialog followed and the list still has
            // just its trailing line.
            EXPECT_EQ(d.LstOperand->Items().Count(), 1);
            TUserInput::Key(d, VK_ESCAPE);
        });
        // The captions are gathered while Insert runs inside Edit, so they can only be compared
        // once Edit has returned.
        EXPECT_EQ(shown, c.kinds);
    }
    // Switched to RXD in the dialog, the list offers the skip at once.
    CRungElement* e = PlaceTransmit({}, 1090);
    std::vector<std::string> shown;
    Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
        // The change to RXD is not confirmed with OK: the kinds follow the button chosen in the
        // open dialog, not the type the element was placed with.
        TUserInput::Click(*d.RdoRxd);
        ExpectKindsShown(shown);
        TUserInput::Click(*d.BtnInsert);
        TUserInput::Key(d, VK_ESCAPE);
    });
    // The skip button is the last one ExpectKindsShown looks at, so its caption is last in the
    // vector when it is offered.
    EXPECT_EQ(shown.back(), "Skip");
}

TEST_F(CommItemDialogs, AVariableIsCheckedAndWrittenInItsForm)
{
    ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    // A new variable shows the tag of D0000 (or D0000) and confirmed as it is gives the defaults.
    std::string tag;
    std::vector<std::string> lines = InsertWith<TNvtEdit15>(1090, &TNvtEdit14::RdoVariableDR, "NvtEdit15",
                                                            [&](TNvtEdit15& v) {
                                                                tag = v.TxtD1Tag->Text();
                                                                EXPECT_EQ(v.LblDrNo->Caption(), "DR No.");
                                                                EXPECT_EQ(v.RdoBinToAsc->Caption(), "BIN to ASCII");
                                                                TUserInput::Click(*v.CmdOK);
                                                            });
    EXPECT_EQ(tag, "D0000");
    // The item holds the register, a conversion letter with the digit count, and the repeat count:
    // D0000, A for the BIN button with 1 digit, repeated 01.
    EXPECT_EQ(lines.front(), "<D0000 A1 01>");
    // A tag that holds the register stands in the tag field; the item keeps the register.
    lines = InsertWith<TNvtEdit15>(1091, &TNvtEdit14::RdoVariableDR, "NvtEdit15", [&](TNvtEdit15& v) {
        // The same button carries the reverse caption for 1091, where text is received and turned
        // into a number.
        EXPECT_EQ(v.RdoBinToAsc->Caption(), "ASCII to BIN");
        TUserInput::Retype(*v.TxtD1Tag, "COUNT");
        // Tab leaves the tag field, and the register of the tag then stands in the allocation
        // number field.
        TUserInput::Key(v, VK_TAB);
        EXPECT_EQ(v.TxtD1AllocationNumber->Text(), "D0010");
        TUserInput::Click(*v.RdoBcdToAsc);
        TUserInput::Retype(*v.TxtDigits, "5");
        TUserInput::Retype(*v.TxtRep, "17");
        TUserInput::Click(*v.CmdOK);
    });
    // B is the letter of the BCD button, followed by 5 digits and the repeat 17. Five digits pass
    // here, while the BIN cases below are refused above 4; 17 repeats pass for 1091 but not for
    // 1121.
    EXPECT_EQ(lines.front(), "<D0010 B5 17>");

    // The digit limit depends on the conversion, 2 for None and 4 for BIN. The repeat limit
    // depends on the instruction, 16 for 1121 and 99 for 1090. Only "None" is acted on as a
    // conversion; the empty string leaves the dialog's preset BIN.
    struct TRefusal {
        int coilType;
        std::string conversion;   // "None" or "" for BIN
        std::string digits, repeat;
        std::string message;
        std::string focus;
    } refusals[] = {
        {1090, "None", "3", "01", "Digits is out of range: Enter a value between 1 and 2", "TxtDigits"},
        {1090, "", "5", "01", "Digits is out of range: Enter a value between 1 and 4", "TxtDigits"},
        {1090, "", "0", "01", "Digits is out of range: Enter a value between 1 and 4", "TxtDigits"},
        {1121, "", "2", "17", "Digits is out of range: Enter a value between 1 and 16", "TxtRep"},
        {1090, "", "2", "0", "Digits is out of range: Enter a value between 1 and 99", "TxtRep"},
        // Not a whole number: refused like a number out of range.
        {1090, "", "2", "x", "Digits is out of range: Enter a value between 1 and 99", "TxtRep"},
        {1090, "", "2", "", "Digits is out of range: Enter a value between 1 and 99", "TxtRep"},
    };
    for (const TRefusal& r : refusals) {
        SCOPED_TRACE(r.digits + "/" + r.repeat);
        std::vector<std::string> lines =
            InsertWith<TNvtEdit15>(r.coilType, &TNvtEdit14::RdoVariableDR, "NvtEdit15", [&](TNvtEdit15& v) {
                if (r.conversion == "None")
                    TUserInput::Click(*v.RdoNone);
                // Leaving REP checks it on its own: a bad count is told twice, on leaving and on OK.
                boxes.Answer(mrOk);
                // A repeat of 17 for 1121, for example, brings one message when REP is left and a
                // second on OK, so it needs two answers. A bad digit count is told on OK alone and
                // needs one.
                if (r.focus == "TxtRep")
                    boxes.Answer(mrOk);
                // REP is typed before Digits, so that going on to Digits leaves REP and sets off
                // its own check before OK is clicked.
                TUserInput::Retype(*v.TxtRep, r.repeat);
                TUserInput::Retype(*v.TxtDigits, r.digits);
                TUserInput::Click(*v.CmdOK);
                EXPECT_FALSE(v.ModalEnded());
                EXPECT_EQ(boxes.Last().text, r.message);
                // No answer is left over, which shows that the expected number of messages did
                // appear. A missing one would also leave its answer to the next case.
                EXPECT_EQ(boxes.PendingAnswers(), 0u);
                if (r.focus == "TxtDigits") {
                    EXPECT_EQ(Focused(v), r.focus);
                }
                // The refused OK left the dialog open, so it has to be cancelled before the list
                // dialog can go on.
                TUserInput::Key(v, VK_ESCAPE);
            });
        // Only the trailing line is there: a refused and then cancelled variable adds no item.
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(CommItemDialogs, ABccIsCheckedAndWrittenInItsForm)
{
    // The start position must lie between 1 and 15 and is written with two digits, so 5 becomes
    // 05. The cases try both sides of the upper limit, 15 and 16, as well as 0 and an empty field.
    struct TCase {
        std::string start;
        std::string item;   // empty: refused
    } cases[] = {{"16", ""}, {"0", ""}, {"", ""}, {"15", "[BCC XA1 15]"}, {"5", "[BCC XA1 05]"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<std::string> lines =
            InsertWith<TNvtEdit16>(1090, &TNvtEdit14::RdoBcc, "NvtEdit16", [&](TNvtEdit16& b) {
                EXPECT_EQ(b.TxtStartPoint->Text(), "01");
                TUserInput::Retype(*b.TxtStartPoint, c.start);
                // The answer is queued only where a message is expected, so an accepted case
                // leaves none behind.
                if (c.item.empty())
                    boxes.Answer(mrOk);
                TUserInput::Click(*b.CmdOK);
                // An accepted item has closed the dialog with OK, so the checks of the refusal and
                // the Escape below do not apply.
                if (!c.item.empty())
                    return;
                EXPECT_FALSE(b.ModalEnded());
                EXPECT_EQ(boxes.Last().text,
                          "Calculation start position is out of range: Enter a value between 1 and 15");
                EXPECT_EQ(Focused(b), "TxtStartPoint");
                TUserInput::Key(b, VK_ESCAPE);
            });
        // After a refusal the first line is the trailing line, a single space, because no item
        // stands before it.
        EXPECT_EQ(lines.front(), c.item.empty() ? " " : c.item);
    }
    // An existing BCC reads back into the buttons and is written with the choices.
    CRungElement* e = PlaceTransmit({"[BCC A-2 03]"});
    Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
        Headless().ExpectModal("NvtEdit16", [](TForm& form) {
            auto& b = static_cast<TNvtEdit16&>(form);
            EXPECT_EQ(b.TxtStartPoint->Text(), "03");
            // The three characters after BCC match the three button groups in A-2: A checks Add,
            // the dash checks None, and 2 checks two digits.
            EXPECT_TRUE(b.RdoAdd->Checked());
            EXPECT_TRUE(b.RdoNone->Checked());
            EXPECT_TRUE(b.RdoTwoDigits->Checked());
            TUserInput::Click(*b.RdoXor);
            TUserInput::Click(*b.RdoOneDigit);
            // The three groups are independent choices.
            EXPECT_TRUE(b.RdoNone->Checked());
            TUserInput::Click(*b.CmdOK);
        });
        TUserInput::Click(*d.BtnEdit);
        // Xor changes A to X and one digit changes 2 to 1. The dash and the start 03 were not
        // touched, so A-2 03 becomes X-1 03.
        EXPECT_EQ(d.LstOperand->Items()[0], "[BCC X-1 03]");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(CommItemDialogs, ConstantsAreCheckedOnOkOnly)
{
    // Hexadecimal: an odd count gets a leading 0.
    EXPECT_EQ(InsertWith<TNvtEdit17>(1090, &TNvtEdit14::RdoConstantHex, "NvtEdit17",
                                     [](TNvtEdit17& c) {
                                         // The same form serves both kinds of constant. The kind
                                         // chosen before it sets the captions and the rules the
                                         // text is checked by.
                                         EXPECT_EQ(c.Caption(), "Constant (Hexadecimal)");
                                         EXPECT_EQ(c.TxtChar->Caption(), "Hexadecimal");
                                         // ABC is filled up to 0ABC and written as one quoted pair
                                         // per byte, which gives '0A' and 'BC' side by side in a
                                         // single item.
                                         TUserInput::Retype(*c.TxtConstantData, "ABC");
                                         TUserInput::Click(*c.CmdOK);
                                     })
                  .front(),
              "'0A''BC'");

    // The kind is a pointer to the button member, so one loop can run both kinds through
    // InsertWith. The 99 hexadecimal digits are filled up to 100, which is 50 bytes and one over
    // the limit. The 82 characters are also one over.
    struct TRefusal {
        TRadioButton* TNvtEdit14::*kind;
        std::string text;
        std::string message;
    } refusals[] = {
        {&TNvtEdit14::RdoConstantHex, "1G", "Non hexadecimal character 'G' is included..."},
        {&TNvtEdit14::RdoConstantHex, std::string(99, 'A'), "A hexadecimal constant holds at most 49 bytes"},
        {&TNvtEdit14::RdoConstantCharacter, std::string(82, 'x'), "A character constant holds at most 81 characters"},
    };
    for (const TRefusal& r : refusals) {
        SCOPED_TRACE(r.message);
        std::vector<std::string> lines = InsertWith<TNvtEdit17>(1090, r.kind, "NvtEdit17", [&](TNvtEdit17& c) {
            TUserInput::Retype(*c.TxtConstantData, r.text);
            boxes.Answer(mrOk);
            TUserInput::Click(*c.CmdOK);
            EXPECT_FALSE(c.ModalEnded());
            EXPECT_EQ(boxes.Last().text, r.message);
            // Cancel leaves without a word, the text still uncorrected.
            const std::size_t shown = boxes.Count();
            // The count is taken after the refusal message, so the comparison after Cancel sees
            // only messages that Cancel itself would bring.
            TUserInput::Click(*c.CmdCancel);
            EXPECT_TRUE(c.ModalEnded());
            EXPECT_EQ(boxes.Count(), shown);
        });
        EXPECT_EQ(lines, (std::vector<std::string>{" "}));
    }
    // The limits themselves pass.
    EXPECT_EQ(InsertWith<TNvtEdit17>(1090, &TNvtEdit14::RdoConstantHex, "NvtEdit17",
                                     [](TNvtEdit17& c) {
                                         // 98 digits are exactly 49 bytes. Each byte takes four
                                         // characters in the item, two digits and two quotes, so
                                         // the item is 196 characters long.
                                         TUserInput::Retype(*c.TxtConstantData, std::string(98, 'f'));
                                         TUserInput::Click(*c.CmdOK);
                                     })
                  .front()
                  .size(),
              49u * 4);
    EXPECT_EQ(InsertWith<TNvtEdit17>(1090, &TNvtEdit14::RdoConstantCharacter, "NvtEdit17",
                                     [](TNvtEdit17& c) {
                                         // 81 characters and the two quotes around them make the
                                         // 83 expected below. The quotes do not count towards the
                                         // limit.
                                         TUserInput::Retype(*c.TxtConstantData, std::string(81, 'x'));
                                         TUserInput::Click(*c.CmdOK);
                                     })
                  .front()
                  .size(),
              83u);
}

TEST_F(CommItemDialogs, ASkipKeepsItsCountAsTyped)
{
    // The count goes into the item without being filled up, so 5 and 05 give different items. The
    // BCC start position differs here: it is always written with two digits.
    for (const std::string count : {"5", "05", "99"}) {
        EXPECT_EQ(InsertWith<TNvtEdit18>(1091, &TNvtEdit14::RdoSkip, "NvtEdit18",
                                         [&](TNvtEdit18& s) {
                                             EXPECT_EQ(s.TxtSkipData->Text(), "01");
                                             TUserInput::Retype(*s.TxtSkipData, count);
                                             TUserInput::Click(*s.CmdOK);
                                         })
                      .front(),
                  "#SKIP " + count + "#");
    }
    // Zero, an empty field and a letter get the same range message. The lines InsertWith returns
    // are not looked at; the checks are made inside the open dialog.
    for (const std::string count : {"0", "", "x"}) {
        InsertWith<TNvtEdit18>(1091, &TNvtEdit14::RdoSkip, "NvtEdit18", [&](TNvtEdit18& s) {
            TUserInput::Retype(*s.TxtSkipData, count);
            boxes.Answer(mrOk);
            TUserInput::Click(*s.CmdOK);
            EXPECT_EQ(boxes.Last().text, "Digits is out of range: Enter a value between 1 and 99");
            EXPECT_EQ(Focused(s), "TxtSkipData");
            TUserInput::Key(s, VK_ESCAPE);
        });
    }
    // A one-digit count reads back as that digit, so confirming it keeps 5.
    CRungElement* e = PlaceTransmit({"#SKIP 5#"}, 1091);
    Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
        Headless().ExpectModal("NvtEdit18", [](TForm& form) {
            auto& s = static_cast<TNvtEdit18&>(form);
            // The field shows 5 and not the 01 or two-digit form of a new skip, so OK without
            // typing writes the same item back.
            EXPECT_EQ(s.TxtSkipData->Text(), "5");
            TUserInput::Click(*s.CmdOK);
        });
        TUserInput::Click(*d.BtnEdit);
        EXPECT_EQ(d.LstOperand->Items()[0], "#SKIP 5#");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(CommItemDialogs, AFullListRefusesAnotherItemBeforeAnyWorkIsDone)
{
    // Fills the list to its limit of 256 items, so the dialog shows 257 lines with the trailing
    // one.
    std::vector<std::string> items(comm_items::kMaxItems, "'00'");
    CRungElement* e = PlaceTransmit(items);
    Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
        // One answer is for Insert and one for Edit on the trailing line. No item dialog is
        // scripted, because the refusal comes before the kind selection would open.
        boxes.Answer(mrOk).Answer(mrOk);
        TUserInput::Click(*d.BtnInsert);
        EXPECT_EQ(boxes.Last().text, "The list holds at most 256 items: delete one before inserting another");
        // The items have the indexes 0 to 255, so index kMaxItems is the trailing line. Editing it
        // would add an item, which is why it is refused just like Insert.
        TUserInput::Select(*d.LstOperand, comm_items::kMaxItems);
        TUserInput::Click(*d.BtnEdit);
        EXPECT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(d.LstOperand->Items().Count(), comm_items::kMaxItems + 1);
        // An item can still be changed in place.
        TUserInput::Select(*d.LstOperand, 0);
        // Replacing an item leaves the count at 256, so the limit does not stand in the way and
        // the constant dialog opens directly on '00'.
        Headless().ExpectModal("NvtEdit17", [](TForm& form) {
            auto& c = static_cast<TNvtEdit17&>(form);
            TUserInput::Retype(*c.TxtConstantData, "FF");
            TUserInput::Click(*c.CmdOK);
        });
        TUserInput::Click(*d.BtnEdit);
        EXPECT_EQ(d.LstOperand->Items()[0], "'FF'");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

} // namespace
