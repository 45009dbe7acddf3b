#pragma once
// The "PLC Error Status" dialog: explains the six error-status words a Norvet-series PLC's
// monitoring refresh last read. One form; the Lumivex and Dravon families fill it from their own
// texts. Modal, one use; it reads nothing from the PLC.
#include <vector>

#include "platform/ui/form.h"

class CPlc;
class TBitBtn;
class TGroupBox;
class TLabel;
class TStaticText;

// Which family's texts a fill uses.
enum class TErrorFamily { Norvet, Lumivex, Dravon };

class TNvtErrorCodes : public TForm {
public:
    explicit TNvtErrorCodes(TComponent* owner);
    const char* ClassName() const override { return "TNvtErrorCodes"; }

    // Keeps the PLC and the words, fills the texts and shows the dialog modally.
    void Execute(CPlc* plc, const std::vector<unsigned short>* errorWords);
    // Keeps the PLC and the words and fills the texts, without showing the dialog.
    void Prepare(CPlc* plc, const std::vector<unsigned short>* errorWords);
    virtual void FillErrors();
    void CmdHelpClick();

    TGroupBox* GroupBox1 = nullptr;
    TLabel* LblError[15] = {};   // LblError01 ... LblError15
    TGroupBox* GroupBox2 = nullptr;
    TLabel* LblError01h = nullptr;
    TLabel* LblError02h = nullptr;
    TLabel* LblError04h = nullptr;
    TLabel* LblError08h = nullptr;
    TLabel* LblError10h = nullptr;
    TLabel* LblError20h = nullptr;
    TLabel* LblError40h = nullptr;
    TStaticText* LblUserSyntaxError = nullptr;
    TStaticText* LblUserSyntaxErrorAddress = nullptr;
    TStaticText* LblAdvancedInstructionSyntaxError = nullptr;
    TStaticText* LblUserProgramExecutionError = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdHelp = nullptr;

protected:
    void Fill(TErrorFamily family);

private:
    // Word i of the vector; a word the PLC did not deliver counts as 0.
    unsigned Word(std::size_t i) const;

    CPlc* plc_ = nullptr;
    const std::vector<unsigned short>* words_ = nullptr;
};

class TesrinErrorCodesDlg : public TNvtErrorCodes {
public:
    explicit TesrinErrorCodesDlg(TComponent* owner) : TNvtErrorCodes(owner) {}
    const char* ClassName() const override { return "TesrinErrorCodesDlg"; }
    void FillErrors() override { Fill(TErrorFamily::Lumivex); }
};

class DzsrberrorcodesDlg : public TNvtErrorCodes {
public:
    explicit DzsrberrorcodesDlg(TComponent* owner) : TNvtErrorCodes(owner) {}
    const char* ClassName() const override { return "DzsrberrorcodesDlg"; }
    void FillErrors() override { Fill(TErrorFamily::Dravon); }
};

// Builds the family's dialog for the PLC, runs it and frees it.
void RunErrorCodes(TComponent* owner, CPlc* plc, const std::vector<unsigned short>& errorWords);
