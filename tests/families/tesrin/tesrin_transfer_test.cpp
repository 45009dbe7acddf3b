// The Lumivex program transfer: the upload acknowledgement, the requests, the reply check, and
// the transfers themselves against the simulated Lumivex PLC.
#include <gtest/gtest.h>

#include <string>

#include "families/norvet/norvet_frame.h"
#include "tesrin_test_support.h"

namespace {

std::string UploadAck(char model, const std::string& size)
{
    return NorvetFrame(kNorvetAck, "FF", std::string("1") + model + size);
}

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

} // namespace

TEST(TesrinTransfer, UploadSizeFollowsTheModelCharacter)
{
    const struct {
        char model;
        const char* size;
        unsigned char type;
        int bytes;
    } cases[] = {{'0', "00000100", 16, 94 + 256 + 96 + 96 + 130 + 16},
                 {'3', "00000100", 19, 94 + 256 + 300 + 300 + 258 + 16},
                 {'4', "000079E0", 20, 32168}};
    for (const auto& c : cases) {
        auto plc = Lumivex(19);
        std::string ack = UploadAck(c.model, c.size);
        EXPECT_TRUE(plc->IsUploadAcknowledgement(Bytes(ack), ack.size())) << c.model;
        EXPECT_EQ(plc->GetProgramSizeFromReplyMessage(Bytes(ack)), c.bytes) << c.model;
        EXPECT_EQ(plc->GetPLCExtensionType(), c.type);
    }
}

TEST(TesrinTransfer, MalformedUploadAcknowledgementsAreRefused)
{
    auto plc = Lumivex(19);
    const std::string bad[] = {
        UploadAck('5', "00000100"),                             // 21 names no model
        UploadAck('9', "00000100"),                             // nor does 25
        UploadAck('0', "000012C1"),                             // past the Lumivex-10's 4800 bytes
        UploadAck('4', "000079E1"),                             // past the Lumivex-40's 31200 bytes
        UploadAck('3', "0000010G"),                             // not hexadecimal
        NorvetFrame(kNorvetAck, "FF", "13" + std::string("0100")), // the Norvet form
    };
    for (std::string ack : bad)
        EXPECT_FALSE(plc->IsUploadAcknowledgement(Bytes(ack), ack.size())) << ack;
    EXPECT_EQ(plc->GetPLCExtensionType(), 19);
}
