#include "core/base/fingerprint.h"

#include "core/base/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <xxhash.h>

namespace {

// A file is hashed in slices of this size rather than read whole.
constexpr qsizetype ReadChunkSize = qsizetype(1) << 20;

} // namespace

Fingerprint Fingerprint::ofFile(const QString &path)
{
    QFile file(path);
    if (!RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Unbuffered).ok())
        return Fingerprint();
    const FileStamp before = FileStamp::ofDescriptor(file.handle());
    FingerprintBuilder builder;
    QByteArray chunk(ReadChunkSize, Qt::Uninitialized);
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) != 0;) {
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
    if (stamp.exists())
        return now.sameVersion(stamp);
    return now.size == size && now.modifiedMs() == modifiedMs;
}

qint64 Fingerprint::modificationTimeMs(const QString &path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// The streaming state of libxxhash, which keeps the stripe that the pieces
// so far did not complete.
struct FingerprintBuilder::State
{
    XXH64_state_t *xxh = XXH64_createState();
    ~State() { XXH64_freeState(xxh); }
};

FingerprintBuilder::FingerprintBuilder()
    : m_state(std::make_unique<State>())
{
    if (!m_state->xxh)
        qFatal("out of memory for a hash state");
    XXH64_reset(m_state->xxh, 0);
}

FingerprintBuilder::~FingerprintBuilder() = default;

void FingerprintBuilder::addData(QByteArrayView bytes)
{
    // An empty view may have no data pointer, which the library must not see.
    if (bytes.isEmpty())
        return;
    XXH64_update(m_state->xxh, bytes.data(), size_t(bytes.size()));
    m_total += bytes.size();
}

Fingerprint FingerprintBuilder::result() const
{
    Fingerprint fingerprint;
    fingerprint.exists = true;
    fingerprint.size = m_total;
    fingerprint.contentHash = XXH64_digest(m_state->xxh);
    return fingerprint;
}
