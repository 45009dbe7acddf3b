#pragma once
// What the conversion reads of a rung's wiring: which instruction each instruction's output feeds,
// read from left to right (a horizontal line carries power from its left end to its right end
// only). Two layouts of one drawing (the rail moved, the rung split at a fixed rail and joined
// again) must read alike, or they convert to different programs.
#include <cstdint>
#include <vector>

class CRungElementList;

class TRungConnections {
public:
    bool operator==(const TRungConnections& other) const = default;

private:
    friend TRungConnections ConnectionsOf(CRungElementList& grid);
    // Per instruction (every element but plain lines, the rails included), in grid order, the
    // number of its list; the distinct lists, naming instructions by their places in that order.
    std::vector<uint32_t> listOf_;
    std::vector<std::vector<uint32_t>> lists_;
};

// The grid's successor lists built as the conversion builds them (its lines of many cells cut
// where other lines meet them, its error list emptied); meant for a copy of a rung.
TRungConnections ConnectionsOf(CRungElementList& grid);
