#pragma once

#include <QByteArray>
#include <QString>

namespace catalogue::hls {

// The master playlist every test stream shares: a 600 kbit/s and a 1400 kbit/s H.264 variant,
// then an audio-only one. The query of a pinned stream URL, "b=<low>-<high>" (kbit/s), keeps
// only the variants whose bandwidth lies in that range, so a pinned quality really plays that
// variant; a range that no variant meets, or none, keeps them all.
QByteArray masterPlaylist(const QString& query = {});

}  // namespace catalogue::hls
