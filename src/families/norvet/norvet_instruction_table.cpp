/*
 * Maps mnemonics to their codes and sizes, and answers the PLC class's questions about a line of a
 * mnemonic list. GetInstruction does the one lookup, and the other two queries build on it, each
 * turning a missing row into its own marker value. The scan ends at the row with a null mnemonic,
 * so new rows belong before it. Opcode and sub-code don't identify a row: CNT, CDP and CUD share
 * one pair, as do MOV(W) and IMOV(W), so going back from code to mnemonic needs more than these
 * two columns.
 */
#include "families/norvet/norvet_instruction_table.h"

#include "elements/mnemonic.h"
#include "families/norvet/norvet_series_plc.h"

// mnemonic, instruction id, opcode, sub-code, steps, operands, lines, repeat
const NorvetInstruction kNorvetInstructionTable[] = {
    {"LOD", 1038, 0x80, 0x00, 1, 1, 1, 0},
    {"LODN", 1039, 0x88, 0x00, 1, 1, 1, 0},
    {"AND", 1040, 0x90, 0x00, 1, 1, 1, 0},
    {"ANDN", 1041, 0x98, 0x00, 1, 1, 1, 0},
    {"OR", 1042, 0xA0, 0x00, 1, 1, 1, 0},
    {"ORN", 1043, 0xA8, 0x00, 1, 1, 1, 0},
    {"ANDLOD", 1044, 0xF4, 0x00, 1, 0, 1, 0},
    {"ORLOD", 1045, 0xF5, 0x00, 1, 0, 1, 0},
    {"BPS", 1046, 0xF3, 0x00, 1, 0, 1, 0},
    {"BRD", 1047, 0xF3, 0x01, 1, 0, 1, 0},
    {"BPP", 1048, 0xF3, 0x02, 1, 0, 1, 0},
    {"OUT", 1003, 0xB0, 0x00, 1, 1, 1, 0},
    {"OUTN", 1004, 0xB8, 0x00, 1, 1, 1, 0},
    {"SET", 1007, 0xC0, 0x00, 1, 1, 1, 0},
    {"RST", 1008, 0xD0, 0x00, 1, 1, 1, 0},
    {"SOTU", 1012, 0xF6, 0x00, 1, 0, 1, 0},
    {"SOTD", 1013, 0xF6, 0x01, 1, 0, 1, 0},
    {"MCS", 1005, 0xFB, 0x00, 1, 0, 1, 0},
    {"MCR", 1006, 0xFC, 0x00, 1, 0, 1, 0},
    {"JMP", 1009, 0xFD, 0x00, 1, 0, 1, 0},
    {"JEND", 1010, 0xFE, 0x00, 1, 0, 1, 0},
    {"END", 1014, 0xFF, 0xFF, 1, 0, 1, 0},
    {"SFR", 1024, 0xF9, 0x00, 2, 2, 2, 0},
    {"SFRN", 1025, 0xFA, 0x00, 2, 2, 2, 0},
    {"TIM", 1019, 0xF7, 0x00, 2, 2, 2, 0},
    {"TMH", 1020, 0xF7, 0x40, 2, 2, 2, 0},
    {"TMS", 1021, 0xF7, 0x80, 2, 2, 2, 0},
    {"CNT", 1023, 0xF8, 0x00, 2, 2, 2, 0},
    {"CDP", 1033, 0xF8, 0x00, 2, 2, 2, 0},
    {"CUD", 1034, 0xF8, 0x00, 2, 2, 2, 0},
    {"CC=", 1026, 0xF0, 0x00, 2, 2, 2, 0},
    {"CC>=", 1027, 0xF1, 0x00, 2, 2, 2, 0},
    {"NOP", 1051, 0xE0, 0x00, 1, 0, 1, 0},
    {"MOV(W)", 1052, 0xE1, 0x00, 4, 3, 3, 1},
    {"MOVN(W)", 1053, 0xE1, 0x10, 4, 3, 3, 1},
    {"IMOV(W)", 1054, 0xE1, 0x00, 6, 5, 5, 1},
    {"IMOVN(W)", 1055, 0xE1, 0x10, 6, 5, 5, 1},
    {"CMP=(W)", 1056, 0xE2, 0x00, 5, 4, 4, 1},
    {"CMP<>(W)", 1057, 0xE2, 0x01, 5, 4, 4, 1},
    {"CMP<(W)", 1058, 0xE2, 0x02, 5, 4, 4, 1},
    {"CMP>(W)", 1059, 0xE2, 0x03, 5, 4, 4, 1},
    {"CMP<=(W)", 1060, 0xE2, 0x04, 5, 4, 4, 1},
    {"CMP>=(W)", 1061, 0xE2, 0x05, 5, 4, 4, 1},
    {"ADD(W)", 1062, 0xE3, 0x00, 5, 4, 4, 1},
    {"SUB(W)", 1063, 0xE3, 0x01, 5, 4, 4, 1},
    {"MUL(W)", 1064, 0xE3, 0x02, 5, 4, 4, 1},
    {"DIV(W)", 1065, 0xE3, 0x03, 5, 4, 4, 1},
    {"ANDW(W)", 1066, 0xE4, 0x00, 5, 4, 4, 1},
    {"ORW(W)", 1067, 0xE4, 0x01, 5, 4, 4, 1},
    {"XORW(W)", 1068, 0xE4, 0x02, 5, 4, 4, 1},
    {"SFTL(W)", 1069, 0xE5, 0x00, 3, 2, 3, 0},
    {"SFTR(W)", 1070, 0xE5, 0x01, 3, 2, 3, 0},
    {"ROTL(W)", 1071, 0xE5, 0x02, 3, 2, 3, 0},
    {"ROTR(W)", 1072, 0xE5, 0x03, 3, 2, 3, 0},
    {"CALR", 1073, 0xEC, 0x00, 2, 1, 2, 0},
    {"CLKR", 1075, 0xEC, 0x01, 2, 1, 2, 0},
    {"CALW", 1074, 0xEC, 0x02, 2, 1, 2, 0},
    {"CLKW", 1076, 0xEC, 0x03, 2, 1, 2, 0},
    {"ADJ", 1077, 0xEC, 0x04, 1, 0, 1, 0},
    {"DISP", 1078, 0xED, 0x00, 4, 5, 4, 0},
    {"DGRD", 1079, 0xED, 0x01, 4, 5, 4, 0},
    {"ANR0", 1080, 0xED, 0x02, 2, 1, 2, 0},
    {"ANR1", 1081, 0xED, 0x03, 2, 1, 2, 0},
    {"PULS", 1082, 0xEA, 0x00, 3, 2, 3, 0},
    {"PWM", 1083, 0xEA, 0x01, 3, 2, 3, 0},
    {"A/D", 1084, 0xEA, 0x06, 2, 2, 2, 0},
    {"HSC0", 1085, 0xEA, 0x02, 4, 3, 4, 0},
    {"HSC1", 1086, 0xEA, 0x03, 2, 2, 2, 0},
    {"HSC2", 1087, 0xEA, 0x04, 4, 3, 4, 0},
    {"HSC3", 1088, 0xEA, 0x05, 2, 2, 2, 0},
    {"CMP2", 1089, 0xE2, 0x06, 5, 4, 4, 1},
    {"TXD", 1090, 0xEB, 0x00, 2, 2, 2, 0},
    {"RXD", 1091, 0xEB, 0x01, 2, 2, 2, 0},
    {nullptr, 0, 0, 0, 0, 0, 0, 0},
};

