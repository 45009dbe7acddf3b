#pragma once
// How a conversion asked for by a command ended: the command goes on only after Converted, names
// the failure after Failed, and after Declined (the user said No to a question the conversion
// asked: replace a file, leave out what the window does not show, name the program) ends quietly,
// for nothing failed.
enum class TConversionOutcome { Converted, Failed, Declined };
