#include "families/sorbel/sorbel_code_file.h"

#include <algorithm>
#include <array>

#include "families/norvet/norvet_code_file.h"
#include "families/sorbel/sorbel.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

enum : int {
    sSizeDiffers = 9480,
    sDamaged = 9481,
    sProgramCrc = 9482,
    sAreaCrc = 9483,
    sProgramSum = 9484,
    sAreaSum = 9485,
    sNotACodeFileSize = 9486,
};

// The check values never run past the largest file, whatever the range asks for.
constexpr unsigned kLastPosition = static_cast<unsigned>(kSorbelLargestCodeFile - 1);

void PutImageWord(CByteArray& image, std::size_t offset, unsigned value)
{
    if (image.size() < offset + 2)
        image.resize(offset + 2, 0);
    image[offset] = static_cast<uint8_t>(value >> 8);
    image[offset + 1] = static_cast<uint8_t>(value);
}

unsigned Word(const CByteArray& image, std::size_t offset)
{
    return offset + 1 < image.size() ? (unsigned{image[offset]} << 8 | image[offset + 1]) : 0u;
}

} // namespace

long SorbelCodeFileSize(long total)
{
    if (total <= kSorbelFunctionAreaBytes)
        return kSorbelSmallestCodeFile;
    const long program = total - kSorbelFunctionAreaBytes;
    const long blocks = program / kSorbelProgramBlock + (program % kSorbelProgramBlock != 0 ? 1 : 0);
    return std::max(kSorbelSmallestCodeFile, kSorbelFunctionAreaBytes + blocks * kSorbelProgramBlock);
}

bool IsSorbelCodeFileSize(long n)
{
    return n >= kSorbelSmallestCodeFile && n <= kSorbelLargestCodeFile &&
           (n - kSorbelFunctionAreaBytes) % kSorbelProgramBlock == 0;
}

unsigned SorbelSumCheck(unsigned start, unsigned end, const CByteArray& first, const CByteArray& second)
{
    end = std::min(end, kLastPosition);
    if (start > end)
        return 0;
    const std::size_t firstSize = first.size();
    const std::size_t total = firstSize + second.size();
    auto byteAt = [&](unsigned p) -> unsigned {
        if (p < firstSize)
            return first[p];
        if (p < total)
            return second[p - firstSize];
        return 0xFF;
    };
    unsigned sum = 0;
    for (unsigned p = start; p <= end; p += 2)
        sum ^= byteAt(p) << 8 | byteAt(p + 1);
    return sum & 0xFFFFu;
}

namespace {

// The four check values of the head, each with what it covers, as the image holds them and as
// its bytes give them.
struct TDravonCheck {
    std::size_t offset;
    unsigned actual;
    int what;
    bool varied;   // what it covers is not one byte value throughout
    bool Agrees(const CByteArray& image) const { return Word(image, offset) == actual; }
    // The check value of bytes that are all alike (zeros, or the 0xFF fill behind a program) is
    // the same in any file of that length, whatever its format: agreeing, it is no mark.
    bool Marks(const CByteArray& image) const { return varied && Agrees(image); }
};

bool Varied(const CByteArray& image, std::size_t from, std::size_t end)
{
    end = std::min(end, image.size());
    return from < end && std::any_of(image.begin() + static_cast<long>(from), image.begin() + static_cast<long>(end),
                                     [&](uint8_t b) { return b != image[from]; });
}

std::array<TDravonCheck, 4> DravonChecks(const CByteArray& image)
{
    const CByteArray none;
    const unsigned last = image.empty() ? 0u : static_cast<unsigned>(image.size() - 1);
    const bool program = Varied(image, 768, image.size());
    const bool area = Varied(image, 8, 768);
    return {{
        {0, NorvetCalculateCRCC(768, last, image, none, kLastPosition), sProgramCrc, program},
        {2, NorvetCalculateCRCC(8, 767, image, none, kLastPosition), sAreaCrc, area},
        {4, SorbelSumCheck(768, last, image, none), sProgramSum, program},
        {6, SorbelSumCheck(8, 767, image, none), sAreaSum, area},
    }};
}

bool CheckDravonImage(const CByteArray& image, const std::array<TDravonCheck, 4>& checks, std::string& problem)
{
    const auto size = static_cast<unsigned>(image.size());
    if (SorbelCodeFileSize(static_cast<long>(size)) != static_cast<long>(size) ||
        static_cast<long>(size) > kSorbelLargestCodeFile) {
        problem = PlcFormat(LoadResString(sNotACodeFileSize).c_str(), size);
        return false;
    }
    if (Word(image, 8) != size) {
        problem = PlcFormat(LoadResString(sSizeDiffers).c_str(), size, Word(image, 8));
        return false;
    }
    for (const TDravonCheck& check : checks) {
        if (!check.Agrees(image)) {
            problem = PlcFormat(LoadResString(sDamaged).c_str(), LoadResString(check.what).c_str());
            return false;
        }
    }
    problem.clear();
    return true;
}

} // namespace

