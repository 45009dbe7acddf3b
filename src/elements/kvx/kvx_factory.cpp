/*
 * Ties each coil type number of the Kvx instructions to a function that builds the matching
 * element class, and hands these pairs to the element registry. One function template supplies the
 * makers, a constant table pairs them with the numbers, and a single loop passes the table on row
 * by row. Nothing is constructed during registration; an element comes into being only when its
 * maker is called with a position.
 */
#include "elements/kvx/kvx_factory.h"

#include <memory>

#include "elements/element_registry.h"
#include "elements/kvx/kvx_instructions.h"

namespace {

// Each instantiation is a plain function whose address fits the table, so a class listed there
// needs a constructor taking just a TWinPoint. The new element is returned through its base class
// and belongs to the caller.
template <class T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

struct TKvxMaker {
    int coilType;
    TElementMaker maker;
};

// The number must agree with the descriptor row the class picks in its constructor: CFRA2U stands
// at 1212 and looks up row 1212. With a different number here, the element built would report
// another coil type than the one asked for. The numbers have gaps, after 1251 and after 1259, so a
// row can't be found by subtracting 1138.
const TKvxMaker kMakers[] = {
    {1138, &Make<CJNOP>},
    {1139, &Make<CJTBIN>},
    {1140, &Make<CJTBCD>},
    {1141, &Make<CJCMP>},
    {1142, &Make<CJADDC>},
    {1143, &Make<CJSUBB>},
    {1144, &Make<CJMUL>},
    {1145, &Make<CJDIV>},
    {1146, &Make<CJDSFT>},
    {1147, &Make<CJBCDS>},
    {1148, &Make<CJLD0>},
    {1149, &Make<CJLD0B>},
    {1150, &Make<CJLD0I>},
    {1151, &Make<CJLD1>},
    {1152, &Make<CJLD1B>},
    {1153, &Make<CJINC>},
    {1154, &Make<CJDEC>},
    {1155, &Make<CJST0>},
    {1156, &Make<CJST0B>},
    {1157, &Make<CJST0I>},
    {1158, &Make<CJST1>},
    {1159, &Make<CJST1B>},
    {1160, &Make<CJDISP>},
    {1161, &Make<CWGE>},
    {1162, &Make<CWLE>},
    {1163, &Make<CWEQ>},
    {1164, &Make<CWADD>},
    {1165, &Make<CTADD3>},
    {1166, &Make<CWSUB>},
    {1167, &Make<CTSUB3>},
    {1168, &Make<CWMUL>},
    {1169, &Make<CTMUL>},
    {1170, &Make<CWDIV>},
    {1171, &Make<CTDIV>},
    {1172, &Make<CWAND3>},
    {1173, &Make<CWOR3>},
    {1174, &Make<CWXOR3>},
    {1175, &Make<CWCMP>},
    {1176, &Make<CWMOV>},
    {1177, &Make<CWBMOV>},
    {1178, &Make<CWNSET>},
    {1179, &Make<CWNRS>},
    {1180, &Make<CCVNBN>},
    {1181, &Make<CWRRWC>},
    {1182, &Make<CWLRWC>},
    {1183, &Make<CPDFMT>},
    {1184, &Make<CPDCMD>},
    {1185, &Make<CRET>},
    {1186, &Make<CITJMP>},
    {1187, &Make<CITCAL>},
    {1188, &Make<CBRGTO>},
    {1189, &Make<CBRGSB>},
    {1190, &Make<CSPRUN>},
    {1191, &Make<CSPJMP>},
    {1192, &Make<CSPFRC>},
    {1193, &Make<CSPINH>},
    {1194, &Make<CFIFOF>},
    {1195, &Make<CFIEX>},
    {1196, &Make<CFOEX>},
    {1197, &Make<CW12IM>},
    {1198, &Make<CW21IM>},
    {1199, &Make<CBILD>},
    {1200, &Make<CBIST>},
    {1201, &Make<CIRET>},
    {1202, &Make<CUITIJ>},
    {1203, &Make<CT10MS>},
    {1204, &Make<CSFWT>},
    {1205, &Make<CWDTR>},
    {1206, &Make<CXYFS>},
    {1207, &Make<CCVXTY>},
    {1208, &Make<CCVYTX>},
    {1209, &Make<CDFLTP>},
    {1210, &Make<CDFLBM>},
    {1211, &Make<CFRA1U>},
    {1212, &Make<CFRA2U>},
    {1213, &Make<CSCOWP>},
    {1214, &Make<CRMTIO>},
    {1215, &Make<CUPRWP>},
    {1216, &Make<CUECIJ>},
    {1217, &Make<CUITPZ>},
    {1218, &Make<CHIIRD>},
    {1219, &Make<CHIOWT>},
    {1220, &Make<CT3TOD>},
    {1221, &Make<CTCSLD>},
    {1222, &Make<CTCCST>},
    {1223, &Make<CBMVTM>},
    {1224, &Make<CNDSRC>},
    {1225, &Make<CDREPL>},
    {1226, &Make<CNDADD>},
    {1227, &Make<CDFTOR>},
    {1228, &Make<CCVDU>},
    {1229, &Make<CKYMTX>},
    {1230, &Make<CDSQFT>},
    {1231, &Make<CDSQEX>},
    {1232, &Make<CSRXFT>},
    {1233, &Make<CSRXEX>},
    {1234, &Make<CUDCMS>},
    {1235, &Make<CSTXFT>},
    {1236, &Make<CSTXEX>},
    {1237, &Make<CUIETM>},
    {1238, &Make<CBISRT>},
    {1239, &Make<CBINOT>},
    {1240, &Make<CBIMOV>},
    {1241, &Make<CBIAND>},
    {1242, &Make<CBIOR>},
    {1243, &Make<CBIXOR>},
    {1244, &Make<CBISCT>},
    {1245, &Make<CDRBSR>},
    {1246, &Make<CDRBRD>},
    {1247, &Make<CANNFT>},
    {1248, &Make<CANNEX>},
    {1249, &Make<CTJMP>},
    {1250, &Make<CTAG>},
    {1251, &Make<CSTEP>},
    {1255, &Make<CKXNWR>},
    {1256, &Make<CKXNWW>},
    {1257, &Make<CKXNBR>},
    {1258, &Make<CKXNBW>},
    {1259, &Make<CDJNZ>},
    {1262, &Make<CCLKST>},
    {1263, &Make<CCLKRD>},
    {1264, &Make<CCLKCF>},
    {1265, &Make<CCLKCP>},
    {1266, &Make<CCLKAJ>},
};

} // namespace

// The result is true in every case and carries no information about single rows.
bool RegisterKvxInstructionElements()
{
    for (const TKvxMaker& row : kMakers)
        SetElementMaker(row.coilType, row.maker);
    return true;
}

