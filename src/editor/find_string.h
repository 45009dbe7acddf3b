#pragma once
// The Find String dialog: looks for an element whose operand matches a text (tag name,
// allocation number or tag comment) towards either end of the program, starting next to the
// cursor, and puts the cursor on each hit. Modeless and on top; the ladder window keeps the
// search history so that it outlives the dialog.
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"

class CSymbolTable;
class TBitBtn;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TMDIChild;

class TFindString : public TForm {
public:
    // Bits of the search flags.
    static constexpr unsigned kTagName = 0x01, kAllocationNumber = 0x02, kComment = 0x04;
    static constexpr unsigned kTowardsEnd = 0x30, kTowardsBeginning = 0x40;
    static constexpr unsigned kInitialFlags = 0x33;

    // window: the ladder window searched and holding the history (may be null).
    TFindString(TComponent* owner, TMDIChild* window);
    ~TFindString() override;
    const char* ClassName() const override { return "TFindString"; }

    void InitializeDialog();
    void CmdNextClick() { Search(true); }
    void CmdPreviousClick() { Search(false); }
    void CboFindStringExit();
    void CboFindStringKeyDown(TKeyCode& key);
    void CmdHelpClick();
    void FormClose(TCloseAction& action);

    int FoundRung() const { return rung_; }
    TWinPoint FoundPosition() const { return position_; }

    TLabel* Label1 = nullptr;
    TComboBox* CboFindString = nullptr;
    TBitBtn* CmdClose = nullptr;
    TBitBtn* CmdPrevious = nullptr;
    TBitBtn* CmdNext = nullptr;
    TBitBtn* CmdHelp = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TCheckBox* ChkTagName = nullptr;
    TCheckBox* ChkAllocNo = nullptr;
    TCheckBox* ChkComment = nullptr;

private:
    friend class TFindStringProbe;

    void Search(bool towardsEnd);
    void SetFlag(unsigned bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    // A message box during which the monitor cycle pauses.
    void Complain(const std::string& text, const std::string& caption);

    TMDIChild* window_;
    CSymbolTable* symbols_ = nullptr;
    unsigned flags_ = kInitialFlags;
    int rung_ = 0;
    TWinPoint position_;
    unsigned operand_ = 0;
};
