#pragma once
// The models of the Kvx line: JorvanA with the Tamsel and the JorvanB built on it, JorvanC with the
// JorvanD built on it, and the Pellic. Each gives the line's machinery its name, help file, popup
// menu, instruction table, operand class, function-area defaults, dialog and listing.
#include <cstdint>
#include <memory>

#include "families/kvx/kvx_series_plc.h"

class CJorvanA : public CKvxSeriesPlc {
public:
    CJorvanA();

    std::string GetPlcName() const override;
    TPlcFeatures Features() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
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
    TPlcFeatures Features() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override;
    const int* GetAdvancedInstructionButtonList() override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;
    // C48 to C102 count up too.
    bool IsUpCounterNumber(const std::string& operand) override;

    // Single operands through the block commands (kvx_jorvanc.cpp); timer and counter presets
    // keep the line's own commands.
    int WriteOneBitOperand(COperand operand, unsigned short value) override;
    int ReadOperandByte(unsigned char& value, const COperand& operand) override;
    int ReadWordOperand(unsigned short& value, const COperand& operand) override;
    int WriteWordOperand(unsigned short value, const COperand& operand) override;
    int ReadDoubleWordOperand(uint32_t& value, const COperand& operand) override;
    int WriteDoubleWordOperand(uint32_t value, const COperand& operand) override;

    // Block commands by operand letter (I, X, Q, Y, M, R, C, D, H, T) and number as written (I17
    // is 17). At most 200 bytes a block and 64 bits a bit write. Results: 1 done, -1 failed; the
    // writes answer 0 when the port cannot be opened or the limits are passed.
    int ReadOperandBlock(char letter, int number, CByteArray& bytes, int count);
    int WriteOperandBlock(char letter, int number, const CByteArray& bytes);
    int WriteBitOperandBlock(char letter, int number, const CByteArray& bytes, int bitCount);
    virtual int WriteBitOperandByArea(char letter, int number, int state);
    virtual int ReadOperandByteByArea(char letter, int number, unsigned char& value);
    virtual int ReadWordOperandByArea(char letter, int number, unsigned short& value);
    virtual int WriteWordOperandByArea(char letter, int number, unsigned short value);

    // Forced points. The letter is I or X, Q or Y, M; 1 success, -1 failure, 0 when the port
    // cannot be opened (after its box).
    virtual int FindFirstForcedPoint(bool& found, std::string& point, int& state);
    virtual int FindNextForcedPoint(char letter, int number, int& state, std::string& point, bool& found,
                                    int searchMode);
    virtual int ForcePoint(char letter, int number, int state);
    virtual int ReleaseForcedPoint(char letter, int number);
    virtual int ReleaseAllForcedPoints();

protected:
    std::string FunctionAreaListingText(const CByteArray& area) override;

private:
    // The port rule and the frame of one block or force command; 0 the expected reply, -1 a
    // failed exchange, -2 the port could not be opened (kind 9 counted, no box).
    int RunBlockCommand(char letter, const std::string& parameters, char expected, int maximum);
    // The block write command of `parameters`, whose data phase takes `data`: 0 acknowledged, -1
    // not, -2 the port cannot be opened.
    int RunBlockWriteCommand(const std::string& parameters, const CByteArray& data);
    // That command and its data, read back at the operand's own address where the line failed in
    // the middle of the data (KvxWriteBlockChecked); `mask` the bits the write is for. 1 written,
    // -1 not (what the operand was read to hold reported), 0 with `cannotOpen` for a port that
    // cannot be opened.
    int WriteCheckedBlock(const std::string& parameters, const CByteArray& data, const CByteArray& mask, char letter,
                          int number, bool& cannotOpen);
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
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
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
    TPlcFeatures Features() const override;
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

// The model factories.
std::unique_ptr<CTamsel> NewTamsel();
std::unique_ptr<CJorvanA> NewJorvanA();
std::unique_ptr<CJorvanB> NewJorvanB();
std::unique_ptr<CJorvanC> NewJorvanC();
std::unique_ptr<CJorvanD> NewJorvanD();
std::unique_ptr<CPellic> NewPellic();
