/*
 * Provides a pair of macros that declare and define the four identity methods of an instruction
 * class, along with the string-table numbers they load and the two monitor fill colours. A class
 * puts the first macro in its body and its source file uses the second once, after which callers
 * reach the values through the virtual methods.
 */
#pragma once
// What every instruction class of this folder answers about itself: its mnemonic and long name
// (string-table texts), its coil type and its help context. The classes declare the four
// operations with ELEMENT_IDENTITY and define them in one table-like block per source file with
// DEFINE_ELEMENT_IDENTITY, so the numbers of a class stand on one line.
#include <cstdint>
#include <string>

#include "platform/graphics/color.h"

// Switches the class to public access, so members written after it stay public until another
// access label. Every declaration is an override, so the base class must already declare all four
// as virtual. The last one ends in a semicolon, so the macro is used without one.
#define ELEMENT_IDENTITY                                                                                      \
public:                                                                                                       \
    std::string GetCoilName() const override;                                                                 \
    std::string GetCoilDescription() const override;                                                          \
    uint16_t GetCoilType() const override;                                                                    \
    int GetHelpId() const override;

// Defines ordinary, non-inline functions, so it belongs in a source file and not in a header, and
// LoadResString must be declared there. For example, the CDisplay row with 1078 and 1058 makes
// GetCoilType return 1078 and GetHelpId return 1058. The texts are loaded at each call, not kept
// in the element.
#define DEFINE_ELEMENT_IDENTITY(Class, coilType, nameId, descriptionId, helpId)                               \
    std::string Class::GetCoilName() const { return LoadResString(nameId); }                                  \
    std::string Class::GetCoilDescription() const { return LoadResString(descriptionId); }                    \
    uint16_t Class::GetCoilType() const { return coilType; }                                                  \
    int Class::GetHelpId() const { return helpId; }

// The fill of monitored contacts, coils, timers and counters: on and off.
inline constexpr TColor MonitorCoilOnStatusBrush = clRed;
inline constexpr TColor MonitorCoilOffStatusBrush = clWindow;

// String-table numbers of the names and long names of the basic elements.
enum TBasicElementString {
    // These numbers are a separate series from coil types and help contexts, and the same value
    // can occur in more than one: 1092 is the name text of F247 here but the coil type of
    // CDataRegisterEqual in the factory. Each value must match its entry in the string table.
    sidDataRegisterEqualName = 1062,
    sidDataRegisterEqualDescription = 1063,
    sidDataRegisterGreaterName = 1064,
    sidDataRegisterGreaterDescription = 1065,
    sidLabelName = 1184,
    sidLabelDescription = 1185,
    sidLabelReturnName = 1190,
    sidLabelReturnDescription = 1191,
    sidAdjustName = 1204,
    sidAdjustDescription = 1205,
    sidAnalogRead0Name = 1208,
    sidAnalogRead0Description = 1209,
    sidAnalogRead1Name = 1210,
    sidAnalogRead1Description = 1211,
    sidCalendarReadName = 1214,
    sidCalendarReadDescription = 1215,
    sidCalendarWriteName = 1216,
    sidCalendarWriteDescription = 1217,
    sidCounterEqualName = 1218,
    sidCounterEqualDescription = 1219,
    sidCounterGreaterName = 1220,
    sidCounterGreaterDescription = 1221,
    sidDualPulseCounterName = 1222,
    sidDualPulseCounterDescription = 1223,
    sidClockReadName = 1224,
    sidClockReadDescription = 1225,
    sidClockWriteName = 1226,
    sidClockWriteDescription = 1227,
    sidUpCounterName = 1240,
    sidUpCounterDescription = 1241,
    sidUpDownCounterName = 1242,
    sidUpDownCounterDescription = 1243,
    sidEndName = 1252,
    sidEndDescription = 1253,
    sidJumpEndName = 1266,
    sidJumpEndDescription = 1267,
    sidJumpName = 1268,
    sidJumpDescription = 1269,
    sidNormallyOpenName = 1270,
    sidNormallyOpenDescription = 1271,
    sidNormallyClosedName = 1272,
    sidNormallyClosedDescription = 1273,
    sidMasterControlResetName = 1276,
    sidMasterControlResetDescription = 1277,
    sidMasterControlSetName = 1278,
    sidMasterControlSetDescription = 1279,
    sidNopName = 1286,
    sidNopDescription = 1287,
    sidOutputName = 1290,
    sidOutputDescription = 1291,
    sidOutputNotName = 1292,
    sidOutputNotDescription = 1293,
    sidResetName = 1312,
    sidResetDescription = 1313,
    sidSetName = 1314,
    sidSetDescription = 1315,
    // The usual pattern of a description directly after its name does not hold for the shift
    // registers: both names come first, then the reverse description, then the forward one. Use
    // the constants and never compute a description as name plus one.
    sidForwardShiftRegisterName = 1316,
    sidReverseShiftRegisterName = 1317,
    sidReverseShiftRegisterDescription = 1318,
    sidForwardShiftRegisterDescription = 1319,
    sidSotDownName = 1324,
    sidSotDownDescription = 1325,
    sidSotUpName = 1326,
    sidSotUpDescription = 1327,
    sidTimer100MsecName = 1330,
    sidTimer100MsecDescription = 1331,
    sidTimer10MsecName = 1332,
    sidTimer10MsecDescription = 1333,
    sidTimer1MsecName = 1334,
    sidTimer1MsecDescription = 1335,
    sidTimerEqualName = 1414,
    sidTimerEqualDescription = 1415,
    sidTimerGreaterName = 1416,
    sidTimerGreaterDescription = 1417,
    sidTimer1secName = 1424,
    sidTimer1secDescription = 1425,
    // The names of F147 and F247 lie in the low range, but their descriptions are 9704 and 9705 in
    // the block below.
    sidFun147Name = 1090,
    sidFun247Name = 1092,
    sidSotName = 9700,
    sidSotDescription = 9701,
    sidDummyName = 9702,
    sidDummyDescription = 9703,
    sidFun147Description = 9704,
    sidFun247Description = 9705,
    // Unlike its neighbours, this is neither a name nor a description of an element.
    sidPositionsBeyondRecord = 9706,
};
