/*
 * Holds the facts of each PLC model in constant tables and looks them up by the model's type byte.
 * LumivexModel is the way in: it finds the row, or a fallback row for an unknown byte, and the
 * row's methods answer questions on sizes, operand ranges and last numbers. The Active functions
 * take the byte from the ladder now open in the main window. Rows are filled by position, so their
 * values must follow the order of the fields in TLumivexModel.
 */
#include "families/tesrin/tesrin_models.h"

#include "families/tesrin/tesrin_family.h"
#include "foundation/resource_strings.h"
#include "plc/main_window_services.h"
#include "plc/plc.h"

#include <algorithm>
#include <iterator>

namespace {

// The operand areas as the range tables and InRange number them. Special data registers have no
// code of their own here: they are a further D range from 8000 up.
enum : int { I = 2, Q = 3, M = 4, SM = 5, T = 6, C = 7, D = 8, R = 9 };

// Ranges in the order I, Q, M, special M, R, T, C, D.
const TLumivexRange kRanges10[] = {{I, 0, 5},    {Q, 0, 3},       {M, 0, 317},       {SM, 8000, 8157}, {R, 0, 63},
                                   {T, 0, 31},   {C, 0, 31},      {D, 0, 399},       {D, 8000, 8099}};
const TLumivexRange kRanges16[] = {{I, 0, 10},   {Q, 0, 6},       {M, 0, 1277},      {SM, 8000, 8157}, {R, 0, 127},
                                   {T, 0, 99},   {C, 0, 99},      {D, 0, 1299},      {D, 8000, 8199}};
const TLumivexRange kRanges24[] = {{I, 0, 15},   {I, 30, 107},    {Q, 0, 11},        {Q, 30, 107},
                                   {M, 0, 1277}, {SM, 8000, 8157}, {R, 0, 127},      {T, 0, 99},
                                   {C, 0, 99},   {D, 0, 1299},    {D, 8000, 8199}};
const TLumivexRange kRanges20Tr[] = {{I, 0, 13},   {I, 30, 187},    {Q, 0, 7},         {Q, 30, 187},
                                     {M, 0, 1277}, {SM, 8000, 8157}, {R, 0, 127},      {T, 0, 99},
                                     {C, 0, 99},   {D, 0, 1299},    {D, 8000, 8199}};
const TLumivexRange kRanges20Ry[] = {{I, 0, 13},   {I, 30, 307},    {Q, 0, 7},         {Q, 30, 307},
                                     {M, 0, 1277}, {SM, 8000, 8157}, {R, 0, 127},      {T, 0, 99},
                                     {C, 0, 99},   {D, 0, 1299},    {D, 2000, 7999},   {D, 8000, 8199}};
const TLumivexRange kRanges40[] = {{I, 0, 307},  {Q, 0, 17},      {Q, 30, 307},      {M, 0, 1277},
                                   {SM, 8000, 8157}, {R, 0, 127},  {T, 0, 99},        {C, 0, 99},
                                   {D, 0, 1299}, {D, 2000, 7999}, {D, 8000, 8199}};

// Fills two fields at once, the pointer to the ranges and their count. The argument must be a real
// array, since std::size does not accept a pointer.
#define RANGES(r) r, std::size(r)

// End numbers per key 2, 3, 4, 5, 9, 6, 7, 8, 26 (inputs, outputs, relays, special relays, shift
// registers, timers, counters, data registers, special data registers).
const TLumivexModel kModels[] = {
    {16, 739, 4800, 64, 338, 96, 130, 5173, 0, false, 14, 512, true, RANGES(kRanges10),
     {5, 3, 317, 8157, 63, 31, 31, 399, -1}, "-10", "", 0x1940},
    {17, 740, 15000, 128, 874, 300, 258, 5173, 0, false, 14, 3072, true, RANGES(kRanges16),
     {10, 6, 1277, 8157, 127, 99, 99, 1299, 8199}, "-16", "", 0x83C8},
    {18, 741, 27000, 128, 874, 300, 258, 5173, 9, false, 8, 3072, false, RANGES(kRanges20Tr),
     {187, 187, 1277, 8157, 127, 99, 99, 1299, 8199}, "-20", "(Tr)", 0x83C8},
    {19, 743, 27000, 128, 874, 300, 258, 5173, 6, false, 8, 3072, false, RANGES(kRanges24),
     {107, 107, 1277, 8157, 127, 99, 99, 1299, 8199}, "-24", "", 0x83C8},
    {20, 744, 31200, 128, 874, 300, 258, 5174, 9, true, 14, 3072, false, RANGES(kRanges40),
     {307, 307, 1277, 8157, 127, 99, 99, 1299, 8199}, "-40", "", 0x83C8},
    {22, 742, 31200, 128, 874, 300, 258, 5174, 9, true, 14, 3072, false, RANGES(kRanges20Ry),
     {307, 307, 1277, 8157, 127, 99, 99, 1299, 8199}, "-20", "(Ry)", 0x83C8},
};

// Any other byte: the facts of the largest models under the Lumivex-24's name.
const TLumivexModel kOtherModel = {0, 743, 31200, 128, 874, 300, 258, 5174, 9, false, 14, 3072,
                                   false, RANGES(kRanges40), {307, 307, 1277, 8157, 127, 99, 99, 1299, 8199},
                                   nullptr, nullptr, 0x83C8};

#undef RANGES

// Type 19 is the "-24" model; it stands in when no ladder of this family is active.
constexpr unsigned char kDefaultModel = 19;

} // namespace

