#pragma once
// The models of the Kvx line: JorvanA with the Tamsel and the JorvanB built on it, JorvanC with the
// JorvanD built on it, and the Pellic. Each gives the line's machinery its name, help file, popup
// menu, instruction table, operand class, function-area defaults, dialog and listing.
#include <cstdint>

#include "families/kvx/kvx_series_plc.h"

class CJorvanA : public CKvxSeriesPlc {
public:
    CJorvanA();

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    COperand* LookupAllocationNumber(CSymbolTable* symbols, const std::string& operand) override;
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override;
    const int* GetAdvancedInstructionButtonList() override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;
    int FormatKeepCounterNumber(const CByteArray* area, std::string& text) override;
    int FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text) override;

protected:
    std::string FunctionAreaListingText(const CByteArray& area) override;
};

class CTamsel : public CJorvanA {
public:
    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;

protected:
    std::string FunctionAreaListingText(const CByteArray& area) override;
};

class CJorvanB : public CJorvanA {
public:
    CJorvanB();

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
};

class CJorvanC : public CKvxSeriesPlc {
public:
    CJorvanC();

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    COperand* LookupAllocationNumber(CSymbolTable* symbols, const std::string& operand) override;
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override;
    const int* GetAdvancedInstructionButtonList() override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    bool IsJorvanCPLC() override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;

protected:
    std::string FunctionAreaListingText(const CByteArray& area) override;
};

class CJorvanD : public CJorvanC {
public:
    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    long GetMaximumCodeFileSizeInByte() override;
};

class CPellic : public CKvxSeriesPlc {
public:
    CPellic();

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    void ReadSettings(const std::string& settingsFile) override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    COperand* LookupAllocationNumber(CSymbolTable* symbols, const std::string& operand) override;
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override;
    int ReadStartControlRelayStatus(bool& status) override;
    int SetStartControlRelay() override;
    int ResetStartControlRelay() override;
    // Every operand, bit operands included, through the value read: the Pellic has no block read.
    int ReadWordOperand(unsigned short& value, const COperand& operand) override;
    void SetPlcType(CByteArray* settings) override;
    int MnemonicCheck(CLadder* ladder) override;
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    void ParseHardwareSettingsData() override;
    bool IsPellicPLC() override;
    long GetMaximumCodeFileSizeInByte() override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;
    bool IsBitOperandWordAccess() override;
    int FormatKeepInternalRelayNumber(const CByteArray* area, std::string& text) override;
    int FormatKeepCounterNumber(const CByteArray* area, std::string& text) override;
    int FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text) override;

    virtual std::string GetExpansionModuleName(int code) const;
    uint8_t GetExpansionModule() const { return m_expansionModule; }
    // The hardware dialog's OK stores the chosen module.
    void SetExpansionModule(uint8_t code) { m_expansionModule = code; }

protected:
    std::string FunctionAreaListingText(const CByteArray& area) override;

private:
    uint8_t m_expansionModule = 6;
};

// The model factories; the caller owns the new object.
CTamsel* NewTamsel();
CJorvanA* NewJorvanA();
CJorvanB* NewJorvanB();
CJorvanC* NewJorvanC();
CJorvanD* NewJorvanD();
CPellic* NewPellic();
