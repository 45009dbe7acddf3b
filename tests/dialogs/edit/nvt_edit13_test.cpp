// The transmit, receive and macro dialog as the user meets it: opened through the rung's edit
// operation on an element at the cursor, its list edited through the item dialogs.
#include "comm_dialog_test_support.h"
#include "dialogs/edit/nvt_edit13.h"
#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"

using namespace comm_test;

namespace {

// Drives the dialog through simulated clicks and typing on a ladder whose PLC is lenient about
// operands. A test places an element at the cursor, queues the expected nested item dialogs, runs
// its checks in the callback given to Edit, and then reads the element back. The callback has to
// end the dialog by an accepted OK, Cancel or Escape before those later checks can run.
class NvtEdit13 : public EditDialogTest {
protected:
    void SetUp() override
    {
        EditDialogTest::SetUp();
        ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    }

    // A TXD, RXD or MACRO at the cursor with its D1, D2 and items.
    CRungElement* PlaceWith(int coilType, const std::string& d1, const std::string& d2,
                            const std::vector<std::string>& items, TWinPoint at = TWinPoint(1, 0))
    {
        CRungElement* e = Place(coilType, std::string(), at);
        // Operand slots as the tests use them: 0 is the port, 1 the data length S1, 2 is D1 and 3
        // is D2. Slots 0 and 1 stay as Place left them, so a test that needs port 2 sets slot 0
        // itself.
        e->SetOperand(2, d1);
        e->SetOperand(3, d2);
        for (std::size_t i = 0; i < items.size(); ++i)
            e->SetCommunicationData(int(i), items[i]);
        return e;
    }

    // Another transmit or receive instruction in a rung of its own after the current one.
    void AddOtherRung(int coilType, const std::string& d2, bool commented = false)
    {
        // The current rung and cursor are saved here and put back at the end, so the Edit call
        // that follows still opens the element placed before, not the one added here.
        const unsigned short current = ladder->GetCurrentRungIndex();
        const TWinPoint cursor = ladder->GetCurrentInPos();
        ladder->AppendRung();
        const int index = ladder->GetItemsInContainer() - 1;
        std::unique_ptr<CRungElement> ownedE = MakeRungElement(coilType, TWinPoint(1, 0));
        // The raw pointer serves only to set D2 before ownership moves into the rung. ASSERT_TRUE
        // returns from the enclosing function, so this helper has to stay void.
        CRungElement* e = ownedE.get();
        e->SetOperand(3, d2);
        ASSERT_TRUE(ladder->ItemAt(index)->AddRungElement(std::move(ownedE)));
        if (commented)
            ladder->CommentRung(static_cast<unsigned short>(index), true);
        ladder->SetCurrentRung(current);
        ladder->SetCurrentInPos(cursor);
    }
};

// The items in their stored notation, such as '00' or [BCC XA2 01], in list order.
std::vector<std::string> Items(const CRungElement& e)
{
    std::vector<std::string> items;
    for (int i = 0; i < e.GetCommunicationDataItemsInContainer(); ++i)
        items.push_back(e.GetCommunicationData(i));
    return items;
}

// One "mnemonic|operand" string per line. Only the first line of an instruction carries its
// mnemonic, so the following ones start with the bar.
std::vector<std::string> MnemonicLines(const CRungElement& e)
{
    CMnemonicList list;
    e.AppendMnemonic(&list, std::string());
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetItemsInContainer(); ++i)
        lines.push_back(list[std::size_t(i)]->GetMnemonic() + "|" + list[std::size_t(i)]->GetOperand());
    return lines;
}

