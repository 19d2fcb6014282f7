#pragma once

#include <QString>

// The shared vocabulary of a programme's `source` (where a tile comes from or what it is for)
// and `size` (its tile size on the main screen).
namespace ProgramSource {
// Sent by the catalogue feed.
inline const QString plugs = QStringLiteral("plugs");
inline const QString recommended = QStringLiteral("recommended");
inline const QString popular = QStringLiteral("popular");
inline const QString live = QStringLiteral("live");
inline const QString event = QStringLiteral("event");
// Set by the main screen on the tiles it builds itself.
inline const QString lastSeen = QStringLiteral("last_seen");
inline const QString random = QStringLiteral("random");
inline const QString addProfile = QStringLiteral("addProfile");
inline const QString birthday = QStringLiteral("birthday");
} // namespace ProgramSource

namespace ProgramSize {
inline const QString small = QStringLiteral("small");
inline const QString medium = QStringLiteral("medium");
inline const QString large = QStringLiteral("large");
} // namespace ProgramSize
