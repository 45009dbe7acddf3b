#pragma once
// families/sorbel/ holds the Dravon controllers; their PLC class keeps the name CSorbel.
// The PLC class of the Dravon controllers: one coil table and one set of capacities for every
// CPU model.
#include "families/norvet/norvet_series_plc.h"

#include <string>

class CSorbel : public CNorvetSeriesPlc {
public:
    CSorbel();
    ~CSorbel() override = default;

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) override;
    int GetFunctionAreaDeviceNumber(CByteArray* functionArea) override;
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    const int* GetBasicInstructionButtonList() override;
    const int* GetAdvancedInstructionButtonList() override;
    void SetPlcType(CByteArray* settings) override;
    int MnemonicCheck(CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    std::string GetMnemonicToLadderProgramName() override;
    int GetFunctionAreaSize() override;
    long GetMaximumCodeFileSizeInByte() override;
    std::string GetPlcTypeName(int modelNumber) override;
    bool IsDravonController() override;
    int GetLabelPoints() override;
};

// A new Dravon-family PLC; the caller owns it.
CSorbel* NewSorbel();
