// A dialog written the way the system's operand dialogs are: edits validated on exit, Type radio
// buttons, a data-type list, OK/Cancel/Help and a close guard. It must behave as on screen.
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"
#include "support/ui_recorder.h"
#include "support/scripted_message_boxes.h"

namespace {

// Drives a complete operand dialog through scripted input and checks what a user would notice: the
// order of events, the focus, the message boxes and the result. The dialog's handlers write their
// names into the fixture's event list, so one list shows how focus changes, clicks and closing
// interleave. A test makes the dialog, queues a script under the form's name with ExpectModal, and
// then calls ShowModal, which runs the script inside the modal loop. The script has to be queued
// first and has to end with the form closed, or ShowModal throws. Message boxes need answers
// queued in the same way.
class TEditCoilDlg : public TForm {
public:
    TGroupBox* GroupBox1;
    TRadioButton* RdoType01;
    TRadioButton* RdoType02;
    TComboBox* CboDataTypeComboBox;
    TEdit* TxtOperand1Tag;
    TEdit* TxtOperand1AllocationNumber;
    TMemo* MemOperand1Comment;
    TBitBtn* CmdOK;
    TBitBtn* CmdCancel;
    TBitBtn* CmdHelp;

    // A one-time veto on closing. The OK handler clears it when the allocation number is missing;
    // the next close query refuses because of it and sets it back to true, so a later Cancel gets
    // through.
    bool okFlag = true;
    // Follows the radio buttons through their OnClick handlers, including the click fired when the
    // constructor checks the first one.
    int coilType = 1;
    std::vector<std::string>& log;

    // The order matters: the handlers are attached before the list is filled and the radio button
    // checked, so those last steps fire events as they would in a running form. OnCreate does not
    // fire here but in AfterConstruction.
    TEditCoilDlg(TComponent* owner, std::vector<std::string>& events) : TForm(owner), log(events) {
        // The scripts are matched by this name, so it must agree with the one given to
        // ExpectModal.
        SetName("EditCoilDialog");
        SetCaption("Edit Coil Dialog");
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientSize(420, 260);
        GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 8, 120, 80);
        GroupBox1->SetCaption("Type:");
        // Both radio buttons have the group box as parent, which makes them exclude each other:
        // clicking the second unchecks the first.
        RdoType01 = CreateControl<TRadioButton>(GroupBox1, "RdoType01", 8, 16, 100, 17);
        RdoType02 = CreateControl<TRadioButton>(GroupBox1, "RdoType02", 8, 40, 100, 17);
        CboDataTypeComboBox = CreateControl<TComboBox>(this, "CboDataTypeComboBox", 8, 100, 120, 21);
        CboDataTypeComboBox->SetStyle(csDropDownList);
        TxtOperand1Tag = CreateControl<TEdit>(this, "TxtOperand1Tag", 150, 16, 121, 21);
        TxtOperand1Tag->SetMaxLength(20);
        TxtOperand1AllocationNumber = CreateControl<TEdit>(this, "TxtOperand1AllocationNumber", 150, 44, 121, 21);
        MemOperand1Comment = CreateControl<TMemo>(this, "MemOperand1Comment", 150, 72, 121, 80);
        MemOperand1Comment->SetMaxLength(80);
        CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 100, 220, 75, 25);
        // The kind supplies the caption, the modal result and the key role. OK answers Enter and
        // Cancel answers Escape, while Help has no modal result and leaves the dialog open.
        CmdOK->SetKind(bkOK);
        CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 180, 220, 75, 25);
        CmdCancel->SetKind(bkCancel);
        CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 260, 220, 75, 25);
        CmdHelp->SetKind(bkHelp);

        OnCreate = [this](TComponent*) { log.push_back("FormCreate"); };
        OnShow = [this](TComponent*) { log.push_back("FormShow"); };
        OnActivate = [this](TComponent*) { log.push_back("FormActivate"); };
        OnCloseQuery = [this](TComponent*, bool& canClose) {
            log.push_back("FormCloseQuery");
            // Copies the flag before resetting it. In the other order no close would ever be
            // refused.
            canClose = okFlag;
            okFlag = true;
        };
        OnClose = [this](TComponent*, TCloseAction&) { log.push_back("FormClose"); };
        RdoType01->OnClick = [this](TComponent*) { log.push_back("RdoType01Click"); coilType = 1; };
        RdoType02->OnClick = [this](TComponent*) { log.push_back("RdoType02Click"); coilType = 2; };
        CboDataTypeComboBox->OnClick = [this](TComponent*) { log.push_back("CboDataTypeComboBoxClick"); };
        CboDataTypeComboBox->OnChange = [this](TComponent*) { log.push_back("CboDataTypeComboBoxChange"); };
        TxtOperand1Tag->OnEnter = [this](TComponent*) { log.push_back("TxtOperand1TagEnter"); };
        TxtOperand1Tag->OnChange = [this](TComponent*) { log.push_back("TxtOperand1TagChange"); };
        // Runs while the focus is leaving the field. Taking the focus back here stops the click
        // that caused the move, so the button clicked never gets its OnClick.
        TxtOperand1Tag->OnExit = [this](TComponent*) {
            log.push_back("TxtOperand1TagExit");
            if (!ValidTag()) {
                MessageBox("Tag name is not assigned", "Error", mbOK, miError, this);
                TxtOperand1Tag->SetFocus();
            }
        };
        TxtOperand1AllocationNumber->OnEnter = [this](TComponent*) { log.push_back("AllocationEnter"); };
        TxtOperand1AllocationNumber->OnExit = [this](TComponent*) { log.push_back("AllocationExit"); };
        // Runs before the close query. It cannot stop the close itself, because the button's modal
        // result is what starts it, so it leaves the refusal in okFlag for OnCloseQuery.
        CmdOK->OnClick = [this](TComponent*) {
            log.push_back("CmdOKClick");
            if (TxtOperand1AllocationNumber->Text().empty()) {
                MessageBox("Allocation number is not assigned", "Error", mbOK, miError, this);
                TxtOperand1AllocationNumber->SetFocus();
                okFlag = false;
            }
        };
        CmdHelp->OnClick = [this](TComponent*) {
            log.push_back("CmdHelpClick");
            Application()->HelpFileContext("family.hlp", 4711);
        };

        CboDataTypeComboBox->Items().Add("Word");
        CboDataTypeComboBox->Items().Add("Integer");
        CboDataTypeComboBox->Items().Add("Double");
        // Choosing an entry from code fires neither OnClick nor OnChange, unlike the radio button
        // on the next line.
        CboDataTypeComboBox->SetItemIndex(0);
        RdoType01->SetChecked(true);
        // Decides where the focus starts, so TxtOperand1TagEnter is logged as soon as the form is
        // shown and activated.
        SetActiveControl(TxtOperand1Tag);
    }

    // A tag is refused when it is empty or starts with '?': "X1" passes, "?bad" does not. The test
    // for empty comes first, so the first character is read only when there is one.
    bool ValidTag() const { return !TxtOperand1Tag->Text().empty() && TxtOperand1Tag->Text()[0] != '?'; }
};

