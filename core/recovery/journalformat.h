#ifndef ZELK_JOURNALFORMAT_H
#define ZELK_JOURNALFORMAT_H

#include "core/base/littleendian.h"
#include "core/document/deck.h"
#include "core/recovery/journal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>

#include <limits>
#include <optional>

// The bytes of a journal as its reader and its writer share them: the header
// line, the frame of length and checksum in front of each payload, the
// record types and the fields of a payload. Only the journal's own files
// include this.
namespace JournalFormat {

const char HeaderPrefix[] = "ZELK-JOURNAL ";
// The header is short; a file whose first line is longer is no journal.
constexpr qsizetype LongestHeader = 32;
constexpr qsizetype RecordFrameBytes = 8;
// A UTF-16 unit takes one to three bytes of UTF-8 (two of them together, a
// surrogate pair, four).
constexpr qint64 MostUtf8BytesPerUnit = 3;
// The record that drops the text being typed comes with no deck to write a
// snapshot of instead, so the journal always keeps room for one: a frame,
// the record's type and its time.
constexpr qint64 TypingDroppedRecordBytes = RecordFrameBytes + 1 + 8;
// A record that fits into a journal fits its length field.
static_assert(Journal::LargestSize <= qint64(std::numeric_limits<quint32>::max()));

QString tooLargeReason(qint64 largestSize);

enum class RecordType : quint8 {
    Snapshot = 1,
    Updated = 2,
    Inserted = 3,
    Deleted = 4,
    Restored = 5,
    Typed = 6,
    TypingDropped = 7,
    InsertedCards = 8,
};

// CRC-32 as zlib computes it, a piece at a time: a snapshot of a large deck
// is hundreds of megabytes. Takes and gives the checksum of what came so
// far, starting from CrcStart.
constexpr quint32 CrcStart = 0;

quint32 crc32Update(quint32 crc, QByteArrayView bytes);
quint32 crc32(QByteArrayView bytes);

// Little-endian fields of a record payload.
class PayloadWriter
{
public:
    explicit PayloadWriter(RecordType type, qsizetype expectedBytes = 0,
                           qint64 whenMs = QDateTime::currentMSecsSinceEpoch())
    {
        bytes.reserve(expectedBytes);
        add(quint8(type));
        add(whenMs);
    }
    template<typename T>
    PayloadWriter &add(T value)
    {
        LittleEndian::append(bytes, value);
        return *this;
    }
    // Encoded straight into the payload, its length in front.
    PayloadWriter &add(const QString &text)
    {
        const qsizetype lengthAt = bytes.size();
        bytes.resize(lengthAt + 4 + m_utf8.requiredSpace(text.size()));
        char *start = bytes.data() + lengthAt + 4;
        const auto length = quint32(m_utf8.appendToBuffer(start, text) - start);
        LittleEndian::writeAt(bytes, lengthAt, length);
        bytes.resize(lengthAt + 4 + length);
        return *this;
    }
    QByteArray bytes;

private:
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// Reads what PayloadWriter wrote; any read past the end makes it !ok.
class PayloadReader : public LittleEndian::Reader
{
public:
    using LittleEndian::Reader::Reader;

    QString text() { return QString::fromUtf8(bytes(take<quint32>())); }
    // A count of items that each take at least minimumBytes: larger than
    // the rest of the payload could hold means damage, not a huge deck.
    int count(qsizetype minimumBytes)
    {
        const qint32 n = take<qint32>();
        if (!ok() || n < 0 || n > left() / minimumBytes) {
            fail();
            return 0;
        }
        return n;
    }
};

// The length and checksum that go ahead of a payload.
QByteArray frameHeaderOf(quint32 length, quint32 checksum);
QByteArray frame(const QByteArray &payload);
QByteArray headerLine();

// A snapshot holds a deck's format as its number, which CardFormat keeps
// fixed for journals written by earlier builds.
qint32 formatNumber(CardFormat format);

// The format a snapshot's number stands for. A deck is never in the text
// export format, so that number is as sure a sign of damage as one that no
// format has.
std::optional<CardFormat> deckFormatNumbered(qint32 number);

// The record that each change of the deck is journaled as.
RecordType recordTypeOf(DeckChange::Kind kind);

// The change that a record other than a snapshot or typing stands for.
std::optional<DeckChange::Kind> changeKindOf(RecordType type);
bool recordHoldsText(DeckChange::Kind kind);

} // namespace JournalFormat

#endif
