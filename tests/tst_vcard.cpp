/*
 * Feeds fixed vCard input to the importer and compares the complete result, line breaks included.
 * The stages are tested singly, decoding bytes to text, splitting text into records and converting
 * a record to a card, and then together through importVcards() and importVcardFile(). Qt Test
 * calls a test slot once for each row its _data() partner adds, so a new case is usually a new
 * row. In the decoding and importing tests, rows not read as UTF-8 are skipped where the legacy
 * encoding is not Windows-1252.
 */
#include "core/format/legacyencoding.h"
#include "core/format/vcard.h"

#include <QBuffer>
#include <QTest>
#include <QTextCodec>

namespace {

// A contact as an address book exports it, and the card it becomes.
const QString ExampleRecord = QStringLiteral(
        "BEGIN:VCARD\n"
        "VERSION:3.0\n"
        "FN:Ann Lee\n"
        "N:Lee;Ann;;;\n"
        "ORG:Lee Hardware\n"
        "TEL;TYPE=WORK:555 0101\n"
        "TEL;TYPE=CELL:555 0102\n"
        "ADR;TYPE=HOME:;;1 Elm Street;Springfield;;;\n"
        "NOTE:Met at the fair.\\nCall in spring.\n"
        "UID:4711\n");
// FN becomes the title with an empty line after it, N, VERSION and UID go, and ADR is kept as
// written. The empty line before the note is there because ORG and the phones were taken.
const QString ExampleCard = QStringLiteral(
        "Ann Lee\n"
        "\n"
        "Lee Hardware\n"
        "Wk: 555 0101\n"
        "Cell: 555 0102\n"
        "ADR;TYPE=HOME:;;1 Elm Street;Springfield;;;\n"
        "\n"
        "Met at the fair.\n"
        "Call in spring.\n");

const QByteArray ContactA = "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n";
const QByteArray ContactB = "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\nEND:VCARD\n";
const QStringList CardsAB{QStringLiteral("Ann\n\n"), QStringLiteral("Bob\n\n")};

// The fixed legacy bytes of the tables are Windows-1252, the legacy encoding
// under the tests' UTF-8 locale.
bool legacyIsWindows1252()
{
    return LegacyEncoding::codec().name() == "windows-1252";
}

// Expects bare LF line ends: a CR LF already in the bytes would become CR CR LF. The parameter is
// a copy because replace() changes the array in place.
QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\n", "\r\n");
}

} // namespace

class TestVcard : public QObject
{
    Q_OBJECT

private slots:
    void exampleContact_data();
    void exampleContact();
    void conversion_data();
    void conversion();
    void splitting_data();
    void splitting();
    void decoding_data();
    void decoding();
    void importing_data();
    void importing();
    void importedFormat_data();
    void importedFormat();
    void badInput_data();
    void badInput();
    void longFoldedProperties();
};

void TestVcard::exampleContact_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("record alone") << ExampleRecord.toUtf8();
    QTest::newRow("file with END:VCARD") << (ExampleRecord + QStringLiteral("END:VCARD\n")).toUtf8();
    QTest::newRow("file with CR LF line ends")
            << withCrLf((ExampleRecord + QStringLiteral("END:VCARD\n")).toUtf8());
}

void TestVcard::exampleContact()
{
    QFETCH(QByteArray, file);
    QCOMPARE(Vcard::importVcards(file), QStringList{ExampleCard});
}