long TLumivexModel::MaximumCodeFileSize(int functionAreaSize) const
{
    return functionAreaSize + 2L * timerCounterBytes + labelTableBytes + kLumivexSumTableBytes + programBytes;
}

bool TLumivexModel::HasExpansionOffset() const
{
    // Of the rows above, only type 16 has this header size. The others, the fallback row included,
    // have 874 and so report an expansion offset.
    constexpr long kSmallLayoutHeader = 338;
    return imageHeader != kSmallLayoutHeader;
}

// An area may have several ranges with gaps between them, and a number needs to fall in one. On
// type 19 input 15 and input 30 pass but 20 does not, although the last input number is 107.
bool TLumivexModel::InRange(int area, unsigned long number) const
{
    return std::any_of(ranges, ranges + rangeCount, [&](const TLumivexRange& r) {
        return r.area == area && r.first <= number && number <= r.last;
    });
}

// The position of the key in kLumivexEndKeys is the index into endNumbers, so the key list and the
// rows must keep the same order. The answer -1 means an unknown key or, as for special data
// registers on type 16, a type the model lacks.
int TLumivexModel::EndNumber(unsigned char key) const
{
    for (std::size_t i = 0; i < std::size(kLumivexEndKeys); ++i)
        if (kLumivexEndKeys[i] == key)
            return endNumbers[i];
    return -1;
}

std::string TLumivexModel::Name() const { return LoadResString(nameId); }

// Always returns a row, so callers need no null check, and the reference stays valid because the
// tables are static.
const TLumivexModel& LumivexModel(unsigned char type)
{
    for (const TLumivexModel& model : kModels)
        if (model.type == type)
            return model;
    return kOtherModel;
}

// Compares addresses, not type bytes: the fallback row has type 0, so comparing types would accept
// 0 as a real model.
bool IsLumivexModelByte(unsigned char type) { return &LumivexModel(type) != &kOtherModel; }

unsigned char ActiveLumivexModelType()
{
    CPlc* plc = GetMainWindowServices().GetActiveLadderPlc();
    // The family is checked first because the type byte is looked up in this family's table; a PLC
    // of another family gives the default.
    return plc && &plc->Family() == &kTesrinFamily ? plc->GetPLCExtensionType() : kDefaultModel;
}

// A PLC of this family with an unknown type byte gets the fallback row, not the default model.
const TLumivexModel& ActiveLumivexModel() { return LumivexModel(ActiveLumivexModelType()); }
