#include "core/document/cardfilestore.h"

namespace CardfileStore {

Status write(const QString &path, const QStringList &cards, SaveFormat format,
             Fingerprint *written, const SafeWrite::Options &options)
{
    if (const QString refused = Cardfile::whyNotSaved(cards, format); !refused.isEmpty())
        return Status::failure(refused);
    const QByteArray bytes = Cardfile::encode(cards, format);
    FileStamp stamp;
    const Status status = SafeWrite::writeFile(path, bytes, options, &stamp);
    if (status.ok() && written) {
        FingerprintBuilder fingerprint;
        fingerprint.addData(bytes);
        *written = fingerprint.result();
        written->stamp = stamp;
        written->modifiedMs =
                stamp.exists() ? stamp.modifiedMs() : Fingerprint::modificationTimeMs(path);
    }
    return status;
}

} // namespace CardfileStore
