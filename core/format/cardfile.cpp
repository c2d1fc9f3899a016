/*
 * Holds the marker and separator texts of the cardfile formats and the small rules that reading
 * and writing share. A reader passes the file's first bytes through probeHead() and gives the
 * outcome to hasUtf8Marker(), which settles the format before any card is decoded.
 */
#include "core/format/cardfile.h"

#include "core/format/cardfilebytes.h"
#include "core/format/legacyencoding.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

const char Utf8Marker[] = "\b\a\a Zelk UTF-8 Format \a\a\b";
const char ExportSeparator[] = "\n______________________________________________\n\n";

// sizeof counts the closing zero byte, which is no part of the marker.
static_assert(sizeof(Utf8Marker) - 1 == Utf8MarkerLength);

namespace CardfileBytes {

QByteArrayView lineEndBytes(Cardfile::LineEnd lineEnd)
{
    return lineEnd == Cardfile::LineEnd::CrLf ? QByteArrayView("\r\n") : QByteArrayView("\n");
}

// Skipping CR here matches the decoder, which drops it too; the head comes out shorter than
// MarkerProbeLength only when the bytes run out.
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

} // namespace CardfileBytes

using namespace CardfileBytes;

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

bool hasUtf8Marker(QByteArrayView head)
{
    const QByteArrayView marker(Utf8Marker, Utf8MarkerLength);
    // The size is checked first because sliced() must not go past the end; a full head of 28 bytes
    // leaves exactly the marker's 25 after the first three.
    return head.startsWith(marker)
            || (head.size() == MarkerProbeLength && head.sliced(MarkerOffset) == marker);
}

bool textExportIsUtf8()
{
    return LegacyEncoding::isUtf8Charset(LegacyEncoding::localeCharset());
}

std::optional<QString> pathFromLocalBytes(QByteArrayView raw, QString *reason)
{
    const QByteArray bytes = raw.toByteArray();
    const QString path = QFile::decodeName(bytes);
    // Decoding alone reports no error, so the name is encoded again: bytes that were replaced on
    // the way in do not come back the same.
    if (QFile::encodeName(path) == bytes)
        return path;
    if (reason)
        *reason = QCoreApplication::translate(
            "Cardfile", "the file name is not valid in this system's encoding");
    return std::nullopt;
}

} // namespace Cardfile