class DialogFlow : public UiTest {
protected:
    // Gives a dialog that is fully created but not shown. The events of construction are cleared,
    // so a test's list starts with the showing.
    TOwned<TEditCoilDlg> MakeDialog() {
        auto dlg = MakeOwned<TEditCoilDlg>(nullptr, events);
        dlg->AfterConstruction();
        events.clear();
        return dlg;
    }
};

TEST_F(DialogFlow, ConstructionFiresTheSameEventsAsTheRunningForm) {
    // Checking a radio button and filling the list in the constructor fire OnClick (not the list).
    auto dlg = MakeOwned<TEditCoilDlg>(nullptr, events);
    dlg->AfterConstruction();
    EXPECT_EQ(events, (std::vector<std::string>{"RdoType01Click", "FormCreate"}));
    EXPECT_EQ(dlg->CboDataTypeComboBox->Text(), "Word");
    EXPECT_FALSE(dlg->Visible());
}

TEST_F(DialogFlow, ValidatedOkReturnsOkAfterTheFieldsExitHandlers) {
    auto dlg = MakeDialog();
    // The script only waits here; it runs inside the ShowModal call below and may therefore use
    // the dialog freely.
    Headless().ExpectModal("EditCoilDialog", [&](TForm&) {
        TUserInput::Type(*dlg->TxtOperand1Tag, "X1");
        TUserInput::Type(*dlg->TxtOperand1AllocationNumber, "M100");
        TUserInput::Select(*dlg->CboDataTypeComboBox, 2);
        TUserInput::Click(*dlg->RdoType02);
        TUserInput::Click(*dlg->CmdOK);
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    // Typing fires OnChange for each character, so "X1" gives two entries. The allocation field
    // has no OnChange handler and adds only its enter and exit. The field's exit comes before the
    // list's events, and the close query follows the OK click.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "FormShow", "FormActivate", "TxtOperand1TagEnter",
                          "TxtOperand1TagChange", "TxtOperand1TagChange",
                          "TxtOperand1TagExit", "AllocationEnter",
                          "AllocationExit", "CboDataTypeComboBoxClick", "CboDataTypeComboBoxChange",
                          "RdoType02Click", "CmdOKClick", "FormCloseQuery", "FormClose"}));
    EXPECT_FALSE(dlg->Visible());
    EXPECT_FALSE(dlg->RdoType01->Checked());
    EXPECT_EQ(dlg->coilType, 2);
    EXPECT_EQ(dlg->CboDataTypeComboBox->Text(), "Double");
    EXPECT_EQ(boxes.Count(), 0u);
    // Centred on the 1024 x 768 screen.
    EXPECT_EQ(dlg->Left(), (1024 - dlg->Width()) / 2);
}

