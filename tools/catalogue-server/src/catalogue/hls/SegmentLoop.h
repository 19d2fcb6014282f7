#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace catalogue::hls {

// One variant of a generated stream read as a loop that plays again and again: its segments as
// listed by its own playlist, their lengths, and the payload packets each PID has before each
// segment. Position N of the endless sequence is loop segment N mod size() in repetition
// N / size(); segment(N) moves its timestamps and continuity counters on by the repetitions
// before it, so the timeline runs on without a break.
//
// Tails: "tail<S>.ts" beside the segments, the first S whole seconds of the loop, so a stream
// made from the loop can end between two segment boundaries.
class SegmentLoop {
public:
    static constexpr int ticksPerSecond = 90000;

    // The loop of `variant` of `stream` in the streams folder, read once and again after its
    // playlist is made anew; null when it is missing or damaged.
    static std::shared_ptr<const SegmentLoop> of(const QString& stream, const QString& variant);

    qsizetype size() const { return segments_.size(); }
    double seconds() const { return seconds_; }
    double longestSegment() const;

    double duration(qint64 position) const { return durations_[position % size()]; }
    // Where `position` starts, in seconds from the start of the first repetition.
    double start(qint64 position) const { return double(position / size()) * seconds_ + starts_[position % size()]; }

    // The segment at `position` (0 or more), retimed.
    QByteArray segment(qint64 position) const;
    // Whether a tail of `seconds` exists, and the tail placed at `position` (retimed so that it
    // follows the segment before it); nothing without that tail.
    bool hasTail(int seconds) const { return tails_.contains(seconds); }
    std::optional<QByteArray> tail(int seconds, qint64 position) const;

private:
    static std::optional<SegmentLoop> read(const QString& stream, const QString& variant);
    QHash<int, qint64> continuityAt(qint64 position) const;

    QList<double> durations_;
    QList<double> starts_;  // of each segment within the loop
    QList<QByteArray> segments_;
    QList<QHash<int, qint64>> packetsBefore_;  // payload packets per PID before each segment
    QHash<int, qint64> packetsPerLoop_;
    QHash<int, QByteArray> tails_;  // by whole seconds
    double seconds_ = 0;
    qint64 ticks_ = 0;
};

}  // namespace catalogue::hls
