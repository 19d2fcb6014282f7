#pragma once

#include "catalogue/demo/DemoCatalogue.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace catalogue::demo {

// What the built-in services answer from: the accepted media-element key, where the viewer
// seems to be, the clock, and the demo catalogue anchored at the server's start. Safe to use
// from any thread.
class DemoServices {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char* defaultApiKey = "demo-key";

    DemoServices();

    QString apiKey() const;
    void setApiKey(const QString& key);

    // What "system/isAddressNorwegian" answers; also decides geo-blocked media elements.
    bool isAddressNorwegian() const;
    void setAddressNorwegian(bool norwegian);

    QDateTime now() const;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Replaces the clock (the wall clock by default) and anchors the catalogue anew at its now,
    // as if the server had started at that moment. A null clock restores the wall clock.
    void setClock(Clock clock);

    // The catalogue anchored at the server's start (or the last setClock), made on first use.
    std::shared_ptr<const DemoCatalogue> catalogue() const;
    qint64 anchorMs() const;

private:
    mutable QMutex mutex_;
    QString apiKey_ = defaultApiKey;
    bool addressNorwegian_ = true;
    Clock clock_;
    qint64 anchorMs_ = 0;
    mutable std::shared_ptr<const DemoCatalogue> catalogue_;
};

}  // namespace catalogue::demo
