#include "families/tesrin/tesrin_part_write.h"

#include "families/tesrin/tesrin_models.h"
#include "platform/system/file.h"

namespace {

constexpr std::size_t kFunctionAreaBytes = 94;

} // namespace

unsigned char PartWriteBlockFlags(const TPartWriteRequest& request)
{
    unsigned char flags = 0x18;
    if (request.timerInformation) flags |= 0x01;
    if (request.counterInformation) flags |= 0x02;
    if (request.labelTable) flags |= 0x04;
    if (request.size != 0) flags |= 0x20;
    return flags;
}

bool ReadPartWriteData(const CByteArray& code, unsigned char extensionType, const TPartWriteRequest& request,
                       CByteArray& data)
{
    data.clear();
    const TLumivexModel& model = LumivexModel(extensionType);
    const auto tableBytes = static_cast<std::size_t>(model.timerCounterBytes);
    const auto labelBytes = static_cast<std::size_t>(model.labelTableBytes);
    const std::size_t programStart = 2 * tableBytes + labelBytes + kLumivexSumTableBytes + kFunctionAreaBytes;
    // Only what the request selects is taken, and it must all lie in the code.
    const std::size_t needed = request.size != 0 ? programStart + request.offset + request.size : programStart;
    if (code.size() < needed)
        return false;
    const CByteArray& bytes = code;

    // The blocks in the code's order: timers, counters, label table, sum-check table, function area,
    // program area; the ones not selected are skipped.
    auto take = [&](std::size_t from, std::size_t count) {
        data.insert(data.end(), bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
    };
    if (request.timerInformation)
        take(0, tableBytes);
    if (request.counterInformation)
        take(tableBytes, tableBytes);
    if (request.labelTable)
        take(2 * tableBytes, labelBytes);
    take(2 * tableBytes + labelBytes, kLumivexSumTableBytes + kFunctionAreaBytes);
    if (request.size != 0)
        take(programStart + request.offset, request.size);
    return true;
}
