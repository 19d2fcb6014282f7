#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace platform::reporting {

// The wire form of usage-analytics hits: each hit is one line of form-encoded parameters
// ("v=1&tid=...&cid=...&t=event&ec=Player&ea=AirPlay&el=On"), and a batch is up to 20 such
// lines in one POST.
//
// Parameters are kept in a QVariantMap under their protocol names. Trackers name their fields
// with a leading "&" ("&cd", "&sc"); the "&" is dropped wherever a name enters a hit, so "&cd"
// and "cd" are the same parameter. A null value (or a null QString) means "not sent".
namespace MeasurementProtocol {

inline constexpr int protocolVersion = 1;
// Limits of the collector: a longer hit is refused, a batch holds at most this many hits and
// bytes.
inline constexpr int maxHitsPerBatch = 20;
inline constexpr qsizetype maxHitBytes = 8 * 1024;
inline constexpr qsizetype maxBatchBytes = 16 * 1024;
// Exception descriptions are cut to this many characters.
inline constexpr int maxExceptionDescriptionLength = 150;
// Custom dimensions are numbered 1 to 200.
inline constexpr int maxCustomDimension = 200;

// "&cd" -> "cd"; other names unchanged.
QString parameterName(const QString& field);
// "cd<index>", or a null QString for an index outside 1..200.
QString customDimension(int index);

// Hit types, with their own parameters.
QVariantMap screenView();
// A null label sends no label; an empty one is sent as empty.
QVariantMap event(const QString& category, const QString& action, const QString& label = QString(),
                  std::optional<qint64> value = std::nullopt);
QVariantMap exception(const QString& description, bool fatal);
// Sets custom dimension `index` on a hit being built; ignored for an index outside 1..200.
void setCustomDimension(QVariantMap& hit, int index, const QString& value);

// The hit as one line: "v", "tid", "cid" and "t" first, then the other parameters by name,
// each name and value percent-encoded in UTF-8. Parameters without a value are left out.
QByteArray encode(const QVariantMap& parameters);
// The parameters of an encoded hit (for logs and tests); later duplicates win.
QVariantMap decode(const QByteArray& payload);

// Where batches go: an endpoint whose path ends in "/collect" sends to the sibling "/batch";
// any other endpoint takes the batches itself.
QUrl batchUrl(const QUrl& endpoint);

} // namespace MeasurementProtocol

} // namespace platform::reporting
