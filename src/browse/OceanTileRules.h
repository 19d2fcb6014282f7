#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Program;

// Small rules of the main screen's tiles: which picture a tile shows, at what width, which tile
// the idle animation picks, and which programme the live tile shows.
namespace OceanTileRules {

// The series image when the tile has a series and one; else a promotion's own picture when it
// has one; else the programme's image.
QString imageIdForTile(const Program& program);
// Whether imageIdForTile chose the series image.
bool showsSeriesImage(const Program& program);
// Pixels for a width in points at the screen's scale, cut to a whole number.
int pixelWidth(double points, double scale);

// The share of a tile's width inside the visible stretch [offsetX, offsetX + visibleWidth].
double visibleShareOfWidth(const QRectF& tile, double offsetX, double visibleWidth);
// Whether the idle animation may pick a tile of that source, size and visible share.
bool isAnimationCandidate(const Program& program, std::int32_t programSize, double visibleShare);
// Goes through `count` candidates drawing a 32-bit number for each, and takes the first whose
// number divides by `count`; the last when none did. -1 for no candidates.
int chooseCandidate(int count, const std::function<std::uint32_t()>& random);

// The programme on air from the live buffer: its last programme while the channel broadcasts,
// else its first. Null for no programmes.
std::shared_ptr<Program> currentLiveProgram(const QList<std::shared_ptr<Program>>& buffer, bool broadcasting);

} // namespace OceanTileRules