TEST_F(NvtEdit13, OkChecksTheListAndTellsWhatIsWrong)
{
    // The lengths are built around the 200 limit. Two runs of 81 plus 38 make exactly 200 and
    // pass; S1 then reads 207, because the 2 BCC digits and 5 skipped bytes do count there. In the
    // last case 81 + 81 + 1 + 19 registers of 2 digits make 201, one too many.
    const std::string c81(81, 'a');
    struct TCase {
        std::vector<std::string> items;
        std::string message;
        // For a repeated BCC this is the second one, index 2. For an overlong list it is 5, one
        // past the last of the five items.
        int selected;   // the line selected afterwards (-2: not checked)
        std::string s1;
    } cases[] = {
        {{}, "Preset value is not assigned", -2, ""},
        {{"[BCC XA2 01]", "\"A\"", "[BCC XA1 01]", "\"B\""}, "BCC used multiple times", 2, ""},
        // 200 characters pass, and BCC and skip items are not counted towards them.
        {{"\"" + c81 + "\"", "\"" + c81 + "\"", "\"" + std::string(38, 'c') + "\"", "[BCC XA2 01]", "#SKIP 05#"},
         "", -2, "207"},
        {{"\"" + c81 + "\"", "\"" + c81 + "\"", "'01'", "<D0010 A2 19>", "[BCC XA2 01]"},
         "S1 is over 200 bytes: Enter within 200 bytes", 5, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        CRungElement* e = PlaceWith(1091, "M0001", "D0100", c.items);
        Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
            EXPECT_EQ(OkMessage(boxes, *d.CmdOK), c.message);
            if (c.message.empty()) {
                EXPECT_TRUE(d.ModalEnded());
                return;
            }
            EXPECT_FALSE(d.ModalEnded());
            if (c.selected >= 0) {
                EXPECT_EQ(d.LstOperand->ItemIndex(), c.selected);
            } else {
                // The empty list has no line to point at, so the focus is checked instead of the
                // selection.
                EXPECT_EQ(Focused(d), "LstOperand");
            }
            TUserInput::Key(d, VK_ESCAPE);
        });
        // Only the accepted case names an S1; it is read after the dialog has closed, when OK has
        // written the length to the element.
        if (!c.s1.empty()) {
            EXPECT_EQ(e->GetOperand(1), c.s1);
        }
    }
    // Empty operand rows are refused by the row check before the list.
    CRungElement* e = PlaceWith(1090, "****", "****", {"\"A\""});
    Edit<TNvtEdit13>(e, "NvtEdit13", [&](TNvtEdit13& d) {
        // The stored "****" stands for an unassigned operand and opens as an empty field, without
        // an allocation number beside it.
        EXPECT_EQ(d.TxtD1Tag->Text(), "");
        EXPECT_FALSE(d.TxtD1AllocationNumber->Visible());
        EXPECT_EQ(OkMessage(boxes, *d.CmdOK), "Tag name is not assigned");
        EXPECT_EQ(Focused(d), "TxtD1Tag");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(NvtEdit13, ConfirmedItemsReplaceTheElementsAndSurviveTheFile)
{
    CRungElement* txd = PlaceWith(1090, "M0001", "COUNT", {"'00'", "'01'", "'02'"});
    const int code = Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) {
        EXPECT_EQ(d.TxtD2AllocationNumber->Text(), "D0010");
        // The selection stays at index 1 after a delete, so the second click removes '02', which
        // moved up into the place of '01'.
        TUserInput::Select(*d.LstOperand, 1);
        TUserInput::Click(*d.BtnDelete);
        TUserInput::Click(*d.BtnDelete);
        // With nothing selected, Insert appends. The second Insert goes after the new "AB" without
        // another selection, which gives the order expected below.
        d.LstOperand->SetItemIndex(-1);
        // Expected dialogs are queued before the click, since Insert runs them modally and returns
        // only when they have closed. The BCC insert passes through two: the kind choice, then its
        // own settings.
        ExpectNewCharacters("AB");
        TUserInput::Click(*d.BtnInsert);
        ExpectKind([](TNvtEdit14& k) { return k.RdoBcc; });
        Headless().ExpectModal("NvtEdit16", [](TForm& form) {
            auto& b = static_cast<TNvtEdit16&>(form);
            TUserInput::Click(*b.RdoTwoDigits);
            TUserInput::Click(*b.CmdOK);
        });
        TUserInput::Click(*d.BtnInsert);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1090);
    const std::vector<std::string> items = {"'00'", "\"AB\"", "[BCC XA2 01]"};
    EXPECT_EQ(Items(*txd), items);
    EXPECT_EQ(txd->GetOperand(0), "1");
    EXPECT_EQ(txd->GetOperand(1), "5");   // 1 + 2 + the two BCC digits
    EXPECT_EQ(txd->GetOperand(3), "COUNT");
    const std::vector<std::string> lines = MnemonicLines(*txd);
    // Characters get a line each with their hex code, while the BCC item stays one line. The zero
    // byte is built with std::string(1, '\0') because a literal containing it would be cut off
    // there when converted to a string.
    EXPECT_EQ(lines, (std::vector<std::string>{"TXD|1", "|5", "|M0001", "|COUNT", "|\"" + std::string(1, '\0') +
                                                   "\" (00)", "|\"A\" (41)", "|\"B\" (42)", "|BCC XA2 01"}));

    TTempFolder folder;
    ladder->SetFilename(folder.Path() + "/comm.ldr");
    ASSERT_TRUE(ladder->WriteLadderFile());
    CLadder back;
    // The second ladder gets a PLC of the same family before it reads the file. It must also
    // outlive the pointer found below, which points into its first rung.
    back.SetPlc(NewNorvet());
    ASSERT_TRUE(back.ReadLadderFile(lftVarnolt, ladder->GetFilename()));
    const CRungElement* read = nullptr;
    for (int k = 0; k < back.ItemAt(0)->GetItemsInContainer(); ++k)
        if ((*back.ItemAt(0))[k]->GetCoilType() == 1090)
            read = (*back.ItemAt(0))[k];
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Items(*read), items);
    EXPECT_EQ(MnemonicLines(*read), lines);
}

