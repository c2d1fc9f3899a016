#include "core/format/cardfile.h"

#include "core/base/filestamp.h"
#include "core/base/regularfile.h"
#include "core/format/legacyencoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <optional>

const char Utf8Marker[] = "\b\a\a Zelk UTF-8 Format \a\a\b";
const char ExportSeparator[] = "\n______________________________________________\n\n";

static_assert(sizeof(Utf8Marker) - 1 == Utf8MarkerLength);

namespace {

constexpr char SeparatorByte = char(CardSeparator);
constexpr char Cr = '\r';
constexpr char Lf = '\n';
// The byte-order mark, or any other three bytes, the marker may stand behind.
constexpr int MarkerOffset = MarkerProbeLength - Utf8MarkerLength;
constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");
// Reading goes in slices of this size, so that the raw file never sits in
// memory beside the decoded cards.
constexpr qsizetype ReadChunkSize = qsizetype(1) << 20;

QByteArrayView lineEndBytes(Cardfile::LineEnd lineEnd)
{
    return lineEnd == Cardfile::LineEnd::CrLf ? QByteArrayView("\r\n") : QByteArrayView("\n");
}

// Length of the well-formed UTF-8 sequence at p, or 0 when none starts
// there (overlong forms, surrogates and code points past U+10FFFF included).
int wellFormedSequenceLength(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    int length = 0;
    uchar secondMin = 0x80;
    uchar secondMax = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead == 0xe0) {
        length = 3;
        secondMin = 0xa0;
    } else if (lead == 0xed) {
        length = 3;
        secondMax = 0x9f;
    } else if (lead >= 0xe1 && lead <= 0xef) {
        length = 3;
    } else if (lead == 0xf0) {
        length = 4;
        secondMin = 0x90;
    } else if (lead >= 0xf1 && lead <= 0xf3) {
        length = 4;
    } else if (lead == 0xf4) {
        length = 4;
        secondMax = 0x8f;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < secondMin || p[1] > secondMax)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    }
    return length;
}

