#include "core/format/vcard.h"

#include "core/base/regularfile.h"
#include "core/format/legacyencoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr char16_t LineFeed = u'\n';
constexpr char16_t CarriageReturn = u'\r';
constexpr char16_t FoldIndent = u' ';
// The only escape a card needs undone is a backslash and the letter n: the
// rest (\, \; \\) reads fine as it is.
constexpr char16_t Backslash = u'\\';
constexpr char16_t EscapedLineBreakLetter = u'n';
constexpr QStringView LineBreak = u"\n";

constexpr QStringView BeginLine = u"BEGIN:VCARD";
constexpr QStringView EndLine = u"END:VCARD";

// Lines that mean nothing on a card. CLASS and VERSION lines with other
// values are not listed and stay on the card.
constexpr std::array<QStringView, 9> DroppedProperties{
    BeginLine,
    u"CATEGORIES:",
    u"UID:",
    u"CLASS:PUBLIC",
    u"VERSION:3.0",
    u"REV:",
    u"X-KPILOT-RecordID:",
    u"X-PLAXO-VERSION:",
    EndLine,
};

constexpr QStringView FullNameProperty = u"FN:";
constexpr QStringView StructuredNameProperty = u"N:";
constexpr QStringView NameProperty = u"NAME:";
constexpr QStringView EmailProperty = u"EMAIL:";
// More addresses than this stay on the card as they were written.
constexpr int EmailSlots = 4;
constexpr QStringView PreferredWorkPhoneProperty = u"TEL;TYPE=PREF;TYPE=WORK:";
constexpr QStringView WorkPhoneProperty = u"TEL;TYPE=WORK:";
constexpr QStringView CellPhoneProperty = u"TEL;TYPE=CELL:";
constexpr QStringView PreferredCellPhoneProperty = u"TEL;TYPE=CELL;TYPE=PREF:";
constexpr QStringView HomePhoneProperty = u"TEL;TYPE=HOME:";
constexpr QStringView OrganisationProperty = u"ORG:";
constexpr QStringView NoteProperty = u"NOTE:";

constexpr QStringView WorkPhoneLabel = u"Wk: ";
constexpr QStringView CellPhoneLabel = u"Cell: ";
constexpr QStringView HomePhoneLabel = u"Hm: ";

// The value as the card shows it: unfolded (each line feed goes with the
// space behind it), then each backslash-n turned into a line feed. One pass
// into one buffer, since a value may be folded over tens of thousands of
// lines. Every line feed inside a logical line is a fold.
QString cleanedValue(QStringView rawValue)
{
    QString value(rawValue.size(), Qt::Uninitialized);
    QChar *const begin = value.data();
    QChar *out = begin;
    for (qsizetype read = 0; read < rawValue.size(); ++read) {
        const QChar c = rawValue[read];
        if (c == LineFeed) {
            ++read; // and the fold's space
        } else if (c == EscapedLineBreakLetter && out != begin && out[-1] == Backslash) {
            // Unfolding comes first, so a fold may stand between the two.
            out[-1] = LineFeed;
        } else {
            *out++ = c;
        }
    }
    value.truncate(out - begin);
    return value;
}

// Where the property text begins a logical line of the record, or -1. A
// continuation line starts with a space, and no property text does, so any
// line start is the start of a logical line. Stepping from line feed to line
// feed is several times faster than a substring search over a record that
// carries a photo of many megabytes.
qsizetype logicalLineStartOf(QStringView record, QStringView property)
{
    qsizetype lineStart = 0;
    while (lineStart < record.size()) {
        // Continuation lines, most lines of a photo, fail at the first letter.
        if (record[lineStart] == property.front() && record.sliced(lineStart).startsWith(property))
            return lineStart;
        const qsizetype lineFeed = record.indexOf(LineFeed, lineStart);
        if (lineFeed < 0)
            break;
        lineStart = lineFeed + 1;
    }
    return -1;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

void appendLine(QString &card, QStringView line)
{
    if (line.isEmpty())
        return;
    card += line;
    card += LineFeed;
}

void appendLabelledLine(QString &card, QStringView label, QStringView value)
{
    if (value.isEmpty())
        return;
    card += label;
    card += value;
    card += LineFeed;
}

// The text with prefix before it and the suffix parts after it. The takes
// leave room in the record's buffer, and a card is never longer than its
// contact, so the text usually moves within its own buffer.
QString surrounded(QString text, QStringView prefix, std::initializer_list<QStringView> suffix)
{
    const qsizetype textSize = text.size();
    qsizetype cardSize = prefix.size() + textSize;
    for (const QStringView part : suffix)
        cardSize += part.size();
    text.resize(cardSize);
    QChar *const data = text.data();
    std::copy_backward(data, data + textSize, data + prefix.size() + textSize);
    QChar *out = std::copy(prefix.begin(), prefix.end(), data) + textSize;
    for (const QStringView part : suffix)
        out = std::copy(part.begin(), part.end(), out);
    return text;
}

} // namespace