void TestVcard::conversion_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("card");

    QTest::newRow("FN is the title, N and NAME go")
            << "BEGIN:VCARD\nN:Lee;Ann;;;\nNAME:Annie\nFN:Ann Lee\nEND:VCARD\n"
            << "Ann Lee\n\n";
    QTest::newRow("N as written without FN") << "N:Lee;Ann;;;\nNAME:Annie\n"
                                             << "Lee;Ann;;;\n\n";
    // NAME is the last choice for the title: FN wins over N, and N over NAME, as the rows up to
    // here show.
    QTest::newRow("NAME without FN and N") << "NAME:Annie\nX-ID:1\n"
                                           << "Annie\n\nX-ID:1\n";
    QTest::newRow("no name, no title") << "ADR:;;1 Elm Street\n" << "ADR:;;1 Elm Street\n";
    // Each plain EMAIL taken ends up above the ones before it, so e1 to e4 read e4, e3, e2, e1.
    // The fifth stays under its property name, and the empty line before the note follows because
    // addresses were taken.
    QTest::newRow("four e-mails reversed, the fifth kept")
            << "FN:A\nEMAIL:e1\nEMAIL:e2\nEMAIL:e3\nEMAIL:e4\nEMAIL:e5\nNOTE:n\n"
            << "A\n\ne4\ne3\ne2\ne1\nEMAIL:e5\n\nn\n";
    // Parameters after EMAIL make it a property to keep. Nothing was taken besides title and note,
    // so the note follows the kept line without an empty line.
    QTest::newRow("typed e-mail kept, no separator")
            << "FN:A\nEMAIL;TYPE=INTERNET:a@example.org\nNOTE:n\n"
            << "A\n\nEMAIL;TYPE=INTERNET:a@example.org\nn\n";
    QTest::newRow("ORG sets the separator") << "FN:A\nNOTE:n\nORG:Shop\n" << "A\n\nShop\n\nn\n";
    QTest::newRow("preferred work phone") << "FN:A\nTEL;TYPE=PREF;TYPE=WORK:1\nNOTE:n\n"
                                          << "A\n\nWk: 1\n\nn\n";
    QTest::newRow("work phone") << "FN:A\nTEL;TYPE=WORK:2\nNOTE:n\n" << "A\n\nWk: 2\n\nn\n";
    QTest::newRow("preferred cell phone") << "FN:A\nTEL;TYPE=CELL;TYPE=PREF:3\nNOTE:n\n"
                                          << "A\n\nCell: 3\n\nn\n";
    QTest::newRow("cell phone") << "FN:A\nTEL;TYPE=CELL:4\nNOTE:n\n" << "A\n\nCell: 4\n\nn\n";
    QTest::newRow("home phone") << "FN:A\nTEL;TYPE=HOME:5\nNOTE:n\n" << "A\n\nHm: 5\n\nn\n";
    // The record lists the phones in reverse of the card's order: preferred work, work, preferred
    // cell, cell, home. The separator comes after them even though no note follows, so this card
    // ends in an empty line.
    QTest::newRow("all phones in card order, separator without a note")
            << "FN:A\nTEL;TYPE=HOME:5\nTEL;TYPE=CELL:4\nTEL;TYPE=CELL;TYPE=PREF:3\n"
               "TEL;TYPE=WORK:2\nTEL;TYPE=PREF;TYPE=WORK:1\nORG:Shop\n"
            << "A\n\nShop\nWk: 1\nWk: 2\nCell: 3\nCell: 4\nHm: 5\n\n";
    QTest::newRow("other phone types kept") << "TEL;TYPE=FAX:9\ntel;type=cell:8\n"
                                            << "TEL;TYPE=FAX:9\ntel;type=cell:8\n";
    // A fold is a line end and one space, and both go. The space is not part of the text, which is
    // why the words join as partsecond.
    QTest::newRow("folded note") << "FN:A\nNOTE:first part\n second part\n"
                                 << "A\n\nfirst partsecond part\n";
    QTest::newRow("backslash-n breaks, backslash-comma stays")
            << "FN:A\nNOTE:one\\ntwo\\, three\n" << "A\n\none\ntwo\\, three\n";
    // Unfolding has to come before the escape is replaced: until the fold is gone, the backslash
    // and the n do not stand side by side.
    QTest::newRow("fold between backslash and n") << "FN:A\nNOTE:one\\\n ntwo\n"
                                                  << "A\n\none\ntwo\n";
    QTest::newRow("escaped backslash before n") << "FN:A\nNOTE:one\\\\ntwo\n"
                                                << "A\n\none\\\ntwo\n";
    QTest::newRow("FN and NOTE: title, empty line, note") << "FN:A\nNOTE:n\n" << "A\n\nn\n";
    QTest::newRow("FN, ADR and NOTE: no separator")
            << "FN:A\nADR;TYPE=HOME:;;1 Elm Street\nNOTE:n\n"
            << "A\n\nADR;TYPE=HOME:;;1 Elm Street\nn\n";
    QTest::newRow("property text inside a line is not taken")
            << "FN:A\nX-NOTE:x\nNOTE:n\n" << "A\n\nX-NOTE:x\nn\n";
    QTest::newRow("continuation line is no property")
            << "FN:A\nX-LONG:a\n N:b\n" << "A\n\nX-LONG:a\n N:b\n";
    QTest::newRow("vCard 2.1")
            << "BEGIN:VCARD\nVERSION:2.1\nN:Lee;Ann\nTEL;WORK;VOICE:555\nEND:VCARD\n"
            << "Lee;Ann\n\nVERSION:2.1\nTEL;WORK;VOICE:555\n";
    QTest::newRow("vCard 2.1 without a name keeps its VERSION line whole")
            << "BEGIN:VCARD\nVERSION:2.1\nTEL;HOME:555\nEND:VCARD\n"
            << "VERSION:2.1\nTEL;HOME:555\n";
    // CLASS goes by its value: PUBLIC is dropped, PRIVATE stays. The typed e-mail is kept below
    // the phone, and the phone alone brings the closing empty line.
    QTest::newRow("vCard 3.0")
            << "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nN:Lee;Ann;;;\nEMAIL;TYPE=INTERNET:a@x.org\n"
               "TEL;TYPE=CELL:1\nCATEGORIES:Friends\nREV:2020-01-01\nUID:u1\nCLASS:PUBLIC\n"
               "CLASS:PRIVATE\nX-KPILOT-RecordID:7\nX-PLAXO-VERSION:1\nEND:VCARD\n"
            << "Ann\n\nCell: 1\nEMAIL;TYPE=INTERNET:a@x.org\nCLASS:PRIVATE\n\n";
    QTest::newRow("vCard 4.0")
            << "BEGIN:VCARD\nVERSION:4.0\nFN:Ann\nN:Lee;Ann;;;\nEMAIL:a@x.org\n"
               "TEL;VALUE=uri;TYPE=cell:tel:+1-555\nEND:VCARD\n"
            << "Ann\n\na@x.org\nVERSION:4.0\nTEL;VALUE=uri;TYPE=cell:tel:+1-555\n\n";
    QTest::newRow("last END:VCARD without line end stays")
            << "BEGIN:VCARD\nFN:A\nX-ID:1\nEND:VCARD" << "A\n\nX-ID:1\nEND:VCARD";
}

