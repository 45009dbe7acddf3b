#pragma once
// TPrintCover: the cover page of a ladder program. Five texts kept in a small file beside the
// ladder file ("<name>.PCV": each text a 32-bit little-endian length and its bytes), saved on OK
// and printed on a page of their own.
#include <array>
#include <string>

#include "platform/ui/form.h"

class CLadder;
class CPlc;
class TBitBtn;
class TCanvas;
class TCustomEdit;
class TEdit;
class TLabel;
class TMemo;
class TPrintDialog;

class TPrintCover : public TForm {
public:
    static constexpr int kHelpContext = 301;
    static constexpr int kFieldCount = 5;

    explicit TPrintCover(TComponent* owner);
    ~TPrintCover() override;
    const char* ClassName() const override { return "TPrintCover"; }

    // Loads the ladder's cover file and shows the dialog modally.
    int Execute(CLadder& ladder);

    // 0 when read; -1 when the file could not be opened (the fields stay empty). A damaged field
    // (its length past the file's end or 65536 and more) leaves it and the ones after it empty.
    int LoadCoverFile();
    // 0 when written; -1 after saying that it could not be, or when it was not to be written (the
    // program's file rule: a program not yet named is named first, another program's file is
    // replaced only when the user says so).
    int SaveCoverFile();
    // Writes the labels and texts on a canvas of the given page width.
    void PrintCoverPage(TCanvas& canvas, int pageWidth);

    void CmdOKClick();
    void CmdPrintClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TMemo* MemProgramName = nullptr;
    TEdit* TxtProgramNo = nullptr;
    TEdit* TxtDate = nullptr;
    TMemo* MemAuthor = nullptr;
    TMemo* MemMemo = nullptr;
    TBitBtn* CmdPrint = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;

private:
    friend class TPrintCoverProbe;
    std::array<TCustomEdit*, kFieldCount> Fields() const;

    std::string fileName_;
    CLadder* ladder_ = nullptr;
    CPlc* plc_ = nullptr;
};