TEST_F(DialogFlow, ExitValidationKeepsTheFocusAndTheOkClickNeverHappens) {
    auto dlg = MakeDialog();
    // One answer for the one box expected. A second box would find no answer and throw.
    boxes.Answer(mrOk);
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) {
        TUserInput::Type(*dlg->TxtOperand1Tag, "?bad");
        TUserInput::Click(*dlg->CmdOK);  // the tag's OnExit refuses and takes the focus back
        EXPECT_EQ(form.ActiveControl(), dlg->TxtOperand1Tag);
        EXPECT_EQ(form.ModalResult(), mrNone);
        // Retype replaces the old text, so the tag is now "X1" and the next exit lets the focus
        // go.
        TUserInput::Retype(*dlg->TxtOperand1Tag, "X1");
        TUserInput::Type(*dlg->TxtOperand1AllocationNumber, "M1");
        TUserInput::Click(*dlg->CmdOK);
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
    EXPECT_EQ(boxes.Last().owner, dlg.get());
    EXPECT_EQ(boxes.Last().icon, miError);
    // Two clicks on the button but one event: the first was stopped by the tag's exit handler.
    EXPECT_EQ(std::count(events.begin(), events.end(), "CmdOKClick"), 1);
    EXPECT_EQ(dlg->TxtOperand1Tag->Text(), "X1");
}

TEST_F(DialogFlow, CloseGuardRefusesOneOkThenCancelCloses) {
    auto dlg = MakeDialog();
    boxes.Answer(mrOk);
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) {
        TUserInput::Type(*dlg->TxtOperand1Tag, "X1");
        // The tag is valid, so this click does reach the OK handler, which sends the focus to the
        // empty field and clears okFlag. The close query then refuses, and the modal result falls
        // back to mrNone so that the loop goes on.
        TUserInput::Click(*dlg->CmdOK);  // no allocation number: refused
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(form.ActiveControl(), dlg->TxtOperand1AllocationNumber);
        TUserInput::Click(*dlg->CmdCancel);
    });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    // OK and Cancel each asked once; only the second was let through to OnClose.
    EXPECT_EQ(std::count(events.begin(), events.end(), "FormCloseQuery"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "FormClose"), 1);
    EXPECT_EQ(boxes.Last().text, "Allocation number is not assigned");
}

TEST_F(DialogFlow, EnterClicksOkWithoutLeavingTheFieldAndEscapeCancels) {
    auto dlg = MakeDialog();
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) {
        TUserInput::Type(*dlg->TxtOperand1Tag, "X1");
        TUserInput::Type(*dlg->TxtOperand1AllocationNumber, "M2");
        // The key goes to the form, which looks for its default button.
        TUserInput::Key(form, VK_RETURN);
    });
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    // Enter clicks the default button directly: the field keeps the focus, no OnExit runs.
    EXPECT_EQ(events.back(), "FormClose");
    EXPECT_EQ(std::count(events.begin(), events.end(), "AllocationExit"), 0);

    auto dlg2 = MakeDialog();
    // The tag is still empty here, yet no answer for a message box is queued: Escape leaves the
    // focus where it is, so the exit check does not run.
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) { TUserInput::Key(form, VK_ESCAPE); });
    EXPECT_EQ(dlg2->ShowModal(), mrCancel);
}

// A box with only an OK button (an About box) closes with Escape as with its close box, and so
// does a modeless dialog window with only a Close button; a plain window keeps Escape for itself.
TEST_F(DialogFlow, EscapeClosesADialogWithoutACancelButton) {
    auto box = MakeOwned<TForm>(nullptr);
    box->SetName("OnlyOk");
    auto* ok = box->CreateControl<TButton>(box.get(), "Ok", 8, 8, 75, 25);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    Headless().ExpectModal("OnlyOk", [&](TForm& form) { TUserInput::Key(form, VK_ESCAPE); });
    // The button's own result is mrOk, so mrCancel shows that Escape closed the form without
    // pressing it.
    EXPECT_EQ(box->ShowModal(), mrCancel);

    // The two windows differ only in their border, which is what decides whether Escape closes
    // them.
    for (const bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog border" : "sizeable");
        auto window = MakeOwned<TForm>(nullptr);
        window->SetBorderStyle(dialog ? bsDialog : bsSizeable);
        window->CreateControl<TButton>(window.get(), "Close", 8, 8, 75, 25);
        window->Show();
        TUserInput::Key(*window, VK_ESCAPE);
        EXPECT_EQ(window->Visible(), !dialog);
    }
}

