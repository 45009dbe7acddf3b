#pragma once
// What a PLC can do, as the callers outside its family ask it: the PLC answers with its family's
// and its model's facts (CPlc::Features), so that no caller needs to know which family it holds.
// The defaults are what a PLC of no family answers.

struct TPlcFeatures {
    // ---- the program and its code ----
    // Part of the program can be protected: the protection's id and address travel in
    // function-area bytes 620-625, and the protected element is marked in the code.
    bool partProtection = false;
    // Code sizes and rung addresses count bytes, not steps.
    bool codeInBytes = false;
    // Rung and tag comments can travel in the code.
    bool commentsInCode = false;
    // Expansion data registers, with presets the code file carries.
    bool expansionDataRegisters = false;
    // The PID instructions a program may hold.
    int pidLimit = 42;
    // The PID, PULS, PWM, ZRN and RAMP instructions are counted against the model's limits as
    // they are edited.
    bool instructionLimitsInDialogs = false;
    // The SOT (or SOTU/SOTD) instructions a program may hold, and the name the limit is told by.
    int singleOutputLimit = 512;
    const char* singleOutputName = "SOTU/SOTD";
    // The edit dialogs check operand blocks against the model's address areas (CheckOperandRun).
    bool operandRunsChecked = false;
    // Timers and counters are numbered from one pool (T5 and C5 are the same instance).
    bool sharedTimerCounterNumbers = false;
    // The points an XYFS table takes when fewer than its dialog holds; 0 for all of them.
    int xyfsPoints = 0;
    // The XYFS dialog checks its first operand even when it is left empty.
    bool xyfsFirstOperandChecked = false;
    // The entries of a WKTBL table (S1 to S50).
    int weekTableEntries = 50;
    // The indirect bit moves (IBMV, IBMVN) are offered beside the indirect moves.
    bool indirectBitMoves = false;
    // The compare dialog offers the double-word compare CMP2 too.
    bool doubleWordCompare = false;
    // The highest instruction number an XYFS conversion may take.
    int xyfsHighestNumber = 9;
    // The Type buttons of the edit dialogs: the timers TML, and TMH and TMS; the compares TC=
    // and TC>=, and DC= and DC>=; NRS, DTCB and DTDV.
    bool tmlTimer = true;
    bool tmhTmsTimers = true;
    bool timerCompares = false;
    bool doubleWordTypeCompares = false;
    bool nrsDtcbDtdv = true;
    // The counters an empty CDP and CUD start with on the models that reserve one for each; null
    // for none.
    const char* dualPulseCounter = nullptr;
    const char* upDownCounter = nullptr;
    // The model has data registers (D) and link words (L).
    bool dataRegisters = true;
    bool linkWords = true;

    // ---- the model ----
    // One name chooses the family; its models are told apart by the extension type.
    bool modelByExtensionType = false;
    // The family's models read one function-area layout: a change of model may keep its settings.
    bool modelsShareFunctionArea = false;

    // ---- the line ----
    // Reached over a modem call too.
    bool dialUp = true;
    // Programs go to and from a hand-held loader too.
    bool loader = true;
    // The loader's keys are named in text; otherwise two of them are shown as their pictures.
    bool loaderKeysInText = false;
    // Downloads and uploads choose binary or ASCII frames.
    bool transferModes = false;
    // On a one-to-N network the PLC is selected by its device number before an exchange.
    bool selectsDevices = false;
    // The relay that keeps the outputs while a download stops the PLC; null for none.
    const char* keepOutputRelay = nullptr;
    // Its firmware version reads as a decimal number, not as four hex digits.
    bool decimalFirmwareVersion = false;
    // Changed timer and counter presets can be confirmed as the program's own from the status
    // window.
    bool confirmsPresets = false;
    // Monitored bit words begin at a multiple of 10 (shift registers: of 8).
    bool monitorWordsAligned = false;
    // The input and output blocks 10-17 and 30-46 are monitored without asking the ranges.
    bool uncheckedMonitorBlocks = false;
    // The password is typed as hex digits.
    bool hexPassword = false;
    // The password travels as the text typed, not as four hex digits made two bytes; it is at
    // most passwordLength characters long (0: as long as the dialog's field).
    bool textPassword = false;
    int passwordLength = 0;
    // In English the protect dialog names its group and its "unprotect" choice in its own words.
    bool ownProtectWording = false;
    // The communication instructions may choose a second port.
    bool secondPort = true;
    // The communication macro may choose a second port.
    bool macroSecondPort = true;
    // Frames may end with CR/LF as well as with CR.
    bool crLfTerminator = true;
    // The model byte the function area dialog writes.
    int functionAreaModelByte = 1;
    // The user communication of the PLC is monitored.
    bool userCommunication = false;
    // Inputs are forced and released from the program window.
    bool forcedInputs = false;

    // ---- the batch monitor and the batch change dialog ----
    // Besides I, Q, M, R and the timer and counter presets they offer the data registers (D),
    // the link words (L) and, in the monitor, H.
    bool batchDataRegisters = true;
    bool batchLinkWords = false;
    bool batchHWords = false;
    // The change dialog writes the current values of timers and counters too.
    bool batchCurrentValues = true;
};