TEST_F(NvtEdit13, CancelKeepsTheElementButNotTheTagsTheFieldsWrote)
{
    CRungElement* rxd = PlaceWith(1091, "M0001", "D0100", {"\"OK\""});
    rxd->SetOperand(0, "2");
    // A separate copy by value, so that the comparison after Cancel covers the whole element,
    // including the port, the items and the type.
    auto before = MakeRungElement(1091, TWinPoint(1, 0));
    *before = *rxd;
    Edit<TNvtEdit13>(rxd, "NvtEdit13", [&](TNvtEdit13& d) {
        TUserInput::Retype(*d.TxtD2Tag, "STATUS");
        TUserInput::Retype(*d.TxtD2AllocationNumber, "D0200");
        // Tab leaves the allocation number field, so the tag has been written before Cancel is
        // pressed. The last check shows that Cancel does not take it back.
        TUserInput::Key(d, VK_TAB);
        ExpectNewCharacters("XY");
        TUserInput::Click(*d.BtnInsert);
        TUserInput::Click(*d.RdoTxd);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_TRUE(*rxd == *before);
    EXPECT_EQ(symbols->GetAllocationNumber("STATUS"), "D0200");
}

TEST_F(NvtEdit13, TheTypeButtonsSwitchBetweenTransmitAndReceive)
{
    ladder->SetPlc(std::make_unique<TLenient<CTesrin>>());
    CRungElement* txd = PlaceWith(1090, "M0001", "D0100", {"\"A\""});
    const int code = Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) {
        EXPECT_EQ(d.Caption(), "Transmit");
        EXPECT_EQ(d.HelpContextNumber(), 1068);
        EXPECT_EQ(d.LblS1->Caption(), "S1");
        EXPECT_EQ(d.LblD2->Caption(), "D2");
        TUserInput::Click(*d.RdoRxd);
        EXPECT_EQ(d.Caption(), "Receive");
        EXPECT_EQ(d.HelpContextNumber(), 1069);
        // The port is a choice of its own.
        TUserInput::Click(*d.RdoPort1);
        EXPECT_TRUE(d.RdoRxd->Checked());
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdOK);
    });
    // The returned code is the type chosen in the dialog, 1091, not the 1090 it was opened with.
    EXPECT_EQ(code, 1091);
    // Guards the back() below, which is undefined on an empty log. The context logged must be that
    // of Receive, the type selected when Help was clicked.
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().context, 1069);

    UseFamily(TModelChoice::Lumivex);
    CRungElement* macro = PlaceWith(1050, "D0010", "", {"\"A\""});
    Edit<TNvtEdit13>(macro, "NvtEdit13", [&](TNvtEdit13& d) {
        EXPECT_EQ(d.HelpContextNumber(), 1037);
        TUserInput::Key(d, VK_ESCAPE);
    });
}

