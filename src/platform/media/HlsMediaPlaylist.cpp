/*
 * Reads the few HLS tags the asset loader needs: the segment durations, end marker and media
 * sequence of a media playlist, and the subtitle renditions of a master playlist. Both readers go
 * through playlistLines, which drops a leading byte order mark and trims every line, so CRLF line
 * ends are tolerated.
 */
#include "platform/media/HlsMediaPlaylist.h"

#include <QRegularExpression>

#include <cmath>
#include <numeric>

namespace platform::media {

namespace {

QList<QByteArray> playlistLines(const QByteArray& text)
{
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QList<QByteArray> lines;
    for (const QByteArray& line : body.split('\n'))
        lines.append(line.trimmed());
    return lines;
}

void setError(QString* error, int lineNumber, const QString& reason)
{
    // The number is 1-based; callers pass i + 1 for index i.
    if (error)
        *error = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
}

QString quotedAttribute(const QByteArray& line, const char* name)
{
    // The prefix requires the name to begin the text or follow ':' or ',', so NAME does not match
    // inside X-NAME; a missing attribute gives an empty string.
    const QRegularExpression pattern(QStringLiteral("(?:^|[:,])%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    return pattern.match(QString::fromUtf8(line)).captured(1);
}

} // namespace

double HlsMediaPlaylist::totalSeconds() const
{
    // The sum starts from 0.0, so a playlist without segments totals 0.
    return std::accumulate(segmentDurations.begin(), segmentDurations.end(), 0.0);
}

std::optional<HlsMediaPlaylist> parseMediaPlaylist(const QByteArray& text, QString* error)
{
    const QList<QByteArray> lines = playlistLines(text);
    // Empty text still splits into one empty line, so it also fails here.
    if (lines.isEmpty() || lines.first() != "#EXTM3U") {
        setError(error, 1, QStringLiteral("the \"#EXTM3U\" header is missing"));
        return std::nullopt;
    }
    HlsMediaPlaylist playlist;
    std::optional<double> pendingDuration;
    int pendingLine = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith("#EXTINF:")) {
            bool isNumber = false;
            // This is the number after the 8 characters of "#EXTINF:" and before the first comma:
            // "#EXTINF:9.009,title" gives 9.009.
            const double seconds = line.mid(8).split(',').value(0).toDouble(&isNumber);
            if (!isNumber || !std::isfinite(seconds) || seconds < 0) {
                setError(error, i + 1, QStringLiteral("EXTINF needs a duration of 0 or more seconds"));
                return std::nullopt;
            }
            // A second EXTINF before a URI line replaces the pending duration.
            pendingDuration = seconds;
            pendingLine = i + 1;
        } else if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:")) {
            // Skips the 22 characters of the tag; text that is not a number gives 0.
            playlist.mediaSequence = line.mid(22).toLongLong();
        } else if (line == "#EXT-X-ENDLIST") {
            playlist.ended = true;
        } else if (!line.isEmpty() && !line.startsWith('#') && pendingDuration) {
            // A URI line counts as a segment only after an EXTINF; other URI lines are ignored.
            playlist.segmentDurations.append(*pendingDuration);
            pendingDuration.reset();
        }
    }
    // The last EXTINF had no URI line, and the error points at that EXTINF.
    if (pendingDuration) {
        setError(error, pendingLine, QStringLiteral("EXTINF without a segment"));
        return std::nullopt;
    }
    return playlist;
}

bool isMasterPlaylist(const QByteArray& text)
{
    // A plain substring search anywhere in the text.
    return text.contains("#EXT-X-STREAM-INF:");
}

QList<MediaOption> subtitleRenditions(const QByteArray& masterText)
{
    QList<MediaOption> options;
    for (const QByteArray& line : playlistLines(masterText)) {
        // TYPE=SUBTITLES may appear anywhere on the tag line.
        if (!line.startsWith("#EXT-X-MEDIA:") || !line.contains("TYPE=SUBTITLES"))
            continue;
        options.append({quotedAttribute(line, "NAME"), quotedAttribute(line, "LANGUAGE")});
    }
    return options;
}

} // namespace platform::media
