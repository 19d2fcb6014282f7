/*
 * Decides what each tile on the main screen shows, using only a programme's fields and numbers
 * passed in. It picks the tile's picture and its pixel width. It measures how much of a tile is on
 * screen, picks a tile for the idle animation, and picks the programme shown on the live tile.
 */
#include "browse/OceanTileRules.h"

#include "model/Program.h"
#include "model/ProgramSource.h"

#include <algorithm>

namespace OceanTileRules {

bool showsSeriesImage(const Program& program)
{
    // A missing value and an empty one both count as absent, so both the series id and the series
    // image id must be non-empty.
    return !program.seriesId().value_or(QString()).isEmpty() && !program.seriesImageId().value_or(QString()).isEmpty();
}

QString imageIdForTile(const Program& program)
{
    if (showsSeriesImage(program))
        return *program.seriesImageId();
    const QString plugImageId = program.plugImageId().value_or(QString());
    if (program.source() == ProgramSource::plugs && !plugImageId.isEmpty())
        return plugImageId;
    return program.imageId().value_or(QString());
}

int pixelWidth(double points, double scale)
{
    // The cast truncates toward zero: 44.5 points at scale 3 gives 133.5, returned as 133.
    return int(points * scale);
}

double visibleShareOfWidth(const QRectF& tile, double offsetX, double visibleWidth)
{
    if (tile.width() <= 0)
        return 0;
    // Overlap of the tile's span with the visible span, so it is negative for a tile wholly off
    // screen. For a tile from 100 to 300 with offsetX 150 and visibleWidth 100: min(300, 250) −
    // max(100, 150) = 100, and 100 / 200 = 0.5.
    const double visible = std::min(tile.right(), offsetX + visibleWidth) - std::max(tile.left(), offsetX);
    return visible / tile.width();
}

bool isAnimationCandidate(const Program& program, std::int32_t programSize, double visibleShare)
{
    const auto source = program.source();
    if (source == ProgramSource::addProfile || source == ProgramSource::birthday || source == ProgramSource::live)
        return false;
    // A tile qualifies only when its size is above 1 and more than 70% of its width is visible.
    return programSize > 1 && visibleShare > 0.7;
}

int chooseCandidate(int count, const std::function<std::uint32_t()>& random)
{
    if (count <= 0)
        return -1;
    for (int index = 0; index < count; ++index) {
        // Each candidate gets a fresh draw. With count 4 and draws 7 then 8: 7 % 4 = 3 skips index
        // 0, 8 % 4 = 0 takes index 1.
        if (random() % std::uint32_t(count) == 0)
            return index;
    }
    return count - 1;
}

std::shared_ptr<Program> currentLiveProgram(const QList<std::shared_ptr<Program>>& buffer, bool broadcasting)
{
    if (buffer.isEmpty())
        return nullptr;
    // The caller's broadcasting flag, not the buffer, decides which end is on air.
    return broadcasting ? buffer.last() : buffer.first();
}

} // namespace OceanTileRules