// Qt's decoder turns these bytes into U+FFFD without a word; counting them
// lets the window warn before a save makes the loss permanent.
qsizetype countInvalidUtf8(QByteArrayView bytes)
{
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    qsizetype invalid = 0;
    while (p < end) {
        quint64 word;
        while (end - p >= qsizetype(sizeof word)) {
            std::memcpy(&word, p, sizeof word);
            if (word & HighBits)
                break;
            p += sizeof word;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = wellFormedSequenceLength(p, end);
        if (length == 0) {
            ++invalid;
            ++p;
        } else {
            p += length;
        }
    }
    return invalid;
}

// The first MarkerProbeLength bytes that are not CR.
QByteArray probeHead(QByteArrayView bytes)
{
    QByteArray head;
    for (const char c : bytes) {
        if (c == Cr)
            continue;
        head += c;
        if (head.size() == MarkerProbeLength)
            break;
    }
    return head;
}

// Turns the pieces between separators into cards, one piece at a time, so
// that no decoded copy of the whole file is ever made.
class PieceDecoder
{
public:
    // Without a sink the cards are kept in the result.
    PieceDecoder(CardFormat format, const Cardfile::CardSink *cardSink)
        : sink(cardSink)
    {
        result.ok = true;
        result.format = format;
    }

    // Takes every piece that a separator ends; returns the bytes used.
    qsizetype takeEndedPieces(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return 0;
        const char *const begin = bytes.data();
        const char *const end = begin + bytes.size();
        const char *from = begin;
        while (const void *found = std::memchr(from, SeparatorByte, size_t(end - from))) {
            const char *separator = static_cast<const char *>(found);
            takePiece(QByteArrayView(from, separator));
            from = separator + 1;
        }
        return from - begin;
    }

    // Takes everything, the last piece being ended by the end of the file.
    void takeAll(QByteArrayView bytes)
    {
        const qsizetype used = takeEndedPieces(bytes);
        takePiece(bytes.sliced(used));
    }

    Cardfile::ReadResult finish() { return std::move(result); }

private:
    void takePiece(QByteArrayView piece)
    {
        if (!piece.isEmpty() && std::memchr(piece.data(), Cr, size_t(piece.size()))) {
            withoutCr.resize(piece.size());
            const auto end = std::remove_copy(piece.begin(), piece.end(), withoutCr.begin(), Cr);
            withoutCr.truncate(end - withoutCr.begin());
            piece = withoutCr;
        }
        if (piece.isEmpty())
            return;
        if (result.format != CardFormat::Utf8) {
            deliver(LegacyEncoding::decode(piece));
            return;
        }
        // The marker element, with whatever stands before the first separator.
        if (!markerElementSkipped) {
            markerElementSkipped = true;
            return;
        }
        result.invalidBytes += countInvalidUtf8(piece);
        // QString::fromUtf8() is the faster decoder, but it drops a byte-order
        // mark that opens a card; the stateless decoder keeps it.
        if (piece.startsWith(ByteOrderMark))
            deliver(utf8Decoder.decode(piece));
        else
            deliver(QString::fromUtf8(piece));
    }

    void deliver(QString &&card)
    {
        if (sink)
            (*sink)(std::move(card));
        else
            result.cards.append(std::move(card));
    }

    const Cardfile::CardSink *sink;
    Cardfile::ReadResult result;
    QStringDecoder utf8Decoder{QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QByteArray withoutCr;
    bool markerElementSkipped = false;
};

// Builds the encoded file in one buffer, reserved up front and grown only
// when the text turns out longer than reckoned.
class ByteWriter
{
public:
    explicit ByteWriter(qsizetype capacity) : bytes(capacity, Qt::Uninitialized) { }

    qsizetype freeSpace() const { return bytes.size() - used; }

    char *room(qsizetype size)
    {
        if (freeSpace() < size)
            bytes.resize(std::max(used + size, bytes.size() + bytes.size() / 2));
        return bytes.data() + used;
    }

    void advanceTo(const char *end) { used = end - bytes.constData(); }

    void append(QByteArrayView data)
    {
        // An empty view may have no data pointer at all, which memcpy must not see.
        if (data.isEmpty())
            return;
        char *out = room(data.size());
        std::memcpy(out, data.data(), size_t(data.size()));
        used += data.size();
    }

    QByteArray take()
    {
        bytes.truncate(used);
        return std::move(bytes);
    }

private:
    QByteArray bytes;
    qsizetype used = 0;
};

class TextEncoder
{
public:
    TextEncoder(bool toUtf8, Cardfile::LineEnd lineEnd)
        : utf8(toUtf8), crLf(lineEnd == Cardfile::LineEnd::CrLf)
    {
    }

    void append(ByteWriter &out, QStringView text)
    {
        if (!crLf) {
            appendLine(out, text);
            return;
        }
        qsizetype from = 0;
        for (qsizetype lf; (lf = text.indexOf(QChar(Lf), from)) >= 0; from = lf + 1) {
            appendLine(out, text.sliced(from, lf - from));
            out.append("\r\n");
        }
        appendLine(out, text.sliced(from));
    }

private:
    void appendLine(ByteWriter &out, QStringView text)
    {
        if (!utf8) {
            char *start = out.room(text.size());
            out.advanceTo(start + LegacyEncoding::encodeInto(start, text));
            return;
        }
        // Encoding in place needs room for the worst case; near the end of the
        // buffer a copy is cheaper than growing it.
        const qsizetype worstCase = utf8Encoder.requiredSpace(text.size());
        if (out.freeSpace() >= worstCase) {
            char *start = out.room(worstCase);
            out.advanceTo(utf8Encoder.appendToBuffer(start, text));
        } else {
            // The same encoder, so that a lone surrogate becomes U+FFFD
            // wherever it stands (toUtf8() would write '?').
            const QByteArray encoded = utf8Encoder.encode(text);
            out.append(encoded);
        }
    }

    bool utf8;
    bool crLf;
    QStringEncoder utf8Encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

bool encodedInUtf8(SaveFormat format)
{
    return format == SaveFormat::Utf8
            || (format == SaveFormat::Text && Cardfile::textExportIsUtf8());
}

// What a format writes around and between the cards.
struct Framing
{
    QByteArray head;       // before the first card
    QByteArray separator;  // between two cards
    QByteArray terminator; // after the last card, or alone for an empty deck

    qint64 size(qsizetype cards) const
    {
        return head.size() + std::max<qsizetype>(cards - 1, 0) * separator.size()
                + terminator.size();
    }
};

Framing framingOf(SaveFormat format, Cardfile::LineEnd lineEnd)
{
    Framing framing;
    if (format == SaveFormat::Text) {
        const QByteArrayView lineEndText = lineEndBytes(lineEnd);
        framing.separator = ExportSeparator;
        framing.separator.replace(Lf, lineEndText);
        framing.terminator = lineEndText.toByteArray();
        return framing;
    }
    if (format == SaveFormat::Utf8)
        framing.head = QByteArray(Utf8Marker, Utf8MarkerLength) + SeparatorByte;
    framing.separator = QByteArray(1, SeparatorByte);
    framing.terminator = framing.separator;
    return framing;
}

// Bytes that TextEncoder writes for the text in UTF-8, each LF counted as one.
qint64 utf8Length(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    qint64 bytes = text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80)
            continue;
        if (c < 0x800) {
            bytes += 1;
        } else if (QChar::isHighSurrogate(c) && end - p > 1 && QChar::isLowSurrogate(p[1])) {
            bytes += 2; // four bytes for the two units
            ++p;
        } else {
            bytes += 2; // three bytes, also for a lone surrogate's U+FFFD
        }
    }
    return bytes;
}

// Bytes that TextEncoder writes for the text in the legacy encoding: one per
// character, a surrogate pair being one character that becomes one '?'.
qint64 legacyLength(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    qint64 bytes = text.size();
    for (; p < end; ++p) {
        if (QChar::isHighSurrogate(*p) && end - p > 1 && QChar::isLowSurrogate(p[1])) {
            --bytes;
            ++p;
        }
    }
    return bytes;
}

// No character takes more bytes than this for each of its UTF-16 units, in
// any format or line end: three in UTF-8, a line feed two as CR LF.
constexpr qint64 MostBytesPerUnit = 3;

} // namespace

