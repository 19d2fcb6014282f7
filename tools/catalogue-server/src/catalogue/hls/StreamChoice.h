#pragma once

#include "catalogue/demo/DemoCatalogue.h"

#include <QString>

#include <optional>

namespace catalogue::hls {

// Which test stream plays part `part` of `mediaId`: a channel plays the live stream; a
// programme of several parts plays the two-part stream, part by part (a third part plays the
// first again); the birthday song plays its own; any other programme plays the on-demand
// stream. Nothing for an unknown media id or a part it does not have.
std::optional<QString> streamForMedia(const demo::DemoCatalogue& catalogue, const QString& mediaId, int part);

}  // namespace catalogue::hls
