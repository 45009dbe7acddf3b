#pragma once
// The PLC selection before an upload or a verify: which PLC type is connected.
#include <string>

#include "platform/ui/form.h"

class IUploadHost;
class TBitBtn;
class TLabel;
class TListBox;

class TPlcSelection : public TForm {
public:
    // nameIds: the string number of the model name at a selection index, -1 past the last.
    TPlcSelection(TComponent* owner, IUploadHost& host, int (*nameIds)(int index));
    ~TPlcSelection() override;
    const char* ClassName() const override { return "TPlcSelection"; }

    // The chosen model's display name; empty after Cancel or without a choice.
    std::string Execute();
    void FillList();
    void CmdOKClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TListBox* LstPLCSelection = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    IUploadHost& host_;
    int (*nameIds_)(int);
    std::string selected_;
};
