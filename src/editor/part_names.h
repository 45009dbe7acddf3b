#pragma once
// How the editor's boxes name what stands on a cell, by its kind: "a wire", "a vertical line",
// "the CNT instruction", each with its cell where a list names several.
#include <functional>
#include <string>
#include <vector>

#include "ladder/drawn_area.h"

class CRungElement;
class CRungElementList;

// "a wire" for a plain horizontal line, "a vertical line", else "the <name> instruction".
std::string KindName(const CRungElement& element);
std::string KindName(const TDrawnPart& part);
// "<kind> at column x, line y" for the first few parts, then " and n more".
std::string PartList(const std::vector<TDrawnPart>& parts);
// The kind of what holds the cell in the grid (vertical lines and rails hold none): of several,
// the first `preferred` takes, else the first; `otherwise` where nothing holds it.
std::string HolderName(const CRungElementList& grid, TWinPoint cell,
                       const std::function<bool(const CRungElement&)>& preferred, const std::string& otherwise);
