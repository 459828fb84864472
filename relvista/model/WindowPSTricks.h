#pragma once
// A plot window as a LaTeX document drawing with PSTricks: the frame, the
// curves clipped to the plot area and the free texts, in a picture whose size
// is the window's in pixels × 9 / 512 centimetres.
#include <string>
#include <vector>

namespace relvista {

class GCDessin;
class GCListTextes;
class GCRepere;
struct TextLinks;

// The frame's part: background, grids, axes and graduation labels in
// centimetres of the picture, then the world units of the texts (origin at the
// lower bounds of both axes) and the opening of the clip to the plot area.
std::vector<std::string> WriteFramePSTricks(const GCRepere& frame);

// The whole document, line by line.
std::vector<std::string> WriteWindowPSTricks(const GCRepere& frame, const GCDessin& curves,
                                             const GCListTextes& texts, const TextLinks& links);

} // namespace relvista
