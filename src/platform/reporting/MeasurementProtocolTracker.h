#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::reporting {

class HitQueue;

// One usage-analytics tracker: hits for one property id from one client. Fields set on it
// (protocol parameter names, usually written with a leading "&": "&cd", "&sc", "&an") go with
// every later hit until they are set again or cleared. Sending builds the hit (protocol
// version, property id, client id, the fields, then the hit's own parameters over them) and
// puts it in the reporter's queue; the reporter sends it later.
//
// Made by AnalyticsReporter::trackerWithTrackingId. Meant for the main thread; its fields are
// guarded so that the last-moment exception report may read them from any thread.
class MeasurementTracker {
public:
    // One set() call: the field as named there, and its new value (none: cleared).
    struct FieldChange {
        QString field;
        std::optional<QString> value;
        bool operator==(const FieldChange& other) const = default;
    };
    // How many of the latest field changes fieldHistory() keeps.
    static constexpr int fieldHistoryLimit = 100;

    MeasurementTracker(QString trackingId, QString clientId, std::shared_ptr<HitQueue> queue);

    QString trackingId() const { return trackingId_; }
    QString clientId() const { return clientId_; }

    // Sets a field for the hits to come; no value clears it.
    void set(const QString& field, const std::optional<QString>& value);
    std::optional<QString> get(const QString& field) const;
    // The fields in force now, by the names they were set with.
    QVariantMap fields() const;
    // The latest field changes, oldest first. A field set and cleared again between two hits
    // (as session control is) shows only here: hits carry the fields in force when they are made.
    std::vector<FieldChange> fieldHistory() const;

    // Queues one hit with `parameters` (e.g. MeasurementProtocol::event(...)) over the fields.
    // Refused (false, with a warning) without a property id or when the hit is longer than the
    // collector takes; false as well when the queue could not be saved (the hit stays queued).
    bool send(const QVariantMap& parameters);
    // The encoded hit send() would queue now.
    QByteArray payloadFor(const QVariantMap& parameters) const;
    // The parameters of the last hit queued by send(), decoded; empty before the first.
    QVariantMap lastHit() const;

    MeasurementTracker(const MeasurementTracker&) = delete;
    MeasurementTracker& operator=(const MeasurementTracker&) = delete;

private:
    const QString trackingId_;
    const QString clientId_;
    const std::shared_ptr<HitQueue> queue_;
    mutable std::mutex mutex_;
    QVariantMap fields_;
    std::vector<FieldChange> fieldHistory_;
    QByteArray lastPayload_;
};

} // namespace platform::reporting
