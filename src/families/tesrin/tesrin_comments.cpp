// The comment blocks of a Lumivex program: rung comments and the tag table travel inside the
// program area, each block marked by 0xF4 and the count of the bytes after that mark.
#include "families/tesrin/tesrin.h"

#include "families/norvet/norvet_decoder.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "foundation/write_failure.h"
#include "ladder/comments.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/text_format.h"
#include "plc/upload_files.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kBlockMark = 0xF4;
constexpr std::size_t kRungCommentHead = 7;   // mark, count, text length
constexpr std::size_t kLargestComment = 32767;
constexpr char kTagSignature[] = "QUOR0";

// The part of a rung comment a block holds: the count field stays within 16 bits.
std::string CommentText(const CRung* rung)
{
    std::string text = rung ? rung->GetRungComment().GetText() : std::string();
    if (text.size() > kLargestComment)
        text.resize(kLargestComment);
    return text;
}

long TagTableSize(const CLadder* ladder)
{
    const CSymbolTable* symbols = ladder ? ladder->GetSymbolTable() : nullptr;
    return symbols ? static_cast<long>(symbols->GetFileSize()) : static_cast<long>(CSymbolTable().GetFileSize());
}

} // namespace

int CTesrin::GetRungCommentCodeSize(CRung* rung)
{
    const std::string text = CommentText(rung);
    return text.empty() ? 0 : static_cast<int>(text.size() + kRungCommentHead);
}

int CTesrin::AddRungCommentToMachineCode(CByteArray* code, CRung* rung)
{
    const std::string text = CommentText(rung);
    if (!code || text.empty())
        return 0;
    const std::size_t count = text.size() + kRungCommentHead - 1;
    code->push_back(kBlockMark);
    code->push_back(static_cast<uint8_t>(count & 0xFF));
    code->push_back(static_cast<uint8_t>((count >> 8) & 0xFF));
    AddStringToByteArray(text, *code);
    return static_cast<int>(text.size() + kRungCommentHead);
}

int CTesrin::GetTagCommentCodeSize(CLadder* ladder) { return static_cast<int>(TagTableSize(ladder) + 3); }

int CTesrin::AddTagCommentToMachineCode(CByteArray* code, CLadder* ladder)
{
    if (!code)
        return 0;
    const long size = TagTableSize(ladder);
    code->push_back(kBlockMark);
    code->push_back(static_cast<uint8_t>((size + 2) & 0xFF));
    code->push_back(static_cast<uint8_t>(((size + 2) >> 8) & 0xFF));
    code->insert(code->end(), kTagSignature, kTagSignature + 5);
    code->insert(code->end(), {1, 0, 0, 0});
    const CSymbolTable* symbols = ladder ? ladder->GetSymbolTable() : nullptr;
    if (symbols)
        symbols->AddToArray(*code);
    else
        CSymbolTable().AddToArray(*code);
    return static_cast<int>(size + 3);
}

bool CTesrin::SetCommentToLadder(const CByteArray& code, unsigned& index, CLadder* ladder)
{
    if (index >= code.size() || code[index] != kBlockMark)
        return true;
    if (code.size() - index < 3)
        return false;
    const std::size_t count = code[index + 1] | (code[index + 2] << 8);
    const std::size_t end = index + 1 + count;   // the first byte after the block
    if (end > code.size())
        return false;
    const bool tagTable = count >= 6 && std::memcmp(&code[index + 3], kTagSignature, 4) == 0;
    if (!tagTable) {
        // A rung comment: its text after the 4-byte length, up to a zero byte.
        if (count < kRungCommentHead - 1)
            return false;
        std::string text(code.begin() + static_cast<long>(index + kRungCommentHead), code.begin() + static_cast<long>(end));
        text.resize(std::min(text.size(), text.find('\0')));
        if (ladder)
            ladder->GetOrCreateCommentArray()->Add(CComment(static_cast<unsigned>(end), text));
    } else if (!WriteUploadSymbolFile(&code[index + 3], count - 2)) {
        // The entry names the file and the reason the disk gave, on one line.
        std::string text = WriteFailureText(UploadSymbolFilePath());
        if (const std::size_t reason = text.find("\n\n"); reason != std::string::npos)
            text.replace(reason, 2, ": ");
        if (CErrorList* errors = NorvetDecoder::DecodingErrors(ladder))
            errors->AddError(0, TWinPoint(0, 0), text);
    }
    index = static_cast<unsigned>(end);
    return true;
}

bool CTesrin::StepOverCommentBlock(const CByteArray& code, unsigned& index)
{
    // The same bounds as SetCommentToLadder's, so that a block one reads whole the other does.
    if (index >= code.size() || code[index] != kBlockMark)
        return true;
    if (code.size() - index < 3)
        return false;
    const std::size_t count = code[index + 1] | (code[index + 2] << 8);
    const std::size_t end = index + 1 + count;
    if (end > code.size())
        return false;
    const bool tagTable = count >= 6 && std::memcmp(&code[index + 3], kTagSignature, 4) == 0;
    if (!tagTable && count < kRungCommentHead - 1)
        return false;
    index = static_cast<unsigned>(end);
    return true;
}
