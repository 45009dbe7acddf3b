#pragma once
// String numbers that several settings dialogs of this folder show.

enum : int {
    sEven = 4,
    sOdd = 5,
    sNone = 6,
    sI = 7,
    sInputLetter = 7,
    sLetterI = 7,
    sM = 9,
    sR = 14,
    sOutOfRange = 224,
    sNotValidForPlc = 236,
    sStopMustBeInput = 2600,
    sResetMustBeInput = 2601,
    sShiftMustBeShift = 2604,
    sFormatMustBeInput = 2606,
    sNormalInput = 2718,
    sTwoPhase = 2940,
    sCatchInput = 2941,
    sInterruptInput = 2942,
    sSinglePhase = 2943,
};
