#include "core/format/cardfile.h"

#include "core/format/cardfilebytes.h"
#include "core/format/legacyencoding.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>
#include <vector>

using namespace CardfileBytes;

namespace {

// Builds the encoded file in one buffer, reserved up front and grown only
// when the text turns out longer than reckoned; or, with a sink, hands the
// buffer on each time it is full and fills it again.
class ByteWriter
{
public:
    explicit ByteWriter(qsizetype capacity, const Cardfile::PieceSink *pieceSink = nullptr)
        : bytes(capacity, Qt::Uninitialized), sink(pieceSink)
    {
    }

    qsizetype size() const { return handedOn + used; }
    qsizetype freeSpace() const { return bytes.size() - used; }
    // The sink wanted no more.
    bool stopped() const { return !going; }

    char *room(qsizetype size)
    {
        if (freeSpace() < size && sink)
            handOn();
        if (freeSpace() < size)
            bytes.resize(std::max(used + size, bytes.size() + bytes.size() / 2));
        return bytes.data() + used;
    }

    void handOn()
    {
        if (going && used > 0)
            going = (*sink)(QByteArrayView(bytes).first(used));
        handedOn += used;
        used = 0;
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
    const Cardfile::PieceSink *sink;
    qint64 handedOn = 0;
    bool going = true;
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
    // Four units at a time while they are ASCII, as most text is.
    constexpr quint64 PastAscii = 0xff80ff80ff80ff80ULL;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    qint64 bytes = text.size();
    for (; p < end; ++p) {
        quint64 units;
        while (end - p >= 4 && (std::memcpy(&units, p, sizeof units), (units & PastAscii) == 0))
            p += 4;
        if (p == end)
            break;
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

// The pieces of a streamed encoding: large enough that a write of each
// costs little more than its copy, small enough to stay in the cache.
constexpr qsizetype EncodedPieceBytes = qsizetype(1) << 20;

// No character takes more bytes than this for each of its UTF-16 units, in
// any format or line end: three in UTF-8, a line feed two as CR LF.
constexpr qint64 MostBytesPerUnit = 3;

} // namespace

namespace Cardfile {

QByteArray encode(const QStringList &cards, SaveFormat format, LineEnd lineEnd)
{
    return *encodeUpTo(cards, format, lineEnd, std::numeric_limits<qint64>::max());
}

std::optional<QByteArray> encodeUpTo(const QStringList &cards, SaveFormat format,
                                     LineEnd lineEnd, qint64 largest)
{
    const Framing framing = framingOf(format, lineEnd);
    qint64 textLength = 0;
    for (const QString &card : cards)
        textLength += card.size();
    // Room for the most that the text can take: pages that the bytes never
    // reach are never touched, so they cost no memory, and the buffer never
    // has to grow (a copy of all bytes so far).
    const qint64 most = framing.size(cards.size()) + MostBytesPerUnit * textLength;
    ByteWriter out(qsizetype(std::min(most, largest)));
    out.append(framing.head);
    TextEncoder encoder(encodedInUtf8(format), lineEnd);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (i > 0)
            out.append(framing.separator);
        encoder.append(out, cards.at(i));
        if (out.size() > largest)
            return std::nullopt;
    }
    out.append(framing.terminator);
    if (out.size() > largest)
        return std::nullopt;
    return out.take();
}

bool encodeInPieces(const QStringList &cards, SaveFormat format, LineEnd lineEnd,
                    const PieceSink &put, QStringList *cardsCopy)
{
    const Framing framing = framingOf(format, lineEnd);
    ByteWriter out(EncodedPieceBytes, &put);
    out.append(framing.head);
    TextEncoder encoder(encodedInUtf8(format), lineEnd);
    if (cardsCopy) {
        cardsCopy->clear();
        cardsCopy->reserve(cards.size());
    }
    for (qsizetype i = 0; i < cards.size() && !out.stopped(); ++i) {
        if (i > 0)
            out.append(framing.separator);
        encoder.append(out, cards.at(i));
        if (cardsCopy)
            cardsCopy->append(cards.at(i));
    }
    out.append(framing.terminator);
    out.handOn();
    return !out.stopped();
}

namespace {

// Cards from this many on are counted in parts on threads of their own:
// the count goes before a large save, while the user waits.
constexpr qsizetype CardsCountedApart = 100000;
constexpr int CountingThreads = 4;

qint64 textBytes(const QString *begin, const QString *end, bool utf8, Cardfile::LineEnd lineEnd)
{
    qint64 size = 0;
    for (const QString *card = begin; card != end; ++card) {
        size += utf8 ? utf8Length(*card) : legacyLength(*card);
        if (lineEnd == Cardfile::LineEnd::CrLf)
            size += card->count(QChar(Lf));
    }
    return size;
}

} // namespace

qint64 encodedSize(const QStringList &cards, SaveFormat format, LineEnd lineEnd)
{
    const bool utf8 = encodedInUtf8(format);
    const qint64 framing = framingOf(format, lineEnd).size(cards.size());
    const QString *const begin = cards.constData();
    if (cards.size() < CardsCountedApart)
        return framing + textBytes(begin, begin + cards.size(), utf8, lineEnd);
    std::vector<std::future<qint64>> parts;
    const qsizetype share = cards.size() / CountingThreads + 1;
    for (qsizetype from = share; from < cards.size(); from += share) {
        const QString *const end = begin + std::min(from + share, cards.size());
        parts.push_back(std::async(std::launch::async, textBytes, begin + from, end, utf8, lineEnd));
    }
    qint64 size = framing + textBytes(begin, begin + std::min(share, cards.size()), utf8, lineEnd);
    for (std::future<qint64> &part : parts)
        size += part.get();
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
