#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue::hls {

// Where the generated test streams are: the folder scripts/make-test-streams fills. The
// program sets it from its --streams option; until something sets it, the environment variable
// POBBO_TEST_STREAMS_DIR is used (the tests' way). Empty: no streams, so only the master
// playlists are served. Process-wide, safe from any thread.
void setStreamsFolder(const QString& folder);
QString streamsFolder();

// Names of the streams inside that folder.
inline constexpr const char* onDemandStream = "ondemand";
inline constexpr const char* firstPartStream = "multipart/0";
inline constexpr const char* secondPartStream = "multipart/1";
inline constexpr const char* liveStream = "live";
inline constexpr const char* birthdayStream = "birthday";

// The variants each stream comes in, as they are named in the master playlist and the folder.
bool isVariantName(const QString& name);

// The file `fileName` of `variant` of `stream`, read from the streams folder. Nothing when the
// folder is not set, a name is not one of ours (only "index.m3u8", "seg<N>.ts" and "tail<N>.ts" are
// files of a variant) or the file is missing, so a request can never reach outside the folder.
std::optional<QByteArray> readStreamFile(const QString& stream, const QString& variant, const QString& fileName);

// The absolute path of `variant` of `stream` ("" without a streams folder).
QString variantFolder(const QString& stream, const QString& variant);

}  // namespace catalogue::hls
