/*
 * Connects the coil types of the newer instructions with functions that create their elements.
 * Registration walks a constant table and passes its pairs to the element registry, which is the
 * only state it changes.
 */
#include "elements/basic/newer_factory.h"

#include "elements/basic/newer_lumivex.h"
#include "elements/element_registry.h"

namespace {

struct TNewerMaker {
    int coilType;
    TElementMaker maker;
};

// The coil type here must match the one in the class's own identity, or an element would be
// created under one type and report another. A new instruction that derives from CNewerInstruction
// also needs a row in the identity table of newer_pattern.cpp, as its name, dialog and prompts
// come from there. 1273 and 1274 have no such row, because their classes derive from
// CMoveIndirect.
const TNewerMaker kNewerMakers[] = {
    {1096, &MakeElementOf<CBlockMove>},      {1097, &MakeElementOf<CSrbNDataSet>},    {1098, &MakeElementOf<CNWordRepeatSet>},
    {1099, &MakeElementOf<CIndirectBitMove>}, {1100, &MakeElementOf<CIndirectBitMoveNot>}, {1101, &MakeElementOf<CExchange>},
    {1102, &MakeElementOf<CIntervalCompare>}, {1103, &MakeElementOf<CIncrement>},     {1104, &MakeElementOf<CDecrement>},
    {1105, &MakeElementOf<CRoot>},           {1106, &MakeElementOf<CSum>},            {1107, &MakeElementOf<CNegate>},
    {1111, &MakeElementOf<CHexToBCD>},       {1112, &MakeElementOf<CBCDToHex>},       {1113, &MakeElementOf<CHexToASCII>},
    {1114, &MakeElementOf<CASCIIToHex>},     {1115, &MakeElementOf<CBCDToASCII>},     {1116, &MakeElementOf<CASCIIToBCD>},
    {1117, &MakeElementOf<CDataDivide>},     {1118, &MakeElementOf<CDataCombine>},    {1119, &MakeElementOf<CWeekCompare>},
    {1120, &MakeElementOf<CSrbWeekTable>},   {1129, &MakeElementOf<CLabelJump>},      {1130, &MakeElementOf<CLabelCall>},
    {1131, &MakeElementOf<CSrbDJNZ>},        {1134, &MakeElementOf<CSrbXYFS>},        {1135, &MakeElementOf<CXtoYConvert>},
    {1136, &MakeElementOf<CYtoXConvert>},    {1137, &MakeElementOf<CAverage>},        {1260, &MakeElementOf<CPid>},
    {1267, &MakeElementOf<CWeekTimer>},      {1268, &MakeElementOf<CPuls>},           {1269, &MakeElementOf<CPWM>},
    {1270, &MakeElementOf<CRamp>},           {1271, &MakeElementOf<CIORef>},          {1272, &MakeElementOf<CWordShift>},      {1273, &MakeElementOf<CLxIndirectBitMove>}, {1274, &MakeElementOf<CLxIndirectBitMoveNot>},
    {1275, &MakeElementOf<CENCO>},           {1276, &MakeElementOf<CDECO>},           {1277, &MakeElementOf<CBCNT>},
    {1278, &MakeElementOf<CALT>},            {1279, &MakeElementOf<CDTIM>},           {1280, &MakeElementOf<CDTMH>},
    {1281, &MakeElementOf<CDTMS>},           {1282, &MakeElementOf<CDTML>},           {1283, &MakeElementOf<CEI>},
    {1284, &MakeElementOf<CDI>},             {1285, &MakeElementOf<CTTIM>},           {1286, &MakeElementOf<CBCDLS>},
    {1287, &MakeElementOf<CZRN>},
};

} // namespace

bool RegisterNewerInstructionElements()
{
    // Repeating the loop passes the same pairs to the registry again. The result is true
    // regardless, so it tells the caller nothing about single makers.
    for (const TNewerMaker& row : kNewerMakers)
        SetElementMaker(row.coilType, row.maker);
    return true;
}