void TestVcard::conversion()
{
    QFETCH(QString, record);
    QFETCH(QString, card);
    // The converter changes one deck entry in place. The entry ahead of it shows that index 1 is
    // respected and that the deck's length does not change.
    QStringList deck{QStringLiteral("untouched"), record};
    Vcard::vcardToCard(deck, 1);
    QCOMPARE(deck, (QStringList{QStringLiteral("untouched"), card}));
}

void TestVcard::splitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");

    const QString a = QStringLiteral("BEGIN:VCARD\nFN:A\nEND:VCARD\n");
    const QString b = QStringLiteral("BEGIN:VCARD\nFN:B\nEND:VCARD\n");
    QTest::newRow("one empty line between") << a + "\n" + b << QStringList{a, b};
    QTest::newRow("no empty line between") << a + b << QStringList{a, b};
    QTest::newRow("several empty lines between") << a + "\n\n \n\n" + b << QStringList{a, b};
    QTest::newRow("blank text around dropped") << "\n \n" + a + "\n\t\n" << QStringList{a};
    QTest::newRow("text before and after kept")
            << "Exported contacts\n" + a + "-- end --\n"
            << QStringList{QStringLiteral("Exported contacts\n"), a, QStringLiteral("-- end --\n")};
    QTest::newRow("text between contacts kept")
            << a + "between\n" + b << QStringList{a, QStringLiteral("between\n"), b};
    QTest::newRow("no BEGIN:VCARD: one record")
            << QStringLiteral("FN:A\nEND:VCARD\nFN:B\n")
            << QStringList{QStringLiteral("FN:A\nEND:VCARD\nFN:B\n")};
    // The next BEGIN:VCARD closes a contact that lacks its END:VCARD, so the second contact is not
    // swallowed by the first.
    QTest::newRow("missing END:VCARD") << "BEGIN:VCARD\nFN:A\n" + b
                                       << QStringList{QStringLiteral("BEGIN:VCARD\nFN:A\n"), b};
    QTest::newRow("last END:VCARD without line end") << a + a.chopped(1)
                                                     << QStringList{a, a.chopped(1)};
    QTest::newRow("BEGIN:VCARD inside a line does not split")
            << QStringLiteral("BEGIN:VCARD\nNOTE:BEGIN:VCARD\nEND:VCARD\n")
            << QStringList{QStringLiteral("BEGIN:VCARD\nNOTE:BEGIN:VCARD\nEND:VCARD\n")};
    // Empty text gives no records at all, not a list with one empty string.
    QTest::newRow("empty text") << QString() << QStringList();
}

void TestVcard::splitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QCOMPARE(Vcard::splitVcardRecords(text), records);
}

