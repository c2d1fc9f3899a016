// Feeds arbitrary bytes to the cardfile reader and checks what a save of the
// result would give: the reader never fails on content, the streaming reader
// agrees with the in-memory one however the bytes arrive, and every deck it
// produces survives a save and a reread unchanged.

#include "core/format/cardfile.h"
#include "core/format/legacyencoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Prints what broke and stops, so that libFuzzer records the input.
void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_cardfile: %s\n", what);
    std::abort();
}

// A device that hands out its bytes in short slices, as a pipe or a slow
// network share does, so that pieces and the marker straddle reads. Each
// slice is SliceGrowth times the previous one: the reader reserves a large
// buffer per read, and a few reads per input keep the fuzzer fast.
class TricklingDevice : public QIODevice
{
public:
    static constexpr qint64 SliceGrowth = 16;

    TricklingDevice(QByteArrayView bytes, qint64 firstSlice) : bytes(bytes), sliceSize(firstSlice)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 size = std::min({ maxSize, sliceSize, qint64(bytes.size()) - position });
        std::copy_n(bytes.data() + position, size, data);
        position += size;
        sliceSize *= SliceGrowth;
        return size;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArrayView bytes;
    qint64 sliceSize;
    qint64 position = 0;
};

bool isCleanCard(const QString &card)
{
    return !card.isEmpty() && !card.contains(CardSeparator) && !card.contains(u'\r');
}

void checkRoundTrip(const QStringList &cards, CardFormat format, Cardfile::LineEnd lineEnd)
{
    const Cardfile::ReadResult reread =
            Cardfile::decode(Cardfile::encode(cards, saveFormatOf(format), lineEnd));
    require(reread.ok, "rereading a saved deck failed");
    require(reread.format == format, "a saved deck reads back in another format");
    require(reread.cards == cards, "a saved deck reads back with other cards");
    require(reread.invalidBytes == 0, "a saved deck reads back with invalid UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Every byte stands for one character of the legacy encoding and back.
    const QString legacyText = LegacyEncoding::decode(bytes);
    require(legacyText.size() == bytes.size(), "the legacy encoding is not one character per byte");
    require(LegacyEncoding::encode(legacyText) == bytes, "a byte does not survive the legacy encoding");
    require(LegacyEncoding::canEncode(legacyText), "decoded legacy text counts as not encodable");

    const Cardfile::ReadResult result = Cardfile::decode(bytes);
    require(result.ok, "decoding failed");
    require(result.format == CardFormat::Ascii || result.format == CardFormat::Utf8,
            "decoding gave no cardfile format");
    require(result.invalidBytes >= 0 && result.invalidBytes <= bytes.size(), "invalid byte count out of range");
    require(result.format == CardFormat::Utf8 || result.invalidBytes == 0,
            "an ASCII cardfile counted invalid UTF-8");
    require(std::all_of(result.cards.begin(), result.cards.end(), isCleanCard),
            "a card read is empty or holds DEL or CR");

    // Each read costs the streaming reader a fresh buffer of a megabyte, which
    // under AddressSanitizer takes milliseconds; so only inputs whose size is
    // a multiple of StreamedShare go through it. Their first byte sets where
    // the reads split.
    constexpr size_t StreamedShare = 16;
    constexpr int MaxFirstSlice = 40; // beyond the marker probe
    if (size > 0 && size % StreamedShare == 0) {
        TricklingDevice device(bytes, 1 + data[0] % MaxFirstSlice);
        const Cardfile::ReadResult streamed = Cardfile::read(&device);
        require(streamed.ok, "streaming read failed");
        require(streamed.format == result.format, "streaming read chose another format");
        require(streamed.cards == result.cards, "streaming read gave other cards");
        require(streamed.invalidBytes == result.invalidBytes, "streaming read counted other invalid bytes");
        require(streamed.fingerprint.size == bytes.size(), "streaming read lost bytes");
    }

    checkRoundTrip(result.cards, CardFormat::Utf8, Cardfile::LineEnd::Lf);
    checkRoundTrip(result.cards, CardFormat::Utf8, Cardfile::LineEnd::CrLf);

    const bool legacyCards = LegacyEncoding::canEncodeAll(result.cards);
    require(legacyCards == Cardfile::lossIn(result.cards, SaveFormat::Ascii).isEmpty(),
            "lossless ASCII save disagrees with the legacy encoding");
    // An ASCII cardfile has no marker of its own, so a deck whose first card
    // begins with the UTF-8 marker (or holds it after three characters) reads
    // back as a UTF-8 cardfile: the format cannot tell them apart.
    const bool looksLikeUtf8 = Cardfile::hasUtf8Marker(
            Cardfile::encode(result.cards, SaveFormat::Ascii).left(MarkerProbeLength));
    if (legacyCards && !looksLikeUtf8) {
        checkRoundTrip(result.cards, CardFormat::Ascii, Cardfile::LineEnd::Lf);
        checkRoundTrip(result.cards, CardFormat::Ascii, Cardfile::LineEnd::CrLf);
    }

    const QByteArray exported = Cardfile::encode(result.cards, SaveFormat::Text);
    require(!exported.contains(char(CardSeparator)), "the text export holds a DEL byte");
    return 0;
}
