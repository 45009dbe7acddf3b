#include "elements/basic/newer_factory.h"

#include "elements/basic/newer_lumivex.h"
#include "elements/element_registry.h"

namespace {

template <class T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

struct TNewerMaker {
    int coilType;
    TElementMaker maker;
};

const TNewerMaker kMakers[] = {
    {1096, &Make<CBlockMove>},      {1097, &Make<CSrbNDataSet>},    {1098, &Make<CNWordRepeatSet>},
    {1099, &Make<CIndirectBitMove>}, {1100, &Make<CIndirectBitMoveNot>}, {1101, &Make<CExchange>},
    {1102, &Make<CIntervalCompare>}, {1103, &Make<CIncrement>},     {1104, &Make<CDecrement>},
    {1105, &Make<CRoot>},           {1106, &Make<CSum>},            {1107, &Make<CNegate>},
    {1111, &Make<CHexToBCD>},       {1112, &Make<CBCDToHex>},       {1113, &Make<CHexToASCII>},
    {1114, &Make<CASCIIToHex>},     {1115, &Make<CBCDToASCII>},     {1116, &Make<CASCIIToBCD>},
    {1117, &Make<CDataDivide>},     {1118, &Make<CDataCombine>},    {1119, &Make<CWeekCompare>},
    {1120, &Make<CSrbWeekTable>},   {1129, &Make<CLabelJump>},      {1130, &Make<CLabelCall>},
    {1131, &Make<CSrbDJNZ>},        {1134, &Make<CSrbXYFS>},        {1135, &Make<CXtoYConvert>},
    {1136, &Make<CYtoXConvert>},    {1137, &Make<CAverage>},        {1260, &Make<CPid>},
    {1267, &Make<CWeekTimer>},      {1268, &Make<CPuls>},           {1269, &Make<CPWM>},
    {1270, &Make<CRamp>},           {1271, &Make<CIORef>},          {1272, &Make<CWordShift>},      {1273, &Make<CLxIndirectBitMove>}, {1274, &Make<CLxIndirectBitMoveNot>},
    {1275, &Make<CENCO>},           {1276, &Make<CDECO>},           {1277, &Make<CBCNT>},
    {1278, &Make<CALT>},            {1279, &Make<CDTIM>},           {1280, &Make<CDTMH>},
    {1281, &Make<CDTMS>},           {1282, &Make<CDTML>},           {1283, &Make<CEI>},
    {1284, &Make<CDI>},             {1285, &Make<CTTIM>},           {1286, &Make<CBCDLS>},
    {1287, &Make<CZRN>},
};

} // namespace

bool RegisterNewerInstructionElements()
{
    for (const TNewerMaker& row : kMakers)
        SetElementMaker(row.coilType, row.maker);
    return true;
}

