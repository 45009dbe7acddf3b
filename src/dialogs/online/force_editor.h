#pragma once
#include <functional>
// The force editor of the JorvanC models: up to 50 forced bits (I, Q, M) of one PLC with their
// forced state; a row forces its operand ON or OFF, "All Clear" releases every force, "Clear"
// releases one operand through TForceRelease. Every change goes to the PLC at once and the list
// is read back from it. Modeless; frees itself when closed.
#include <array>
#include <string>

#include "dialogs/online/window_plc.h"
#include "platform/ui/form.h"

class CJorvanC;
class COperand;
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TRadioGroup;

// The area letter ('X', 'Y' or 'M') and point number a forced bit is sent with, from the
// operand's type and linear number; false for an operand of any other type.
bool ForcePointOf(const COperand& operand, char& area, int& point);

class TForceEditor : public TForm {
public:
    static constexpr int kRows = 50;

    explicit TForceEditor(TComponent* owner);
    const char* ClassName() const override { return "TForceEditor"; }

    void ShowForDevice(int port, unsigned char deviceNumber);
    // Reads the list of forced operands from the PLC (after `change`, on the line, where given) and
    // shows it once it comes back.
    void ReadForcedOperands(std::function<void(CJorvanC&)> change = {});
    void ForceRowOn(int row);
    void ForceRowOff(int row);
    void ClearRows();
    // Rows are numbered 1 to 50; null outside.
    TEdit* GetOperandEdit(int row) const;
    TRadioGroup* GetStateGroup(int row) const;

    std::array<TPanel*, 5> Panels {};
    std::array<TLabel*, kRows> LblRow {};
    std::array<TEdit*, kRows> TxtF {};
    std::array<TRadioGroup*, kRows> Rdo {};
    TButton* CmdRelease = nullptr;
    TButton* CmdAllRelease = nullptr;
    TButton* CmdClose = nullptr;

private:
    void RdoClick(int row);
    void ForceRow(int row, bool on);
    void ClearRow(int row);
    void CmdReleaseClick();
    void CmdAllReleaseClick();
    // The JorvanC registered for the editor's port and device, looked up afresh, when it is the
    // one the editor was opened for (not one its program has moved since); null when none.
    CJorvanC* FindPlc() const;
    // The same for a command; null after a box that says why nothing is sent.
    CJorvanC* CommandPlc();

    TWindowPlc own_;
    // Set while the rows are filled in code, so that the groups' clicks send nothing.
    bool filling_ = false;
};

// Releases one forced operand given by area and number.
class TForceRelease : public TForm {
public:
    explicit TForceRelease(TComponent* owner);
    const char* ClassName() const override { return "TForceRelease"; }

    int Execute(int port, unsigned char deviceNumber);
    void FillDevices();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TComboBox* CboDevice = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* TxtEditNumber = nullptr;
    TButton* CmdOK = nullptr;
    TButton* CmdCancel = nullptr;

private:
    void RefreshEditor();

    int port_ = 0;
    unsigned char device_ = 0;
};
