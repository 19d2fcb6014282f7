#pragma once

#include "catalogue/demo/DemoModel.h"

#include <QHash>
#include <QList>

namespace catalogue::demo {

// The demo catalogue: a few dozen children's series with seasons and episodes, some films and
// the channel's live programme, made deterministically around an anchor time (the server's
// start): from the same anchor the same catalogue. Read-only once made.
class DemoCatalogue {
public:
    explicit DemoCatalogue(qint64 anchorMs);

    qint64 anchorMs() const { return anchorMs_; }

    const QList<DemoSeries>& allSeries() const { return series_; }
    const QList<DemoProgram>& programs() const { return programs_; }
    const QList<FeedItem>& feed() const { return feed_; }
    // Indexes into programs(): the films, in catalogue order.
    const QList<int>& films() const { return films_; }
    int liveProgram() const { return liveProgram_; }

    // Null when the id is unknown.
    const DemoProgram* findProgram(const QString& programId) const;
    const DemoSeries* findSeries(const QString& seriesId) const;
    int seriesIndexOf(const QString& seriesId) const { return seriesById_.value(seriesId, -1); }
    // The on-demand programme played under `mediaId`, or null.
    const DemoProgram* findProgramByMediaId(const QString& mediaId) const;

    // All episodes of a series, newest first (newest season first, newest episode first).
    QList<int> episodesOf(int seriesIndex) const;
    // The newest episode of a series available at `nowMs`; -1 when none is.
    int latestAvailableEpisode(int seriesIndex, qint64 nowMs) const;

private:
    void addSeries(int seriesNumber);
    void addFilms();
    void addLiveProgram();
    void composeFeed();
    int addProgram(DemoProgram program);

    qint64 anchorMs_;
    QList<DemoSeries> series_;
    QList<DemoProgram> programs_;
    QList<FeedItem> feed_;
    QList<int> films_;
    int liveProgram_ = -1;
    QHash<QString, int> programById_;
    QHash<QString, int> programByMediaId_;
    QHash<QString, int> seriesById_;
};

}  // namespace catalogue::demo
