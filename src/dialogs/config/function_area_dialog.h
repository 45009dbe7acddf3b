#pragma once
// The frame every family's Function Area Settings dialog shares: a modal form with tab pages that
// edits the ladder document's function-area bytes, with OK, Cancel, Default, List and Help.
//
// How a family dialog derives from it:
//   - Construct with the owner, the ladder, the PLC that opened it and the way it edits:
//     TFunctionAreaEdit::Direct (OK stores straight into the ladder's bytes; Default and List work
//     on a temporary block) or TFunctionAreaEdit::PrivateCopy (everything works on a copy of the
//     ladder's bytes, which OK copies back).
//   - In the constructor build the pages with AddPage(name, caption) and their controls on them
//     (CreateControl<T>(page, ...)); the first page added is the Run/Stop page, active at opening.
//     Set the client size the pages need; PlaceButtons() lays the buttons out below them.
//   - Override LoadSettings (bytes to controls) and StoreSettings (controls to bytes); both get the
//     block to work on. Override FillLists to fill the drop-down lists once, and UpdateActivePage to
//     re-apply the hiding rules of the page shown (it runs at opening, after Default and on every
//     page change).
//   - Field checks: AddFieldCheck(field, check, active) runs check when the user leaves the field
//     (a warning only: the focus moves on) and again at OK, in the order added, while active()
//     holds. A check answers 0 when the entry is acceptable and -1 after its error box (use
//     ShowError, which owns the box). The first failure at OK shows the field's page, focuses it and
//     keeps the dialog open with nothing stored. Override ValidateSettings for other rules.
//   - The PLC's FunctionAreaSettings runs RunFunctionAreaDialog(dialog): Initialize, ShowModal,
//     free, and answers the modal result (1 OK, 2 Cancel or closed).
#include <functional>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "platform/ui/component.h"
#include "platform/ui/form.h"

class CLadder;
class CPlc;
class TBitBtn;
class TButton;
class TPageControl;
class TTabSheet;

enum class TFunctionAreaEdit { Direct, PrivateCopy };

class TFunctionAreaDialog : public TForm {
public:
    static constexpr int kHelpContext = 111;

    TFunctionAreaDialog(TComponent* owner, CLadder* ladder, CPlc* plc, TFunctionAreaEdit edit);
    ~TFunctionAreaDialog() override;
    const char* ClassName() const override { return "TFunctionAreaDialog"; }

    // Caption, lists, controls from the bytes, the Run/Stop page shown with its rules applied.
    void Initialize();

    void CmdOKClick();
    void CmdDefaultClick();
    void CmdListClick();
    void CmdHelpClick();
    void FormCloseQuery(bool& canClose);

    CLadder* Ladder() const { return ladder_; }
    CPlc* Plc() const { return plc_; }
    TFunctionAreaEdit Edit() const { return edit_; }
    // The block the controls were last loaded from or stored into by OK: the private copy, or the
    // ladder's own bytes in a direct dialog.
    CByteArray& Working();

    TPageControl* PageControl = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TButton* CmdDefault = nullptr;
    TButton* CmdList = nullptr;
    TBitBtn* CmdHelp = nullptr;

protected:
    virtual void FillLists() {}
    virtual void LoadSettings(const CByteArray& bytes) = 0;
    virtual void StoreSettings(CByteArray& bytes) = 0;
    virtual void UpdateActivePage() {}
    // True when OK may store; after a failure the check has shown its box.
    virtual bool ValidateSettings();

    TTabSheet* AddPage(const std::string& name, const std::string& caption);
    // The buttons in a row below the page control, which fills the client area above them.
    void PlaceButtons();

    using TFieldCheck = std::function<int()>;
    using TFieldActive = std::function<bool()>;
    // onExit false: checked at OK only (a field whose leaving the user is not warned about).
    void AddFieldCheck(TWinControl* field, TFieldCheck check, TFieldActive active = nullptr, bool onExit = true);
    // The frame's error box: owned by the dialog, "Error", error icon, OK.
    void ShowError(const std::string& text);
    void ShowError(int stringId);
    // A check that failed at OK: its field's page shown, the focus there.
    void FocusField(TWinControl* field);

private:
    struct TCheckedField {
        TWinControl* field;
        TFieldCheck check;
        TFieldActive active;
    };

    // A block of the family's size: the ladder's bytes (so that what the store does not write
    // stays as the document holds it), or zeros for Default.
    CByteArray TemporaryBlock(bool fromLadder) const;

    CLadder* ladder_;
    CPlc* plc_;
    TFunctionAreaEdit edit_;
    CByteArray private_;
    std::vector<TCheckedField> checks_;
    bool closeAllowed_ = true;
};

// Initializes and shows the dialog modally, frees it and answers its modal result (1 OK, 2 not).
int RunFunctionAreaDialog(TOwned<TFunctionAreaDialog> dialog);
