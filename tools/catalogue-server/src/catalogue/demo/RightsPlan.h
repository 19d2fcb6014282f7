#pragma once

#include "catalogue/demo/DemoModel.h"
#include "catalogue/demo/DemoTitles.h"

namespace catalogue::demo {

// Where the rights windows of the demo catalogue lie around its anchor (milliseconds since
// 1970). Weekly series publish their newest episode the day before the anchor and one a week
// before that; a daily series publishes three hours before the anchor and once a day before.

// The rights of the k-th episode (0 = the first ever published) of a series of `total`.
Rights episodeRights(RightsStyle style, int k, int total, qint64 anchorMs);
// The rights of the film `filmIndex` of the film table.
Rights filmRights(FilmRights style, int filmIndex, qint64 anchorMs);

}  // namespace catalogue::demo
