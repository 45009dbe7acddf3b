#pragma once
// The page tables of a printed ladder: for each page, where in its first rung it starts, which
// rungs and grid columns it shows. The layout fills them once per print or preview; each page is
// then drawn on its own from its entry. And the date and time of the page header.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct TPrintTables {
    std::vector<int32_t> yOffset;       // offset inside the first rung, page pixels
    std::vector<uint16_t> firstRung;    // 0xFFFF in a new entry
    std::vector<uint16_t> firstColumn;
    std::vector<int32_t> endRung;       // the page draws first rung .. end rung - 1
    // Each rung's start pixel at the printer's scale, counted once for the job's pages.
    std::vector<long> startPixels;

    explicit TPrintTables(int entries = 0) { Resize(entries); }
    int Size() const { return static_cast<int>(yOffset.size()); }
    // Grows (never shrinks) to n entries; new ones hold 0, 0xFFFF, 0, 0.
    void Resize(int n)
    {
        if (n <= Size())
            return;
        yOffset.resize(n, 0);
        firstRung.resize(n, 0xFFFF);
        firstColumn.resize(n, 0);
        endRung.resize(n, 0);
    }
    // The y offset of an entry; 0 past the end.
    int32_t YOffsetAt(int index) const { return index >= 0 && index < Size() ? yOffset[index] : 0; }
};

// The local time the header shows; tests put a fixed clock here (empty: the system's).
using TPrintClock = std::function<std::tm()>;
TPrintClock& PrintClock();
std::tm PrintClockNow();
// English and Italian: "Sun Dec 13 00:29:26 2026"; otherwise "2026/12/13  00:29:26".
std::string PrintHeaderDate(const std::tm& time, int uiLanguage);
