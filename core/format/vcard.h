#ifndef ZELK_VCARD_H
#define ZELK_VCARD_H

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/format/cardfile.h"

class QIODevice;

// Turns a vCard file of contacts into cards: one card per contact, with the
// name as its title, then the organisation, e-mail addresses and labelled
// telephone numbers, then every line the converter does not know, unchanged,
// and the note last. It is a text rewriter for a fixed set of property texts,
// not a vCard parser, so nothing in a contact is ever lost or an error.
// Our own: a vCard library parses contacts into fields and rewrites what it does not know.
namespace Vcard {

// The text of a vCard file as the file layer reads it in text mode (every CR
// dropped). Valid UTF-8 decodes as UTF-8 without its byte-order mark;
// anything else decodes with the legacy 8-bit encoding, byte for character,
// so saving the deck in the ASCII format gives the bytes back. *isUtf8 tells
// whether the file needs UTF-8: valid UTF-8 with at least one byte beyond
// ASCII. A plain ASCII file reads the same either way and is not UTF-8 here.
QString decodeVcardFile(QByteArrayView bytes, bool *isUtf8 = nullptr);

// Cuts the text into one record per contact: a record runs from a
// BEGIN:VCARD line through the END:VCARD line that closes it, line end
// included, whatever empty lines stand between contacts. Text outside the
// contacts (or the whole text, when no BEGIN:VCARD line exists) is kept as a
// record of its own unless it is nothing but white space.
QStringList splitVcardRecords(const QString &text);

// Takes one property out of a record: finds the property text (exact and
// case-sensitive) at the start of a logical line, removes that logical line
// (its continuation lines and line end included) from the record and returns
// the value behind the property text, unfolded and with each backslash-n
// turned into a line feed. Returns an empty string and leaves the record
// alone when the property is absent or its line has no line end.
QString takeVcardValue(QString &record, QStringView property);

// Replaces the record at index of the deck by its card. A DEL anywhere in
// the record becomes a space on the card, as in any other card.
void vcardToCard(QStringList &deck, qsizetype index);

// Replaces every record of the deck by its card.
void convertVcards(QStringList &deck);

// The whole import of a vCard file's bytes: decoded, split and converted,
// without the cards that came out empty.
// *isUtf8 tells whether the file needs UTF-8 (as for decodeVcardFile()), so
// that the caller can keep the deck in the matching cardfile format.
QStringList importVcards(QByteArrayView fileBytes, bool *isUtf8 = nullptr);

// Reads a vCard file from a device open for reading and imports it: the
// cards, and the format the deck keeps (UTF-8 for a UTF-8 file with
// characters beyond ASCII, ASCII otherwise). Files larger than a cardfile
// may be are refused, and so is a path that names anything but a regular
// file.
Cardfile::ReadResult importVcardFile(QIODevice *device);
Cardfile::ReadResult importVcardFile(const QString &path);

} // namespace Vcard

#endif