namespace Cardfile {

QString tooLargeReason(qint64 size)
{
    if (size <= LargestCardfileSize)
        return QString();
    return QCoreApplication::translate("Cardfile",
                                       "The file is larger than %1 MB, more than a cardfile holds")
            .arg(LargestCardfileSize >> 20);
}

QString formatName(CardFormat format)
{
    return format == CardFormat::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("ASCII");
}

qsizetype replaceCardSeparators(QString &text)
{
    const qsizetype separators = text.count(QChar(CardSeparator));
    if (separators > 0)
        text.replace(QChar(CardSeparator), QChar(CardSeparatorStandIn));
    return separators;
}

} // namespace Cardfile

namespace Cardfile {

bool hasUtf8Marker(QByteArrayView head)
{
    const QByteArrayView marker(Utf8Marker, Utf8MarkerLength);
    return head.startsWith(marker)
            || (head.size() == MarkerProbeLength && head.sliced(MarkerOffset) == marker);
}

ReadResult decode(QByteArrayView bytes)
{
    PieceDecoder decoder(hasUtf8Marker(probeHead(bytes)) ? CardFormat::Utf8 : CardFormat::Ascii,
                         nullptr);
    decoder.takeAll(bytes);
    return decoder.finish();
}

ReadResult read(QIODevice *device, const CardSink &sink)
{
    const auto tooLarge = [](qint64 size) {
        ReadResult failed;
        failed.errorString = tooLargeReason(size);
        return failed;
    };
    if (!device->isSequential() && device->size() > LargestCardfileSize)
        return tooLarge(device->size());
    QByteArray buffer;
    std::optional<PieceDecoder> decoder;
    FingerprintBuilder fingerprint;
    for (bool atEnd = false; !atEnd;) {
        const qsizetype kept = buffer.size();
        buffer.resize(kept + ReadChunkSize);
        const qint64 got = device->read(buffer.data() + kept, ReadChunkSize);
        if (got < 0) {
            ReadResult failed;
            failed.errorString = device->errorString();
            return failed;
        }
        buffer.truncate(kept + got);
        fingerprint.addData(QByteArrayView(buffer).sliced(kept));
        if (fingerprint.size() > LargestCardfileSize)
            return tooLarge(fingerprint.size());
        atEnd = got == 0;
        if (!decoder) {
            const QByteArray head = probeHead(buffer);
            if (head.size() < MarkerProbeLength && !atEnd)
                continue;
            decoder.emplace(hasUtf8Marker(head) ? CardFormat::Utf8 : CardFormat::Ascii,
                            sink ? &sink : nullptr);
        }
        if (atEnd)
            decoder->takeAll(buffer);
        else
            buffer.remove(0, decoder->takeEndedPieces(buffer));
    }
    ReadResult result = decoder->finish();
    result.fingerprint = fingerprint.result();
    if (const auto *file = qobject_cast<const QFileDevice *>(device))
        result.fingerprint.modifiedMs = Fingerprint::modificationTimeMs(file->fileName());
    return result;
}

ReadResult read(const QString &path, const CardSink &sink, Opening opening)
{
    const FileStamp pathStamp = FileStamp::ofPath(path);
    QFile file(path);
    Status opened;
    switch (opening) {
    case Opening::AnyRegularFile:
        opened = RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Unbuffered);
        break;
    case Opening::FileItself:
        opened = RegularFile::openFound(file, RegularFile::Owner::Anyone);
        break;
    case Opening::OwnFileOnly:
        opened = RegularFile::openFound(file, RegularFile::Owner::User);
        break;
    }
    if (opened.failed()) {
        ReadResult failed;
        failed.errorString = opened.reason();
        return failed;
    }
    // Taken before the first byte: a version that comes in while the file is
    // read is then told apart from the one read, and read in its turn.
    const FileStamp before = FileStamp::ofDescriptor(file.handle());
    ReadResult result = read(&file, sink);
    if (!result.ok)
        return result;
    result.fingerprint.stamp = before;
    result.fingerprint.modifiedMs = before.modifiedMs();
    result.pathStamp = pathStamp;
    // Written into while it was read, or another file put in its place.
    result.changedWhileRead = !FileStamp::ofDescriptor(file.handle()).sameVersion(before)
            || !FileStamp::ofTarget(path).sameVersion(before);
    return result;
}

