#pragma once
// The string-table texts and help contexts of the messages that the families' program transfers
// and online commands show, and the filling-in of a text's argument.
#include <string>
#include <string_view>

namespace transfer_texts {

// String-table texts.
enum : int {
    sEmptyCaption = 93,
    sDownloadFailed = 102,
    sErrorWritingFile = 115,
    sNotEnoughMemory = 214,
    sUploadProgram = 253,
    sUnableToOpenCom = 296,
    sUpload = 330,
    sNotResponding = 331,
    sUploadFailed = 334,
    sUploadSucceeded = 335,
    sWriteOneBit = 341,
    sWriteOneBitFailed = 342,
    sCommunicationError = 573,
    sTransmissionGarbled = 9800,
    sUploadedSuccessfully = 9801,
};

// Help contexts.
enum : int {
    hcUploadSucceeded = 92,
    hcUnableToOpenCom = 127,
    hcNotEnoughMemory = 129,
    hcNotResponding = 130,
    // The same page, under the name the Norvet-series transfer gives it.
    hcNotADownloadRequest = hcNotResponding,
    hcTransmissionGarbled = 135,
    hcErrorWritingFile = 143,
};

// The text with its first `marker` ("%s", "%d") replaced by value; unchanged without one.
std::string WithArgument(std::string text, std::string_view marker, const std::string& value);

} // namespace transfer_texts
