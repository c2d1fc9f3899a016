/*
 * Hashes content with XXH64, seed zero, and joins the hash with size and file stamp, so that a
 * later look at a file can tell whether it is still the version read. Bytes go through addData()
 * in pieces of any length: whole stripes are mixed into four lanes, and the rest waits in
 * m_pending for the next call. result() folds the lanes and that rest into one number, so the way
 * the input is cut never changes the hash.
 */
#include "core/fingerprint.h"

#include "core/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// A file is hashed in slices of this size rather than read whole.
constexpr qsizetype ReadChunkSize = qsizetype(1) << 20;

} // namespace

Fingerprint Fingerprint::ofFile(const QString &path)
{
    QFile file(path);
    if (!RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Unbuffered).ok())
        return Fingerprint();
    // Taken before the first byte is read: a write that comes in meanwhile then belongs to a later
    // version than the stamp.
    const FileStamp before = FileStamp::ofDescriptor(file.handle());
    FingerprintBuilder builder;
    QByteArray chunk(ReadChunkSize, Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) != 0;) {
        // A failed read gives the empty fingerprint, never the hash of a part of the file.
        if (got < 0)
            return Fingerprint();
        builder.addData(QByteArrayView(chunk.constData(), got));
    }
    Fingerprint result = builder.result();
    result.stamp = before;
    result.modifiedMs = before.exists() ? before.modifiedMs() : modificationTimeMs(path);
    return result;
}

bool Fingerprint::describes(const FileStamp &now) const
{
    if (!exists || !now.exists())
        return false;
    // Without a stamp, as after reading from a bare device, size and modification time must both
    // match instead.
    if (stamp.exists())
        return now.sameVersion(stamp);
    return now.size == size && now.modifiedMs() == modifiedMs;
}

qint64 Fingerprint::modificationTimeMs(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

namespace {

constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 Prime3 = 0x165667B19E3779F9ULL;
constexpr quint64 Prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 Prime5 = 0x27D4EB2F165667C5ULL;

// bits must lie between 1 and 63, since a shift by 64 is undefined.
constexpr quint64 rotateLeft(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

quint64 read64(const uchar *p)
{
    // Little-endian on every machine, so that the same bytes hash alike everywhere; p need not be
    // aligned.
    return qFromLittleEndian<quint64>(p);
}

quint32 read32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint64 round(quint64 lane, quint64 input)
{
    lane += input * Prime2;
    lane = rotateLeft(lane, 31);
    return lane * Prime1;
}

quint64 mergeRound(quint64 hash, quint64 lane)
{
    hash ^= round(0, lane);
    return hash * Prime1 + Prime4;
}

} // namespace

FingerprintBuilder::FingerprintBuilder()
    : m_lanes{Prime1 + Prime2, Prime2, 0, quint64(0) - Prime1}
{
}

void FingerprintBuilder::consumeStripe(const uchar *stripe)
{
    for (int lane = 0; lane < 4; ++lane)
        m_lanes[lane] = round(m_lanes[lane], read64(stripe + 8 * lane));
}

void FingerprintBuilder::addData(QByteArrayView bytes)
{
    auto p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype left = bytes.size();
    m_total += quint64(left);
    // A stripe begun earlier is filled first. With 10 bytes pending and 50 coming in, 22 complete
    // the 32-byte stripe and the other 28 wait in their turn.
    if (m_pendingSize > 0) {
        const int taken = int(std::min<qsizetype>(StripeSize - m_pendingSize, left));
        std::memcpy(m_pending + m_pendingSize, p, size_t(taken));
        m_pendingSize += taken;
        p += taken;
        left -= taken;
        if (m_pendingSize < StripeSize)
            return;
        consumeStripe(m_pending);
        m_pendingSize = 0;
    }
    // The lanes live in locals while the stripes go past: the input may
    // alias anything, and the compiler would otherwise write them back to
    // memory after every stripe.
    quint64 lanes[4] = {m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]};
    for (; left >= StripeSize; p += StripeSize, left -= StripeSize) {
        lanes[0] = round(lanes[0], read64(p));
        lanes[1] = round(lanes[1], read64(p + 8));
        lanes[2] = round(lanes[2], read64(p + 16));
        lanes[3] = round(lanes[3], read64(p + 24));
    }
    std::copy(std::begin(lanes), std::end(lanes), m_lanes);
    std::memcpy(m_pending, p, size_t(left));
    m_pendingSize = int(left);
}

// Works on copies of the state, so more data may be added afterwards.
Fingerprint FingerprintBuilder::result() const
{
    quint64 hash;
    // The total decides, not what is pending: after exactly 32 bytes nothing is pending, yet the
    // lanes hold the input. Below that they are still at their starting values and are left out.
    if (m_total >= quint64(StripeSize)) {
        hash = rotateLeft(m_lanes[0], 1) + rotateLeft(m_lanes[1], 7) + rotateLeft(m_lanes[2], 12)
                + rotateLeft(m_lanes[3], 18);
        for (quint64 lane : m_lanes)
            hash = mergeRound(hash, lane);
    } else {
        hash = Prime5;
    }
    hash += m_total;

    const uchar *p = m_pending;
    int left = m_pendingSize;
    // The rest goes in by 8 bytes, then 4, then singly: 15 bytes take one step of 8, one of 4 and
    // three of 1.
    for (; left >= 8; p += 8, left -= 8) {
        hash ^= round(0, read64(p));
        hash = rotateLeft(hash, 27) * Prime1 + Prime4;
    }
    if (left >= 4) {
        hash ^= quint64(read32(p)) * Prime1;
        hash = rotateLeft(hash, 23) * Prime2 + Prime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) {
        hash ^= quint64(*p) * Prime5;
        hash = rotateLeft(hash, 11) * Prime1;
    }
    // The closing shifts and multiplications let every input bit reach the whole hash.
    hash ^= hash >> 33;
    hash *= Prime2;
    hash ^= hash >> 29;
    hash *= Prime3;
    hash ^= hash >> 32;

    Fingerprint fingerprint;
    fingerprint.exists = true;
    fingerprint.size = size();
    fingerprint.contentHash = hash;
    return fingerprint;
}