void TestVcard::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isUtf8");

    const QString rene = QStringLiteral("FN:Ren\u00e9\n");
    QTest::newRow("UTF-8") << QByteArray("FN:Ren\xc3\xa9\n") << rene << true;
    // The literal is in two pieces because a hex escape takes every hex digit that follows: in one
    // piece the F of FN would join \xbf.
    QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xef\xbb\xbf" "FN:Ren\xc3\xa9\n") << rene << true;
    QTest::newRow("Windows-1252") << QByteArray("FN:Ren\xe9\n") << rene << false;
    // The lone lead byte at the end makes the whole file invalid as UTF-8, so it is read as
    // Windows-1252, where 0xC3 is U+00C3. No byte is lost.
    QTest::newRow("UTF-8 cut off at the end")
            << QByteArray("FN:Ren\xc3") << QStringLiteral("FN:Ren\u00c3") << false;
    QTest::newRow("CR LF and lone CR dropped")
            << QByteArray("A\r\nB\rC\r\n") << QStringLiteral("A\nBC\n") << false;
    QTest::newRow("plain ASCII needs no UTF-8") << QByteArray("FN:Rene\n") << QStringLiteral("FN:Rene\n")
                                                << false;
    QTest::newRow("byte-order mark ahead of plain ASCII")
            << QByteArray("\xef\xbb\xbf" "FN:Rene\n") << QStringLiteral("FN:Rene\n") << true;
    QTest::newRow("CR dropped in the legacy encoding")
            << QByteArray("\xe9\r\n") << QStringLiteral("\u00e9\n") << false;
}

void TestVcard::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, isUtf8);
    // Rows expecting UTF-8 do not depend on the legacy encoding and run under any locale; the
    // others, plain ASCII among them, are skipped together.
    if (!isUtf8 && !legacyIsWindows1252())
        QSKIP("the legacy encoding of this locale is not Windows-1252");
    // Starts as the opposite of the expected value, so a call that leaves the flag unwritten fails
    // the second comparison.
    bool reportedUtf8 = !isUtf8;
    QCOMPARE(Vcard::decodeVcardFile(bytes, &reportedUtf8), text);
    QCOMPARE(reportedUtf8, isUtf8);
}

void TestVcard::importing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<bool>("isUtf8");

    QTest::newRow("one empty line between") << ContactA + "\n" + ContactB << CardsAB << false;
    QTest::newRow("no empty line between") << ContactA + ContactB << CardsAB << false;
    QTest::newRow("several empty lines between") << ContactA + "\n\n\n" + ContactB << CardsAB
                                                 << false;
    QTest::newRow("CR LF line ends") << withCrLf(ContactA + "\n" + ContactB) << CardsAB << false;
    QTest::newRow("Windows-1252 contact")
            << QByteArray("BEGIN:VCARD\nFN:Ren\xe9\nEND:VCARD\n")
            << QStringList{QStringLiteral("Ren\u00e9\n\n")} << false;
    QTest::newRow("UTF-8 contact with byte-order mark")
            << QByteArray("\xef\xbb\xbf" "BEGIN:VCARD\nFN:Ren\xc3\xa9\nEND:VCARD\n")
            << QStringList{QStringLiteral("Ren\u00e9\n\n")} << true;
    // A DEL would end the card in the cardfile and split the contact in two.
    QTest::newRow("DEL in the name, a kept line and the note")
            << QByteArray("BEGIN:VCARD\nFN:Alice\x7f" "Bob\nX-ID:1\x7f" "2\nNOTE:a\x7f\x7f" "b\n"
                          "END:VCARD\n")
            << QStringList{QStringLiteral("Alice Bob\n\nX-ID:1 2\na  b\n")} << false;
}

void TestVcard::importing()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, cards);
    QFETCH(bool, isUtf8);
    if (!isUtf8 && !legacyIsWindows1252())
        QSKIP("the legacy encoding of this locale is not Windows-1252");
    bool reportedUtf8 = !isUtf8;
    QCOMPARE(Vcard::importVcards(file, &reportedUtf8), cards);
    QCOMPARE(reportedUtf8, isUtf8);
}

void TestVcard::importedFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<CardFormat>("format");

    QTest::newRow("plain ASCII") << ContactA + "\n" + ContactB << CardFormat::Ascii;
    QTest::newRow("empty file") << QByteArray() << CardFormat::Ascii;
    QTest::newRow("UTF-8 beyond ASCII")
            << QByteArray("BEGIN:VCARD\nFN:Ren\xc3\xa9\nEND:VCARD\n") << CardFormat::Utf8;
    // The title is plain ASCII and the sharp s is in an ADR line the card keeps as written, so the
    // choice has to look beyond titles. The literal is split because the e would otherwise extend
    // the hex escape.
    QTest::newRow("UTF-8 only in a line the converter keeps")
            << QByteArray("BEGIN:VCARD\nFN:Ann\nADR:;;Stra\xc3\x9f" "e 1\nEND:VCARD\n")
            << CardFormat::Utf8;
    QTest::newRow("byte-order mark ahead of plain ASCII") << "\xef\xbb\xbf" + ContactA
            << CardFormat::Utf8;
    // Text read through the legacy encoding gets the Ascii format, and the lossIn() check in
    // importedFormat() then expects that format to hold the accented letter.
    QTest::newRow("legacy bytes") << QByteArray("BEGIN:VCARD\nFN:Ren\xe9\nEND:VCARD\n")
            << CardFormat::Ascii;
}

