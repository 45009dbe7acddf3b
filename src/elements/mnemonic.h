#pragma once
// One line of a rung's instruction list and the list that a rung owns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"

class CRungElement;
class ITagLookup;
class TFile;

class CMnemonic {
public:
    static constexpr int kMaxMachineCodeBytes = 8;

    CMnemonic();
    CMnemonic(TWinPoint position, const std::string& mnemonic);
    CMnemonic(TWinPoint position, const std::string& mnemonic, const std::string& operand);
    CMnemonic(TWinPoint position, const std::string& mnemonic, const std::string& operand, char flag);

    // The copy a duplicated rung gets: everything but the flag, which keeps only the repeat mark.
    void CopyFrom(const CMnemonic& other);

    const std::string& GetMnemonic() const { return mnemonic_; }
    void SetMnemonic(const std::string& text) { mnemonic_ = text; }
    const std::string& GetOperand() const { return operand_; }
    void SetOperand(const std::string& text);
    bool IsRepeat() const { return flag_ == 'R'; }
    // Byte i of the machine code; indices outside 0..7 read 0 and are not written.
    uint8_t GetMachineCode(int i) const;
    void SetMachineCode(int i, uint8_t value);
    uint8_t GetNumberOfBytes() const { return static_cast<uint8_t>(numberOfBytes_); }
    // At most the 8 bytes the code field holds.
    void SetNumberOfBytes(uint8_t count) { numberOfBytes_ = count > kMaxMachineCodeBytes ? kMaxMachineCodeBytes : count; }
    TWinPoint GetPosition() const { return position_; }

    // The line record. A short read or a byte count above 8 answers false.
    bool ReadStream(TFile& file);
    bool WriteStream(TFile& file) const;

    // Listing texts: as written, and with operands turned into allocation numbers.
    std::string GetDisplayText() const;
    std::string GetAllocationNumberText(const ITagLookup* symbols) const;

private:
    std::string mnemonic_;
    std::string operand_;
    char flag_ = ' ';
    uint8_t machineCode_[kMaxMachineCodeBytes] = {};
    uint16_t numberOfBytes_ = 2;
    TWinPoint position_;

    friend class TMnemonicProbe;
};

class CMnemonicList {
public:
    CMnemonicList() = default;
    CMnemonicList(const CMnemonicList&) = delete;
    CMnemonicList& operator=(const CMnemonicList&) = delete;

    void Add(std::unique_ptr<CMnemonic> line);
    // A line with this mnemonic and no operand, at the grid point of the last line (or (0, 0)).
    void Add(const std::string& mnemonic);
    // Lets the element append its own lines.
    bool Add(const CRungElement* element, const std::string& text);
    // Deletes every line.
    void DestroyContents();
    // The number of lines: the index the next line gets.
    int GetCurrentAddress() const;
    // In full: a rung's code can pass 64 KiB, and every capacity check must see that it does.
    long GetTotalBytesOfMachineCode() const;

    // The list record. The version is handed down by the rung reader and not used. A record that
    // ends early or holds a damaged line raises InternalErrorException, which the rung reader
    // passes on; the lines read completely before it stay in the list.
    bool ReadStream(uint8_t version, TFile& file);
    bool WriteStream(TFile& file) const;

    std::size_t size() const { return lines_.size(); }
    int GetItemsInContainer() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    CMnemonic* operator[](std::size_t i) const { return lines_[i].get(); }
    CMnemonic* At(std::size_t i) const { return i < lines_.size() ? lines_[i].get() : nullptr; }

private:
    std::vector<std::unique_ptr<CMnemonic>> lines_;
};
