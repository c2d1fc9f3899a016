#include "core/format/legacyencoding.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

constexpr int ByteValues = LegacyCodec::ByteValues;
constexpr char16_t FirstNonAscii = 0x80;
constexpr char16_t FirstC1Gap = 0x80;   // C1 controls U+0080..U+009F
constexpr char16_t EndOfC1Gap = 0xa0;
// Where undefined bytes from A0 up go: the private-use area, at the byte's
// own offset, so that they still round-trip.
constexpr char16_t PrivateUseBase = 0xf700;
constexpr char16_t Replacement = 0xfffd;
constexpr int NotEncodable = -1;
const char FallbackCharset[] = "windows-1252";

} // namespace

// Qt's codecs replace undefined bytes by U+FFFD and some encode characters by
// a best fit (lossy) without saying so; the tables keep every byte and encode
// only what round-trips.
std::unique_ptr<LegacyCodec> LegacyCodec::create(QTextCodec *base)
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
    return std::unique_ptr<LegacyCodec>(new LegacyCodec(base->name(), table));
}

LegacyCodec::LegacyCodec(const QByteArray &name, const std::array<char16_t, ByteValues> &table)
    : charsetName(name), toUnicodeTable(table), fromUnicodeTable(0x10000, NotEncodable)
{
    // Undefined bytes, and any byte that repeats another's character, get a
    // character of their own so that every byte reads back as itself.
    for (int byte = 0; byte < ByteValues; ++byte) {
        char16_t &c = toUnicodeTable[byte];
        if (c == Replacement || fromUnicodeTable[c] != NotEncodable) {
            const char16_t own = char16_t(byte);
            const bool c1Free = own >= FirstC1Gap && own < EndOfC1Gap
                    && fromUnicodeTable[own] == NotEncodable && !tableHolds(own);
            c = c1Free ? own : char16_t(PrivateUseBase + byte);
        }
        fromUnicodeTable[c] = qint16(byte);
    }
}

bool LegacyCodec::tableHolds(char16_t c) const
{
    return std::find(toUnicodeTable.begin(), toUnicodeTable.end(), c) != toUnicodeTable.end();
}

QString LegacyCodec::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = toUnicodeTable[in[i]];
    return text;
}

QByteArray LegacyCodec::encode(QStringView text, qsizetype *lost) const
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(encodeInto(bytes.data(), text, lost));
    return bytes;
}

qsizetype LegacyCodec::encodeInto(char *out, QStringView text, qsizetype *lost) const
{
    char *start = out;
    const char16_t *in = text.utf16();
    const qsizetype length = text.size();
    // Held in a local, the table need not be fetched again after every byte
    // written, which the compiler must assume may change it.
    const qint16 *table = fromUnicodeTable.data();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = in[i];
        // Every charset used here keeps ASCII as it is.
        if (c < FirstNonAscii) {
            *out++ = char(c);
            continue;
        }
        const int byte = table[c];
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

qsizetype LegacyCodec::countUnencodable(QStringView text) const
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

bool LegacyCodec::canEncode(QStringView text) const
{
    for (const QChar c : text) {
        if (fromUnicodeTable[c.unicode()] == NotEncodable)
            return false;
    }
    return true;
}

namespace {

// Each charset's tables are made once and kept for the life of the program.
const LegacyCodec *roundTripCodecFor(QTextCodec *base)
{
    static QMutex mutex;
    static std::map<QByteArray, std::unique_ptr<LegacyCodec>> made;
    const QMutexLocker locker(&mutex);
    const QByteArray key = base->name();
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, LegacyCodec::create(base)).first;
    return it->second.get();
}

const LegacyCodec &chosenCodec()
{
    static const LegacyCodec *const codec =
            LegacyEncoding::codecForCharset(LegacyEncoding::localeCharset());
    return *codec;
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

const LegacyCodec *codecForCharset(const QByteArray &charset)
{
    if (QTextCodec *base = QTextCodec::codecForName(charset)) {
        if (const LegacyCodec *codec = roundTripCodecFor(base))
            return codec;
    }
    return roundTripCodecFor(QTextCodec::codecForName(FallbackCharset));
}

const LegacyCodec &codec()
{
    return chosenCodec();
}

QString decode(QByteArrayView bytes)
{
    return chosenCodec().decode(bytes);
}

QByteArray encode(QStringView text)
{
    return chosenCodec().encode(text);
}

qsizetype encodeInto(char *out, QStringView text)
{
    return chosenCodec().encodeInto(out, text);
}

bool canEncode(QStringView text)
{
    return chosenCodec().canEncode(text);
}

bool canEncodeAll(const QStringList &texts)
{
    const LegacyCodec &codec = chosenCodec();
    return std::all_of(texts.cbegin(), texts.cend(),
                       [&codec](const QString &text) { return codec.canEncode(text); });
}

qsizetype countUnencodable(QStringView text)
{
    return chosenCodec().countUnencodable(text);
}

} // namespace LegacyEncoding