TEST_F(NvtEdit13, PortTwoIsOfferedWhereTheFamilyHasIt)
{
    struct TCase {
        // Factories rather than ready PLCs: the ladder takes ownership by move, and a unique_ptr
        // could not be moved out of the const case in the loop.
        std::function<std::unique_ptr<CPlc>()> plc;
        bool offered;
    } cases[] = {
        {[] { return NewNorvet(); }, false},
        {[] { return NewHalvic(); }, false},
        {[] {
             std::unique_ptr<CTesrin> t = NewTesrin();
             t->SetPLCExtensionType(CTesrin::Lumivex10);
             return t;
         },
         false},
        {[] { return NewTesrin(); }, true},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<CPlc> plc = c.plc();
        // The name is read while this pointer still owns the PLC; the next line moves it away.
        SCOPED_TRACE(plc->GetPlcName());
        ladder->SetPlc(std::move(plc));
        CRungElement* rxd = PlaceWith(1091, "", "", {"\"A\""});
        rxd->SetOperand(0, "2");
        Edit<TNvtEdit13>(rxd, "NvtEdit13", [&](TNvtEdit13& d) {
            EXPECT_EQ(d.RdoPort2->Visible(), c.offered);
            // The stored port 2 is checked even where its button is hidden, which is what lets a
            // plain OK keep it.
            EXPECT_TRUE(d.RdoPort2->Checked());
            EXPECT_TRUE(d.GrpPort->Visible());
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
    // A stored port 2 stays when confirmed where the button is hidden.
    ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    CRungElement* rxd = PlaceWith(1091, "M0001", "D0100", {"\"A\""});
    rxd->SetOperand(0, "2");
    Edit<TNvtEdit13>(rxd, "NvtEdit13", [&](TNvtEdit13& d) { TUserInput::Click(*d.CmdOK); });
    EXPECT_EQ(rxd->GetOperand(0), "2");
}

TEST_F(NvtEdit13, AMacroComputesD2FromD1AndTheDataLength)
{
    // The tag has to exist before the dialog computes D0032, as a computed D2 is shown by its tag
    // when there is one.
    symbols->Add("LAST", "end of the block", "D0032");
    // D2 opens as stored; what the list or D1 then change recomputes it.
    CRungElement* macro = PlaceWith(1050, "D0030", "D0031", {"\"ABCD\""});
    // Two bytes fill a register and D2 is the last one used: 4 bytes from D0030 end at D0031, 5
    // bytes at D0032, and 4 bytes from D0020 at D0021.
    const int code = Edit<TNvtEdit13>(macro, "NvtEdit13", [&](TNvtEdit13& d) {
        EXPECT_EQ(d.TxtD2Tag->Text(), "D0031");
        EXPECT_FALSE(d.TxtD2Tag->Enabled());
        EXPECT_EQ(d.RdoTxd->Caption(), "Macro");
        EXPECT_TRUE(d.RdoTxd->Visible());
        EXPECT_FALSE(d.RdoRxd->Visible());
        EXPECT_FALSE(d.GrpPort->Visible());
        EXPECT_EQ(d.Caption(), "Macro");
        // A fifth byte needs a third register, which has a tag.
        d.LstOperand->SetItemIndex(-1);
        ExpectNewCharacters("E");
        TUserInput::Click(*d.BtnInsert);
        EXPECT_EQ(d.TxtD2Tag->Text(), "LAST");
        TUserInput::Select(*d.LstOperand, 1);
        TUserInput::Click(*d.BtnDelete);
        EXPECT_EQ(d.TxtD2Tag->Text(), "D0031");
        // D2 follows D1.
        TUserInput::Retype(*d.TxtD1Tag, "D0020");
        EXPECT_EQ(d.TxtD2Tag->Text(), "D0021");
        TUserInput::Retype(*d.TxtD1Tag, "D0030");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1050);
    // A macro has no port, so slot 0 is empty after OK.
    EXPECT_EQ(macro->GetOperand(0), "");
    EXPECT_EQ(macro->GetOperand(1), "4");
    EXPECT_EQ(macro->GetOperand(2), "D0030");
    EXPECT_EQ(macro->GetOperand(3), "D0031");
    EXPECT_EQ(MnemonicLines(*macro).size(), 6u);   // two MOV instructions
}

TEST_F(NvtEdit13, D2MayNotBeUsedByAnotherTransmitOrReceive)
{
    // D2 takes two registers, here D0100 and D0101. Another D2 at D0099 or D0101 shares one of
    // them, while D0098 and D0102 just miss. A commented rung still counts.
    struct TCase {
        std::string other;
        bool commented;
        bool conflict;
    } cases[] = {
        {"D0101", false, true}, {"D0099", false, true}, {"D0100", true, true},
        {"D0102", false, false}, {"D0098", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.other);
        // A fresh document for each case, so that neither the OTHER tag nor the extra rung of the
        // previous case can cause the clash.
        UseFamily(TModelChoice::Norvet);
        ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
        // The other instruction stores the tag, not the number, so the check has to resolve it to
        // a register to find the overlap.
        symbols->Add("OTHER", "", c.other);
        CRungElement* txd = PlaceWith(1090, "M0001", "D0100", {"\"A\""});
        AddOtherRung(1091, "OTHER", c.commented);
        Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) {
            const std::string clash = "Computer link system Device Number used multiple times";
            EXPECT_EQ(OkMessage(boxes, *d.CmdOK), c.conflict ? clash : "");
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
    }
    // The instruction being edited does not clash with itself, and a MACRO is no link instruction.
    UseFamily(TModelChoice::Norvet);
    ladder->SetPlc(std::make_unique<TLenient<CNorvet>>());
    CRungElement* txd = PlaceWith(1090, "M0001", "D0100", {"\"A\""});
    // D0101 would clash if this were a transmit or receive, as the cases above show.
    AddOtherRung(1050, "D0101");
    Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) { EXPECT_EQ(OkMessage(boxes, *d.CmdOK), ""); });
}

TEST_F(NvtEdit13, ALumivexD2MustHoldADoubleWord)
{
    // The ladder owns the PLC from the next line on; the raw pointer stays usable as long as no
    // other PLC is set.
    auto* plc = new TLenient<CTesrin>;
    ladder->SetPlc(std::unique_ptr<CPlc>(plc));
    const int last = plc->GetOperandEndNo(8);
    ASSERT_GT(last, 100);
    std::string expected;
    // The expected text comes from the PLC's own double word check. It must not be empty, or the
    // refused case would compare equal to an accepted OK.
    plc->OperandRangeCheck(FormatText("D%04d", last), "", CTesrin::UnitDoubleWords, expected);
    ASSERT_FALSE(expected.empty());
    // At the last register the second word falls outside the range; one lower, the pair ends
    // exactly on it and is accepted.
    for (int d2 : {last, last - 1}) {
        SCOPED_TRACE(d2);
        CRungElement* txd = PlaceWith(1090, "M0001", FormatText("D%04d", d2), {"\"A\""});
        Edit<TNvtEdit13>(txd, "NvtEdit13", [&](TNvtEdit13& d) {
            EXPECT_EQ(OkMessage(boxes, *d.CmdOK), d2 == last ? expected : "");
            if (d.ModalEnded())
                return;
            EXPECT_EQ(Focused(d), "TxtD2AllocationNumber");
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

} // namespace
