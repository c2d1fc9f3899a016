#ifndef ZELK_LEGACYENCODING_H
#define ZELK_LEGACYENCODING_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextCodec;

// The legacy 8-bit encoding of ASCII-format cardfiles, text exports and
// imported vCard files: the locale's own charset when that is a single-byte
// charset the toolkit knows, Windows-1252 otherwise (Qt reports UTF-8 as the
// locale codec on Linux even under the C locale).
namespace LegacyEncoding {

QTextCodec *codec();
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// True when every character of the text survives encoding and decoding.
bool canEncode(QStringView text);
bool canEncodeAll(const QStringList &texts);
// Chooses the codec anew for a charset name, as reported by nl_langinfo(CODESET)
// (used at start-up and by tests).
QTextCodec *codecForCharset(const QByteArray &charset);

} // namespace LegacyEncoding

#endif
