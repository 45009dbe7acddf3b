// Replies and frames of the Norvet-series link, as a PLC or a line may garble them.
#include <algorithm>
#include <cctype>

#include "families/plc_factory.h"
#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_series_plc.h"
#include "fuzz_target.h"

namespace {

using fuzz::TBytes;

std::vector<TBytes> ReplySeeds()
{
    std::vector<TBytes> seeds;
    for (const std::string& frame : {NorvetFrame(kNorvetAck, "FF", "0" + NorvetHexEncode(
                                                                        reinterpret_cast<const unsigned char*>("\x12\x34"), 2)),
                                     NorvetFrame(kNorvetNak, "01", "3"), NorvetRequest(1, "0RD0010")})
        seeds.emplace_back(frame.begin(), frame.end());
    return seeds;
}

// A frame is checked without reading outside it; its fields decode only as the digits they
// hold, and hexadecimal bytes encode back to the same text.
void RunPlcReply(const uint8_t* data, std::size_t size)
{
    const char* const kName = "plc_reply";
    const TNorvetFrameCheck check = NorvetCheckFrame(data, size);
    if (check == TNorvetFrameCheck::Ok) {
        const std::string rebuilt = NorvetBlockCheck(data, size - 3);
        FUZZ_CHECK(kName, rebuilt.size() == 2 && std::toupper(data[size - 3]) == rebuilt[0] &&
                              std::toupper(data[size - 2]) == rebuilt[1],
                   "an accepted frame carries its block check");
    }
    unsigned long value = 0;
    NorvetParseHex(data, std::min<std::size_t>(size, 8), value);
    NorvetParseDecimal(data, std::min<std::size_t>(size, 9), value);
    CByteArray bytes;
    if (NorvetHexDecode(data, size / 2, bytes)) {
        std::string upper(data, data + bytes.size() * 2);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        FUZZ_CHECK(kName, NorvetHexEncode(bytes.data(), bytes.size()) == upper, "hexadecimal bytes encode back");
    }
    // The PLC's own check of a reply accepts only a whole ACK frame with status '0'.
    static const std::unique_ptr<CPlc> plc = CreatePlcByName("Norvet");
    if (auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(plc.get()); norvet && size > 0) {
        std::vector<unsigned char> reply(data, data + size);
        const int verdict = norvet->VerifyReply(reply.data(), static_cast<unsigned>(reply.size()));
        FUZZ_CHECK(kName, verdict == 0 || (check == TNorvetFrameCheck::Ok && data[0] == kNorvetAck),
                   "only a whole ACK frame is accepted");
    }
    if (size > 0) {
        NorvetImageSizeFromFieldChar(data[0]);
        NorvetImageSizeFromCode(data[0]);
        NorvetNgCodeFromAckDigit(data[0]);
        NorvetNgCodeFromNakDigit(data[0]);
    }
}

[[maybe_unused]] const bool registered_plc_reply = fuzz::Register({"plc_reply", RunPlcReply, ReplySeeds});

} // namespace
