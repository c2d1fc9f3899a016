#include "core/recovery/journal.h"

#include "core/base/statefolder.h"
#include "core/recovery/journalformat.h"
#include "core/recovery/journalsnapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

using namespace JournalFormat;

namespace {

struct PendingTyping
{
    bool present = false;
    int card = -1;
    int newCardPos = -1;
    QString text;
};

// Stores typed text as the window would have stored it on moving on.
void storeTyped(const PendingTyping &typed, DeckCursor &cursor, Journal::Contents *contents)
{
    // The record was checked against the deck when it was read.
    cursor.setPlace(DeckCursor::Place{typed.card, typed.card >= 0 ? -1 : typed.newCardPos});
    if (cursor.storeText(typed.text) != DeckCursor::Stored::Nothing)
        ++contents->changes;
}

// Applies one record after the snapshot; false when it is damaged or does
// not fit the deck.
bool replay(RecordType type, PayloadReader &r, DeckCursor &cursor, Journal::Contents *contents,
            PendingTyping *typing)
{
    DeckChange change;
    switch (type) {
    case RecordType::Snapshot:
        return false;
    case RecordType::Updated:
    case RecordType::Inserted:
    case RecordType::Deleted:
    case RecordType::Restored:
    case RecordType::InsertedCards:
        change.kind = *changeKindOf(type);
        change.index = r.take<qint32>();
        if (recordHoldsText(change.kind))
            change.text = r.text();
        if (change.kind == DeckChange::Kind::InsertedCards) {
            const int count = r.count(4);
            for (int i = 0; i < count && r.ok(); ++i)
                change.cards.append(r.text());
        }
        break;
    case RecordType::Typed: {
        PendingTyping typed;
        typed.present = true;
        typed.card = r.take<qint32>();
        typed.newCardPos = r.take<qint32>();
        typed.text = r.text();
        const int size = contents->deck.size();
        if (!r.ok() || !r.atEnd() || typed.card < -1 || typed.card >= size
            || typed.newCardPos < -1 || typed.newCardPos > size)
            return false;
        *typing = std::move(typed);
        return true;
    }
    case RecordType::TypingDropped:
        if (!r.atEnd())
            return false;
        *typing = PendingTyping();
        return true;
    default:
        return false;
    }
    if (!r.ok() || !r.atEnd() || !cursor.replay(change))
        return false;
    // Whatever was being typed was stored (or dropped) before the deck changed.
    *typing = PendingTyping();
    ++contents->changes;
    return true;
}

// Reads the header line: where the records begin behind it, or -1 when the
// journal cannot be read, the contents then saying why. The contents keep
// the format version that the header names.
qsizetype readHeaderLine(QByteArrayView bytes, Journal::Contents *contents)
{
    const qsizetype lineEnd = bytes.first(std::min(bytes.size(), LongestHeader)).indexOf('\n');
    const QByteArrayView prefix(HeaderPrefix);
    if (lineEnd < 0 || !bytes.startsWith(prefix)) {
        contents->errorString = QCoreApplication::translate("Journal", "it is not a Zelk journal");
        return -1;
    }
    bool numeric = false;
    contents->version = bytes.sliced(prefix.size(), lineEnd - prefix.size()).toInt(&numeric);
    if (!numeric) {
        contents->errorString = QCoreApplication::translate("Journal", "it is not a Zelk journal");
        return -1;
    }
    if (contents->version < Journal::FirstReadableVersion
        || contents->version > Journal::FormatVersion) {
        contents->status = Journal::Contents::Status::OtherVersion;
        contents->errorString = QCoreApplication::translate(
            "Journal", "it was written by another version of Zelk "
                       "(journal format %1, this Zelk reads format %2)")
                .arg(contents->version)
                .arg(Journal::FormatVersion);
        return -1;
    }
    return lineEnd + 1;
}

// The payload of the record that begins at pos, when the bytes hold it whole
// and its checksum is right; nothing where they end before it does (power
// lost in the middle of a write) or it is damaged.
std::optional<QByteArrayView> payloadAt(QByteArrayView bytes, qsizetype pos)
{
    const qsizetype left = bytes.size() - pos;
    if (left < RecordFrameBytes)
        return std::nullopt;
    PayloadReader frameReader(bytes.sliced(pos, RecordFrameBytes));
    const quint32 length = frameReader.take<quint32>();
    const quint32 checksum = frameReader.take<quint32>();
    if (qint64(length) > left - RecordFrameBytes)
        return std::nullopt;
    const QByteArrayView payload = bytes.sliced(pos + RecordFrameBytes, length);
    if (crc32(payload) != checksum)
        return std::nullopt;
    return payload;
}

// A journal of sound records one of which does not fit the deck.
Journal::Contents unfitContents(int version)
{
    Journal::Contents unfit;
    unfit.status = Journal::Contents::Status::Unreadable;
    unfit.version = version;
    unfit.errorString =
            QCoreApplication::translate("Journal", "a change it records does not fit the deck");
    return unfit;
}

// Journals before format 2 hold a content hash that was only valid within
// the run that wrote it. When the cardfile still has the size and time
// recorded, it is taken as unchanged and today's hash stands in.
void adoptTodaysContentHash(Journal::Contents *contents)
{
    Deck::Snapshot snapshot = contents->deck.snapshot();
    if (!snapshot.fileOnDisk.exists || contents->cardfile.isEmpty())
        return;
    // A journal keeps no stamp, so the size and time alone decide.
    const Fingerprint now = Fingerprint::ofFile(contents->cardfile);
    if (snapshot.fileOnDisk.describes(now.stamp)) {
        snapshot.fileOnDisk.contentHash = now.contentHash;
        contents->deck = Deck::fromSnapshot(std::move(snapshot));
    }
}

} // namespace

