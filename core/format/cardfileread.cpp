#include "core/format/cardfile.h"

#include "core/base/filestamp.h"
#include "core/base/regularfile.h"
#include "core/format/cardfilebytes.h"
#include "core/format/legacyencoding.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace CardfileBytes;

namespace {

constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");
// Reading goes in slices of this size, so that the raw file never sits in
// memory beside the decoded cards.
constexpr qsizetype ReadChunkSize = qsizetype(1) << 20;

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
        if (!piece.isEmpty() && std::memchr(piece.data(), Cr, size_t(piece.size())))
            piece = droppingCr(piece);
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
        // QString::fromUtf8() is the faster decoder, but it drops a byte-order
        // mark that opens a card; the stateless decoder keeps it.
        QString card = piece.startsWith(ByteOrderMark) ? utf8Decoder.decode(piece)
                                                       : QString::fromUtf8(piece);
        // Invalid bytes come out as U+FFFD, so only a card that holds one
        // is gone through byte by byte to count them: a look for one
        // character costs far less than that.
        if (card.contains(QChar::ReplacementCharacter))
            result.invalidBytes += countInvalidUtf8(piece);
        deliver(std::move(card));
    }

    QByteArrayView droppingCr(QByteArrayView piece)
    {
        withoutCr.resize(piece.size());
        const auto end = std::remove_copy(piece.begin(), piece.end(), withoutCr.begin(), Cr);
        withoutCr.truncate(end - withoutCr.begin());
        return withoutCr;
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

} // namespace

namespace Cardfile {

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

} // namespace Cardfile
