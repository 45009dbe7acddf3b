#pragma once
// The PLC base with the conversions every family shares: code image and mnemonic list back to
// parse trees, and the comparison of two code images. They build on the conversion, which the
// PLC base below it cannot call; each family class derives from this one.
#include "plc/plc.h"

class CConvertingPlc : public CPlc {
public:
    // The mnemonic parser (mnemonic_parser.cpp); no family replaces it.
    std::unique_ptr<CParseTreeStack> MnemonicToParseTree(CMnemonicList* list, CErrorList* errors, int partProtectAddress,
                                                         CSymbolTable* symbols) override;
    // The comparison report over the family's instruction decoder, the function area compared
    // byte by byte (code_compare.cpp).
    int CodeCompare(const std::string& reportFile, const std::string& codeFile, const CByteArray& code,
                    const std::string& uploadedFile, const CByteArray& uploaded, CLadder* ladder) override;
    // No instruction: a family with a decoder answers its own.
    std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                 const CByteArray& code, CLadder* ladder) override;
};
