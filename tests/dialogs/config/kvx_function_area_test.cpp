// The Function Area Settings dialogs of the six Kvx models: what each opens on, what its store
// writes, how it loads a block, how its fields are checked, and what List and Help hand on.
#include <map>
#include <set>

#include "families/kvx/kvx_model_operands.h"
#include "foundation/resource_strings.h"
#include "kvx_dialog_support.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"

using namespace kvx_dialog_test;

namespace {

using KvxFunctionArea = KvxConfigDialogTest;

// The expected wording is read from the string table by id, so these tests pin down which message
// appears and not a copy of its text.
std::string TextOf(int id) { return LoadResString(id); }

// Builds the refusal that quotes the entry, by putting the text where string 236 has its
// placeholder. The string must hold a "%s": without one, find returns npos and replace throws
// std::out_of_range. NotValid("C45") gives the message with C45 in that place.
std::string NotValid(const std::string& text)
{
    std::string message = TextOf(236);
    message.replace(message.find("%s"), 2, text);
    return message;
}

// Opens each model's dialog on a block whose model byte was cleared, asks for help and presses OK
// without an edit. What is left in the block then shows both that loading and storing are inverses
// and which bytes OK sets by itself.
TEST_F(KvxFunctionArea, EachModelOpensItsOwnFormOnRunStopAndOkWritesItsModel)
{
    for (const TModel& model : kModels) {
        SCOPED_TRACE(model.name);
        auto ladder = Document(model);
        Bytes(*ladder)[16] = 0;   // a block of another model: OK writes this one's
        // Copied before the dialog opens, because OK writes into the ladder's own block. AsStored
        // adds the Q0 and I0 codes that the store puts in place of empty operands; bytes 15 and 16
        // below are the other two that OK sets.
        CByteArray expected = AsStored(model, Bytes(*ladder));
        expected[15] = 0x80;
        expected[16] = model.code;
        // The recorder's logs would otherwise run on from the previous model, and the check for
        // exactly one help entry would fail from the second pass on.
        Recorder().ClearHelpAndViewerLogs();
        // Filled in by the script while the dialog is up and checked after Open returns, when the
        // form can no longer be asked.
        std::string caption, page;
        int pages = 0;
        bool hsc = false;
        EXPECT_EQ(Open(*ladder, model,
                       [&](TKvxFunctionAreaSettings& d) {
                           caption = d.Caption();
                           page = d.PageControl->ActivePage()->Name();
                           // The page count includes hidden pages, so only the pages whose tab is
                           // visible are added up.
                           for (int i = 0; i < d.PageControl->PageCount(); ++i)
                               pages += d.PageControl->Pages(i)->TabVisible() ? 1 : 0;
                           // The pointer is tested first because a form need not have this page; a
                           // form without it counts as not showing it.
                           hsc = d.TabHighSpeedCounter && d.TabHighSpeedCounter->TabVisible();
                           TUserInput::Click(*d.CmdHelp);
                           TUserInput::Click(*d.CmdOK);
                       }),
                  mrOk);
        EXPECT_EQ(caption, ladder->GetPlc()->GetPlcName() + " Function Area Settings");
        EXPECT_EQ(page, "TabStopStart");
        const std::string name = model.name;
        // Looked up with at(), which throws for an unknown name, so a model added to kModels needs
        // an entry here too.
        const std::map<std::string, int> shownPages = {{"Tamsel", 7}, {"JorvanA", 6}, {"JorvanB", 6},
                                                       {"JorvanC", 8}, {"JorvanD", 8}, {"Pellic", 4}};
        EXPECT_EQ(pages, shownPages.at(name));
        EXPECT_EQ(hsc, name == "Tamsel");
        // OK with nothing changed stores the block as it was loaded, with the model's own code.
        EXPECT_EQ(Bytes(*ladder), expected);
        ASSERT_EQ(Recorder().HelpLog().size(), 1u);
        const std::string& help = Recorder().HelpLog()[0].file;
        // Only the end of the logged path is compared, so the folder in front of the help file's
        // name does not matter. For Pellic that is the last ten characters, "pellic.hlp".
        EXPECT_EQ(help.substr(help.size() - std::string(model.helpFile).size()), model.helpFile);
        EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
        // Neither opening, Help nor an unedited OK may raise a message; the defaults have to pass
        // the dialog's own checks.
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// List has to show the edits still in the controls without writing them to the document. The test
// therefore edits, lists and cancels, then compares the listing file with one made directly from
// the bytes those edits should give.
TEST_F(KvxFunctionArea, ListHandsTheModelsListingOfTheEditedBlockToTheViewerAndCancelKeepsTheBlock)
{
    for (const TModel& model : kModels) {
        SCOPED_TRACE(model.name);
        auto ladder = Document(model);
        Bytes(*ladder)[16] = 0;
        Bytes(*ladder)[2] = 0x3F;   // a program capacity of 8K, which no page shows
        const CByteArray before = Bytes(*ladder);
        Recorder().ClearHelpAndViewerLogs();
        EXPECT_EQ(Open(*ladder, model,
                       [&](TKvxFunctionAreaSettings& d) {
                           // The stop input is off in the defaults, so this one click turns it on
                           // before the field is typed into.
                           TUserInput::Click(*d.ChkStopInput);
                           TUserInput::Retype(*d.TxtStopInput, "I3");
                           TUserInput::Click(*d.CmdList);
                           TUserInput::Click(*d.CmdCancel);
                       }),
                  mrCancel);
        // List stores into a block of its own: had it used the ladder's, the I3 would still be
        // there after Cancel.
        EXPECT_EQ(Bytes(*ladder), before);
        CByteArray listed = AsStored(model, before);
        // Byte 4 is 0x80 for a stop input in use plus the input's number, so I3 gives 0x83.
        listed[4] = 0x83;
        listed[15] = 0x80;
        listed[16] = model.code;
        // The reference listing comes from a second PLC object, so nothing the dialog may have
        // left in the ladder's own PLC can affect it.
        std::unique_ptr<CKvxSeriesPlc> other = model.make();
        other->ListingFunctionAreaSettings(folder.File("expected.FAS"), &listed);
        ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
        // The listing takes the document's path and base name, with FAS as its extension.
        EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
        EXPECT_EQ(TTempFolder::Read(folder.File("plant.FAS")), TTempFolder::Read(folder.File("expected.FAS")));
        // Comparing the two files would not notice a capacity lost from both, so the text is
        // looked for as well. It shows that byte 2 goes through the dialog although no control
        // holds it.
        EXPECT_NE(TTempFolder::Read(folder.File("plant.FAS")).find("8K steps\r\n"), std::string::npos);
    }
}

// Default must reset the controls, not just the block, and OK must then store what they show. The
// block is changed away from the defaults first, so that a Default button that did nothing would
// be noticed.
TEST_F(KvxFunctionArea, DefaultShowsTheModelsDefaultsAndOkStoresThem)
{
    for (const TModel& model : kModels) {
        SCOPED_TRACE(model.name);
        auto ladder = Document(model);
        const CByteArray defaults = Bytes(*ladder);
        // 0x81 is the in-use bit plus input 1, which is why the stop input box is expected to be
        // ticked when the dialog opens.
        Bytes(*ladder)[4] = 0x81;
        Bytes(*ladder)[6] = 7;
        Bytes(*ladder)[112] = 9;
        int items = 0;
        EXPECT_EQ(Open(*ladder, model,
                       [&](TKvxFunctionAreaSettings& d) {
                           EXPECT_TRUE(d.ChkStopInput->Checked());
                           TUserInput::Click(*d.CmdDefault);
                           // The second click is deliberate: if Default added entries to the
                           // drop-down lists instead of refilling them, the item counts below
                           // would grow.
                           TUserInput::Click(*d.CmdDefault);
                           EXPECT_FALSE(d.ChkStopInput->Checked());
                           EXPECT_TRUE(d.RdoIRAllClear->Checked());
                           // A form leaves the pointers of lists it does not have null, so those
                           // are skipped. Pellic has none of the three and ends with a count of 0.
                           for (TComboBox* list : {d.CboBaudRate, d.CboMaximumInput, d.CboMaximumInputOutput})
                               if (list)
                                   items += list->Items().Count();
                           TUserInput::Click(*d.CmdOK);
                       }),
                  mrOk);
        EXPECT_EQ(Bytes(*ladder), AsStored(model, defaults));
        const std::string name = model.name;
        // Six baud rates plus the maximum I/O entries: 6 + 16 = 22 for the first three models and
        // 6 + 32 = 38 for JorvanC and JorvanD.
        EXPECT_EQ(items, name == "Pellic" ? 0 : name == "Tamsel" || name == "JorvanA" || name == "JorvanB" ? 6 + 16 : 6 + 32);
    }
}

// ---- stores ----------------------------------------------------------------------------------------

struct TStoreCase {
    // Must be a name in kModels, since Model() throws for another. It also decides which controls
    // exist for the set function to use.
    const char* model;
    const char* what;
    // Changes the controls of a dialog that has been initialized but not opened, so it must use
    // setters and not simulated input.
    std::function<void(TKvxFunctionAreaSettings&)> set;
    // Offset in the block to the value expected there. Offsets not listed must keep their loaded
    // value, so a case has to name each byte it changes, even one that becomes 0.
    std::map<int, int> bytes;
};

// Picks a keep-to option and its limit. The byte stored is the limit's position plus one, where
// the last digit counts in eights and the digits before it are decimal: M123 is 12 * 8 + 3 = 99,
// stored as 100, and M297 is 239, stored as 240. Counters are plain decimal, so C44 is stored as
// 45.
void KeepTo(TRadioButton* to, TEdit* edit, const std::string& text)
{
    to->SetChecked(true);
    edit->SetText(text);
}

// Sets the optional communication mode, which is stored as one number in bytes 44 to 46, high byte
// first. It is the baud rate / 100 * 1000, plus 100 for Odd or 200 for Even, plus ten times the
// data bits, plus the stop bits. 9600 Even 7 1 makes 96271, or 01 78 0F; 300 None 8 2 makes 3082,
// or 00 0C 0A.
void Optional(TKvxFunctionAreaSettings& d, const char* baud, const char* parity, const char* data, const char* stop)
{
    d.RdoOptionalMode->SetChecked(true);
    // Entries are found by their text, so the cases do not depend on the order of the lists.
    d.CboBaudRate->SetItemIndex(d.CboBaudRate->Items().IndexOf(baud));
    d.CboParity->SetItemIndex(d.CboParity->Items().IndexOf(parity));
    d.CboDataBit->SetItemIndex(d.CboDataBit->Items().IndexOf(data));
    d.CboStopBit->SetItemIndex(d.CboStopBit->Items().IndexOf(stop));
}

// The list must exist in the case's dialog: Tamsel has the combined CboMaximumInputOutput, while
// JorvanC has CboMaximumInput and CboMaximumOutput in its place.
void Select(TComboBox* list, const char* item) { list->SetItemIndex(list->Items().IndexOf(item)); }

// The output whose operand code is 357.
std::string OutputWithCode357()
{
    // 357 is 1 * 256 + 101, so both bytes of the code are non-zero and a store that dropped or
    // swapped one would show. The search avoids writing down which output has that code.
    for (int n = 0; n <= 157; ++n)
        if (CodeOf("Q" + std::to_string(n)) == 357)
            return "Q" + std::to_string(n);
    // An empty result means that no output has the code; the store test asserts against it before
    // it runs a case.
    return "";
}

// Calls the store directly, without OK, so that texts the field checks might refuse can reach it
// too. Each case starts from the model's defaults, changes a few controls and then compares all
// 118 bytes, which also catches a store that touches a neighbouring setting.
TEST_F(KvxFunctionArea, EachStoreWritesItsBytesAndKeepsTheOthersAsLoaded)
{
    const unsigned t10 = CodeOf("T10");
    // Inputs are 0x80 plus the position, in eights: I12 is 1 * 8 + 2 = 10, stored as 0x8A, and
    // I157 is 15 * 8 + 7 = 127, stored as 0xFF. Operand codes and I/O counts take two bytes, high
    // byte first, so 256 inputs are 1, 0. Values out of range follow the field: device 300 keeps
    // its low byte, 300 - 256 = 44, while remote switch number 86, above the limit of 85, is
    // stored as 0. Text that is no operand is stored as 0, 0.
    const std::vector<TStoreCase> cases = {
        {"Tamsel", "stop I12", [](auto& d) { d.ChkStopInput->SetChecked(true); d.TxtStopInput->SetText("I12"); }, {{4, 0x8A}}},
        {"Tamsel", "stop I157", [](auto& d) { d.ChkStopInput->SetChecked(true); d.TxtStopInput->SetText("I157"); }, {{4, 0xFF}}},
        {"Tamsel", "stop of one character", [](auto& d) { d.ChkStopInput->SetChecked(true); d.TxtStopInput->SetText("I"); }, {{4, 0}}},
        {"Tamsel", "reset I7", [](auto& d) { d.ChkResetInput->SetChecked(true); d.TxtResetInput->SetText("I7"); }, {{5, 0x87}}},
        {"Tamsel", "keep to M123", [](auto& d) { KeepTo(d.RdoIRKeepTo, d.TxtIRKeep, "M123"); }, {{6, 100}}},
        {"Tamsel", "keep to M297", [](auto& d) { KeepTo(d.RdoIRKeepTo, d.TxtIRKeep, "M297"); }, {{6, 240}}},
        {"Tamsel", "counter keep to C44", [](auto& d) { KeepTo(d.RdoCounterKeepTo, d.TxtCounterKeep, "C44"); }, {{8, 45}}},
        {"Tamsel", "SFR all keep", [](auto& d) { d.RdoSFRAllKeep->SetChecked(true); }, {{7, 128}}},
        {"Tamsel", "9600 Even 7 1", [](auto& d) { Optional(d, "9600", "Even", "7", "1"); }, {{44, 0x01}, {45, 0x78}, {46, 0x0F}}},
        {"Tamsel", "300 Odd 7 2", [](auto& d) { Optional(d, "300", "Odd", "7", "2"); }, {{44, 0}, {45, 12}, {46, 100}}},
        {"Tamsel", "error output of code 357",
         [](auto& d) { d.TxtErrorOutputNumber->SetText(OutputWithCode357()); }, {{42, 1}, {43, 101}}},
        {"Tamsel", "mode switch blank", [](auto& d) { d.TxtModeSelectSwitch->SetText(""); }, {{48, 0}, {49, 0}}},
        {"Tamsel", "mode switch no operand", [](auto& d) { d.TxtModeSelectSwitch->SetText("I9X"); }, {{48, 0}, {49, 0}}},
        {"Tamsel", "max I/O 120", [](auto& d) { Select(d.CboMaximumInputOutput, "120"); }, {{52, 120}}},
        {"Tamsel", "auto start", [](auto& d) { d.RdoAutoStart->SetChecked(true); }, {{114, 1}, {115, 0xF4}}},
        {"Tamsel", "HSC2 at I30", [](auto& d) { d.ChkHSCInputHeader[1]->SetChecked(true); d.CboHSCInputHeader[1]->SetItemIndex(2); }, {{31, 30}}},
        {"Tamsel", "latch high", [](auto& d) { d.RdoLatchHigh->SetChecked(true); }, {{37, 1}}},
        {"Tamsel", "error output off", [](auto& d) { d.ChkErrorOutput->SetChecked(true); d.RdoErrorOutputNumberOff->SetChecked(true); }, {{40, 2}}},
        {"Tamsel", "device 300 cut to a byte", [](auto& d) { d.TxtDeviceNumber->SetText("300"); }, {{112, 44}}},
        {"JorvanA", "model 6", [](auto&) {}, {{16, 6}}},
        {"JorvanB", "model 5", [](auto&) {}, {{16, 5}}},
        {"JorvanD", "model 19", [](auto&) {}, {{16, 19}}},
        {"JorvanC", "300 None 8 2", [](auto& d) { Optional(d, "300", "None", "8", "2"); }, {{44, 0}, {45, 0x0C}, {46, 0x0A}}},
        {"JorvanC", "256 and 8",
         [](auto& d) { Select(d.CboMaximumInput, "256"); Select(d.CboMaximumOutput, "8"); },
         {{57, 1}, {58, 0}, {60, 0}, {61, 8}, {50, 0}, {51, 0x1E}, {52, 0x61}}},
        {"JorvanC", "remote 86", [](auto& d) { d.ChkRemoteDigitalSwitch->SetChecked(true); d.TxtDigitalSwitchNumber->SetText("86"); }, {{67, 0}}},
        {"JorvanC", "remote 75", [](auto& d) { d.ChkRemoteDigitalSwitch->SetChecked(true); d.TxtDigitalSwitchNumber->SetText("75"); }, {{67, 75}}},
        {"JorvanC", "scan time without the switch", [](auto& d) { d.TxtDigitalSwitchScanTime->SetText("12"); }, {{70, 12}, {21, 0}, {22, 0}, {24, 0}, {25, 0}}},
        {"JorvanC", "switch input I10", [](auto& d) { d.ChkDigitalSwitch->SetChecked(true); d.TxtDigitalSwitchInput->SetText(Shown("I10")); d.TxtDigitalSwitchOutput->SetText(Shown("Q0")); },
         {{21, static_cast<int>(CodeOf("I10") >> 8)}, {22, static_cast<int>(CodeOf("I10") & 0xFF)}, {24, static_cast<int>(CodeOf("Q0") >> 8)}, {25, static_cast<int>(CodeOf("Q0") & 0xFF)}}},
        {"JorvanC", "5 msec", [](auto& d) { d.RdoUserInterrupt5msec->SetChecked(true); }, {{10, 1}}},
        {"JorvanC", "keep to the letter alone", [](auto& d) { KeepTo(d.RdoIRKeepTo, d.TxtIRKeep, "M"); }, {{6, 0}}},
        {"JorvanC", "counter and SFR all keep", [](auto& d) { d.RdoCounterAllKeep->SetChecked(true); d.RdoSFRAllKeep->SetChecked(true); }, {{8, 103}, {7, 224}}},
        {"Pellic", "key matrix I10-I17", [](auto& d) { d.ChkKeyMatrix->SetChecked(true); d.RdoKeyMatrix10To17->SetChecked(true); }, {{34, 10}}},
        {"Pellic", "key matrix I00-I07", [](auto& d) { d.ChkKeyMatrix->SetChecked(true); d.RdoKeyMatrix0To7->SetChecked(true); }, {{34, 1}}},
        {"Pellic", "key matrix off", [](auto& d) { d.ChkKeyMatrix->SetChecked(false); d.RdoKeyMatrix10To17->SetChecked(true); }, {{34, 0}}},
        {"Pellic", "keep to M197", [](auto& d) { KeepTo(d.RdoIRKeepTo, d.TxtIRKeep, "M197"); }, {{6, 160}}},
        {"Pellic", "all keep", [](auto& d) { d.RdoIRAllKeep->SetChecked(true); }, {{6, 160}}},
        {"Pellic", "display T10", [](auto& d) { d.ChkTimCntExternalDisplay->SetChecked(true); d.TxtTimCntExternalDisplay->SetText("T10"); },
         {{27, static_cast<int>(t10 >> 8)}, {28, static_cast<int>(t10 & 0xFF)}}},
        {"Pellic", "display D10", [](auto& d) { d.ChkTimCntExternalDisplay->SetChecked(true); d.TxtTimCntExternalDisplay->SetText("D10"); }, {{27, 0}, {28, 0}}},
    };
    // Checked before the loop because the case that uses it calls the function only when its
    // lambda runs.
    ASSERT_FALSE(OutputWithCode357().empty());
    for (const TStoreCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ": " + c.what);
        const TModel& model = Model(c.model);
        auto ladder = Document(model);
        TOwned<TKvxFunctionAreaSettings> dialog = MakeDialog(model, ladder.get());
        // Loads the controls from the ladder's block. It has to come before the case's changes,
        // which it would otherwise overwrite.
        dialog->Initialize();
        c.set(*dialog);
        // A copy, so that the store leaves the ladder's block as loaded and it can serve as the
        // reference below.
        CByteArray block = Bytes(*ladder);
        TStoreAccess::Store(*dialog, block);
        const CByteArray unchanged = AsStored(model, Bytes(*ladder));
        ASSERT_EQ(block.size(), 118u);
        for (int i = 0; i < 118; ++i) {
            // A byte the case names must have the case's value; any other must equal the loaded
            // one, with the Q0 and I0 codes filled in.
            const auto at = c.bytes.find(i);
            EXPECT_EQ(block[static_cast<std::size_t>(i)], at != c.bytes.end() ? at->second : unchanged[static_cast<std::size_t>(i)])
                << "byte " << i;
        }
    }
}

// These two models do not show the high-speed counter page, yet OK still stores from its controls.
// Byte 28 is loaded as 25 and comes back as 20, which shows that it passed through the page's list
// and was not simply left alone.
TEST_F(KvxFunctionArea, TheHiddenHscPageCarriesItsBytesInTheJorvanADialogs)
{
    for (const char* name : {"JorvanA", "JorvanB"}) {
        auto ladder = Document(Model(name));
        Bytes(*ladder)[28] = 25;
        EXPECT_EQ(Open(*ladder, Model(name), [](auto& d) { TUserInput::Click(*d.CmdOK); }), mrOk);
        EXPECT_EQ(Bytes(*ladder)[28], 20) << name;
    }
}

// ---- loads -----------------------------------------------------------------------------------------

std::string State(TKvxFunctionAreaSettings& d)
{
    // Gives 1 or 0 for the check and "-" for a control the form does not have, so one format
    // serves all the models.
    auto on = [](const auto* c) { return c ? (c->Checked() ? "1" : "0") : "-"; };
    auto text = [](const TControl* c) { return c ? c->Text() : std::string("-"); };
    std::string s = std::string("stop ") + on(d.ChkStopInput) + on(d.ChkResetInput) + " start " + on(d.RdoAutoStart) +
                    " keep " + on(d.RdoIRAllClear) + on(d.RdoCounterAllClear) + on(d.RdoSFRAllClear) + " switch " +
                    on(d.ChkDigitalSwitch) + " " + text(d.TxtDigitalSwitchInput) + " " + text(d.TxtDigitalSwitchOutput) +
                    " latch " + on(d.RdoLatchLow) + " error " + on(d.ChkErrorOutput) + on(d.RdoErrorOutputNumberOn) +
                    " " + text(d.TxtErrorOutputNumber) + " mode " + on(d.RdoStandardMode) + " " +
                    text(d.CboBaudRate) + "/" + text(d.CboParity) + "/" + text(d.CboDataBit) + "/" +
                    text(d.CboStopBit) + " max " + text(d.CboMaximumInputOutput) + text(d.CboMaximumInput) + "," +
                    text(d.CboMaximumOutput) + " remote " + on(d.RdoRemoteAsynchronous) +
                    on(d.ChkRemoteDigitalSwitch) + " " + text(d.TxtDigitalSwitchNumber) + " scan " +
                    text(d.TxtDigitalSwitchScanTime) + " irq " + on(d.RdoUserInterrupt5msec) + " device " +
                    text(d.TxtDeviceNumber) + " display " + on(d.ChkTimCntExternalDisplay) + " matrix " +
                    on(d.ChkKeyMatrix) + on(d.RdoKeyMatrix0To7);
    for (int n = 0; n < 3; ++n)
        s += std::string(" hsc") + on(d.ChkHSCInputHeader[n]) + text(d.CboHSCInputHeader[n]);
    return s;
}

// Initializes a dialog on a given block and compares its control states, covering an all-zero
// block, the model's defaults and values that no control can show.
TEST_F(KvxFunctionArea, BlocksLoadAsTheirControlStates)
{
    // Operand texts are put through Shown, because the fields hold the formatted text and not the
    // plain name.
    const std::string i0 = Shown("I0"), q0 = Shown("Q0"), i10 = Shown("I10");
    const std::string hscOff = " hsc0" + i10 + " hsc0" + i10 + " hsc0" + i10;
    const std::string noHsc = " hsc-- hsc-- hsc--";
    struct TCase {
        const char* model;
        bool zero;                      // a block of zeros, else the model's defaults
        std::map<int, int> bytes;       // set on top
        std::string state;
    } cases[] = {
        {"Tamsel", true, {},
         "stop 00 start 0 keep 111 switch 0 " + i0 + " " + q0 + " latch 1 error 01 " + q0 +
             " mode 1 9600/None/8/1 max 128-,- remote -- - scan - irq - device 000 display - matrix --" + hscOff},
        {"JorvanC", false, {},
         "stop 00 start 0 keep 111 switch 0 " + i0 + " " + q0 + " latch 1 error 01 " + q0 +
             " mode 1 9600/None/8/1 max -128,128 remote 00 70 scan 0 irq 0 device 000 display - matrix --" + noHsc},
        // A count no entry shows, a switch number outside 70 to 85, a mode value of 96271.
        {"JorvanC", false, {{57, 2}, {58, 0}, {67, 86}, {44, 0x01}, {45, 0x78}, {46, 0x0F}},
         "stop 00 start 0 keep 111 switch 0 " + i0 + " " + q0 + " latch 1 error 01 " + q0 +
             " mode 0 9600/Even/7/1 max -248,128 remote 00 70 scan 0 irq 0 device 000 display - matrix --" + noHsc},
        {"Pellic", true, {},
         "stop 00 start - keep 111 switch - - - latch 1 error -- - mode - -/-/-/- max --,- remote -- - scan - irq - "
         "device 000 display 0 matrix 01" + noHsc},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.model);
        auto ladder = Document(Model(c.model));
        // Wipes the defaults that Document put in. The case's own bytes go on afterwards, so they
        // hold in both kinds of block.
        if (c.zero)
            Bytes(*ladder).assign(118, 0);
        for (auto [at, value] : c.bytes)
            Bytes(*ladder)[static_cast<std::size_t>(at)] = static_cast<uint8_t>(value);
        // The dialog is made only after the block is ready and is read without being opened, so no
        // modal script is needed.
        TOwned<TKvxFunctionAreaSettings> dialog = MakeDialog(Model(c.model), ladder.get());
        dialog->Initialize();
        EXPECT_EQ(State(*dialog), c.state);
    }
}

// ---- field checks ----------------------------------------------------------------------------------

struct TCheckCase {
    const char* model;
    const char* option;     // the box or button the field needs, clicked first ("" none)
    const char* field;
    const char* typed;
    std::string message;    // "" when the entry passes
    std::string shown;      // the field's text afterwards
};

// Types an entry, leaves the field and, if a refusal is expected, presses OK as well. Leaving only
// warns, while OK must refuse, keep the dialog open and lead back to the field.
TEST_F(KvxFunctionArea, FieldsAreCheckedOnLeavingAndAgainAtOk)
{
    // The expected texts are taken from the operand classes. The two check calls are made for the
    // error message they leave in the object; their results are not needed.
    CPellicOperand lacking("I10");
    lacking.CheckOperandForModel(1);
    CJorvanAOperand beyond("I300");
    beyond.IsValid();
    // A bare number takes the field's own letter, so 12 becomes I12 in a stop input. An operand of
    // the wrong kind, such as q5 there, is refused but still shown formatted. One that is not
    // valid for the model stays as typed: 155 is reported as Q155 while the field keeps 155.
    const TCheckCase cases[] = {
        {"Tamsel", "ChkStopInput", "TxtStopInput", "12", "", Shown("I12")},
        {"Tamsel", "ChkStopInput", "TxtStopInput", "q5", TextOf(3258), Shown("Q5")},
        {"Tamsel", "ChkStopInput", "TxtStopInput", "I300", beyond.GetErrorMessage(), "I300"},
        {"Tamsel", "RdoCounterKeepTo", "TxtCounterKeep", "C45", NotValid("C45"), "C45"},
        {"Tamsel", "", "TxtDeviceNumber", "300", TextOf(3263), "300"},
        {"Tamsel", "ChkDigitalSwitch", "TxtDigitalSwitchInput", "Q5", TextOf(3266), Shown("Q5")},
        {"Tamsel", "ChkDigitalSwitch", "TxtDigitalSwitchOutput", "155", NotValid("Q155"), "155"},
        {"Tamsel", "ChkErrorOutput", "TxtErrorOutputNumber", "I5", TextOf(3272), Shown("I5")},
        {"Tamsel", "RdoOptionalMode", "TxtModeSelectSwitch", "Q1", TextOf(9997), Shown("Q1")},
        {"JorvanA", "ChkResetInput", "TxtResetInput", "M5", TextOf(3259), Shown("M5")},
        {"JorvanC", "ChkDigitalSwitch", "TxtDigitalSwitchScanTime", "-1", TextOf(3265), "-1"},
        {"JorvanC", "ChkDigitalSwitch", "TxtDigitalSwitchScanTime", "255", "", "255"},
        {"JorvanC", "ChkRemoteDigitalSwitch", "TxtDigitalSwitchNumber", "86", TextOf(3264), "86"},
        {"JorvanC", "ChkRemoteDigitalSwitch", "TxtDigitalSwitchNumber", "", TextOf(3264), ""},
        {"JorvanC", "ChkDigitalSwitch", "TxtDigitalSwitchInput", "10", "", Shown("I10")},
        {"JorvanC", "ChkErrorOutput", "TxtErrorOutputNumber", "12", "", Shown("Q12")},
        {"JorvanD", "ChkDigitalSwitch", "TxtDigitalSwitchOutput", "I3", TextOf(3267), Shown("I3")},
        {"Pellic", "RdoIRKeepTo", "TxtIRKeep", "M200", NotValid("M200"), "M200"},
        {"Pellic", "RdoIRKeepTo", "TxtIRKeep", "M197", "", Shown("M197")},
        {"Pellic", "ChkTimCntExternalDisplay", "TxtTimCntExternalDisplay", "D10", NotValid("D10"), "D10"},
        {"Pellic", "ChkTimCntExternalDisplay", "TxtTimCntExternalDisplay", "M10", TextOf(9996), Shown("M10")},
        {"Pellic", "ChkTimCntExternalDisplay", "TxtTimCntExternalDisplay", "T10", "", Shown("T10")},
        {"Pellic", "ChkStopInput", "TxtStopInput", "I10", lacking.GetErrorMessage(), "I10"},
        {"Pellic", "ChkStopInput", "TxtStopInput", "Q5", TextOf(3258), Shown("Q5")},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.field + " '" + c.typed + "'");
        auto ladder = Document(Model(c.model));
        // This makes I10 a lacking input for the Pellic case; the value 1 matches the one given to
        // CheckOperandForModel above.
        if (auto* pellic = dynamic_cast<CPellic*>(ladder->GetPlc()))
            pellic->SetExpansionModule(1);   // the CPU alone: inputs I0 to I7
        const CByteArray before = Bytes(*ladder);
        // A new set of boxes for each case, so its count and log start empty. A refused entry
        // raises two, one on leaving and one at OK; the third answer is spare.
        TScriptedMessageBoxes local;
        for (int i = 0; i < 3; ++i)
            local.Answer(mrOk);
        std::string shown, page, focused, fieldPage;
        bool open = false;
        std::size_t onExit = 0, afterOk = 0;
        Open(*ladder, Model(c.model), [&](TKvxFunctionAreaSettings& d) {
            auto* field = dynamic_cast<TEdit*>(d.FindComponent(c.field));
            // An assertion inside the script leaves only the script; the checks after Open still
            // run.
            ASSERT_NE(field, nullptr);
            // Walks up the parents to find the page that holds the field, so the case table need
            // not name it. The page has to be selected before the option is clicked and the field
            // typed into.
            for (TWinControl* p = field->Parent(); p; p = p->Parent())
                if (dynamic_cast<TTabSheet*>(p))
                    fieldPage = p->Name();
            TUserInput::SelectPage(*d.PageControl, static_cast<TTabSheet*>(d.FindComponent(fieldPage))->PageIndex());
            // Tests the first character, so an empty option name means that the field needs
            // nothing switched on.
            if (*c.option)
                TUserInput::Click(*dynamic_cast<TControl*>(d.FindComponent(c.option)));
            TUserInput::Retype(*field, c.typed);
            TUserInput::Focus(*d.CmdCancel);   // leaving the field warns and lets the focus go on
            EXPECT_EQ(d.ActiveControl(), d.CmdCancel);
            // Read before OK is pressed, so it is the text that leaving the field produced.
            shown = field->Text();
            onExit = local.Count();
            if (!c.message.empty()) {
                // Moves to the first page so that, for a field on another page, the check of the
                // active page proves that OK turned back to it.
                TUserInput::SelectPage(*d.PageControl, 0);
                TUserInput::Click(*d.CmdOK);
                open = !d.ModalEnded();
                afterOk = local.Count();
                page = d.PageControl->ActivePage()->Name();
                focused = d.ActiveControl() ? d.ActiveControl()->Name() : "";
                // If OK was accepted by mistake the dialog has already ended, and the failure is
                // reported after Open.
                if (open)
                    TUserInput::Click(*d.CmdCancel);
                return;
            }
            TUserInput::Click(*d.CmdCancel);
        });
        if (c.message.empty()) {
            EXPECT_EQ(local.Count(), 0u);
        } else {
            ASSERT_EQ(onExit, 1u);
            EXPECT_EQ(local.Log()[0].text, c.message);
            EXPECT_EQ(local.Log()[0].caption, "Error");
            EXPECT_EQ(local.Log()[0].icon, miError);
            // At OK the same check refuses again, on the field's page, with nothing stored.
            ASSERT_EQ(afterOk, 2u);
            EXPECT_EQ(local.Log()[1].text, c.message);
            EXPECT_TRUE(open);
            EXPECT_EQ(page, fieldPage);
            EXPECT_EQ(focused, c.field);
            // The check runs before anything is stored, so a refused OK must leave the whole block
            // alone.
            EXPECT_EQ(Bytes(*ladder), before);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// Unlike Tamsel, where leaving the field with 300 already warns, Pellic lets it go without a
// message and refuses only at OK.
TEST_F(KvxFunctionArea, PellicDeviceNumberIsCheckedAtOkOnly)
{
    auto ladder = Document(Model("Pellic"));
    const CByteArray before = Bytes(*ladder);
    boxes.Answer(mrOk);
    Open(*ladder, Model("Pellic"), [&](TKvxFunctionAreaSettings& d) {
        TUserInput::SelectPage(*d.PageControl, d.TabCommunication->PageIndex());
        TUserInput::Retype(*d.TxtDeviceNumber, "300");
        TUserInput::Focus(*d.CmdCancel);
        EXPECT_EQ(boxes.Count(), 0u);
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, TextOf(3263));
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(Bytes(*ladder), before);
}

// Fills all twelve fields with bad entries and presses OK again and again, correcting just the
// field it stops on. The fields it stops on, one after another, give the order of the checks.
TEST_F(KvxFunctionArea, JorvanCChecksItsTwelveFieldsInItsOrderAtOk)
{
    struct TStep {
        const char* field;
        const char* bad;
        const char* good;
    } steps[] = {
        {"TxtStopInput", "Q1", "I1"},           {"TxtResetInput", "Q1", "I2"},
        {"TxtIRKeep", "Q1", "M10"},             {"TxtCounterKeep", "Q1", "C10"},
        {"TxtSFRKeep", "Q1", "R10"},            {"TxtDigitalSwitchInput", "Q1", "I20"},
        {"TxtDigitalSwitchOutput", "I1", "Q20"}, {"TxtDigitalSwitchScanTime", "300", "5"},
        {"TxtErrorOutputNumber", "I1", "Q3"},   {"TxtDigitalSwitchNumber", "90", "72"},
        {"TxtDeviceNumber", "300", "12"},       {"TxtModeSelectSwitch", "Q1", "I4"},
    };
    for (const char* model : {"JorvanC", "JorvanD"}) {
        SCOPED_TRACE(model);
        auto ladder = Document(Model(model));
        // Twelve refusals are expected for each model, so 24 answers leave some to spare.
        for (int i = 0; i < 24; ++i)
            boxes.Answer(mrOk);
        std::vector<std::string> order;
        EXPECT_EQ(Open(*ladder, Model(model),
                       [&](TKvxFunctionAreaSettings& d) {
                           // Nine options cover eleven of the fields, since the digital switch box
                           // serves its input, output and scan time. The device number needs none.
                           for (TButtonControl* option : std::initializer_list<TButtonControl*>{
                                    d.ChkStopInput, d.ChkResetInput, d.RdoIRKeepTo, d.RdoCounterKeepTo, d.RdoSFRKeepTo,
                                    d.ChkDigitalSwitch, d.ChkErrorOutput, d.ChkRemoteDigitalSwitch, d.RdoOptionalMode})
                               option->PerformClick(0, 0);
                           // Set directly and not typed, so the fields are not entered and left
                           // one by one and the errors are first met at OK.
                           for (const TStep& s : steps)
                               static_cast<TEdit*>(d.FindComponent(s.field))->SetText(s.bad);
                           // Thirteen presses: one refusal for each of the twelve fields, then the
                           // one that must close the dialog.
                           for (std::size_t k = 0; k <= std::size(steps); ++k) {
                               TUserInput::Click(*d.CmdOK);
                               if (d.ModalEnded())
                                   return;
                               // A refused OK puts the focus on the field at fault, so the active
                               // control names it. Its correction is taken by position in the
                               // table, which fits only while the checks follow the table's order.
                               order.push_back(d.ActiveControl()->Name());
                               static_cast<TEdit*>(d.ActiveControl())->SetText(steps[k].good);
                           }
                       }),
                  mrOk);
        std::vector<std::string> expected;
        for (const TStep& s : steps)
            expected.push_back(s.field);
        EXPECT_EQ(order, expected);
        EXPECT_EQ(Bytes(*ladder)[112], 12);
        EXPECT_EQ(Bytes(*ladder)[67], 72);
        EXPECT_EQ(Bytes(*ladder)[70], 5);
        // The boxes belong to the fixture and serve both models, so the log is emptied between
        // them.
        boxes.ClearLog();
    }
}

// ---- life --------------------------------------------------------------------------------------------

TEST_F(KvxFunctionArea, SavedAndOpenedAgainTheBlockAndTheDialogAreAsAfterOk)
{
    // Makes edits on three pages, saves the document, reads it into a new one and compares both
    // the blocks and what a dialog shows for each.
    for (const char* name : {"Tamsel", "JorvanC", "Pellic"}) {
        SCOPED_TRACE(name);
        auto ladder = Document(Model(name));
        std::string state;
        EXPECT_EQ(Open(*ladder, Model(name),
                       [&](TKvxFunctionAreaSettings& d) {
                           TUserInput::Click(*d.ChkStopInput);
                           TUserInput::Retype(*d.TxtStopInput, "I5");
                           TUserInput::SelectPage(*d.PageControl, 1);
                           TUserInput::Click(*d.RdoIRKeepTo);
                           TUserInput::Retype(*d.TxtIRKeep, "M100");
                           TUserInput::SelectPage(*d.PageControl, d.TabExternalFunction->PageIndex());
                           TUserInput::Click(*d.RdoLatchHigh);
                           TUserInput::Click(*d.CmdOK);
                       }),
                  mrOk);
        ASSERT_TRUE(ladder->WriteLadderFile());
        auto again = std::make_unique<CLadder>();
        // The new document gets its PLC before the file is read, as Document does before it fills
        // the block.
        again->SetPlc(Model(name).make());
        ASSERT_TRUE(again->ReadLadderFile(lftVarnolt, folder.File("plant.LDR")));
        EXPECT_EQ(Bytes(*again), Bytes(*ladder));
        // Both dialogs are made directly and only initialized, so they can exist side by side and
        // be compared.
        TOwned<TKvxFunctionAreaSettings> before = MakeDialog(Model(name), ladder.get());
        TOwned<TKvxFunctionAreaSettings> after = MakeDialog(Model(name), again.get());
        before->Initialize();
        after->Initialize();
        EXPECT_EQ(State(*after), State(*before));
        // The edited settings are also checked by value: two equal states could both be wrong, and
        // State leaves out the stop input and keep-to texts.
        EXPECT_TRUE(after->ChkStopInput->Checked());
        EXPECT_EQ(after->TxtStopInput->Text(), Shown("I5"));
        EXPECT_EQ(after->TxtIRKeep->Text(), Shown("M100"));
        EXPECT_TRUE(after->RdoLatchHigh->Checked());
    }
}

// Opens and cancels each dialog 100 times, so a form left registered with the application at each
// opening would add 600 to the count.
TEST_F(KvxFunctionArea, OpeningAndClosingLeavesNoFormBehind)
{
    // Compared with the count at the start and not with zero, so forms that already exist do not
    // matter.
    const std::size_t forms = Application()->Forms().size();
    for (const TModel& model : kModels) {
        auto ladder = Document(model);
        for (int i = 0; i < 100; ++i)
            Open(*ladder, model, [](TKvxFunctionAreaSettings& d) { TUserInput::Click(*d.CmdCancel); });
    }
    EXPECT_EQ(Application()->Forms().size(), forms);
}

} // namespace
