#include "core/legacyencoding.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

constexpr int ByteValues = 256;
constexpr char16_t FirstNonAscii = 0x80;
constexpr char16_t FirstC1Gap = 0x80;   // C1 controls U+0080..U+009F
constexpr char16_t EndOfC1Gap = 0xa0;
// Where undefined bytes from A0 up go: the private-use area, at the byte's
// own offset, so that they still round-trip.
constexpr char16_t PrivateUseBase = 0xf700;
constexpr char16_t Replacement = 0xfffd;
constexpr int NotEncodable = -1;
const char FallbackCharset[] = "windows-1252";

// A single-byte charset as a pair of tables. Qt's codecs replace undefined
// bytes by U+FFFD and some encode characters by a best fit (lossy) without
// saying so; the tables keep every byte and encode only what round-trips.
class RoundTripCodec : public QTextCodec
{
public:
    // Null unless the base codec is an ASCII-compatible single-byte charset
    // that defines at least one byte above 7F (US-ASCII does not count).
    static RoundTripCodec *create(QTextCodec *base)
    {
        std::array<char16_t, ByteValues> table{};
        QString singles;
        QByteArray allBytes;
        for (int byte = 0; byte < ByteValues; ++byte) {
            const char c = char(byte);
            const QString decoded = base->toUnicode(&c, 1);
            if (decoded.size() != 1)
                return nullptr;
            table[byte] = decoded.at(0).unicode();
            singles += decoded;
            allBytes += c;
        }
        // A multi-byte charset decodes lead and trail bytes together.
        if (base->toUnicode(allBytes) != singles)
            return nullptr;
        bool definesHighHalf = false;
        for (int byte = 0; byte < ByteValues; ++byte) {
            if (byte < FirstNonAscii && table[byte] != byte)
                return nullptr;
            if (byte >= FirstNonAscii && table[byte] != Replacement)
                definesHighHalf = true;
        }
        if (!definesHighHalf)
            return nullptr;
        return new RoundTripCodec(base, table);
    }

    QByteArray name() const override { return baseName + " (round trip)"; }
    // Private numbers keep QTextCodec::codecForMib() finding the base codec.
    int mibEnum() const override { return -(100000 + baseMib); }

    QString decode(QByteArrayView bytes) const
    {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = toUnicodeTable[in[i]];
        return text;
    }

    QByteArray encode(QStringView text, int *lost = nullptr) const
    {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        const qsizetype written = encodeInto(bytes.data(), text, lost);
        bytes.truncate(written);
        return bytes;
    }

    // Writes at most text.size() bytes to out; returns how many.
    qsizetype encodeInto(char *out, QStringView text, int *lost = nullptr) const
    {
        char *start = out;
        const char16_t *in = text.utf16();
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = in[i];
            const int byte = fromUnicodeTable[c];
            if (byte != NotEncodable) {
                *out++ = char(byte);
                continue;
            }
            // A character outside the BMP is one character, one replacement.
            if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(in[i + 1]))
                ++i;
            *out++ = LegacyEncoding::ReplacementByte;
            if (lost)
                ++*lost;
        }
        return out - start;
    }

    // Counts what encodeInto() would replace, writing nothing.
    qsizetype countUnencodable(QStringView text) const
    {
        const char16_t *in = text.utf16();
        const qsizetype length = text.size();
        qsizetype lost = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = in[i];
            if (fromUnicodeTable[c] != NotEncodable)
                continue;
            if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(in[i + 1]))
                ++i;
            ++lost;
        }
        return lost;
    }

    bool canEncode(QStringView text) const
    {
        for (const QChar c : text) {
            if (fromUnicodeTable[c.unicode()] == NotEncodable)
                return false;
        }
        return true;
    }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *) const override
    {
        return decode(QByteArrayView(in, length));
    }

    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override
    {
        int lost = 0;
        QByteArray bytes = encode(QStringView(in, length), &lost);
        if (state) {
            state->invalidChars += lost;
            if (state->flags & QStringConverter::Flag::ConvertInvalidToNull)
                bytes.replace(LegacyEncoding::ReplacementByte, '\0');
        }
        return bytes;
    }

