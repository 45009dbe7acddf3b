/*
 * Packs rung comments and the tag table into word-aligned blocks of the program code, and unpacks
 * them again. The two block builders do all the framing, and the CSorbel size and append methods
 * both go through them, so a size asked for beforehand matches the bytes appended later for the
 * same text or table. SetCommentToLadder works the other way: it knows a tag table by the mark at
 * the start of its payload and saves it as the symbol file, while other payloads become rung
 * comments in the ladder.
 */
#include "families/sorbel/sorbel_comments.h"

#include <memory>

#include "families/sorbel/sorbel.h"
#include "foundation/text_helpers.h"
#include "ladder/comments.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/upload_files.h"

namespace {

constexpr uint8_t kCommentHead = 0x61, kCommentBottom = 0x62, kTagHead = 0x63, kTagBottom = 0x64;
const char kTagMark[] = "QUOR";

void AppendWord(CByteArray& bytes, std::size_t words)
{
    bytes.push_back(static_cast<uint8_t>(words >> 8));
    bytes.push_back(static_cast<uint8_t>(words));
}

} // namespace

// For "ABC" the payload is 4 + 3 = 7 bytes, padded to 8, so the word count is 4 and the block
// takes 4 + 8 + 2 = 14 bytes.
CByteArray SorbelRungCommentBlock(const std::string& text)
{
    CByteArray block;
    if (text.empty())
        return block;
    CByteArray payload;
    AddStringToByteArray(text, payload);
    if (payload.size() % 2 != 0)
        payload.push_back(0);
    block.push_back(kCommentHead);
    block.push_back(0);
    AppendWord(block, payload.size() / 2);
    block.insert(block.end(), payload.begin(), payload.end());
    block.push_back(kCommentBottom);
    block.push_back(0);
    return block;
}

CByteArray SorbelTagTableBlock(const CSymbolTable* symbols)
{
    const CSymbolTable none;
    const CSymbolTable& table = symbols ? *symbols : none;
    // The first four bytes must equal kTagMark, or SetCommentToLadder would take the payload for a
    // rung comment.
    CByteArray payload = {'Q', 'U', 'O', 'R', '0', 1, 0, 0, 0};
    table.AddToArray(payload);
    if (payload.size() % 2 != 0)
        payload.push_back(0);
    CByteArray block;
    block.push_back(kTagHead);
    block.push_back(0);
    AppendWord(block, payload.size() / 2);
    block.insert(block.end(), payload.begin(), payload.end());
    block.push_back(kTagBottom);
    block.push_back(0);
    return block;
}

TSorbelCommentRead SetCommentToLadder(const CByteArray& code, unsigned& index, CLadder* ladder)
{
    const std::size_t size = code.size();
    if (std::size_t{index} + 4 > size)
        return TSorbelCommentRead::CutOff;
    const std::size_t length = 2 * (std::size_t{code[index + 2]} << 8 | code[index + 3]);
    const std::size_t payload = std::size_t{index} + 4;
    // The payload and the two bottom bytes must lie inside the code.
    if (payload + length + 2 > size)
        return TSorbelCommentRead::CutOff;
    const bool tagTable = length >= 4 && std::equal(kTagMark, kTagMark + 4, code.begin() + static_cast<long>(payload));
    TSorbelCommentRead result = TSorbelCommentRead::Read;
    if (!tagTable) {
        // A rung comment: the text after the 4-byte length field, up to its first zero byte.
        if (length < 4)
            return TSorbelCommentRead::CutOff;
        const auto from = code.begin() + static_cast<long>(payload);
        std::string text(from + 4, from + static_cast<long>(length));
        const std::size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.erase(zero);
        // The key is the position where the rung's own code begins: a 14-byte block at 0 is filed
        // under 14.
        if (ladder)
            ladder->GetOrCreateCommentArray()->Add(CComment(static_cast<unsigned>(payload + length + 2), text));
    } else if (CPlc::SaveBinFile(UploadSymbolFilePath(), &code, payload, length) != 0) {
        result = TSorbelCommentRead::NotWritten;
    }
    // Reached after a failed save too, so that decoding can go on behind the tag table.
    index = static_cast<unsigned>(payload + length + 2);
    return result;
}

// ---- the Dravon class ----------------------------------------------------------------------------

int CSorbel::GetRungCommentCodeSize(CRung* rung)
{
    return rung ? static_cast<int>(SorbelRungCommentBlock(rung->GetRungComment().GetText()).size()) : 0;
}

int CSorbel::AddRungCommentToMachineCode(CByteArray* code, CRung* rung)
{
    if (!code || !rung)
        return 0;
    const CByteArray block = SorbelRungCommentBlock(rung->GetRungComment().GetText());
    code->insert(code->end(), block.begin(), block.end());
    return static_cast<int>(block.size());
}

// A null ladder still counts the block of an empty table, so the result is never 0, unlike that
// for a rung without a comment.
int CSorbel::GetTagCommentCodeSize(CLadder* ladder)
{
    return static_cast<int>(SorbelTagTableBlock(ladder ? ladder->GetSymbolTable() : nullptr).size());
}

int CSorbel::AddTagCommentToMachineCode(CByteArray* code, CLadder* ladder)
{
    if (!code)
        return 0;
    const CByteArray block = SorbelTagTableBlock(ladder ? ladder->GetSymbolTable() : nullptr);
    code->insert(code->end(), block.begin(), block.end());
    return static_cast<int>(block.size());
}
