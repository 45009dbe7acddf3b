// The Kvx line's record: its six models, the code images it writes and the VELD and Tamor files
// it imports.
#include "families/kvx/kvx_family.h"

#include <algorithm>

#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_series_plc.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/kvx_popups.h"
#include "families/kvx/kvx_transfer.h"
#include "families/kvx/veld_format.h"
#include "families/kvx/veld_import.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"

namespace {

// Seeks back to the start of the file whatever a probe read.
struct TRewind {
    TFile& file;
    ~TRewind() { file.Seek(0); }
};

// A Tamor file: a header and N + 1 records of 57 bytes, N in header bytes 10-11. Cut short, the
// last record is incomplete but at least one is whole.
TFileClaim ClaimTamorFile(TFile& f)
{
    TRewind rewind{f};
    f.Seek(0);
    const int64_t length = f.Size();
    uint8_t head[12];
    if (length < 0 || f.Read(head, 12) != 12)
        return TFileClaim::NotMine;
    const int64_t records = int64_t{static_cast<uint16_t>(head[10] | (head[11] << 8))} + 1;
    if (length % veld::kTamorRecordBytes == 0 &&
        (length - veld::kTamorHeaderBytes) / veld::kTamorRecordBytes == records)
        return TFileClaim::Whole;
    const int64_t expected = veld::kTamorHeaderBytes + veld::kTamorRecordBytes * records;
    if (length > veld::kTamorHeaderBytes + veld::kTamorRecordBytes && length % veld::kTamorRecordBytes != 0 &&
        length < expected && expected - length < veld::kTamorRecordBytes)
        return TFileClaim::Cut;
    return TFileClaim::NotMine;
}

// The first byte of a VELD record as the VELD editor writes it: a comment (of any length: the
// reader cuts it to 48) or a line kind (0x40 to 0x7F; the reader skips those it does not know).
bool IsVeldRecordStart(uint8_t b)
{
    const uint8_t group = b & 0x70;
    return group == 0x10 || group == 0x20 || group == 0x30 || ((b >> 4) >= 4 && (b >> 4) <= 7);
}

// A VELD header holds nothing after its third stretch of settings: bytes 169 to 199 are 0.
bool IsVeldHeader(const uint8_t* header)
{
    return std::all_of(header + veld::kHeaderTailStart, header + veld::kHeaderBytes, [](uint8_t b) { return b == 0; });
}

// A 200-byte header, then records that each begin as a VELD record; whole records only, or a
// last one cut short (at least one record there). The length alone would take one OSTRA file in
// fifty for a VELD file, so every record must begin as a VELD record. Five bytes in eight begin
// one, though: a file of random bytes (a damaged file, one of another program) of 300 bytes would
// pass two times in five and open as a program of junk. The header's empty tail (as in the
// header a Tamor file stands for) is the mark that such a file does not carry.
TFileClaim ClaimVeldFile(TFile& f)
{
    TRewind rewind{f};
    f.Seek(0);
    const int64_t length = f.Size();
    const bool aligned = length >= veld::kHeaderBytes && (length - veld::kHeaderBytes) % veld::kRecordBytes == 0;
    if (length < veld::kHeaderBytes || (!aligned && length <= veld::kHeaderBytes + veld::kRecordBytes))
        return TFileClaim::NotMine;
    uint8_t header[veld::kHeaderBytes];
    if (f.Read(header, sizeof header) != sizeof header || !IsVeldHeader(header))
        return TFileClaim::NotMine;
    uint8_t record[veld::kRecordBytes];
    for (std::size_t got = 0; (got = f.Read(record, sizeof record)) > 0;)
        if (!IsVeldRecordStart(record[0]))
            return TFileClaim::NotMine;
    return aligned ? TFileClaim::Whole : TFileClaim::Cut;
}

// A VELD file names its model through its function area; the Jorvan (QXC) where it cannot.
std::string ModelOfVeldFile(const std::string& path)
{
    CKvxSeriesPlc plc;
    CByteArray block;
    std::string model = veld::ReadFunctionAreaFromVeldFile(plc, path, block) ? plc.GetPlcType(&block) : std::string();
    return model.empty() ? "Jorvan (QXC)" : model;
}

std::string ModelOfTamorFile(const std::string&) { return "Pellic"; }

const TFamilyModel kKvxModels[] = {
    {193, nullptr, MakeModel<CPellic, NewPellic>, 0, true},
    {201, nullptr, MakeModel<CJorvanC, NewJorvanC>, 5, false},
    {203, nullptr, MakeModel<CJorvanD, NewJorvanD>, 6, false},
    {205, nullptr, MakeModel<CJorvanA, NewJorvanA>, 7, false},
    {207, nullptr, MakeModel<CJorvanB, NewJorvanB>, 8, false},
    {199, nullptr, MakeModel<CTamsel, NewTamsel>, 4, false},
};

// The horizontal line tool draws the Kvx line's own element.
constexpr TToolCoilType kKvxTools[] = {{1016, 1176}};
constexpr TNamedCoilType kKvxMnemonics[] = {{"DJNZ", 1259}};

// A whole Tamor file is taken before a whole VELD file.
const TImporter kKvxImporters[] = {
    {"Kvx code file", 0, ProbeKvxCodeImage, nullptr, nullptr, nullptr},
    {"Tamor system file", lftTamorSys, nullptr, ClaimTamorFile, ModelOfTamorFile,
     ReadWithOwnPlc<CKvxSeriesPlc, veld::ReadTamorSystemFile>},
    {"VELD ladder file", lftVeld, nullptr, ClaimVeldFile, ModelOfVeldFile,
     ReadWithOwnPlc<CKvxSeriesPlc, veld::ReadVeldLadderFile>},
};

// The oldest ladder files kept the function area in three runs, bytes 0 and 1 not at all.
long OldAreaOffset(std::size_t i)
{
    const long at = static_cast<long>(i);
    return at < 2 ? -1 : at <= 50 ? at + 49 : at <= 99 ? at + 50 : at + 51;
}

} // namespace

constinit const TFamily kKvxFamily = {
    .name = "Kvx",
    .models = kKvxModels,
    .importers = kKvxImporters,
    .coilTypeOfFunctionNumber = CKvxSeriesPlc::GetCoilTypeFromFunctionNumber,
    .oldAreaOffset = OldAreaOffset,
    .popups = kKvxPopups,
    .tools = kKvxTools,
    .ownMnemonics = kKvxMnemonics,
};

const TFamily& CKvxSeriesPlc::Family() const { return kKvxFamily; }
