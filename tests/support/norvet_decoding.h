#pragma once
// A whole Norvet-series image decoded by the plain instruction decoder, without a PLC object:
// the program walk with MachineCodeLineToMnemonics.
#include <memory>

#include "families/norvet/norvet_decoder.h"

inline std::unique_ptr<CMnemonicList> DecodeNorvetImage(const CByteArray& code, CErrorList* errors, bool* ok = nullptr)
{
    return NorvetDecoder::WalkProgram(
        code,
        [](unsigned& address, unsigned& position, const CByteArray& image, NorvetDecoder::TStatus& status) {
            return NorvetDecoder::MachineCodeLineToMnemonics(address, position, image, &status);
        },
        errors, ok);
}
