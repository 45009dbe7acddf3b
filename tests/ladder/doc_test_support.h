#pragma once
// Shared pieces of the document tests: a small PLC family that follows the contract the document
// relies on (names, function area, code sizes, machine code per instruction line, label numbers),
// a rung converter that turns each element into one instruction line, builders of rungs from the
// real element classes and a folder of its own for the files a test writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "elements/basic/element_factory.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "support/temp_folder.h"
#include "support/test_plc_family.h"
#include "support/model_features.h"
#include "support/scripted_message_boxes.h"

class CRungElement;

namespace doc_test {

// It plays the real model of its name: that model's family record and features.
class TDocPlc : public TTestPlc {
public:
    std::string name = "Norvet";
    bool bitPush = true;
    int labelPoints = 0;
    int functionAreaSize = 18;
    long maximumCode = 4000;
    int mnemonicChecks = 0;
    bool throwOnMachineCode = false;
    // What the family's reader of an older ladder format answers (1 read, 0 failed, -1 not served).
    int ladderFileAnswer = 0;

    TDocPlc();
    std::string GetPlcName() const override { return name; }
    // The record of the model's family, whose code image layout the document follows.
    const TFamily& Family() const override { return FamilyOfModel(name); }
    TPlcFeatures Features() const override { return FeaturesOfModel(name, GetPLCExtensionType()); }
    bool HasBitPushCapability() override { return bitPush; }
    int GetLabelPoints() override { return labelPoints; }
    int GetFunctionAreaSize() override { return functionAreaSize; }
    // Bytes i of the defaults are 0x40 + i, so that defaults are told apart from zero filling.
    void InitializeFunctionAreaSettings(CByteArray* area) override;
    // Rounded up to the next multiple of 256.
    long GetCodeFileSizeInByte(long size) override { return (size + 255) / 256 * 256; }
    long GetMaximumCodeFileSizeInByte() override { return maximumCode; }
    // The size goes into image bytes 0 and 1 (inside the function area).
    void SetCodeFileSize(CByteArray& code, long size) override;
    // The byte sum of the first `size` image bytes, as two bytes of the second image.
    void SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size) override;
    // Two bytes a line: the line number within the list and 0x12; "END" is 0xEE 0x12.
    int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) override;
    int MnemonicCheck(CLadder*) override { ++mnemonicChecks; return 1; }
    int ReadLadderFile(int, const std::string&, CLadder*) override { return ladderFileAnswer; }
    // A label's number is its operand read as a decimal number.
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
    void SetExtension(unsigned char type) { SetPLCExtensionType(type); }
};

// Each element except lines and rails becomes one line (name, first operand) at its in-pos.
bool ConvertRungForTest(CRung& rung, CSymbolTable* symbols, CLadder& ladder);

// Installs the test converter and a scripted message service for the life of the object.
TScriptedMessageBoxes& MessageBoxes();
class TDocEnvironment {
public:
    TDocEnvironment();
    ~TDocEnvironment();
};

// A document with the test family, one rung per entry; each rung holds a single element of the
// given coil type with the given operands, wired between the rails.
struct TElementSpec {
    int coilType;
    std::vector<std::string> operands;
};
std::unique_ptr<CLadder> MakeLadder(std::unique_ptr<CPlc> plc, const std::vector<std::vector<TElementSpec>>& rungs);
// The same with a test PLC made in place; the document owns it.
std::unique_ptr<CLadder> MakeLadder(CPlc* plc, const std::vector<std::vector<TElementSpec>>& rungs);
// Adds a row of elements (contacts first, the output last) to a rung of the document.
void FillRung(CLadder& ladder, CRung& rung, const std::vector<TElementSpec>& elements);

// The entries of every rung's error list, in rung order.
struct TEntry {
    unsigned rung;
    int column, line, help;
    std::string text;
    bool error;
};
std::vector<TEntry> Entries(const CLadder& doc);
// One line per entry, for failure messages.
std::string Describe(const std::vector<TEntry>& entries);

// Little-endian builder of file bytes.
struct TBytes {
    std::vector<uint8_t> b;
    TBytes& Raw(std::initializer_list<uint8_t> v)
    {
        b.insert(b.end(), v);
        return *this;
    }
    TBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    TBytes& U16(uint32_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    TBytes& Str(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// Compares two files' bytes, telling where they first differ.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual);

} // namespace doc_test