bool textExportIsUtf8()
{
    return LegacyEncoding::isUtf8Charset(LegacyEncoding::localeCharset());
}

QByteArray encode(const QStringList &cards, SaveFormat format, LineEnd lineEnd)
{
    const Framing framing = framingOf(format, lineEnd);
    qsizetype textLength = 0;
    for (const QString &card : cards)
        textLength += card.size();
    ByteWriter out(framing.size(cards.size()) + textLength);
    out.append(framing.head);
    TextEncoder encoder(encodedInUtf8(format), lineEnd);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (i > 0)
            out.append(framing.separator);
        encoder.append(out, cards.at(i));
    }
    out.append(framing.terminator);
    return out.take();
}

qint64 encodedSize(const QStringList &cards, SaveFormat format, LineEnd lineEnd)
{
    const bool utf8 = encodedInUtf8(format);
    qint64 size = framingOf(format, lineEnd).size(cards.size());
    for (const QString &card : cards) {
        size += utf8 ? utf8Length(card) : legacyLength(card);
        if (lineEnd == LineEnd::CrLf)
            size += card.count(QChar(Lf));
    }
    return size;
}

QString tooLargeToSave(const QStringList &cards, SaveFormat format)
{
    // The text export is never read back as cards; it stays the way out for
    // a deck that has outgrown the cardfile formats.
    if (format == SaveFormat::Text)
        return QString();
    // Counting every byte takes a pass over the deck; for all but the
    // largest decks even the most each character could take fits.
    qint64 units = 0;
    for (const QString &card : cards)
        units += card.size();
    const qint64 framingSize = framingOf(format, PlatformLineEnd).size(cards.size());
    if (MostBytesPerUnit * units + framingSize <= LargestCardfileSize)
        return QString();
    const qint64 size = encodedSize(cards, format);
    if (size <= LargestCardfileSize)
        return QString();
    constexpr qint64 Megabyte = qint64(1) << 20;
    // Rounded up, so that the size named is never the limit itself.
    const qint64 megabytes = (size + Megabyte - 1) / Megabyte;
    return QCoreApplication::translate("Cardfile",
                                       "Saved in the %1 format, the cardfile would take %2 MB, "
                                       "more than the %3 MB that Zelk can open; nothing was "
                                       "written")
            .arg(formatName(cardFormatOf(format)),
                 QString::number(megabytes),
                 QString::number(LargestCardfileSize / Megabyte));
}

