#pragma once

#include "catalogue/demo/DemoCatalogue.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace catalogue::demo {

// What the built-in services answer from: the accepted media-element key, where the viewer
// seems to be, the clock, and the demo catalogue. The catalogue is anchored at the clock's now
// when it is first needed (the program asks for it as it starts), so that its rights windows
// count from the start of the run, also on a clock a test set. Safe to use from any thread.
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

    // Whether the children's channel is kept on air at the moment asked (see channelsJson).
    bool keepsChannelOnAir() const;
    void setKeepsChannelOnAir(bool onAir);

    // How long every master playlist's answer is held back (0: answered at once), as a slow
    // stream server's would be.
    int masterPlaylistDelayMs() const;
    void setMasterPlaylistDelayMs(int delayMs);

    QDateTime now() const;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Replaces the clock (the wall clock by default). The catalogue is made anew, anchored at the
    // new clock's now when next needed. A null clock restores the wall clock.
    void setClock(Clock clock);

    // The catalogue, made and anchored on first use after construction or setClock.
    std::shared_ptr<const DemoCatalogue> catalogue() const;

private:
    mutable QMutex mutex_;
    QString apiKey_ = defaultApiKey;
    bool addressNorwegian_ = true;
    bool keepsChannelOnAir_ = false;
    int masterPlaylistDelayMs_ = 0;
    Clock clock_;
    int clockGeneration_ = 0;  // a catalogue made for an older clock is not kept
    mutable std::shared_ptr<const DemoCatalogue> catalogue_;
};

}  // namespace catalogue::demo
