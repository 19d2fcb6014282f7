/*
 * Walks a transport stream 188 bytes at a time, decoding each packet header with readHeader.
 * retimedTransportStream works on a copy: it shifts the PCR in adaptation fields and the PTS and
 * DTS in PES headers that start in a packet. It also rewrites continuity counters per PID.
 * payloadPacketCounts counts exactly the packets whose counters get rewritten, so SegmentLoop can
 * tell where each segment's counters must begin.
 */
#include "catalogue/hls/TransportStreamRetiming.h"

#include <cstdint>

namespace catalogue::hls {

namespace {

constexpr int packetSize = 188;
constexpr char syncByte = 0x47;
// PTS, DTS and the PCR base are 33-bit values, so shifts wrap at 2^33.
constexpr std::uint64_t timestampModulus = std::uint64_t(1) << 33;

struct PacketHeader {
    bool valid = false;
    bool payloadUnitStart = false;
    int pid = 0;
    bool hasAdaptationField = false;
    bool hasPayload = false;
    // The default offset is the end of the packet, meaning no payload bytes.
    int payloadOffset = packetSize;
};

std::uint8_t byteAt(const char* data, int index)
{
    return std::uint8_t(data[index]);
}

PacketHeader readHeader(const char* packet)
{
    PacketHeader header;
    if (packet[0] != syncByte)
        return header;
    header.payloadUnitStart = byteAt(packet, 1) & 0x40;
    header.pid = ((byteAt(packet, 1) & 0x1f) << 8) | byteAt(packet, 2);
    // Adaptation field control is two bits: 2 means adaptation field only, 1 payload only, 3 both.
    const int control = (byteAt(packet, 3) >> 4) & 0x3;
    header.hasAdaptationField = control & 0x2;
    header.hasPayload = control & 0x1;
    // The adaptation field's length byte follows the 4-byte header. A length of 183 gives offset
    // 188 (valid, no payload bytes), while 184 gives 189 and marks the packet invalid.
    header.payloadOffset = 4 + (header.hasAdaptationField ? 1 + byteAt(packet, 4) : 0);
    header.valid = header.payloadOffset <= packetSize;
    return header;
}

std::uint64_t shifted(std::uint64_t value, qint64 offset)
{
    const auto modulus = qint64(timestampModulus);
    // Normalises negative offsets: -1 becomes 2^33-1, so the sum wraps to value - 1. Example:
    // value 2^33-10 shifted by 20 gives 10.
    const qint64 wrappedOffset = ((offset % modulus) + modulus) % modulus;
    return (value + std::uint64_t(wrappedOffset)) % timestampModulus;
}

// A PTS or DTS: 33 bits spread over five bytes with marker bits; the top nibble keeps its prefix.
void shiftTimestamp(char* field, qint64 offset)
{
    auto* b = reinterpret_cast<std::uint8_t*>(field);
    // The 33 bits sit as 3 bits in the first byte, then 15 and 15 bits, each group followed by a
    // marker bit.
    std::uint64_t value = (std::uint64_t((b[0] >> 1) & 0x07) << 30) | (std::uint64_t(b[1]) << 22) |
                          (std::uint64_t(b[2] >> 1) << 15) | (std::uint64_t(b[3]) << 7) | (b[4] >> 1);
    value = shifted(value, offset);
    // The marker bits are written as 1 again, and the prefix nibble of the first byte is kept.
    b[0] = std::uint8_t((b[0] & 0xf0) | ((value >> 29) & 0x0e) | 0x01);
    b[1] = std::uint8_t(value >> 22);
    b[2] = std::uint8_t(((value >> 14) & 0xfe) | 0x01);
    b[3] = std::uint8_t(value >> 7);
    b[4] = std::uint8_t(((value << 1) & 0xfe) | 0x01);
}

// The PCR's 33-bit base; its six reserved bits and 9-bit extension stay as they are.
void shiftProgramClock(char* field, qint64 offset)
{
    auto* b = reinterpret_cast<std::uint8_t*>(field);
    // The base fills the first four bytes and the top bit of the fifth.
    std::uint64_t base = (std::uint64_t(b[0]) << 25) | (std::uint64_t(b[1]) << 17) | (std::uint64_t(b[2]) << 9) |
                         (std::uint64_t(b[3]) << 1) | (b[4] >> 7);
    base = shifted(base, offset);
    b[0] = std::uint8_t(base >> 25);
    b[1] = std::uint8_t(base >> 17);
    b[2] = std::uint8_t(base >> 9);
    b[3] = std::uint8_t(base >> 1);
    b[4] = std::uint8_t(((base & 0x01) << 7) | (b[4] & 0x7f));
}

void shiftAdaptationField(char* packet, qint64 offset)
{
    const int length = byteAt(packet, 4);
    // Byte 5 is the adaptation flags byte, and 0x10 flags a PCR. A length of at least 7 covers the
    // flags byte plus the six PCR bytes.
    const bool hasProgramClock = length >= 7 && (byteAt(packet, 5) & 0x10);
    if (hasProgramClock)
        shiftProgramClock(packet + 6, offset);
}

bool isStreamWithTimestamps(std::uint8_t streamId)
{
    // Audio and video streams and private stream 1; the others (padding, maps, directories)
    // have no optional PES header.
    return (streamId >= 0xc0 && streamId <= 0xef) || streamId == 0xbd;
}

void shiftPesHeader(char* packet, int payloadOffset, qint64 offset)
{
    char* pes = packet + payloadOffset;
    const int available = packetSize - payloadOffset;
    // A PES header starts with 00 00 01 and the stream id; its 9 fixed bytes must fit before the
    // flags are read.
    if (available < 9 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !isStreamWithTimestamps(byteAt(pes, 3)))
        return;
    // The top two bits of the flags byte: 2 means PTS only, 3 means PTS and DTS. Any other value
    // shifts nothing.
    const int flags = byteAt(pes, 7) >> 6;
    // The PTS occupies bytes 9 to 13 and the DTS bytes 14 to 18, each shifted only if it lies
    // wholly inside this packet.
    if ((flags & 0x2) && available >= 14)
        shiftTimestamp(pes + 9, offset);
    if (flags == 0x3 && available >= 19)
        shiftTimestamp(pes + 14, offset);
}

}  // namespace

QHash<int, qint64> payloadPacketCounts(const QByteArray& ts)
{
    QHash<int, qint64> counts;
    for (qsizetype at = 0; at + packetSize <= ts.size(); at += packetSize) {
        const PacketHeader header = readHeader(ts.constData() + at);
        if (header.valid && header.hasPayload)
            ++counts[header.pid];
    }
    return counts;
}

QByteArray retimedTransportStream(const QByteArray& ts, qint64 offset90kHz, const QHash<int, qint64>& continuityStart)
{
    QByteArray copy = ts;
    char* data = copy.data();
    QHash<int, qint64> next = continuityStart;
    for (qsizetype at = 0; at + packetSize <= copy.size(); at += packetSize) {
        char* packet = data + at;
        const PacketHeader header = readHeader(packet);
        // Packets that fail to parse are left as copied.
        if (!header.valid)
            continue;
        if (header.hasAdaptationField)
            shiftAdaptationField(packet, offset90kHz);
        // Packets without a payload keep their counter and do not advance it, matching
        // payloadPacketCounts.
        if (!header.hasPayload)
            continue;
        if (header.payloadUnitStart)
            shiftPesHeader(packet, header.payloadOffset, offset90kHz);
        const qint64 counter = next.value(header.pid, 0);
        // The top nibble (scrambling and adaptation control) is kept and the low nibble replaced.
        // A start of 37 gives 5 for the first packet, then 6.
        packet[3] = char((byteAt(packet, 3) & 0xf0) | int(counter % 16));
        next[header.pid] = counter + 1;
    }
    return copy;
}

}  // namespace catalogue::hls
