// Dravon machine code from a PLC or a file, decoded instruction by instruction as an upload
// walks it, comment blocks applied to a document.
#include <cctype>

#include "elements/mnemonic.h"
#include "families/plc_factory.h"
#include "families/sorbel/sorbel_decoder.h"
#include "foundation/rung_parameters.h"
#include "fuzz_target.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "plc/plc.h"

namespace {

using fuzz::TBytes;

// Reads text as pairs of hexadecimal digits, so "11 00" gives the bytes 0x11 and 0x00. A character
// that cannot begin a pair, such as a space, is passed over, and a lone digit at the end of the
// text is dropped.
TBytes Hex(const char* text)
{
    TBytes bytes;
    for (const char* p = text; p[0] && p[1]; ++p) {
        if (!std::isxdigit(static_cast<unsigned char>(p[0])))
            continue;
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        // Steps over the second digit of the pair; the loop's own increment steps over the first.
        ++p;
    }
    return bytes;
}

std::vector<TBytes> DravonSeeds()
{
    return {
        Hex("11 00 00 11 17 01 01 F4 FF FF"),
        Hex("11 08 00 05 21 02 00 05 00 64 25 01 00 02 00 03 01 00 FF FF"),
        Hex("42 00 83 01 00 0A 00 0A 00 0A 00 14 42 20 01 00 00 0F 00 01 86 A0 00 0A 00 14"),
        Hex("55 02 00 00 03 03 00 02 00 01 00 0A 00 01 10 41 10 42 10 0D 56 03 00 07 56 04"),
        Hex("57 04 00 0A 00 00 00 02 00 01 00 0E 00 01 00 0A 00 0A 00 0A 00 14 52 00 00 2B 00 0A 00 01 00 01 00 00"),
    };
}

// Each instruction decoded moves both counters forward and stays inside the code; one that is
// not moves nothing.
void RunDravonCode(const uint8_t* data, std::size_t size)
{
    const char* const kName = "dravon_code";
    const CByteArray code(data, data + size);
    CLadder doc(std::make_unique<CRungParameters>(fuzz::PathOf("fuzz.ini")));
    doc.SetPlc(CreatePlcByName("Dravon"));
    CErrorList errors;
    SorbelDecoder::TContext context;
    // The context holds plain pointers, so the document and the error list must outlive the
    // decoding loop.
    context.ladder = &doc;
    context.errors = &errors;
    unsigned address = 0, position = 0;
    while (position < code.size()) {
        const unsigned before = position, beforeAddress = address;
        NorvetDecoder::TStatus status = NorvetDecoder::TStatus::Unknown;
        std::unique_ptr<CMnemonicList> lines = SorbelDecoder::DecodeInstruction(address, position, code, context, status);
        // A skipped instruction yields no lines but still counts as a step, so the walk goes on
        // behind it.
        const bool stepped = lines || status == NorvetDecoder::TStatus::Skipped;
        if (!stepped) {
            FUZZ_CHECK(kName, position == before && address == beforeAddress, "a failed decode moves nothing");
            break;
        }
        FUZZ_CHECK(kName, position > before && position <= code.size(), "a decoded instruction moves forward inside the code");
        FUZZ_CHECK(kName, address - beforeAddress == position - before, "address and position move together");
        // A failed check may return here, as it does under the gtest handler. Without this break a
        // decoder that stood still would keep the loop running for ever.
        if (position <= before || position > code.size())
            break;
    }
}

[[maybe_unused]] const bool registered_dravon_code = fuzz::Register({"dravon_code", RunDravonCode, DravonSeeds});

} // namespace