namespace Vcard {

QString decodeVcardFile(QByteArrayView bytes, bool *isUtf8)
{
    // Stateless, so that a sequence cut off by the end of the file counts as
    // invalid instead of waiting for more bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool validUtf8 = !utf8.hasError();
    // Each multi-byte sequence, and a byte-order mark (which the decoder
    // drops), leaves fewer characters than bytes: equal counts mean plain
    // ASCII, which the ASCII format holds as well, byte for byte.
    const bool plainAscii = validUtf8 && text.size() == bytes.size();
    if (!validUtf8)
        text = LegacyEncoding::decode(bytes);
    text.remove(CarriageReturn);
    if (isUtf8)
        *isUtf8 = validUtf8 && !plainAscii;
    return text;
}

QStringList splitVcardRecords(const QString &text)
{
    QStringList records;
    qsizetype pieceStart = 0;
    const auto endPieceAt = [&](qsizetype position) {
        const qsizetype pieceSize = position - pieceStart;
        // mid() shares the text when the piece is all of it: a single contact
        // with a large photo is not copied.
        if (!isBlank(QStringView(text).sliced(pieceStart, pieceSize)))
            records.append(text.mid(pieceStart, pieceSize));
        pieceStart = position;
    };

    // An END:VCARD line closes only a contact that a BEGIN:VCARD line opened;
    // a BEGIN:VCARD line always opens one, even when the previous contact
    // lacks its END:VCARD.
    bool insideContact = false;
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        const qsizetype lineFeed = text.indexOf(LineFeed, lineStart);
        const qsizetype lineEnd = lineFeed < 0 ? text.size() : lineFeed;
        const qsizetype nextLineStart = lineFeed < 0 ? text.size() : lineFeed + 1;
        const QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        if (line == BeginLine) {
            endPieceAt(lineStart);
            insideContact = true;
        } else if (insideContact && line == EndLine) {
            endPieceAt(nextLineStart);
            insideContact = false;
        }
        lineStart = nextLineStart;
    }
    endPieceAt(text.size());
    return records;
}

QString takeVcardValue(QString &record, QStringView property)
{
    const qsizetype propertyStart = logicalLineStartOf(record, property);
    if (propertyStart < 0)
        return {};
    const qsizetype valueStart = propertyStart + property.size();
    qsizetype valueEnd = record.indexOf(LineFeed, valueStart);
    while (valueEnd >= 0 && valueEnd + 1 < record.size() && record.at(valueEnd + 1) == FoldIndent)
        valueEnd = record.indexOf(LineFeed, valueEnd + 1);
    // A value without a line end may have been cut off: leave it on the card.
    if (valueEnd < 0)
        return {};

    QString value = cleanedValue(QStringView(record).sliced(valueStart, valueEnd - valueStart));
    record.remove(propertyStart, valueEnd + 1 - propertyStart);
    return value;
}