private:
    RoundTripCodec(QTextCodec *base, std::array<char16_t, ByteValues> table)
        : baseName(base->name()), baseMib(base->mibEnum()), toUnicodeTable(table),
          fromUnicodeTable(0x10000, NotEncodable)
    {
        // Undefined bytes, and any byte that repeats another's character,
        // get a character of their own so that every byte reads back as itself.
        for (int byte = 0; byte < ByteValues; ++byte) {
            char16_t &c = toUnicodeTable[byte];
            if (c == Replacement || fromUnicodeTable[c] != NotEncodable) {
                const char16_t own = char16_t(byte);
                const bool c1Free = own >= FirstC1Gap && own < EndOfC1Gap
                        && fromUnicodeTable[own] == NotEncodable
                        && !tableHolds(own);
                c = c1Free ? own : char16_t(PrivateUseBase + byte);
            }
            fromUnicodeTable[c] = byte;
        }
    }

    bool tableHolds(char16_t c) const
    {
        return std::find(toUnicodeTable.begin(), toUnicodeTable.end(), c) != toUnicodeTable.end();
    }

    QByteArray baseName;
    int baseMib;
    std::array<char16_t, ByteValues> toUnicodeTable;
    std::vector<qint16> fromUnicodeTable;
};

// Codecs register themselves with Qt for the life of the program, so each
// wrapper is made once per base codec and kept.
RoundTripCodec *roundTripCodecFor(QTextCodec *base)
{
    static QMutex mutex;
    static QHash<QByteArray, RoundTripCodec *> made;
    const QMutexLocker locker(&mutex);
    const QByteArray key = base->name();
    auto it = made.constFind(key);
    if (it == made.constEnd())
        it = made.insert(key, RoundTripCodec::create(base));
    return it.value();
}

RoundTripCodec *chosenCodec()
{
    static RoundTripCodec *const codec = static_cast<RoundTripCodec *>(
            LegacyEncoding::codecForCharset(LegacyEncoding::localeCharset()));
    return codec;
}

} // namespace

namespace LegacyEncoding {

QByteArray localeCharset()
{
#ifdef Q_OS_WIN
    return "windows-" + QByteArray::number(uint(GetACP()));
#else
    // Asking a locale object leaves the program's own locale untouched.
    const locale_t userLocale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!userLocale)
        return "ANSI_X3.4-1968"; // what the C locale reports
    const QByteArray charset(nl_langinfo_l(CODESET, userLocale));
    freelocale(userLocale);
    return charset;
#endif
}

bool isUtf8Charset(const QByteArray &charset)
{
    // Spellings differ between systems and libraries ("UTF-8", "utf8",
    // "UTF_8"); Windows reports its UTF-8 code page by number.
    QByteArray name = charset.toLower();
    name.removeIf([](char c) { return c == '-' || c == '_'; });
    return name == "utf8" || name == "windows65001" || name == "cp65001";
}

QTextCodec *codecForCharset(const QByteArray &charset)
{
    if (QTextCodec *base = QTextCodec::codecForName(charset)) {
        if (RoundTripCodec *codec = roundTripCodecFor(base))
            return codec;
    }
    return roundTripCodecFor(QTextCodec::codecForName(FallbackCharset));
}

QTextCodec *codec()
{
    return chosenCodec();
}

QString decode(QByteArrayView bytes)
{
    return chosenCodec()->decode(bytes);
}

QByteArray encode(QStringView text)
{
    return chosenCodec()->encode(text);
}

qsizetype encodeInto(char *out, QStringView text)
{
    return chosenCodec()->encodeInto(out, text);
}

bool canEncode(QStringView text)
{
    return chosenCodec()->canEncode(text);
}

bool canEncodeAll(const QStringList &texts)
{
    const RoundTripCodec *codec = chosenCodec();
    return std::all_of(texts.cbegin(), texts.cend(),
                       [codec](const QString &text) { return codec->canEncode(text); });
}

qsizetype countUnencodable(QStringView text)
{
    return chosenCodec()->countUnencodable(text);
}

} // namespace LegacyEncoding
