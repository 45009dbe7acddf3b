#pragma once
// String numbers that several edit dialogs of this folder show.

enum : int {
    sidError = 77,
    sidWarning = 78,
    sidAllocationNumberNotAssigned = 215,
    sidPresetNotAssigned = 217,
    sidSomethingWrong = 218,
    sidWord = 520,
    sidOverBytes = 618,
    sidOverLimit = 665,
};
