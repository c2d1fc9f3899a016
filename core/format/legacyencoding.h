#ifndef ZELK_LEGACYENCODING_H
#define ZELK_LEGACYENCODING_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

class QTextCodec;

// A single-byte charset as a pair of tables, so that every byte decodes to
// one character and that character encodes back to the same byte.
class LegacyCodec
{
public:
    static constexpr int ByteValues = 256;

    // Null unless the base codec is an ASCII-compatible single-byte charset
    // that defines at least one byte above 7F (US-ASCII does not count).
    static std::unique_ptr<LegacyCodec> create(QTextCodec *base);

    // The charset's name, as Qt knows it ("windows-1252").
    const QByteArray &name() const { return charsetName; }
    QString decode(QByteArrayView bytes) const;
    // A character the charset cannot hold becomes '?'; *lost counts them.
    QByteArray encode(QStringView text, qsizetype *lost = nullptr) const;
    // Writes at most text.size() bytes to out; returns how many.
    qsizetype encodeInto(char *out, QStringView text, qsizetype *lost = nullptr) const;
    // Counts what encode() would replace, writing nothing.
    qsizetype countUnencodable(QStringView text) const;
    bool canEncode(QStringView text) const;

private:
    LegacyCodec(const QByteArray &name, const std::array<char16_t, ByteValues> &table);
    bool tableHolds(char16_t c) const;

    QByteArray charsetName;
    std::array<char16_t, ByteValues> toUnicodeTable;
    std::vector<qint16> fromUnicodeTable;
};

// The legacy 8-bit encoding of ASCII-format cardfiles, text exports and
// imported vCard files: the locale's own charset when that is a single-byte
// charset the toolkit knows, Windows-1252 otherwise (Qt reports UTF-8 as the
// locale codec on Linux even under the C locale).
//
// Every byte decodes to one character and that character encodes back to the
// same byte, so opening and saving an ASCII cardfile never changes a byte;
// bytes the charset leaves undefined decode to C1 controls (or, above 9F, to
// private-use characters). A character the charset cannot represent is
// written as '?'.
namespace LegacyEncoding {

// Written in place of a character the legacy encoding cannot represent.
constexpr char ReplacementByte = '?';

// The codec in use, chosen once from the locale; decode() and encode() below
// use it.
const LegacyCodec &codec();
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// Encodes straight into a buffer with room for text.size() bytes (the
// encoding never needs more); returns the number of bytes written.
qsizetype encodeInto(char *out, QStringView text);
// True when every character of the text survives encoding and decoding.
bool canEncode(QStringView text);
bool canEncodeAll(const QStringList &texts);
// How many characters of the text encoding would replace: one for each
// character outside the BMP, as for any other.
qsizetype countUnencodable(QStringView text);
// The codec chosen for a charset name as nl_langinfo(CODESET) reports it
// ("ISO-8859-15", "UTF-8", "ANSI_X3.4-1968"): that charset when it is a
// single-byte charset the toolkit knows, Windows-1252 otherwise.
const LegacyCodec *codecForCharset(const QByteArray &charset);
// The charset of the user's locale (LC_CTYPE), without changing the
// program's own locale.
QByteArray localeCharset();
// True when a charset name as localeCharset() reports it means UTF-8
// ("UTF-8", "utf8", or Windows code page 65001).
bool isUtf8Charset(const QByteArray &charset);

} // namespace LegacyEncoding

#endif
