#ifndef ZELK_CARDFILE_H
#define ZELK_CARDFILE_H

#include "core/base/fingerprint.h"
#include "core/base/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

// The format of a cardfile. The recovery journal stores a deck's format by
// its number, and a journal written before an update must read the same, so
// each keeps the number it has.
enum class CardFormat : int {
    None = 0,  // no cardfile read or written yet
    Ascii = 1, // legacy 8-bit encoding, no marker
    Utf8 = 2,  // UTF-8 with the marker element first
};

// What a save writes: a cardfile in one of its formats, or the cards as a
// plain text file, which no reader takes back as cards.
enum class SaveFormat {
    Ascii,
    Utf8,
    Text,
};

// How a cardfile in the format is written; a deck of no format yet is
// written as the ASCII format is.
constexpr SaveFormat saveFormatOf(CardFormat format)
{
    return format == CardFormat::Utf8 ? SaveFormat::Utf8 : SaveFormat::Ascii;
}

// The format of the cardfile that a save writes; none for the text export.
constexpr CardFormat cardFormatOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Ascii:
        return CardFormat::Ascii;
    case SaveFormat::Utf8:
        return CardFormat::Utf8;
    case SaveFormat::Text:
        break;
    }
    return CardFormat::None;
}

namespace Cardfile {
// Why a file of this many bytes is refused, cardfile and vCard file alike;
// empty when it is not too large.
QString tooLargeReason(qint64 size);
// The format as messages name it: "UTF-8" or "ASCII" (every format that is
// not UTF-8 is written in the legacy encoding).
QString formatName(CardFormat format);
// Makes a text fit for a card: every CardSeparator in it becomes
// CardSeparatorStandIn. Returns how many were replaced.
qsizetype replaceCardSeparators(QString &text);
} // namespace Cardfile

// Ends every element of a cardfile, the last one included.
constexpr char16_t CardSeparator = u'\x7f';
// Takes the place of a CardSeparator that a text brings into a card: the
// card cannot hold one, as reading the cardfile back would split it there.
constexpr char16_t CardSeparatorStandIn = u' ';
// First element of a UTF-8 cardfile: BS BEL BEL " Zelk UTF-8 Format " BEL BEL BS.
extern const char Utf8Marker[];
constexpr int Utf8MarkerLength = 25;
// How many leading bytes the reader examines for the marker: room for a
// byte-order mark (or any three bytes) ahead of it.
constexpr int MarkerProbeLength = Utf8MarkerLength + 3;
// Larger files are refused: a deck of a million cards takes a fraction of
// this, and anything bigger is not a cardfile worth holding in memory twice.
constexpr qint64 LargestCardfileSize = qint64(512) << 20;
// Joins cards in the plain text export.
extern const char ExportSeparator[];

