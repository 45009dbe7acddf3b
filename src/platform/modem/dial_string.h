#pragma once
// Phone numbers on their way to a modem. Only dialable characters ever reach it, so nothing in
// a phone list can add a command to the dial line.
#include <string>

// Removes the separators people write into numbers (blanks, '-', '.', '(', ')', '/') and turns
// w, p, t into W, P, T. Answers false, with `dialable` empty, when anything else is left that is
// not a digit or one of * # + , W P T (letters, ';', '!', '@', control characters...), or when no
// digit is left.
bool ReduceDialString(const std::string& number, std::string& dialable);

// The longest dial string sent to a modem.
inline constexpr std::size_t kMaxDialStringLength = 40;
