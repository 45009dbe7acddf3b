#pragma once
// Large rungs that the reader accepts and the editor can draw, for the tests and benchmarks of
// the work that grows with a rung: each is laid straight into a rung's list in the order given
// (no insert checks, no layout), and can be written as a ladder file of one rung.
//
// - mesh (N x N as the editor draws it): contacts in column 0 of every line, one-cell horizontal
//   lines in columns 1 .. N, vertical lines joining every line to the next in columns 1 .. N + 1,
//   one output at the rail; in grid order, or "line order" (each line's vertical lines after its
//   other elements, as a writer going line by line leaves them);
// - staircase of N nested branches: on line k a contact at column k, one wire of many cells, a
//   contact at column N - 1 (none on the last line), a vertical line from the first contact's
//   output down to line k + 1 and one at column N joining the line ends; one output;
// - overlapping outputs: N lines, each a contact, an output and a two-cell horizontal line running
//   across the output, rails at columns 0 and 4, a vertical line far out at column 1023 (laying
//   it out moves every output there);
// - contact grid (N x N contacts, an output on every line, no vertical lines);
// - loose contacts (N x N contacts in every other column: two loose ends each, the errors of a
//   convert by the thousand).
#include <functional>
#include <memory>
#include <string>

#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/plc.h"

enum class TLargeRung { kMesh, kMeshLineOrder, kStaircase, kOverlappingOutputs, kContactGrid, kLooseContacts };

namespace large_rungs {

inline std::unique_ptr<CRungElement> Contact(TWinPoint at, const std::string& operand = "I0000")
{
    std::unique_ptr<CRungElement> e = MakeRungElement(1001, at);
    e->SetOperand(0, operand);
    return e;
}

inline std::unique_ptr<CRungElement> Output(TWinPoint at, const std::string& operand = "Q0000")
{
    std::unique_ptr<CRungElement> e = MakeRungElement(1003, at);
    e->SetOperand(0, operand);
    return e;
}

inline std::unique_ptr<CRungElement> Wire(TWinPoint at, int columns = 1)
{
    return std::make_unique<CHorizontalLine>(at, columns);
}

inline std::unique_ptr<CRungElement> Drop(TWinPoint at, int lines = 1)
{
    return std::make_unique<CVerticalLine>(at, lines);
}

// Fills the rung (emptied first) and sets its size: `rail` the right rail's column.
inline void Lay(CRung& rung, int lines, int rail, const std::function<void(CRung&)>& body)
{
    rung.Flush();
    rung.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
    body(rung);
    rung.SetLadderColumns(static_cast<unsigned short>(rail));
    rung.SetLadderLines(static_cast<unsigned short>(lines));
}

inline void Mesh(CRung& rung, int n, bool lineOrder)
{
    const int rail = n + 2;
    Lay(rung, n, rail, [&](CRung& r) {
        for (int y = 0; y < n; ++y) {
            const bool down = y + 1 < n;
            r.Append(Contact(TWinPoint(0, y)));
            for (int x = 1; x <= n; ++x) {
                if (down && !lineOrder)
                    r.Append(Drop(TWinPoint(x, y)));
                r.Append(Wire(TWinPoint(x, y)));
            }
            if (down && !lineOrder)
                r.Append(Drop(TWinPoint(n + 1, y)));
            if (y == 0) {
                r.Append(Output(TWinPoint(n + 1, 0)));
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(rail, 0), n));
            }
            for (int x = 1; down && lineOrder && x <= n + 1; ++x)
                r.Append(Drop(TWinPoint(x, y)));
        }
    });
}

inline void Staircase(CRung& rung, int n)
{
    const int rail = n + 1;
    Lay(rung, n, rail, [&](CRung& r) {
        for (int k = 0; k < n; ++k) {
            r.Append(Contact(TWinPoint(k, k)));
            if (k + 1 < n)
                r.Append(Drop(TWinPoint(k + 1, k)));
            // One wire of many cells, as a file may hold it: the rung stays a few elements a line.
            if (k + 1 < n - 1)
                r.Append(Wire(TWinPoint(k + 1, k), n - 2 - k));
            if (k + 1 < n) {
                r.Append(Contact(TWinPoint(n - 1, k), "I0001"));
                r.Append(Drop(TWinPoint(n, k)));
            }
            if (k == 0) {
                r.Append(Output(TWinPoint(n, 0)));
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(rail, 0), n));
            }
        }
    });
}

inline void OverlappingOutputs(CRung& rung, int n)
{
    Lay(rung, n, 4, [&](CRung& r) {
        for (int y = 0; y < n; ++y) {
            r.Append(Contact(TWinPoint(0, y)));
            r.Append(Wire(TWinPoint(1, y), 2));
            r.Append(Output(TWinPoint(2, y)));
            if (y == 0)
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(4, 0), n));
        }
        r.Append(Drop(TWinPoint(1023, 0)));
    });
}

inline void ContactGrid(CRung& rung, int n)
{
    Lay(rung, n, n + 1, [&](CRung& r) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x)
                r.Append(Contact(TWinPoint(x, y), "M" + std::to_string(1000 + (x + y) % 8).substr(1)));
            r.Append(Output(TWinPoint(n, y), "M" + std::to_string(1100 + y % 8).substr(1)));
            if (y == 0)
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(n + 1, 0), n));
        }
    });
}

inline void LooseContacts(CRung& rung, int n)
{
    Lay(rung, n, 2 * n + 1, [&](CRung& r) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x)
                r.Append(Contact(TWinPoint(2 * x + 1, y)));
            if (y == 0)
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(2 * n + 1, 0), n));
        }
    });
}

} // namespace large_rungs

inline void LayLargeRung(CRung& rung, TLargeRung kind, int n)
{
    switch (kind) {
    case TLargeRung::kMesh: large_rungs::Mesh(rung, n, false); break;
    case TLargeRung::kMeshLineOrder: large_rungs::Mesh(rung, n, true); break;
    case TLargeRung::kStaircase: large_rungs::Staircase(rung, n); break;
    case TLargeRung::kOverlappingOutputs: large_rungs::OverlappingOutputs(rung, n); break;
    case TLargeRung::kContactGrid: large_rungs::ContactGrid(rung, n); break;
    case TLargeRung::kLooseContacts: large_rungs::LooseContacts(rung, n); break;
    }
}

inline const char* LargeRungName(TLargeRung kind)
{
    switch (kind) {
    case TLargeRung::kMesh: return "mesh";
    case TLargeRung::kMeshLineOrder: return "mesh in line order";
    case TLargeRung::kStaircase: return "staircase";
    case TLargeRung::kOverlappingOutputs: return "overlapping outputs";
    case TLargeRung::kContactGrid: return "contact grid";
    case TLargeRung::kLooseContacts: return "loose contacts";
    }
    return "";
}

// A Norvet program of that one rung, written as it stands to `path`; false when the write failed.
inline bool WriteLargeRungFile(const std::string& path, const std::string& iniPath, TLargeRung kind, int n)
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(iniPath));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    LayLargeRung(*doc->GetRung(0), kind, n);
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}
