#pragma once

#include <QByteArray>
#include <QHash>

namespace catalogue::hls {

// MPEG transport stream surgery for the endless live channel: the server plays a short loop of
// segments again and again, and each repetition must continue the timeline and the packet
// numbering of the one before, or players see the clock jump back and packets go missing.

// How many packets with a payload each PID has in `ts` (188-byte packets); this is what a PID's
// continuity counter counts.
QHash<int, qint64> payloadPacketCounts(const QByteArray& ts);

// A copy of `ts` with every PTS, DTS and PCR moved `offset90kHz` ticks later (modulo 2^33, as
// the fields wrap), and the continuity counters of each PID's payload packets renumbered from
// `continuityStart[pid]` (0 when absent), modulo 16. Bytes after the last whole packet and
// packets without the sync byte are copied unchanged.
QByteArray retimedTransportStream(const QByteArray& ts, qint64 offset90kHz,
                                  const QHash<int, qint64>& continuityStart);

}  // namespace catalogue::hls
