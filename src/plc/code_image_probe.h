#pragma once
// What one family's reader says of a code image (a ".cod" file or a program read from a PLC): not
// its format, its format and whole (with the model that wrote it), or its format but damaged
// (with what differs). Each family answers from its own marks and check values only.
#include <string>

enum class TCodeImageVerdict { NotMine, Whole, Damaged };

struct TCodeImageProbe {
    TCodeImageVerdict verdict = TCodeImageVerdict::NotMine;
    std::string model;     // display name of the model that wrote it, when whole
    std::string problem;   // what differs, for the user, when damaged

    static TCodeImageProbe NotMine() { return {}; }
    static TCodeImageProbe Whole(std::string model) { return {TCodeImageVerdict::Whole, std::move(model), {}}; }
    static TCodeImageProbe Damaged(std::string problem) { return {TCodeImageVerdict::Damaged, {}, std::move(problem)}; }
};