TEST_F(DialogFlow, CloseBoxAndHelp) {
    auto dlg = MakeDialog();
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) {
        // Clicking Help takes the focus from the tag, so the tag must be valid first or the exit
        // handler would stop the click.
        TUserInput::Type(*dlg->TxtOperand1Tag, "X1");
        TUserInput::Click(*dlg->CmdHelp);
        EXPECT_EQ(form.ModalResult(), mrNone);
        TUserInput::CloseBox(form);
    });
    // The close box counts as a cancel, and the form still goes through its close query.
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, "family.hlp");
    EXPECT_EQ(Recorder().HelpLog()[0].context, 4711);
}

TEST_F(DialogFlow, MissingScriptsFailLoudlyAndLeaveTheFormClosed) {
    auto dlg = MakeDialog();
    // No script is queued for this showing. The error must not leave the form visible or modal,
    // because the same dialog is shown again below.
    EXPECT_THROW(dlg->ShowModal(), TScriptError);
    EXPECT_FALSE(dlg->Visible());
    EXPECT_FALSE(dlg->Modal());

    // A script that leaves the form open is a failure too.
    Headless().ExpectModal("EditCoilDialog", [&](TForm&) { TUserInput::Type(*dlg->TxtOperand1Tag, "X"); });
    // The script returns without closing the form; a real loop would wait for the user, so this
    // one throws instead.
    EXPECT_THROW(dlg->ShowModal(), TScriptError);
    EXPECT_EQ(Application()->ModalForm(), nullptr);

    // A message box nobody answered surfaces from the modal loop.
    Headless().ExpectModal("EditCoilDialog", [&](TForm&) {
        // Replaces the "X" left by the script before. The '?' makes the exit handler raise a
        // message box for which no answer is queued.
        TUserInput::Retype(*dlg->TxtOperand1Tag, "?");
        TUserInput::Click(*dlg->CmdOK);
    });
    // The error starts in the tag's exit handler and comes out through the script and ShowModal,
    // with the form closed on the way.
    EXPECT_THROW(dlg->ShowModal(), UnscriptedMessageBoxError);
    EXPECT_FALSE(dlg->Visible());
}

TEST_F(DialogFlow, NestedModalFormsEachRunTheirOwnScript) {
    auto outer = MakeDialog();
    auto* inner = new TForm(outer.get());  // the dialog frees it
    inner->SetName("Inner");
    auto* innerOk = inner->CreateControl<TButton>(inner, "Ok", 0, 0, 75, 25);
    innerOk->SetModalResult(mrYes);
    int innerResult = 0;
    // Replaces the handler set in the constructor. The inner ShowModal thus runs in the middle of
    // the outer script, which goes on once the inner form has closed.
    outer->CmdHelp->OnClick = [&](TComponent*) { innerResult = inner->ShowModal(); };
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) {
        TUserInput::Type(*outer->TxtOperand1Tag, "X1");
        TUserInput::Click(*outer->CmdHelp);
        EXPECT_EQ(Application()->ActiveForm(), &form);  // back to the outer dialog
        TUserInput::Click(*outer->CmdCancel);
    });
    // Queued before the outer dialog opens, as the inner form is shown from within it. Each
    // showing finds its script by the form's name.
    Headless().ExpectModal("Inner", [&](TForm&) { TUserInput::Click(*innerOk); });
    EXPECT_EQ(outer->ShowModal(), mrCancel);
    EXPECT_EQ(innerResult, mrYes);
    // Forms are logged as they open, so the outer one comes first although it closes last.
    EXPECT_EQ(Recorder().ModalLog(), (std::vector<std::string>{"EditCoilDialog", "Inner"}));
}

}  // namespace

namespace {

TEST_F(DialogFlow, AModalFormThatFreesItselfGoesAfterItsLoop) {
    // Given to the application as owner and kept by a plain pointer, because the form frees itself
    // through caFree.
    auto* dlg = new TEditCoilDlg(Application(), events);
    dlg->AfterConstruction();
    bool destroyed = false;
    dlg->OnDestroy = [&](TComponent*) { destroyed = true; };
    // Takes the place of the constructor's OnClose, so this closing logs no FormClose and asks for
    // the form to be freed.
    dlg->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    Headless().ExpectModal("EditCoilDialog", [&](TForm& form) { TUserInput::Key(form, VK_ESCAPE); });
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_FALSE(destroyed);  // the caller may still read the form
    // The free waits in the message queue until this call carries it out. After it the pointer
    // must not be used, so the last check reads the flag.
    Application()->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

}  // namespace
