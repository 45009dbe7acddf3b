#pragma once
// families/tesrin/ holds the Lumivex family; its PLC class keeps the name CTesrin.
// The PLC class of the Lumivex family. The model byte (the extension type) chooses the coil
// table, the capacities, the label count and the operand ranges.
#include "families/norvet/norvet_series_plc.h"

#include <string>

class CTesrin : public CNorvetSeriesPlc {
public:
    // Extension types of the Lumivex models.
    enum : unsigned char {
        Lumivex10 = 16,
        Lumivex16 = 17,
        Lumivex20Tr = 18,
        Lumivex24 = 19,
        Lumivex40 = 20,
        Lumivex20Ry = 22,
    };
    // Data units of OperandRangeCheck.
    enum : int { UnitBits = 1, UnitWords = 3, UnitDoubleWords = 11 };

    CTesrin();
    ~CTesrin() override = default;

    // --- Overrides of CPlc operations --------------------------------------------------------
    void SetPLCExtensionType(unsigned char type) override;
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
    bool IsTesrin() override;
    int GetLabelPoints() override;
    int BytesPerStep() override;
    long GetCodeFileSizeInByte(long programSize) override;
    long GetTotalCodeSize(long programSize) override;

    // --- Non-virtual members ------------------------------------------------------------------
    // The display name of a model ("Lumivex-24" for any type it does not name).
    static std::string GetLumivexTypeName(unsigned char type);
    // No stop input and no reset input (bytes 6 and 7 of the function area).
    static void ClearStopResetInput(CByteArray& functionArea);
    // The last number of an operand area on the current model (keys: 2 inputs, 3 outputs,
    // 4 internal relays, 5 special internal relays, 9 shift registers, 6 timers, 7 counters,
    // 8 data registers, 26 special data registers); -1 for an area the model does not have.
    int GetOperandEndNo(unsigned char key) const;
    // True when the block of `count` units (UnitBits, UnitWords, UnitDoubleWords) that starts at
    // the operand lies wholly inside one address area of the current model. An empty operand
    // passes and leaves `error` alone; a constant always passes. On failure `error` holds the
    // message for the user.
    bool OperandRangeCheck(const std::string& operand, const std::string& count, int unit, std::string& error) const;
    // Recognises a code image of this family by its check value; sets the model from the image.
    bool CheckCodFile(long size, CByteArray& image);
    // Sets the model from the function area a code image carries.
    void AnalizePlcExtentionCode(CByteArray image);
    // True when the number lies in one of the model's ranges of the area (operand type code;
    // 5 for the special internal relays).
    bool IsNumberInModelRange(int area, unsigned long number) const;

private:
    unsigned int m_sotCounter = 0;
};

// A new Lumivex-family PLC (model Lumivex-24); the caller owns it.
CTesrin* NewTesrin();
