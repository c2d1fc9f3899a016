#include "core/document/cardfilestore.h"

#include <optional>

namespace {

// Below this, the bytes are made before they are written: a thread to make
// them while they are written would cost more than it saves.
constexpr qint64 MadeFirstBytes = qint64(1) << 20;

// Whether the deck surely makes fewer bytes than that, found from its first
// cards alone; three bytes a character and a separator's worth a card.
bool isSmall(const QStringList &cards)
{
    constexpr qint64 MostBytesPerUnit = 3;
    constexpr qint64 MostBytesBetweenCards = 100;
    qint64 bytes = MostBytesBetweenCards;
    for (const QString &card : cards) {
        bytes += MostBytesPerUnit * card.size() + MostBytesBetweenCards;
        if (bytes > MadeFirstBytes)
            return false;
    }
    return true;
}

} // namespace

namespace CardfileStore {

// The bytes go to disk as they are made, a piece at a time, and the
// fingerprint takes each piece while it is at hand: the deck is never held
// a second time as a whole file, and no pass goes over the file's bytes
// again. A deck too large is refused before anything is written; finding
// that out takes a count of its bytes only where even the most that every
// character could take would not fit.
Status write(const QString &path, const QStringList &cards, SaveFormat format,
             Fingerprint *written, const SafeWrite::Options &options, QStringList *cardsWritten)
{
    if (const QString refused = Cardfile::whyNotSaved(cards, format); !refused.isEmpty())
        return Status::failure(refused);
    // Made anew each time the content is, which a rewrite in place may ask for.
    std::optional<FingerprintBuilder> fingerprint;
    const SafeWrite::ContentProducer produce = [&](const SafeWrite::PieceSink &put) {
        fingerprint.emplace();
        Cardfile::encodeInPieces(cards, format, Cardfile::PlatformLineEnd,
                                 [&](QByteArrayView piece) {
                                     fingerprint->addData(piece);
                                     return put(piece);
                                 },
                                 cardsWritten);
    };
    FileStamp stamp;
    Status status;
    if (isSmall(cards)) {
        const QByteArray bytes = Cardfile::encode(cards, format);
        fingerprint.emplace();
        fingerprint->addData(bytes);
        if (cardsWritten)
            *cardsWritten = QStringList(cards.cbegin(), cards.cend());
        status = SafeWrite::writeFile(path, bytes, options, &stamp);
    } else {
        status = SafeWrite::writeFile(path, produce, options, &stamp);
    }
    if (status.ok() && written && fingerprint) {
        *written = fingerprint->result();
        written->stamp = stamp;
        written->modifiedMs =
                stamp.exists() ? stamp.modifiedMs() : Fingerprint::modificationTimeMs(path);
    }
    return status;
}

} // namespace CardfileStore
