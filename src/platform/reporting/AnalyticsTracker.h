#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace platform::reporting {

// One usage-analytics tracker for one property id. Fields set on it (Measurement-Protocol
// parameter names such as "&cd" or "&sc") go with every later hit until they are set again or
// cleared. Here the tracker keeps what it was told: every field change in order and every hit,
// so the app's reporting can be read back; sending the hits to the service comes later.
// Used on the main thread.
class AnalyticsTracker {
public:
    struct FieldChange {
        QString field;
        std::optional<QString> value;  // nullopt: the field was cleared
        bool operator==(const FieldChange& other) const = default;
    };

    explicit AnalyticsTracker(QString trackingId);

    QString trackingId() const { return trackingId_; }

    // Sets a field for the hits to come; no value clears it.
    void set(const QString& field, const std::optional<QString>& value);
    std::optional<QString> get(const QString& field) const;
    // The fields in force now.
    QVariantMap fields() const { return fields_; }
    // Every set, oldest first.
    const std::vector<FieldChange>& fieldHistory() const { return fieldHistory_; }

    // One hit: the fields in force with `parameters` over them (e.g. "&t" = "event", "&ec", ...).
    void send(const QVariantMap& parameters);
    const QList<QVariantMap>& sentHits() const { return sentHits_; }

private:
    QString trackingId_;
    QVariantMap fields_;
    std::vector<FieldChange> fieldHistory_;
    QList<QVariantMap> sentHits_;
};

} // namespace platform::reporting
