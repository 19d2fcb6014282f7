#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const void* object = nullptr;  // the sender, compared by address only
    QVariantMap userInfo;
};

// In-process broadcasts by name. Delivery is synchronous on the posting thread, in the order
// observers were added; an observation removed during a delivery is not called afterwards.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObservationId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // An empty name observes every name; a null object observes every sender.
    ObservationId addObserver(const void* observer, const QString& name, const void* object, Handler handler);
    void removeObservation(ObservationId id);
    // Removes every observation of `observer`.
    void removeObserver(const void* observer);
    // Removes the observations of `observer` for `name` (and `object`, when given).
    void removeObserver(const void* observer, const QString& name, const void* object = nullptr);

    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});
    void post(const Notification& notification);

    std::size_t observationCount() const;

private:
    struct Observation {
        ObservationId id;
        const void* observer;
        QString name;
        const void* object;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<bool> alive;
    };

    void removeIf(const std::function<bool(const Observation&)>& matches);

    mutable std::recursive_mutex mutex_;
    std::vector<Observation> observations_;
    ObservationId nextId_ = 1;
};

} // namespace platform
