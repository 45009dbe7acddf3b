#include "families/norvet/norvet_code_file.h"

#include <algorithm>

#include "foundation/resource_strings.h"

long NorvetCodeFileSizeInByte(long size)
{
    for (long limit : {kNorvetCodeImageSmall, kNorvetCodeImageMedium, kNorvetCodeImageLarge})
        if (size <= limit)
            return limit;
    return 0;
}

int NorvetSizeCode(long size)
{
    if (size > kNorvetCodeImageLarge)
        return -1;
    if (size == kNorvetCodeImageMedium)
        return 1;
    if (size == kNorvetCodeImageLarge)
        return 2;
    return 0;
}

bool NorvetSetCodeFileSize(CByteArray& head, long size)
{
    if (head.size() < 4)
        head.resize(4, 0);
    const int code = NorvetSizeCode(size);
    if (code < 0)
        return false;
    head[3] = static_cast<uint8_t>(code);
    return true;
}

unsigned short NorvetCalculateCRCC(unsigned start, unsigned end, const CByteArray& first,
                                   const CByteArray& second, unsigned lastPosition)
{
    // Padding beyond the supplied bytes is 0xFF, so an `end` far past the image would otherwise
    // spin for billions of positions (end = size - 1 of an empty image wraps around).
    end = std::min(end, lastPosition);
    if (start > end)
        return 0;

    const size_t firstSize = first.size();
    const size_t totalSize = firstSize + second.size();
    unsigned r = 0;
    for (unsigned p = start; p <= end; ++p) {
        unsigned b = 0xFF;
        if (p < firstSize)
            b = first[p];
        else if (p < totalSize)
            b = second[p - firstSize];
        for (int i = 0; i < 8; ++i) {
            // Each new bit combines the data bit with the bits produced 1, 5, 12 and 16 steps earlier.
            const unsigned bit = ((b >> i) ^ (r >> 15) ^ (r >> 11) ^ (r >> 4) ^ r) & 1u;
            r = ((r << 1) | bit) & 0xFFFFu;
        }
    }
    return static_cast<unsigned short>(r);
}

unsigned short NorvetSetCrccOrSumcheckCode(CByteArray& head, const CByteArray& body, long size)
{
    if (head.size() < 2)
        head.resize(2, 0);
    // An image of fewer than 3 bytes has nothing after the check value to cover.
    const unsigned short value =
        size < 3 ? 0 : NorvetCalculateCRCC(2, static_cast<unsigned>(size - 1), head, body);
    head[0] = static_cast<uint8_t>(value >> 8);
    head[1] = static_cast<uint8_t>(value & 0xFF);
    return value;
}

TCodeImageProbe ProbeNorvetCodeImage(const CByteArray& image)
{
    enum : int { sNorvet = 195, sHalvic = 196, sNorvetCheckValue = 24601 };
    const long size = static_cast<long>(image.size());
    if (size != kNorvetCodeImageSmall && size != kNorvetCodeImageMedium && size != kNorvetCodeImageLarge)
        return TCodeImageProbe::NotMine();
    if (image[3] != NorvetSizeCode(size))
        return TCodeImageProbe::NotMine();
    // One of three lengths with its size code: a weak mark, as any file of that length may have
    // a small number in its fourth byte.
    constexpr int kSizeMarks = 8;
    const CByteArray none;
    const unsigned value = NorvetCalculateCRCC(2, static_cast<unsigned>(size - 1), image, none);
    // The check value of bytes all alike (a file of zeros) is the same in any file of that
    // length: with the weak size mark alone, such a file is nobody's program.
    const bool varied = std::any_of(image.begin() + 2, image.end(), [&](uint8_t b) { return b != image[2]; });
    if (!varied)
        return TCodeImageProbe::NotMine();
    if (image[0] != (value >> 8) || image[1] != (value & 0xFF))
        return TCodeImageProbe::Damaged(LoadResString(sNorvetCheckValue), kSizeMarks);
    return TCodeImageProbe::Whole(LoadResString(image[2] == 1 ? sHalvic : sNorvet),
                                  kSizeMarks + code_image_marks::kCheckValue);
}
