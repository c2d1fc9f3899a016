#ifndef ZELK_CARDFILEBYTES_H
#define ZELK_CARDFILEBYTES_H

#include "core/format/cardfile.h"

#include <QByteArray>
#include <QByteArrayView>

// What the cardfile's reader and writer share of its bytes.
namespace CardfileBytes {

constexpr char SeparatorByte = char(CardSeparator);
constexpr char Cr = '\r';
constexpr char Lf = '\n';
// The byte-order mark, or any other three bytes, the marker may stand behind.
constexpr int MarkerOffset = MarkerProbeLength - Utf8MarkerLength;

QByteArrayView lineEndBytes(Cardfile::LineEnd lineEnd);

// The first MarkerProbeLength bytes that are not CR.
QByteArray probeHead(QByteArrayView bytes);

} // namespace CardfileBytes

#endif