bool asciiReadsBack(const QStringList &cards)
{
    // Only the head of the file can hold the marker: the first cards, as
    // many as reach past it.
    QByteArray head;
    for (const QString &card : cards) {
        // Reading drops CR bytes, so a card with CRs may need more of itself.
        const qsizetype needed = card.contains(QChar(Cr)) ? card.size() : MarkerProbeLength;
        head += LegacyEncoding::encode(QStringView(card).first(std::min(card.size(), needed)));
        head += SeparatorByte;
        if (probeHead(head).size() >= MarkerProbeLength)
            break;
    }
    return !hasUtf8Marker(probeHead(head));
}

QString whyNotSaved(const QStringList &cards, SaveFormat format)
{
    // Nothing that no reader would take back replaces the file.
    const QString tooLarge = tooLargeToSave(cards, format);
    if (!tooLarge.isEmpty())
        return tooLarge;
    // The ASCII format has no marker of its own: a first card that begins
    // with the UTF-8 marker would read back as a UTF-8 cardfile and be lost.
    if (format == SaveFormat::Ascii && !asciiReadsBack(cards))
        return QCoreApplication::translate(
            "Cardfile", "The first card begins with the marker of the UTF-8 format and would "
                        "be lost in the ASCII format; save in the UTF-8 format");
    return QString();
}

std::optional<QString> pathFromLocalBytes(QByteArrayView raw, QString *reason)
{
    const QByteArray bytes = raw.toByteArray();
    const QString path = QFile::decodeName(bytes);
    if (QFile::encodeName(path) == bytes)
        return path;
    if (reason)
        *reason = QCoreApplication::translate(
            "Cardfile", "the file name is not valid in this system's encoding");
    return std::nullopt;
}

Loss lossIn(const QStringList &cards, SaveFormat format)
{
    Loss loss;
    if (encodedInUtf8(format))
        return loss;
    for (qsizetype index = 0; index < cards.size(); ++index) {
        const qsizetype lost = LegacyEncoding::countUnencodable(cards.at(index));
        if (lost == 0)
            continue;
        if (loss.cards == 0)
            loss.firstCard = int(index);
        loss.characters += lost;
        ++loss.cards;
    }
    return loss;
}

} // namespace Cardfile
