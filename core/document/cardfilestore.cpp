#include "core/document/cardfilestore.h"

#include <limits>
#include <optional>

namespace CardfileStore {

Status write(const QString &path, const QStringList &cards, SaveFormat format,
             Fingerprint *written, const SafeWrite::Options &options)
{
    // The size is known once the bytes are made: one pass over the text
    // instead of two, and a deck too large is refused before anything is
    // written all the same, with the size it would have.
    if (format == SaveFormat::Ascii && !Cardfile::asciiReadsBack(cards))
        return Status::failure(Cardfile::whyNotSaved(cards, format));
    const qint64 largest = format == SaveFormat::Text ? std::numeric_limits<qint64>::max()
                                                      : LargestCardfileSize;
    const std::optional<QByteArray> encoded =
            Cardfile::encodeUpTo(cards, format, Cardfile::PlatformLineEnd, largest);
    if (!encoded)
        return Status::failure(Cardfile::tooLargeToSave(cards, format));
    const QByteArray &bytes = *encoded;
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