TCodeImageProbe ProbeDravonCodeImage(const CByteArray& image)
{
    if (image.size() < 10)
        return TCodeImageProbe::NotMine();
    // The marks of a Dravon image: its length and its size field each a Dravon file size, the
    // field equal to the length, and the four check values. A file of a Dravon length whose size
    // field was damaged is still known by the check values that agree.
    const long size = static_cast<long>(image.size());
    const long field = static_cast<long>(Word(image, 8));
    const bool lengthMark = IsSorbelCodeFileSize(size);
    const bool fieldMark = IsSorbelCodeFileSize(field);
    if (!lengthMark && !fieldMark)
        return TCodeImageProbe::NotMine();
    const std::array<TDravonCheck, 4> checks = DravonChecks(image);
    int agreeing = 0;
    for (const TDravonCheck& check : checks)
        agreeing += check.Marks(image) ? 1 : 0;
    if (!fieldMark && agreeing == 0)
        return TCodeImageProbe::NotMine();
    // The size field equal to the file's length is one length field's weight, once: the length
    // itself being a Dravon size is the same fact. A field of some other Dravon size (thirty-one
    // among 65536 values) is most of that weight, a length of a Dravon size a weak mark.
    constexpr int kSizeMarks = code_image_marks::kLengthField - 5;
    const int lengthMarks = field == size ? code_image_marks::kLengthField
                                          : (lengthMark ? 4 : 0) + (fieldMark ? kSizeMarks : 0);
    const int marks = lengthMarks + agreeing * code_image_marks::kCheckValue;
    std::string problem;
    if (!CheckDravonImage(image, checks, problem))
        return TCodeImageProbe::Damaged(problem, marks);
    return TCodeImageProbe::Whole(LoadResString(17), marks);
}

// ---- the Dravon class ----------------------------------------------------------------------------

unsigned int CSorbel::CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second)
{
    return NorvetCalculateCRCC(start, end, code, second, kLastPosition);
}

unsigned CSorbel::CalculateSumCheck(unsigned start, unsigned end, CByteArray& first, CByteArray& second)
{
    return SorbelSumCheck(start, end, first, second);
}

long CSorbel::GetCodeFileSizeInByte(long total) { return SorbelCodeFileSize(total); }

void CSorbel::SetCodeFileSize(CByteArray& code, long size)
{
    PutImageWord(code, 8, static_cast<unsigned>(size) & 0xFFFFu);
}

void CSorbel::SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size)
{
    // The function-area values cover the size field, which is written first.
    const unsigned last = size > 0 ? static_cast<unsigned>(size - 1) : 0u;
    const unsigned areaCrc = CalculateCRCC(8, 767, code, second);
    PutImageWord(code, 2, areaCrc);
    PutImageWord(code, 6, CalculateSumCheck(8, 767, code, second));
    PutImageWord(code, 0, size > kSorbelFunctionAreaBytes ? CalculateCRCC(768, last, code, second) : 0u);
    PutImageWord(code, 4, size > kSorbelFunctionAreaBytes ? CalculateSumCheck(768, last, code, second) : 0u);
}

