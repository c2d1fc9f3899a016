#ifndef ZELK_LEGACYENCODING_H
#define ZELK_LEGACYENCODING_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class QTextCodec;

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

// The codec in use, chosen once from the locale. It behaves exactly like
// decode() and encode() below.
QTextCodec *codec();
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
QTextCodec *codecForCharset(const QByteArray &charset);
// The charset of the user's locale (LC_CTYPE), without changing the
// program's own locale.
QByteArray localeCharset();
// True when a charset name as localeCharset() reports it means UTF-8
// ("UTF-8", "utf8", or Windows code page 65001).
bool isUtf8Charset(const QByteArray &charset);

} // namespace LegacyEncoding

#endif
