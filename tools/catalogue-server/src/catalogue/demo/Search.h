#pragma once

#include "catalogue/demo/DemoCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>

namespace catalogue::demo {

// The search index and the search answers. Every element has exactly the keys "title",
// "programId", "imageId", "type", "seriesId", "description", "categoryId" and "legalAge";
// "type" is "SERIES" for a series (its "programId" is empty) and "PROGRAM" for a film or an
// episode (a film's "seriesId" is empty).

// Every series and every film, in catalogue order.
QJsonArray searchIndexJson(const DemoCatalogue& catalogue);

// The titles that contain `text` (ignoring case and surrounding blanks): series first, then the
// films and the episodes available at `nowMs`, at most `limit` in all; programmes hidden by
// `viewerAgeLimit` (0: none) are left out. An empty text finds nothing.
QJsonArray searchJson(const DemoCatalogue& catalogue, const QString& text, int viewerAgeLimit, qint64 nowMs,
                      int limit = 30);

}  // namespace catalogue::demo