void TestVcard::importedFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(CardFormat, format);

    // The buffer reads from file through a pointer, so file has to live as long as the device
    // does.
    QBuffer device(&file);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const Cardfile::ReadResult imported = Vcard::importVcardFile(&device);
    QVERIFY(imported.ok);
    QCOMPARE(imported.format, format);
    // The format chosen holds every character imported.
    QVERIFY(Cardfile::lossIn(imported.cards, saveFormatOf(format)).isEmpty());
}

void TestVcard::badInput_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("cards");

    QByteArray everyByte;
    for (int byte = 0; byte <= 0xff; ++byte)
        everyByte += char(byte);
    // Four rounds of all 256 values make 1024 bytes. They are not valid UTF-8, since 0x80 follows
    // 0x7f without a lead byte, so the expected text is made with the legacy decoder and names no
    // fixed encoding.
    const QByteArray binary = everyByte.repeated(4);
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // Each DEL becomes a space: in a cardfile it would end the card.
    QTest::newRow("binary data kept as one card")
            << binary
            << QStringList{LegacyEncoding::decode(binary).remove(u'\r').replace(
                       QChar(CardSeparator), QChar(u' '))};
    // QByteArrayLiteral takes its length from the literal. A QByteArray built from a plain char
    // pointer would stop at the first NUL and leave just FN:A to test.
    QTest::newRow("NUL bytes inside a contact")
            << QByteArrayLiteral("BEGIN:VCARD\nFN:A\0B\nX-BIN:\0\0\nEND:VCARD\n")
            << QStringList{QStringLiteral("A\0B\n\nX-BIN:\0\0\n")};
    // A property is taken as a complete line. This NOTE breaks off before its line end, so it is
    // kept under its name like an unknown property.
    QTest::newRow("property without a line end")
            << QByteArray("BEGIN:VCARD\nFN:A\nNOTE:cut off")
            << QStringList{QStringLiteral("A\n\nNOTE:cut off")};
    QTest::newRow("folded line that never ends")
            << QByteArray("BEGIN:VCARD\nFN:A\nNOTE:one\n two\n ")
            << QStringList{QStringLiteral("A\n\nNOTE:one\n two\n ")};
    QTest::newRow("only line ends") << QByteArray("\n\r\n\n") << QStringList();
    QTest::newRow("END:VCARD before any BEGIN:VCARD")
            << QByteArray("END:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD\n")
            << QStringList{QStringLiteral("A\n\n")};
    QTest::newRow("empty contact dropped")
            << QByteArray("BEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD\nFN:A\nEND:VCARD\n")
            << QStringList{QStringLiteral("A\n\n")};
}

void TestVcard::badInput()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, cards);
    QCOMPARE(Vcard::importVcards(file), cards);
}

void TestVcard::longFoldedProperties()
{
    // With 50000 folds of 56 characters each property is about 2.9 million characters long.
    // Handling that copies the whole text once per fold would grow with the square of the count,
    // and the run would show it.
    constexpr int FoldedLines = 50000;
    const QString base64Line = QStringLiteral("/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMDBQ==");
    QString photo = QStringLiteral("PHOTO;ENCODING=b;TYPE=JPEG:") + base64Line + u'\n';
    QString foldedNote = QStringLiteral("NOTE:") + base64Line + u'\n';
    QString note = base64Line;
    // The three texts grow together: photo and foldedNote carry the fold, a line end and a space,
    // while note is what unfolding must leave, 50001 times the 56 characters without a gap.
    for (int line = 0; line < FoldedLines; ++line) {
        photo += u' ' + base64Line + u'\n';
        foldedNote += u' ' + base64Line + u'\n';
        note += base64Line;
    }
    const QString file = QStringLiteral("BEGIN:VCARD\nFN:A\n") + photo + foldedNote
            + QStringLiteral("END:VCARD\n");

    QCOMPARE(Vcard::importVcards(file.toUtf8()), QStringList{"A\n\n" + photo + note + u'\n'});
}

QTEST_GUILESS_MAIN(TestVcard)
#include "tst_vcard.moc"
