/*
 * Holds the tables that turn the one shared column dialog into four: each function returns a spec
 * of columns, Type buttons, count field and OK steps, and the dialog classes pass it to the
 * TNvtColumnDialog constructor. The dialog keeps only a reference, so each spec is a
 * function-local static, built on the first call and valid for every later dialog. The
 * initializers are positional: a field added to or moved in a spec struct shifts the values here.
 * A column's range unit is a function, because a compare's destination depends on the instruction
 * code.
 */
#include "dialogs/edit/nvt_column_dialogs.h"

namespace {

using Step = TNvtOkStep;
using Offer = TNvtOffer;

// Lumivex range units: one operand unit, a word, a double word.
int Units(uint16_t) { return 1; }
int Words(uint16_t) { return 3; }
// The destination of a compare is a bit, of MUL and DIV a double word, of the others a word.
int CompareDestination(uint16_t coilType)
{
    // 1089 lies outside the run 1056 to 1061 and needs its own test, or it would fall through to
    // 3. So 1057 and 1089 give 1, 1064 gives 11, and 1062 or 1066 gives 3.
    if ((coilType >= 1056 && coilType <= 1061) || coilType == 1089)
        return 1;
    return coilType == 1064 || coilType == 1065 ? 11 : 3;
}

} // namespace

const TNvtDialogSpec& MoveDialogSpec()
{
    // The zero titles and help contexts leave both to the working element, and prompt indexes 0
    // and 1 take the headings from its prompts. Operands 1 and 2 are the columns and 3 the repeat
    // count.
    static const TNvtDialogSpec spec{
        "TNvtEdit03", "NvtEdit03", 554, 241, 136, 286, 114,
        {
            {"S1", "LblS1Prompt", 1, 0, 0, false, true, Words},
            {"D1", "LblD1Prompt", 2, 1, 1, false, false, Words},
        },
        {{{1052, 1281, 0, 0, Offer::Always}, {1053, 1283, 0, 0, Offer::Always}}},
        {"TxtRepNumber", "Label7", "REP", 3, 2, -1, false, true},
        {0, 1},
        {Step::FieldHandlers, Step::CountValid, Step::InputChecks, Step::LumivexRanges, Step::RepeatedConstant,
         Step::RepeatWithoutCount, Step::CountWithoutRepeat, Step::Symbols, Step::WarnSourceOnlyRepeat},
    };
    return spec;
}

const TNvtDialogSpec& CompareDialogSpec()
{
    // Three groups share these columns, but a dialog shows only the group of its opening code:
    // opened with 1063, it offers 1062 to 1065. Button order matters within a group, since the
    // last entry is the code chosen when none of the others is.
    static const TNvtDialogSpec spec{
        "TNvtEdit04", "NvtEdit04", 665, 241, 136, 286, 114,
        {
            {"S1", "Label3", 1, 0, -1, false, true, Words},
            {"S2", "Label6", 2, 1, -1, false, true, Words},
            {"D1", "Label5", 3, 2, -1, false, false, CompareDestination},
        },
        {
            {{1056, 1228, 1229, 1052, Offer::Always},
             {1057, 1238, 1239, 1052, Offer::Always},
             {1058, 1236, 1237, 1052, Offer::Always},
             {1059, 1232, 1233, 1052, Offer::Always},
             {1060, 1234, 1235, 1052, Offer::Always},
             {1061, 1230, 1231, 1052, Offer::Always},
             {1089, 1194, 1195, 1070, Offer::DoubleWordCompare}},
            {{1062, 1203, 1203, 1053, Offer::Always},
             {1063, 1329, 1329, 1053, Offer::Always},
             {1064, 1285, 1285, 1053, Offer::Always},
             {1065, 1249, 1249, 1053, Offer::Always}},
            {{1066, 1207, 1207, 1054, Offer::Always},
             {1067, 1289, 1289, 1054, Offer::Always},
             {1068, 1337, 1337, 1054, Offer::Always}},
        },
        {"TxtRepNumber", "Label7", "REP", 4, 2, -1, false, true},
        {0, 1, 2},
        {Step::FieldHandlers, Step::CountValid, Step::InputChecks, Step::LumivexRanges, Step::RepeatedConstant,
         Step::RepeatWithoutCount, Step::CountWithoutRepeat, Step::Symbols},
    };
    return spec;
}

// The input checks run by column index 0, 2, 1, 3, so S1 and D1 are checked before their offsets
// S2 and D2. The closing true ties the data-type list to the first two buttons, 1054 and 1055;
// reordering the group would change which codes show it.
const TNvtDialogSpec& IndirectMoveDialogSpec()
{
    // The offsets S2 and D2 never repeat and may each stay empty, but not both.
    static const TNvtDialogSpec spec{
        "TNvtEdit05", "NvtEdit05", 753, 241, 190, 340, 96,
        {
            {"S1", "Label3", 1, 0, -1, false, false, Units},
            {"S2", "Label6", 2, -1, -1, true, false, Words},
            {"D1", "Label5", 3, 2, -1, false, false, Units},
            {"D2", "Label8", 4, -1, -1, true, false, Words},
        },
        {{{1054, 1263, 1263, 1041, Offer::Always},
          {1055, 1265, 1265, 1042, Offer::Always},
          {1273, 1125, 1125, 1080, Offer::IndirectBitMoves},
          {1274, 1124, 1124, 1080, Offer::IndirectBitMoves}}},
        {"TxtRepNumber", "Label7", "REP", 5, 2, -1, false, true},
        {0, 2, 1, 3},
        {Step::FieldHandlers, Step::CountValid, Step::InputChecks, Step::LumivexRanges, Step::OptionalAssigned,
         Step::OptionalNotBothEmpty, Step::RepeatWithoutCount, Step::CountWithoutRepeat, Step::Symbols,
         Step::WarnSourceOnlyRepeat},
        true,
    };
    return spec;
}

const TNvtDialogSpec& ShiftDialogSpec()
{
    // The count here is the number of bits, not a repeat count, and S1 has no Repeat box, so the
    // repeat steps are left out of the OK list.
    static const TNvtDialogSpec spec{
        "TNvtEdit06", "NvtEdit06", 458, 280, 192, 342, 72,
        {
            {"S1", "LblS1", 1, -1, 0, false, false, Words},
        },
        {{{1069, 1321, 0, 0, Offer::FamilyKnows},
          {1070, 1323, 0, 0, Offer::FamilyKnows},
          {1071, 1309, 0, 0, Offer::FamilyKnows},
          {1072, 1311, 0, 0, Offer::FamilyKnows},
          {1108, 1371, 0, 0, Offer::FamilyKnows},
          {1109, 1373, 0, 0, Offer::FamilyKnows},
          {1110, 1011, 0, 0, Offer::FamilyKnows}}},
        {"TxtBit", "LblBit", "bits", 2, 0, 1, true, false, true},
        {0},
        {Step::FieldHandlers, Step::CountValid, Step::InputChecks, Step::LumivexRanges, Step::Symbols},
    };
    return spec;
}
