// Members of the program's classes that only the tests call: declared with their class, defined
// here, so that the program itself carries none of them (scripts/check_test_only).
#include "editor/undo_list.h"
#include "foundation/rung_parameters.h"
#include "families/tesrin/tesrin.h"

bool CUndoList::IsEmpty() const { return items_.empty(); }

// ---- the Lumivex check value of a code image, as the tests read it ----

namespace {

// The header before the function area: the Lumivex-10's, and every other model's.
constexpr long kSmallHeader = 338;
constexpr long kLargeHeader = 874;

} // namespace

void CTesrin::AnalizePlcExtentionCode(CByteArray image)
{
    if (image.size() < static_cast<std::size_t>(GetFunctionAreaSize() + kLargeHeader)) {
        SetPLCExtensionType(Lumivex10);
        return;
    }
    unsigned char model = image[kSmallHeader + 2];
    if (model != Lumivex10)
        model = image[kLargeHeader + 2];
    SetPLCExtensionType(model);
}

bool CTesrin::CheckCodFile(long size, CByteArray& image)
{
    AnalizePlcExtentionCode(image);
    const long header = GetPLCExtensionType() == Lumivex10 ? kSmallHeader : kLargeHeader;
    // A file shorter than its tables and function area is not one of ours, however its bytes
    // happen to check.
    const long frame = header + GetFunctionAreaSize();
    if (size < frame || image.size() < static_cast<std::size_t>(frame))
        return false;
    long end = size - 1;
    if (header == kLargeHeader && image.size() > 960) {
        const long codeSize = image[959] + 256L * image[960];
        if (codeSize != 0)
            end = codeSize - 1;
    }
    CByteArray tail;
    const unsigned value = CalculateCRCC(static_cast<unsigned>(header + 2), static_cast<unsigned>(end), image, tail);
    return image[header] == (value & 0xFF) && image[header + 1] == ((value >> 8) & 0xFF);
}

// ---- display parameters a test lays its rungs out with ----

int CRungParameters::GetCommentWidth() const { return commentWidth_; }
void CRungParameters::SetCommentWidth(int value) { commentWidth_ = value; }
void CRungParameters::SetLadderSeparatorLines(int value) { ladderSeparatorLines_ = value < 0 ? 0 : value; }
void CRungParameters::SetRungSeparatorLines(int value) { rungSeparatorLines_ = value < 0 ? 0 : value; }
void CRungParameters::SetCharacterHeight(double height) { characterHeight_ = height; }
bool CRungParameters::HasAttachedFont() const { return font_ != nullptr; }
