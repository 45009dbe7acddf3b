#pragma once
// What one family's reader says of a code image (a ".cod" file or a program read from a PLC): not
// its format, its format and whole (with the model that wrote it), or its format but damaged
// (with what differs). Each family answers from its own marks and check values only.
#include <string>

enum class TCodeImageVerdict { NotMine, Whole, Damaged };

// How much the marks that agree say, roughly the bits that would have to agree by chance: a check
// value or a length field equal to the file's length weighs about 16, a model or capacity byte
// less. When no family finds an image whole, the one whose marks say most speaks for it.
namespace code_image_marks {
inline constexpr int kCheckValue = 16;
inline constexpr int kLengthField = 16;
} // namespace code_image_marks

struct TCodeImageProbe {
    TCodeImageVerdict verdict = TCodeImageVerdict::NotMine;
    std::string model;     // display name of the model that wrote it, when whole
    std::string problem;   // what differs, for the user, when damaged
    int marks = 0;         // the weight of the family's marks found in the image

    static TCodeImageProbe NotMine() { return {}; }
    static TCodeImageProbe Whole(std::string model, int marks = 0)
    {
        return {TCodeImageVerdict::Whole, std::move(model), {}, marks};
    }
    static TCodeImageProbe Damaged(std::string problem, int marks = 0)
    {
        return {TCodeImageVerdict::Damaged, {}, std::move(problem), marks};
    }

    // Whole before damaged before not mine; between two of a kind, the stronger marks.
    bool SaysMoreThan(const TCodeImageProbe& other) const
    {
        auto rank = [](TCodeImageVerdict v) {
            return v == TCodeImageVerdict::Whole ? 2 : v == TCodeImageVerdict::Damaged ? 1 : 0;
        };
        if (rank(verdict) != rank(other.verdict))
            return rank(verdict) > rank(other.verdict);
        return marks > other.marks;
    }
};
