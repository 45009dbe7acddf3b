#pragma once
// Numbers of the document's texts in the string table.
enum TLadderText {
    ltErrorWritingFile = 115,       // "Error writing file '%s'"
    ltErrorMessageCaption = 548,    // "Error Message"
    ltErrorCaption = 77,            // "Error"
    ltWarningCaption = 78,          // "Warning"
    ltNotALadderFile = 80,          // "The selected file '%s' is either a corrupted ladder file or ..."
    ltRungUnknownError = 9861,
    ltRungDetailsUnknownError = 9862,
    ltCoilNotValid = 9863,
    ltIllegalBranch = 9864,
    ltTimerCounterUsed = 9865,
    ltSameOutput = 9866,
    ltSameInternalRelay = 9867,
    ltInstructionOverLimit = 623,  // "%s instruction over the limit"
    ltDataFileDuplicated = 9869,
    ltDeviceNumberMultiple = 9870,
    ltLabelDuplicated = 9871,
    ltProgramTooLarge = 9872,
    ltConvertingRung = 28,         // "Converting rung %d of %d ..."
    ltReadingRung = 481,           // "Reading rung %d ..."
    ltReadingSymbols = 9875,
    ltFileDamaged = 9876,
    ltExDataNotPossible = 9877,
    ltConversionStopped = 9878,
    ltRungLabel = 9879,             // the label in front of each rung's number
    ltBeyondTheGrid = 9967,         // "The %s instruction at column %d, line %d lies beyond the %d columns ..."
    ltElementNotStorable = 9966,
    ltNothingKept = 9241,           // "The file '%s' was not opened: ... %lld bytes ..."
    ltBytesLeftOver = 9242,
    ltNotAFile = 9210,              // "A folder, or something else that is not a file, has that name."
    ltNothingSaved = 9211,          // "Nothing was saved: %s and %s are as they were."
    ltHalfSaved = 9212,
    ltPairCutPutBack = 9381,        // "%s was saved with tags that did not reach %s: ... Put back ...?"
    ltPairNotTogether = 9382,       // "%s and %s were not saved together: ..."
    ltSavedMeanwhile = 9395,        // "%s changed on the disk while this save was under way: ..."
    ltFolderBusy = 9396,            // "Another running copy of the program did not finish ..."
    ltWhatIsWrong = 24691,          // "What is wrong: %s."
    ltPartHeader = 24692,           // the parts of a ladder file, as the box names them
    ltPartHardware = 24693,
    ltPartFunctionArea = 24694,
    ltPartRung = 24695,             // "rung %u of %u"
    ltPartExData = 24696,
    ltPartWindow = 24697,
    ltEndsEarly = 24698,            // "the file ends before all it announces"
    ltUnknownTag = 9218,            // "%s: '%s' is neither a tag of this program nor an allocation number"             // "%s holds this program now, but %s still holds the tags ..."
};