namespace Cardfile {

// How a line feed of a card is stored. Files are written with the
// platform's own text line end; reading drops every CR whatever stands.
enum class LineEnd { Lf, CrLf };
#ifdef Q_OS_WIN
constexpr LineEnd PlatformLineEnd = LineEnd::CrLf;
#else
constexpr LineEnd PlatformLineEnd = LineEnd::Lf;
#endif

// What reading a cardfile gives.
struct ReadResult
{
    bool ok = false;             // false: the file could not be read; see errorString
    QString errorString;         // the file layer's reason when !ok
    CardFormat format = CardFormat::Ascii;
    QStringList cards;
    // Bytes of the cards of a UTF-8 cardfile that are not valid UTF-8 (a
    // sequence cut off by the end of the file included). They read as U+FFFD,
    // and a later save would write the replacements.
    qsizetype invalidBytes = 0;
    // The file as read; size and hash also for a device that is no file.
    Fingerprint fingerprint;
    // The path itself as it was when it was read: a symbolic link or the file.
    FileStamp pathStamp;
    // The file changed while it was read: the cards may be of no one
    // version, and the fingerprint is of the version found when reading began.
    bool changedWhileRead = false;
};

// True when the head of a file marks a UTF-8 cardfile: it starts with the
// marker, or the marker follows exactly three leading bytes (a byte-order
// mark). The head is the first MarkerProbeLength bytes of the file once its
// CR bytes are dropped (fewer when the file is shorter).
bool hasUtf8Marker(QByteArrayView head);

// Decodes a whole cardfile held in memory: CR bytes dropped, the marker
// probed, the text split at every separator with empty pieces dropped, and
// for UTF-8 the marker element removed. Always ok.
ReadResult decode(QByteArrayView bytes);

// Takes the cards of a cardfile one at a time, in file order, for a reader
// that need not keep them all.
using CardSink = std::function<void(QString &&card)>;

// Which files a path may be read from.
enum class Opening {
    // A regular file, through symbolic links: what the user chose to open.
    AnyRegularFile,
    // A regular file itself, never through a link, whoever owns it: a
    // cardfile that was a plain file when the user opened it.
    FileItself,
    // Only the user's own regular file, never through a link: what a
    // folder that others write too holds (a conflict copy).
    OwnFileOnly,
};

// Reads a cardfile from a device open for reading (to its end) or from a
// path, piece by piece, without holding the whole file in memory. With a
// sink, each card goes there and ReadResult::cards stays empty. A path that
// names anything but a regular file (a FIFO, a device) is refused at once.
ReadResult read(QIODevice *device, const CardSink &sink = CardSink());
ReadResult read(const QString &path, const CardSink &sink = CardSink(),
                Opening opening = Opening::AnyRegularFile);

// True when the text export is written in UTF-8: the user's locale uses
// UTF-8. Otherwise it is written in the legacy 8-bit encoding, like the
// ASCII format. Asked anew each time, so it follows the environment.
bool textExportIsUtf8();

// The bytes of the deck in a format, by default with this platform's line ends.
QByteArray encode(const QStringList &cards, SaveFormat format, LineEnd lineEnd = PlatformLineEnd);

// The bytes of the deck in a format, or nothing once they would be more than
// largest: the encoding stops there.
std::optional<QByteArray> encodeUpTo(const QStringList &cards, SaveFormat format,
                                     LineEnd lineEnd, qint64 largest);

// The bytes of the deck as encode() gives them, handed to put() in pieces
// as they are made, so that they are never held whole; each piece is valid
// only during the call. The encoding stops once put() returns false, and
// then so does this. With cardsCopy, the cards encoded go into it, each
// while its text is at hand: a list of their own sharing every card's
// text, for a fraction of what a copy of the list costs afterwards.
using PieceSink = std::function<bool(QByteArrayView piece)>;
bool encodeInPieces(const QStringList &cards, SaveFormat format, LineEnd lineEnd,
                    const PieceSink &put, QStringList *cardsCopy = nullptr);

// How many bytes encode() gives for the deck, counted without making them.
qint64 encodedSize(const QStringList &cards, SaveFormat format,
                   LineEnd lineEnd = PlatformLineEnd);

// Why the deck cannot be saved in a cardfile format: the file would be larger
// than LargestCardfileSize, so that no reader would take it back. The
// reason names the size. Empty when it fits, and always for the text export.
QString tooLargeToSave(const QStringList &cards, SaveFormat format);

// Whether the cards written in the ASCII format read back as these cards:
// not when the file would begin with the UTF-8 format's marker, which
// would make a reader take it for a UTF-8 cardfile and drop its first card.
bool asciiReadsBack(const QStringList &cards);

// Why the deck cannot be saved in the format: too large to be read back
// (see tooLargeToSave()), or in the ASCII format not to read back as its
// cards (see asciiReadsBack()). Empty when it can.
QString whyNotSaved(const QStringList &cards, SaveFormat format);

// The path that a file name given as raw bytes (a command-line argument)
// stands for. Nothing when the bytes are not valid in this system's encoding
// of file names: they would decode to another name, and a save would write
// a different file from the one named; *reason then says so.
std::optional<QString> pathFromLocalBytes(QByteArrayView raw, QString *reason = nullptr);


// What saving a deck in a format would lose, for telling the user how much
// and where before a lossy save.
struct Loss
{
    // Characters the format cannot store; a character outside the BMP
    // (a surrogate pair) counts as one, like the single '?' it becomes.
    qsizetype characters = 0;
    // Cards holding at least one of them, and the index of the first.
    qsizetype cards = 0;
    int firstCard = -1;

    bool isEmpty() const { return characters == 0; }
};

Loss lossIn(const QStringList &cards, SaveFormat format);

} // namespace Cardfile

#endif
