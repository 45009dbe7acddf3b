#include "families/norvet/norvet_coil_tables.h"

#include "plc/instruction_catalogue.h"

namespace {

// What each model offers, by coil type, in the order the models list them; the rows are the
// shared catalogue's. The second field is the data types: 1, word only.
constexpr TOfferedInstruction kCommon[] = {
    {1001}, {1002}, {1003}, {1004}, {1007}, {1008},   // A B OUT OUTN SET RST
    {1012}, {1013}, {1005}, {1006}, {1009}, {1010},   // SOTU SOTD MCS MCR JMP JEND
    {1014}, {1024}, {1025}, {1019}, {1020}, {1021},   // END SFR SFRN TIM TMH TMS
    {1023}, {1033}, {1034}, {1026}, {1027}, {1051},   // CNT CDP CUD CC= CC>= NOP
    {1052, 1}, {1053, 1}, {1054, 1}, {1055, 1}, {1056, 1}, {1057, 1},   // MOV MOVN IMOV IMOVN CMP= CMP<>
    {1058, 1}, {1059, 1}, {1060, 1}, {1061, 1}, {1062, 1}, {1063, 1},   // CMP< CMP> CMP<= CMP>= ADD SUB
    {1064, 1}, {1065, 1}, {1066, 1}, {1067, 1}, {1068, 1}, {1069, 1},   // MUL DIV ANDW ORW XORW SFTL
    {1070, 1}, {1071, 1}, {1072, 1}, {1073}, {1074}, {1075},   // SFTR ROTL ROTR CALR CALW CLKR
    {1076}, {1077}, {1078}, {1079}, {1080},   // CLKW ADJ DISP DGRD ANR0
};
constexpr TOfferedInstruction kSecondAnalogInput[] = {{1081}};   // ANR1
constexpr TOfferedInstruction kPulsesAndCounters[] = {
    {1082}, {1083}, {1084}, {1085}, {1086}, {1087},   // PULS PWM A/D HSC0 HSC1 HSC2
    {1088},   // HSC3
};
constexpr TOfferedInstruction kMacroInstructions[] = {{1050}};   // MACRO
constexpr TOfferedInstruction kHalvicOwn[] = {
    {1089}, {1090}, {1091}, {1050}, {1261},   // CMP2 TXD RXD MACRO CMACRO
};

} // namespace

const CoilTableEntry* NorvetCoilTable()
{
    static const std::vector<CoilTableEntry> table =
        BuildCoilTable({kCommon, kSecondAnalogInput, kPulsesAndCounters, kMacroInstructions});
    return table.data();
}

const CoilTableEntry* HalvicCoilTable()
{
    static const std::vector<CoilTableEntry> table = BuildCoilTable({kCommon, kPulsesAndCounters, kHalvicOwn});
    return table.data();
}