// ---- Queries over a mnemonic list --------------------------------------------------------------

namespace {

// Rejects negative indexes before the cast, which would turn them into huge positions. Callers
// must expect null and test for it.
const CMnemonic* MnemonicAt(CMnemonicList* list, int index)
{
    if (!list || index < 0)
        return nullptr;
    return list->At(static_cast<std::size_t>(index));
}

} // namespace

const NorvetInstruction* CNorvetSeriesPlc::GetInstruction(CMnemonicList* list, int index)
{
    const CMnemonic* line = MnemonicAt(list, index);
    if (!line || line->GetMnemonic().empty())
        return nullptr;
    // The names are compared whole and with case, so "MOV" doesn't find "MOV(W)". The row returned
    // belongs to the static table and must not be freed.
    for (const NorvetInstruction* row = kNorvetInstructionTable; row->mnemonic; ++row)
        if (line->GetMnemonic() == row->mnemonic)
            return row;
    return nullptr;
}

unsigned char CNorvetSeriesPlc::GetOperatorChukanCode(CMnemonicList* list, int index)
{
    const NorvetInstruction* row = GetInstruction(list, index);
    // END has this same opcode, FF hex, so 255 alone doesn't tell an unknown mnemonic from END;
    // GetInstruction does, by answering null for the unknown one.
    return row ? row->opcode : 255;
}

int CNorvetSeriesPlc::GetNumberOfOperands(CMnemonicList* list, int index)
{
    const NorvetInstruction* row = GetInstruction(list, index);
    if (!row)
        return -1;
    // What is returned comes from the lines column, not the operands column: SFTL(W) gives 3 with
    // 2 operands, and END gives 1 with none. Rows without the repeat mark have a fixed count and
    // need no look at the list.
    if (row->repeat == 0)
        return row->lines;
    // Starts at 1 because offset 0 is the mnemonic's own line. A repeat operand takes one extra
    // line, so MOV(W) grows from 3 to 4 when the line at offset 1 or 2 is marked. The first mark
    // settles it; further ones add nothing. Positions that yield no line are skipped, so an
    // instruction cut short at the end of the list gets its plain count unless a mark was found.
    for (int k = 1; k < row->lines; ++k) {
        const CMnemonic* line = MnemonicAt(list, index + k);
        if (line && line->IsRepeat())
            return row->lines + 1;
    }
    return row->lines;
}
