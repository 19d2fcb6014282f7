#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::media {

// One reported change of an observed property.
struct KeyValueChange {
    QString keyPath;
    const void* object = nullptr;   // the player or item that changed
    QVariant newValue;
    const void* context = nullptr;  // as given when the observer was added
};

// Observation of named properties of a player or an item: an observer registers for a key path
// with a context token of its choosing and is told each new value, on the main thread, right
// when the value changes (a value set to what it already was is not reported). Registering
// the same observer, key path and context twice makes two registrations, as the observer asked;
// callers that want one must keep count themselves.
class KeyValueObservable {
public:
    using Handler = std::function<void(const KeyValueChange& change)>;

    virtual ~KeyValueObservable();
    KeyValueObservable(const KeyValueObservable&) = delete;
    KeyValueObservable& operator=(const KeyValueObservable&) = delete;

    // False, and nothing registered, when this object reports no such key path.
    bool addObserver(const void* observer, const QString& keyPath, const void* context, Handler handler);
    // Removes the newest matching registration. False when there is none: the caller may
    // ignore that, the object stays as it was.
    bool removeObserver(const void* observer, const QString& keyPath, const void* context);
    // The same, whatever the context.
    bool removeObserver(const void* observer, const QString& keyPath);
    // Removes every registration of `observer`.
    void removeAllObservations(const void* observer);

    int observationCount(const QString& keyPath) const;
    int observationCount() const;
    QStringList observableKeyPaths() const { return keyPaths_; }

protected:
    // `object` is what changes report as their object: the player or item itself.
    KeyValueObservable(const void* object, QStringList keyPaths);

    // Tells the observers of `keyPath`; an observer removed by an earlier one is not called.
    void didChange(const QString& keyPath, const QVariant& newValue);

    // Sets `field` and reports the change when the value differs.
    template <typename T>
    void update(T& field, const T& value, const QString& keyPath)
    {
        if (field == value)
            return;
        field = value;
        didChange(keyPath, QVariant::fromValue(value));
    }

private:
    struct Observation {
        std::uint64_t id;
        const void* observer;
        QString keyPath;
        const void* context;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<bool> alive;
    };

    bool removeNewest(const std::function<bool(const Observation&)>& matches);

    const void* object_;
    QStringList keyPaths_;
    std::vector<Observation> observations_;
    std::uint64_t nextId_ = 1;
};

} // namespace platform::media
