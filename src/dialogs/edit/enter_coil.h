#pragma once
// The "Coil Selection Dialog": the instructions of the document's PLC by name, the one chosen
// inserted at the cursor. The ladder window opens it with the letter the user typed (the list
// starts at the first name with that letter) or with "A" for a double click on a line.
#include <string>

#include "platform/ui/form.h"

class CLadder;
class TBitBtn;
class TLabel;
class TListBox;
class TStaticText;

class TEnterCoil : public TForm {
public:
    explicit TEnterCoil(TComponent* owner);
    ~TEnterCoil() override;
    const char* ClassName() const override { return "TEnterCoil"; }

    // Fills the list from the ladder's PLC and selects the first name beginning with the character.
    void Setup(CLadder* ladder, char typed);

    // Valid after the dialog ended with OK.
    int ChosenCoilType() const { return chosenCoilType_; }
    const std::string& ChosenName() const { return chosenName_; }

    void CmdOKClick();
    void CmdHelpClick();
    void LstCoilListClick();
    void LstCoilListDblClick();
    void ShowDescription();

    TLabel* Label1 = nullptr;
    TListBox* LstCoilList = nullptr;
    TStaticText* LblCoilDescription = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    // False, with the dialog kept open, when nothing can be chosen.
    bool Choose();

    CLadder* ladder_ = nullptr;
    char typed_ = 0;
    bool typeAheadBegun_ = false;   // the letter typed on the ladder began the list's type-ahead
    std::string chosenName_;
    int chosenCoilType_ = 0;
    bool closeAllowed_ = true;
};

// Runs the dialog for the ladder: true, with the code of the instruction chosen, after OK; false
// when the user cancelled.
bool ChooseInstructionByName(TForm* owner, CLadder* ladder, char typed, int& coilType);
