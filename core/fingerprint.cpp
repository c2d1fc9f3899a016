#include "core/fingerprint.h"

#include "core/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// A file is hashed in slices of this size rather than read whole.
constexpr qsizetype ReadChunkSize = qsizetype(1) << 20;

} // namespace

Fingerprint Fingerprint::ofFile(const QString &path)
{
    QFile file(path);
    if (!RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Unbuffered).isEmpty())
        return Fingerprint();
    FingerprintBuilder builder;
    QByteArray chunk(ReadChunkSize, Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0)
            return Fingerprint();
        builder.addData(QByteArrayView(chunk.constData(), got));
    }
    Fingerprint result = builder.result();
    result.modifiedMs = modificationTimeMs(path);
    return result;
}

qint64 Fingerprint::modificationTimeMs(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

void FingerprintBuilder::addData(QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    m_total += quint64(left);
    if (!m_pending.isEmpty()) {
        const qsizetype taken = std::min(BlockSize - m_pending.size(), left);
        m_pending.append(p, taken);
        p += taken;
        left -= taken;
        if (m_pending.size() < BlockSize)
            return;
        mixBlock(m_pending.constData());
        m_pending.clear();
    }
    for (; left >= BlockSize; p += BlockSize, left -= BlockSize)
        mixBlock(p);
    m_pending.append(p, left);
}

Fingerprint FingerprintBuilder::result() const
{
    Fingerprint fingerprint;
    fingerprint.exists = true;
    fingerprint.size = size();
    fingerprint.contentHash =
            quint64(qHashBits(m_pending.constData(), size_t(m_pending.size()), m_state)) ^ m_total;
    return fingerprint;
}

void FingerprintBuilder::mixBlock(const char *block)
{
    m_state = qHashBits(block, size_t(BlockSize), m_state);
}