namespace Journal {

Contents decode(QByteArrayView bytes)
{
    Contents contents;
    contents.status = Contents::Status::Unreadable;
    qsizetype pos = readHeaderLine(bytes, &contents);
    if (pos < 0)
        return contents;

    bool haveSnapshot = false;
    // Replays the changes where the window stood, from the snapshot's place on.
    std::optional<DeckCursor> cursor;
    PendingTyping typing;
    qint64 lastChangeMs = 0;
    while (pos < bytes.size()) {
        const std::optional<QByteArrayView> payload = payloadAt(bytes, pos);
        if (!payload)
            break;
        // A whole record with the right checksum was written as it reads:
        // one that does not fit the deck means the journal is not what
        // Zelk wrote, and no part of it is replayed.
        PayloadReader r(*payload);
        const auto type = RecordType(r.take<quint8>());
        const qint64 whenMs = r.take<qint64>();
        if (!haveSnapshot) {
            if (!r.ok() || type != RecordType::Snapshot || !readSnapshot(r, &contents))
                break;
            haveSnapshot = true;
            cursor.emplace(contents.deck);
            cursor->setPlace(contents.place);
        } else if (!r.ok() || !replay(type, r, *cursor, &contents, &typing)) {
            return unfitContents(contents.version);
        }
        lastChangeMs = whenMs;
        pos += RecordFrameBytes + payload->size();
    }

    if (!haveSnapshot) {
        contents.errorString =
                QCoreApplication::translate("Journal", "its first record is damaged");
        return contents;
    }
    if (typing.present)
        storeTyped(typing, *cursor, &contents);
    contents.place = cursor->place();
    cursor.reset();
    contents.droppedBytes = bytes.size() - pos;
    contents.lastChange = QDateTime::fromMSecsSinceEpoch(lastChangeMs);
    contents.status = Contents::Status::Recoverable;
    return contents;
}

Contents read(const QString &journalPath, qint64 largestSize)
{
    QFile file(journalPath);
    if (!QFileInfo(journalPath).exists() && !QFileInfo(journalPath).isSymLink())
        return Contents();
    // Never waits on a FIFO, and never trusts what another user could have
    // put there.
    const Status opened = StateFolder::openFile(file, QIODevice::ReadOnly);
    if (opened.failed()) {
        Contents contents;
        contents.status = Contents::Status::Unreadable;
        contents.errorString = opened.reason();
        return contents;
    }
    // The writer never writes more.
    if (file.size() > largestSize) {
        Contents contents;
        contents.status = Contents::Status::Unreadable;
        contents.errorString = QCoreApplication::translate("Journal", "it is too large");
        return contents;
    }
    Contents contents = decode(file.readAll());
    if (contents.status == Contents::Status::Recoverable && contents.version < FirstStableHashVersion)
        adoptTodaysContentHash(&contents);
    return contents;
}

} // namespace Journal
