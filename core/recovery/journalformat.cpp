/*
 * Turns values into the journal's bytes and numbers and back, keeping no state. A small record
 * goes through frame() whole; a snapshot is checksummed piece by piece with crc32Update(), and
 * gets its bytes from frameHeaderOf() once its length is known. The lookups from a number or
 * record type search through the opposite mapping, so that the two directions agree.
 */
#include "core/recovery/journalformat.h"

#include <QCoreApplication>
#include <QLocale>

#include <zlib.h>

namespace JournalFormat {

QString tooLargeReason(qint64 largestSize)
{
    return QCoreApplication::translate("Journal",
                                       "the deck is too large for the recovery journal, which "
                                       "holds at most %1")
            .arg(QLocale().formattedDataSize(largestSize, 0));
}

// Passing the result on to the next piece gives the same checksum as one call over all the bytes.
quint32 crc32Update(quint32 crc, QByteArrayView bytes)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
}

quint32 crc32(QByteArrayView bytes)
{
    return crc32Update(CrcStart, bytes);
}

QByteArray frameHeaderOf(quint32 length, quint32 checksum)
{
    QByteArray header;
    LittleEndian::append(header, length);
    LittleEndian::append(header, checksum);
    return header;
}

QByteArray frame(const QByteArray &payload)
{
    // Neither field counts the frame: a payload of 9 bytes is framed as 17, with 9 as its length.
    return frameHeaderOf(quint32(payload.size()), crc32(payload)) + payload;
}

QByteArray headerLine()
{
    return QByteArray(HeaderPrefix) + QByteArray::number(Journal::FormatVersion) + '\n';
}

qint32 formatNumber(CardFormat format)
{
    return static_cast<qint32>(format);
}

std::optional<CardFormat> deckFormatNumbered(qint32 number)
{
    // A format missing from this list makes readSnapshot() refuse the snapshot as damaged.
    for (const CardFormat format : {CardFormat::None, CardFormat::Ascii, CardFormat::Utf8}) {
        if (number == formatNumber(format))
            return format;
    }
    return std::nullopt;
}

RecordType recordTypeOf(DeckChange::Kind kind)
{
    switch (kind) {
    case DeckChange::Kind::Updated:
        return RecordType::Updated;
    case DeckChange::Kind::Inserted:
        return RecordType::Inserted;
    case DeckChange::Kind::Deleted:
        return RecordType::Deleted;
    case DeckChange::Kind::Restored:
        return RecordType::Restored;
    case DeckChange::Kind::InsertedCards:
        return RecordType::InsertedCards;
    // Replayed only with the version the deck took: a snapshot.
    case DeckChange::Kind::RemovedCards:
    case DeckChange::Kind::VersionTaken:
    case DeckChange::Kind::Reset:
        break;
    }
    return RecordType::Snapshot;
}

std::optional<DeckChange::Kind> changeKindOf(RecordType type)
{
    // The kinds journaled as snapshots are left out: with one of them here, a snapshot record
    // would pass for that single change.
    for (const DeckChange::Kind kind : {DeckChange::Kind::Updated, DeckChange::Kind::Inserted,
                                        DeckChange::Kind::Deleted, DeckChange::Kind::Restored,
                                        DeckChange::Kind::InsertedCards}) {
        if (recordTypeOf(kind) == type)
            return kind;
    }
    return std::nullopt;
}

bool recordHoldsText(DeckChange::Kind kind)
{
    return kind == DeckChange::Kind::Updated || kind == DeckChange::Kind::Inserted;
}

} // namespace JournalFormat
