#pragma once
// The function numbers that the F147 call of a Kvx instruction carries, back to the coil type of
// the instruction's element. Instructions with a format operand (or a tag or step number) own a
// range: the operand is added to their first number.

struct TKvxFunctionNumberRow {
    int first;
    int last;
    const char* mnemonic;
    int coilType;
};

inline constexpr int kKvxFunctionNumberRows = 124;
extern const TKvxFunctionNumberRow kKvxFunctionNumbers[kKvxFunctionNumberRows];

// The coil type of a function number: CKvxSeriesPlc::GetCoilTypeFromFunctionNumber.
// How many numbers past its first the instruction of a coil type owns (9 for a range of ten); 0
// for an instruction with one number or none.
int KvxFunctionNumberSpan(int coilType);