namespace {

// What a card is laid out from, taken off the record; what is left of the
// record is the card's middle.
struct Contact
{
    QString fullName;
    QString structuredName;
    QString name;
    std::array<QString, EmailSlots> emails;
    QString preferredWorkPhone;
    QString workPhone;
    QString cellPhone;
    QString preferredCellPhone;
    QString homePhone;
    QString organisation;
    QString note;
};

Contact takeContact(QString &record)
{
    const auto take = [&record](QStringView property) {
        return takeVcardValue(record, property);
    };

    for (const QStringView property : DroppedProperties)
        take(property);
    Contact contact;
    // Every name line goes, chosen as the title or not.
    contact.fullName = take(FullNameProperty);
    contact.structuredName = take(StructuredNameProperty);
    contact.name = take(NameProperty);
    for (QString &email : contact.emails)
        email = take(EmailProperty);
    contact.preferredWorkPhone = take(PreferredWorkPhoneProperty);
    contact.workPhone = take(WorkPhoneProperty);
    contact.cellPhone = take(CellPhoneProperty);
    contact.preferredCellPhone = take(PreferredCellPhoneProperty);
    contact.homePhone = take(HomePhoneProperty);
    contact.organisation = take(OrganisationProperty);
    contact.note = take(NoteProperty);
    return contact;
}

// The lines above the card's middle: the title, the organisation, the
// addresses and the phone numbers.
QString headerOf(const Contact &c)
{
    QString header;
    const QString &title = !c.fullName.isEmpty() ? c.fullName
            : !c.structuredName.isEmpty()        ? c.structuredName
                                                 : c.name;
    if (!title.isEmpty()) {
        header += title;
        header += LineFeed;
        header += LineFeed;
    }
    appendLine(header, c.organisation);
    // The addresses stand in reverse file order: the layout of imported
    // cards that their users know.
    std::for_each(c.emails.rbegin(), c.emails.rend(),
                  [&header](const QString &email) { appendLine(header, email); });
    appendLabelledLine(header, WorkPhoneLabel, c.preferredWorkPhone);
    appendLabelledLine(header, WorkPhoneLabel, c.workPhone);
    appendLabelledLine(header, CellPhoneLabel, c.preferredCellPhone);
    appendLabelledLine(header, CellPhoneLabel, c.cellPhone);
    appendLabelledLine(header, HomePhoneLabel, c.homePhone);
    return header;
}

// The title and the further addresses alone do not count as contact details.
bool hasContactDetails(const Contact &c)
{
    return !c.organisation.isEmpty() || !c.emails.front().isEmpty()
            || !c.preferredWorkPhone.isEmpty() || !c.workPhone.isEmpty()
            || !c.preferredCellPhone.isEmpty() || !c.cellPhone.isEmpty() || !c.homePhone.isEmpty();
}

} // namespace

void vcardToCard(QStringList &deck, qsizetype index)
{
    QString &record = deck[index];
    const Contact contact = takeContact(record);
    const QString header = headerOf(contact);
    // The note stands apart from the contact details above it.
    const QStringView noteSeparator = hasContactDetails(contact) ? LineBreak : QStringView();
    const QStringView noteEnd = contact.note.isEmpty() ? QStringView() : LineBreak;

    // What is left of the record is the card's middle; it and the note may
    // be megabytes long (a photo, a pasted document), so neither is copied
    // more than once.
    record = surrounded(std::move(record), header, {noteSeparator, contact.note, noteEnd});
    // A contact may carry the cardfile's separator in any line; on the card
    // it would split the contact in two.
    Cardfile::replaceCardSeparators(record);
}

void convertVcards(QStringList &deck)
{
    for (qsizetype index = 0; index < deck.size(); ++index)
        vcardToCard(deck, index);
}

QStringList importVcards(QByteArrayView fileBytes, bool *isUtf8)
{
    QStringList deck = splitVcardRecords(decodeVcardFile(fileBytes, isUtf8));
    convertVcards(deck);
    // A contact with nothing but BEGIN:VCARD and END:VCARD, or a stray
    // END:VCARD line, leaves an empty card that a save would drop anyway.
    deck.removeIf([](const QString &card) { return card.isEmpty(); });
    return deck;
}

Cardfile::ReadResult importVcardFile(QIODevice *device)
{
    Cardfile::ReadResult result;
    if (!device->isSequential()) {
        result.errorString = Cardfile::tooLargeReason(device->size());
        if (!result.errorString.isEmpty())
            return result;
    }
    // One byte past the limit tells a stream that is too large.
    const QByteArray bytes = device->read(LargestCardfileSize + 1);
    result.errorString = Cardfile::tooLargeReason(bytes.size());
    if (!result.errorString.isEmpty())
        return result;
    if (auto *file = qobject_cast<QFileDevice *>(device); file && file->error() != QFileDevice::NoError) {
        result.errorString = file->errorString();
        return result;
    }
    bool isUtf8 = false;
    result.cards = importVcards(bytes, &isUtf8);
    result.format = isUtf8 ? CardFormat::Utf8 : CardFormat::Ascii;
    result.ok = true;
    return result;
}

Cardfile::ReadResult importVcardFile(const QString &path)
{
    QFile file(path);
    if (const Status opened = RegularFile::open(file, QIODevice::ReadOnly); opened.failed()) {
        Cardfile::ReadResult failed;
        failed.errorString = opened.reason();
        return failed;
    }
    return importVcardFile(&file);
}

} // namespace Vcard
