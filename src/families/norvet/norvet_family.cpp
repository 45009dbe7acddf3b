// The Norvet series' record: the Norvet and the Halvic, the code images they write and the
// OSTRA 1.00 and 2.00 ladder files they import.
#include "families/norvet/norvet_family.h"

#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_popups.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"

namespace {

constexpr int kOstra100Header = 248;
constexpr int kOstra200Header = 252;

// The first byte of the file, or -1.
int FirstByte(TFile& f)
{
    f.Seek(0);
    uint8_t b = 0;
    const int first = f.Read(&b, 1) == 1 ? b : -1;
    f.Seek(0);
    return first;
}

// An OSTRA 1.00 file begins with 0x00 or 0xFF; it is whole when the records its header counts
// end exactly at its end.
TFileClaim ClaimOstra100File(TFile& f)
{
    const int first = FirstByte(f);
    if (first != 0x00 && first != 0xFF)
        return TFileClaim::NotMine;
    const int64_t length = f.Size();
    uint8_t header[kOstra100Header];
    bool ok = length >= kOstra100Header && f.Read(header, sizeof header) == sizeof header;
    const unsigned records = ok ? static_cast<unsigned>(header[1] | (header[2] << 8)) : 0;
    int64_t at = kOstra100Header;
    for (unsigned r = 0; ok && r < records; ++r) {
        uint8_t head[6];
        f.Seek(at);
        ok = f.Read(head, 6) == 6;
        const int n = static_cast<int8_t>(head[0]);
        ok = ok && n >= 0 && n <= 9;
        at += 6 + (n == 9 ? 45 : n * 6);
        ok = ok && at <= length;
    }
    f.Seek(0);
    return ok && at == length ? TFileClaim::Whole : TFileClaim::Likely;
}

// The OSTRA 2.00 mark, 0xFD in the first byte, which no other format can outweigh.
TFileClaim ClaimOstra200File(TFile& f)
{
    return FirstByte(f) == 0xFD ? TFileClaim::Whole : TFileClaim::NotMine;
}

std::string ModelOfOstra100File(const std::string&) { return "Norvet"; }

// Byte 232 of an OSTRA 2.00 header is 1 for a Halvic program.
std::string ModelOfOstra200File(const std::string& path)
{
    TFile f(path, fmOpenRead);
    uint8_t head[kOstra200Header];
    if (f.IsOpen() && f.Read(head, sizeof head) == sizeof head && head[232] == 1)
        return "Halvic";
    return "Norvet";
}

const TNamedCoilType kNorvetMnemonics[] = {{"XYFS", 1134}, {"CVXTY", 1135}, {"CVYTX", 1136}};

const TFamilyModel kNorvetModels[] = {
    {195, nullptr, MakeModel<CNorvet, NewNorvet>, 1, true},
    {196, nullptr, MakeModel<CHalvic, NewHalvic>, 2, true},
};

const TImporter kNorvetImporters[] = {
    {"Norvet-series code file", 0, ProbeNorvetCodeImage, nullptr, nullptr, nullptr},
    {"OSTRA 1.00 ladder file", lftOstra100, nullptr, ClaimOstra100File, ModelOfOstra100File,
     ReadWithOwnPlc<CNorvetSeriesPlc, &CNorvetSeriesPlc::ReadOstra100LadderFile>},
    {"OSTRA 2.00 ladder file", lftOstra200, nullptr, ClaimOstra200File, ModelOfOstra200File,
     ReadWithOwnPlc<CNorvetSeriesPlc, &CNorvetSeriesPlc::ReadOstra200LadderFile>},
};

} // namespace

constinit const TFamily kNorvetFamily = {
    .name = "Norvet series",
    .models = kNorvetModels,
    .importers = kNorvetImporters,
    .popups = kNorvetPopups,
    .ownMnemonics = kNorvetMnemonics,
};

const TFamily& CNorvetSeriesPlc::Family() const { return kNorvetFamily; }
