#include "core/document/cardfilestore.h"

#include <future>
#include <limits>
#include <optional>

namespace {

// From this size on, hashing beside the write saves more than a thread costs.
constexpr qsizetype HashAsideBytes = qsizetype(1) << 20;

} // namespace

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
    // The hash goes over the bytes of a large deck on a thread of its own
    // while they go to disk; a small one is hashed after, as a thread would
    // cost more than it saves.
    const auto hash = [&bytes] {
        FingerprintBuilder fingerprint;
        fingerprint.addData(bytes);
        return fingerprint.result();
    };
    std::future<Fingerprint> hashed;
    if (written)
        hashed = std::async(bytes.size() >= HashAsideBytes ? std::launch::async : std::launch::deferred,
                            hash);
    FileStamp stamp;
    const Status status = SafeWrite::writeFile(path, bytes, options, &stamp);
    const Fingerprint fingerprint = written ? hashed.get() : Fingerprint();
    if (status.ok() && written) {
        *written = fingerprint;
        written->stamp = stamp;
        written->modifiedMs =
                stamp.exists() ? stamp.modifiedMs() : Fingerprint::modificationTimeMs(path);
    }
    return status;
}

} // namespace CardfileStore
