/*
 * Runs the zelk-tool program as a separate process and compares its exit code, standard output,
 * standard error and written files with byte-exact expectations. One temporary folder, filled with
 * small cardfiles and vCard files before the first test, serves nearly every test. The data tables
 * name files without a folder; the test bodies turn those names into paths there, call runTool and
 * compare the Run it returns. The expected exit codes are 0 for success, 1 for a search without a
 * hit or a merge with a conflict, and 2 for a refusal or failure. Tests that leave a file behind
 * must not disturb later ones, since the folder is shared.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These constants are initialised at run time in the order they stand here, so Marker must come
// before Utf8Deck and LongFirstLine before SearchDeck; moved below its user, a constant would
// still be empty when it is copied.
const QByteArray Marker("\b\a\a Zelk UTF-8 Format \a\a\b");
// Card 1 "Café\nParis", card 2 "Bob", in each format as this platform writes it.
const QByteArray AsciiDeck("Caf\xe9\nParis\x7f" "Bob\x7f");
// The literals are split after \x7f because a hex escape takes every hex digit that follows: in
// "\x7fBob" the B would become part of the number. Keep the split wherever a card begins with A to
// F, a to f or a digit.
const QByteArray Utf8Deck = Marker + "\x7f" "Caf\xc3\xa9\nParis\x7f" "Bob\x7f";
// The text export follows the locale, which is UTF-8 for the tests.
const QByteArray TextExport = "Caf\xc3\xa9\nParis\n" + QByteArray(46, '_') + "\n\nBob\n";

// The card list shows at most this many characters of a card's first line.
constexpr int ListedTitleLength = 60;

// The cards of the deck that find and list search.
// Longer than a title; 'a*b' matches it whole, over the 50 characters of one star.
const QString LongFirstLine = u'a' + QString(ListedTitleLength, u'x') + u'b';
// The numbers in the find and list rows are worked out from these texts. In card 2 the line break
// is at 5, JOHN starts at 6 and aa at 11; in card 3 smith starts at 3. Any change to a card, or to
// their order, means working out the expected rows again.
const QStringList SearchDeck{
    QStringLiteral("aaaa"),
    QStringLiteral("Smith\nJOHN aa"),
    QStringLiteral("\U0001F600 smith"), // a character outside the BMP: two UTF-16 units
    LongFirstLine,
    QStringLiteral("\nlast card"),
};

// Two characters in card 2 that the ASCII format cannot hold (Windows-1252
// under the tests' UTF-8 locale); ü it can.
const QStringList GreekDeck{
    QStringLiteral("M\u00fcller"),
    QStringLiteral("\u03a3\u03af sigma"),
};

// Cards that JSON must escape, or that a careless writer would change: every
// control character a card can hold (a reader drops CR, DEL splits cards),
// quotes, the separators U+2028 and U+2029, NEL, a byte-order mark, a
// character outside the BMP and U+FFFD.
QString controlCharacters()
{
    // The NUL is put in by count and value, because a string literal would end at it. With 0x01 to
    // 0x1F less CR the card has 1 + 31 - 1 = 31 characters.
    QString text(1, QChar(0));
    for (char16_t c = 1; c < 0x20; ++c) {
        if (c != u'\r')
            text += QChar(c);
    }
    return text;
}
const QStringList EscapedDeck{
    controlCharacters(),
    QStringLiteral("\"quoted\" back\\slash /\u2028line\u2029paragraph\u0085\ufeff\U0001F600\ufffd"),
};

// Builds the UTF-8 format: the marker closed by a DEL, then each card closed by a DEL. A card text
// that held a DEL itself would come back as two cards, so callers pass none. An empty list gives
// the marker and its DEL alone.
QByteArray utf8Cardfile(const QStringList &cards)
{
    QByteArray bytes = Marker + '\x7f';
    for (const QString &card : cards)
        bytes += card.toUtf8() + '\x7f';
    return bytes;
}

struct Run
{
    // Stays -1 when the tool could not be started, crashed or ran too long. No test expects that
    // value, so such a run fails at the comparison of the exit code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the tool without a shell, so each argument arrives as one word, even an empty pattern, a
// * or a name with spaces. It returns only after the tool has ended or the wait has failed, so
// files the tool wrote can be read right afterwards.
Run runTool(const QStringList &arguments)
{
    QProcess process;
    // ZELK_TOOL_PATH has to be a macro for a string literal, as QStringLiteral accepts nothing
    // else.
    process.start(QStringLiteral(ZELK_TOOL_PATH), arguments);
    Run run;
    // The wait also fails when the program cannot be started. A tool still running after 60
    // seconds is killed when process is destroyed on return, and its partial output is dropped, so
    // a Run holds either a complete result or the defaults.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray fileContent(const QString &path)
{
    // The placeholder keeps a file that is absent or cannot be opened apart from an empty one, and
    // it shows up as the actual value in the failed comparison.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Rows of find and list: what is printed, the exit code and the message
// (without the tool's prefix) on standard error.
void addSearchColumns()
{
    // The names and types must agree with the QFETCH lines of checkSearchRow, which look columns
    // up by name and stop the test on a type mismatch. Each row streams its values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
}

// A card as list --json gives it.
QJsonObject listedCard(int number, const QString &text)
{
    // The title is the text before the first line break, cut to the limit, while the text stays
    // whole: "Smith\nJOHN aa" gives the title "Smith", "\nlast card" an empty one, and the 62
    // characters of LongFirstLine are cut to an a and 59 x.
    return QJsonObject{{"card", number},
                       {"title", text.section(u'\n', 0, 0).left(ListedTitleLength)},
                       {"text", text}};
}

// A hit as find --json gives it.
QJsonObject foundHit(int card, int position, const QString &match)
{
    // The length is taken from the match and so counts UTF-16 units, as the position does. The
    // match must be spelled as in the card, not as in the pattern: searching smith in card 2 gives
    // "Smith".
    return QJsonObject{
            {"card", card}, {"position", position}, {"length", match.size()}, {"match", match}};
}

// Turns both sides of a comparison into text, so that a failure prints the two documents.
// QJsonObject keeps its keys sorted, so the order in which the tool writes them does not matter.
// Anything that is not an array is treated as an object.
QString compactJson(const QJsonValue &value)
{
    const QJsonDocument document =
            value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Runs a row of find_data or list_data.
void checkSearchRow(const QTemporaryDir &dir)
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Each search row ends with the bare name of its cardfile, so the last argument alone becomes
    // a path. A new row must keep the file last, after every option, or an option would be
    // rewritten instead.
    arguments.last() = dir.filePath(arguments.last());

    const Run run = runTool(arguments);
    QCOMPARE(run.out, output);
    QCOMPARE(run.exitCode, exitCode);
    // A row without a message demands an empty standard error, so an unexpected warning fails too.
    // arg() replaces the marker once and does not look into the text it inserts, so a message that
    // quotes "%2 %1" is compared unchanged.
    QCOMPARE(QString::fromUtf8(run.err),
             message.isEmpty() ? QString() : QStringLiteral("zelk-tool: %1\n").arg(message));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase before the others,
// and fills the table of a test from the slot of the same name ending in _data. A renamed test
// therefore needs its data slot renamed with it, or it runs once without a table and its QFETCH
// fails.
class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void info_data();
    void info();
    void infoAsJson_data();
    void infoAsJson();
    void searchAsJson_data();
    void searchAsJson();
    void jsonKeepsCardTextExactly();
    void exportToStandardOutput();
    void find_data();
    void find();
    void list_data();
    void list();
    void emptyDeckFindsNothing_data();
    void emptyDeckFindsNothing();
    void writesFiles_data();
    void writesFiles();
    void invalidUtf8Warns_data();
    void invalidUtf8Warns();
    void interruptedSaveWarns_data();
    void interruptedSaveWarns();
    void merge_data();
    void merge();
    void mergeDriverInGit();
    void helpAndVersion_data();
    void helpAndVersion();
    void failures_data();
    void failures();
    void nameNotValidInTheSystemEncodingIsRefused();
    void conversionTooLargeToOpenIsRefused();

private:
    // Only joins the names and does not look for the file, so it also serves for outputs yet to be
    // written and for inputs that are meant to be missing.
    QString inDir(const QString &name) const { return dir.filePath(name); }
    // Created with the test object and deleted with all its content when that object goes, after
    // the last test.
    QTemporaryDir dir;
};

void TestTool::initTestCase()
{
    QVERIFY(dir.isValid());
    // Child processes inherit this variable, so it must be set before the first runTool. It points
    // the tool at a state folder inside the temporary one, where interruptedSaveWarns puts its
    // backup, and keeps the user's own state folder out of the tests.
    qputenv("XDG_STATE_HOME", QFile::encodeName(inDir(QStringLiteral("state"))));
    // The tables refer to these names, and several tests read the same file, so a test must not
    // change a fixture. The names missing.zlk, missing.vcf and gone are used by failures_data for
    // things that do not exist and must not be added here.
    const QList<QPair<QString, QByteArray>> fixtures{
        {QStringLiteral("ascii.zlk"), AsciiDeck},
        {QStringLiteral("utf8.zlk"), Utf8Deck},
        {QStringLiteral("contacts.vcf"), QByteArray("BEGIN:VCARD\nFN:Bob\nEND:VCARD\n")},
        {QStringLiteral("accents.vcf"),
         QByteArray("BEGIN:VCARD\r\nFN:Zo\xc3\xab\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Jos\xc3\xa9\r\n"
                    "END:VCARD\r\n")},
        {QStringLiteral("legacy.vcf"), QByteArray("BEGIN:VCARD\nFN:Jos\xe9\nEND:VCARD\n")},
        {QStringLiteral("del.vcf"), QByteArray("BEGIN:VCARD\nFN:Alice\x7f" "Bob\nEND:VCARD\n")},
        {QStringLiteral("empty.zlk"), QByteArray()},
        {QStringLiteral("deck.zlk"), utf8Cardfile(SearchDeck)},
        {QStringLiteral("greek.zlk"), utf8Cardfile(GreekDeck)},
        {QStringLiteral("escaped.zlk"), utf8Cardfile(EscapedDeck)},
        // A surrogate encoded on its own: not UTF-8, and no card may hold it.
        {QStringLiteral("surrogate.zlk"), Marker + "\x7f" "half \xed\xa0\xbd pair\x7f"},
    };
    // Each file is closed when its QFile goes out of scope at the end of a turn, which also
    // flushes it before any tool run reads it.
    for (const auto &[name, bytes] : fixtures) {
        QFile file(inDir(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // A folder given in place of a cardfile is how failures_data provokes a read error and a write
    // error.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
}

void TestTool::info_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("output");

    // The 13 characters are "Café\nParis" with 4 + 1 + 5 = 10 and "Bob" with 3. The line break
    // inside a card counts, the DEL that ends it does not, and é counts once although it takes two
    // bytes in the UTF-8 file.
    QTest::newRow("ASCII cardfile") << QStringLiteral("ascii.zlk")
                                    << QByteArray("format: ASCII\ncards: 2\ncharacters: 13\n");
    QTest::newRow("UTF-8 cardfile") << QStringLiteral("utf8.zlk")
                                    << QByteArray("format: UTF-8\ncards: 2\ncharacters: 13\n");
    // Without the marker a file is taken as ASCII, and no bytes at all means no card rather than
    // one empty card.
    QTest::newRow("zero-byte file") << QStringLiteral("empty.zlk")
                                    << QByteArray("format: ASCII\ncards: 0\ncharacters: 0\n");
    // No DEL occurs in this file, so all of it is one card: the lines have 11, 6 and 9 characters
    // and three line breaks, 29 together. The text after the last DEL, here the whole file, still
    // counts as a card.
    QTest::newRow("vCard file read as a cardfile")
            << QStringLiteral("contacts.vcf") << QByteArray("format: ASCII\ncards: 1\ncharacters: 29\n");
}

void TestTool::info()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, output);

    const Run run = runTool({QStringLiteral("info"), inDir(file)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, QByteArray());
}

void TestTool::infoAsJson_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QJsonObject>("expected");

    // Builds the whole expected object, invalidBytes included even when it is 0, so a key that is
    // left out or added makes the comparison fail.
    const auto info = [](const char *format, int cards, int characters, int invalidBytes) {
        return QJsonObject{{"format", format},
                           {"cards", cards},
                           {"characters", characters},
                           {"invalidBytes", invalidBytes}};
    };
    QTest::newRow("ASCII cardfile") << "ascii.zlk" << info("ASCII", 2, 13, 0);
    QTest::newRow("UTF-8 cardfile") << "utf8.zlk" << info("UTF-8", 2, 13, 0);
    QTest::newRow("zero-byte file") << "empty.zlk" << info("ASCII", 0, 0, 0);
    // The lone surrogate is three bytes, each counted as invalid and each read as one U+FFFD:
    // "half " with 5, 3 replacements and " pair" with 5 make the 13 characters.
    QTest::newRow("bytes that are not UTF-8") << "surrogate.zlk" << info("UTF-8", 1, 13, 3);
}

void TestTool::infoAsJson()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, expected);

    const Run run = runTool({QStringLiteral("info"), QStringLiteral("--json"), inDir(file)});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    // Output that does not parse gives a null document, which is no object, so this check catches
    // broken JSON as well and prints the parser's reason.
    QVERIFY2(document.isObject(), qPrintable(error.errorString()));
    QCOMPARE(compactJson(document.object()), compactJson(expected));
    // Parsing ignores white space after the document, so the final line end needs a check of its
    // own.
    QVERIFY(run.out.endsWith("}\n"));
}

void TestTool::searchAsJson_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonArray>("expected");
    QTest::addColumn<int>("exitCode");

    // Card numbers in the output start at 1, the index into SearchDeck at 0.
    QJsonArray everyCard;
    for (int card = 0; card < SearchDeck.size(); ++card)
        everyCard.append(listedCard(card + 1, SearchDeck.at(card)));
    QTest::newRow("list every card, titles cut, texts whole")
            << QStringList{"list", "--json", "deck.zlk"} << everyCard << 0;
    QTest::newRow("list the matching cards")
            << QStringList{"list", "SMITH", "--json", "deck.zlk"}
            << QJsonArray{listedCard(2, SearchDeck.at(1)), listedCard(3, SearchDeck.at(2))} << 0;
    // Finding nothing still prints a document, the empty array, and is told apart by exit code 1,
    // so a script can parse the output in either case.
    QTest::newRow("list finds nothing") << QStringList{"list", "--json", "zz", "deck.zlk"}
                                        << QJsonArray() << 1;
    QTest::newRow("list an empty deck") << QStringList{"list", "--json", "empty.zlk"}
                                        << QJsonArray() << 1;
    // Three steps with only two matching cards: the search goes from card 2 to card 3 and then
    // round to card 2 again, so the same hit is listed twice.
    QTest::newRow("find hits, the match as found, positions in UTF-16 units")
            << QStringList{"find", "--json", "--count", "3", "smith", "deck.zlk"}
            << QJsonArray{foundHit(2, 0, "Smith"), foundHit(3, 3, "smith"), foundHit(2, 0, "Smith")}
            << 0;
    // JOHN starts at 6, after "Smith" and the line break. The star takes just the space before the
    // first a, so the match is "JOHN a" and not "JOHN aa".
    QTest::newRow("find a wildcard match")
            << QStringList{"find", "--json", "--wildcard", "j?hn*a", "deck.zlk"}
            << QJsonArray{foundHit(2, 6, "JOHN a")} << 0;
    QTest::newRow("find steps with an empty pattern")
            << QStringList{"find", "--json", "--backward", "--count", "2", "", "deck.zlk"}
            << QJsonArray{foundHit(5, 0, ""), foundHit(4, 0, "")} << 0;
    QTest::newRow("find finds nothing") << QStringList{"find", "--json", "zz", "deck.zlk"}
                                        << QJsonArray() << 1;
    QTest::newRow("find in an empty deck") << QStringList{"find", "--json", "a", "empty.zlk"}
                                           << QJsonArray() << 1;
}

// One document on standard output, which `jq length` counts; the reason for
// finding nothing goes to standard error as without --json.
void TestTool::searchAsJson()
{
    QFETCH(QStringList, arguments);
    QFETCH(QJsonArray, expected);
    QFETCH(int, exitCode);
    // As in checkSearchRow, the file has to be the last argument of the row.
    arguments.last() = inDir(arguments.last());

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Standard error must be empty exactly when the exit code is 0, so a miss without a reason
    // fails as surely as a hit with a warning.
    QCOMPARE(run.err.isEmpty(), exitCode == 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    QVERIFY2(document.isArray(), qPrintable(error.errorString()));
    QCOMPARE(compactJson(document.array()), compactJson(expected));
    // A single line end shows that the document is printed compactly on one line, and that line
    // breaks inside card texts are escaped.
    QCOMPARE(run.out.count('\n'), 1);
}

void TestTool::jsonKeepsCardTextExactly()
{
    const Run run = runTool({QStringLiteral("list"), QStringLiteral("--json"),
                             inDir(QStringLiteral("escaped.zlk"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // Escaped: no raw control character and no raw line or paragraph
    // separator; the document ends with the one line end.
    QCOMPARE(run.out.count('\n'), 1);
    QVERIFY(run.out.endsWith('\n'));
    // The cast matters where char is signed: the bytes of UTF-8 sequences, such as 0xC2, would be
    // negative there and fail the comparison with 0x20. The last byte is left out because it is
    // the allowed line end.
    for (char byte : run.out.chopped(1))
        QVERIFY2(uchar(byte) >= 0x20, qPrintable(QString::number(uchar(byte), 16)));
    // These are the UTF-8 bytes of U+2028 and U+2029. JSON would permit them raw, so reading the
    // document back could not reveal that they were not escaped.
    QVERIFY(!run.out.contains("\xe2\x80\xa8") && !run.out.contains("\xe2\x80\xa9"));
    QVERIFY(run.out.contains("\\u2028line\\u2029paragraph"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when its result is turned into a QString, so this has to come
    // before hasError is asked.
    const QString decoded = utf8(run.out);
    QVERIFY(!utf8.hasError());

    // Reading the document back proves the other half: what was escaped returns as the same text,
    // from the NUL at the start of the first card to the U+FFFD that the second one really
    // contains.
    const QJsonArray cards = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(cards.size(), EscapedDeck.size());
    for (int card = 0; card < cards.size(); ++card)
        QCOMPARE(cards.at(card).toObject().value("text").toString(), EscapedDeck.at(card));

    // Bytes that encode a lone surrogate read as U+FFFD, so that the
    // document holds no unpaired surrogate, which JSON readers reject or mangle.
    const Run surrogate = runTool({QStringLiteral("list"), QStringLiteral("--json"),
                                   inDir(QStringLiteral("surrogate.zlk"))});
    QCOMPARE(surrogate.exitCode, 0);
    QVERIFY(!surrogate.out.contains("\\ud"));
    const QString text =
            QJsonDocument::fromJson(surrogate.out).array().at(0).toObject().value("text").toString();
    QVERIFY(text.startsWith(QStringLiteral("half \ufffd")) && text.endsWith(QStringLiteral(" pair")));
    QVERIFY(text.isValidUtf16());
}

void TestTool::exportToStandardOutput()
{
    // Without an output name the export goes to standard output. The byte 0xE9 or the pair 0xC3
    // 0xA9 would both be an é in a card; TextExport demands the UTF-8 form, the encoding of the
    // tests' locale.
    const Run run = runTool({QStringLiteral("export"), inDir(QStringLiteral("utf8.zlk"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, TextExport);
    QCOMPARE(run.err, QByteArray());
}

void TestTool::find_data()
{
    // The expected lines hold card, position and length. A search starts at card 1, and --count
    // repeats it, each step going on from the previous hit.
    addSearchColumns();
    const QString none;

    QTest::newRow("plain hit ignores letter case")
            << QStringList{"find", "SMITH", "deck.zlk"} << QByteArray("2 0 5\n") << 0 << none;
    // In "aaaa" the pattern fits at 0, 1 and 2, since each step moves on by one character and not
    // by the length of the hit. Card 2 has it at 11, cards 3 to 5 do not have it, and the fifth
    // step is back at the first hit.
    QTest::newRow("overlapping occurrences, the next card, then round to card 1")
            << QStringList{"find", "--count", "5", "aa", "deck.zlk"}
            << QByteArray("1 0 2\n1 1 2\n1 2 2\n2 11 2\n1 0 2\n") << 0 << none;
    QTest::newRow("position after a character outside the BMP")
            << QStringList{"find", "--count", "2", "smith", "deck.zlk"}
            << QByteArray("2 0 5\n3 3 5\n") << 0 << none;
    // The pattern is four UTF-16 units long: two for the character outside the BMP, one for the
    // space and one for the S.
    QTest::newRow("length of a pattern outside the BMP")
            << QStringList{"find", "\U0001F600 S", "deck.zlk"} << QByteArray("3 0 4\n") << 0 << none;
    // From card 1 the search goes back to card 5, meets its first hit in card 3, then the one in
    // card 2, and wraps once more to card 3.
    QTest::newRow("backward wraps from card 1 to the last cards")
            << QStringList{"find", "--backward", "--count=3", "smith", "deck.zlk"}
            << QByteArray("3 3 5\n2 0 5\n3 3 5\n") << 0 << none;
    QTest::newRow("wildcard hit selects the shortest match")
            << QStringList{"find", "--wildcard", "j?hn*a", "deck.zlk"} << QByteArray("2 6 6\n") << 0
            << none;
    // The match covers the whole first line of card 4, 1 + 60 + 1 = 62 characters, so the line is
    // "4 0 62". A single star fails on the same text, as a later row shows, because 60 is over its
    // limit of 50.
    QTest::newRow("doubled star allows a longer match")
            << QStringList{"find", "--wildcard", "a**b", "deck.zlk"}
            << "4 0 " + QByteArray::number(LongFirstLine.size()) + '\n' << 0 << none;
    QTest::newRow("lone star matches the empty text, one character further each press")
            << QStringList{"find", "--wildcard", "--count", "2", "*", "deck.zlk"}
            << QByteArray("1 0 0\n1 1 0\n") << 0 << none;
    // An empty pattern matches each card at position 0, and a step leaves the current card first.
    // Starting from card 1, the first line is therefore card 2, and card 1 comes last.
    QTest::newRow("empty pattern steps round the deck")
            << QStringList{"find", "--count", "5", "", "deck.zlk"}
            << QByteArray("2 0 0\n3 0 0\n4 0 0\n5 0 0\n1 0 0\n") << 0 << none;
    QTest::newRow("empty pattern steps backward to the last card")
            << QStringList{"find", "--backward", "--count", "2", "", "deck.zlk"}
            << QByteArray("5 0 0\n4 0 0\n") << 0 << none;
    // The three kinds of miss have different endings: forward searches say whether wildcards were
    // on, backward ones do not, and a match that is only too long gets a message of its own. All
    // of them exit with 1.
    QTest::newRow("plain miss") << QStringList{"find", "zz", "deck.zlk"} << QByteArray() << 1
                                << QStringLiteral("String \"zz\" not found. (Wildcards disabled)");
    QTest::newRow("wildcard miss") << QStringList{"find", "--wildcard", "z?z", "deck.zlk"}
                                   << QByteArray() << 1
                                   << QStringLiteral("String \"z?z\" not found. (Wildcards enabled)");
    QTest::newRow("wildcard matches only over the length limit")
            << QStringList{"find", "--wildcard", "a*b", "deck.zlk"} << QByteArray() << 1
            << QStringLiteral("String \"a*b\" wildcard match exceeds max length.");
    // Taken as a wildcard, j?hn would match JOHN in card 2, so the miss is what proves that the ?
    // was searched for as it stands.
    QTest::newRow("backward search takes wildcard characters literally")
            << QStringList{"find", "--backward", "--wildcard", "j?hn", "deck.zlk"} << QByteArray() << 1
            << QStringLiteral("String \"j?hn\" not found.");
    QTest::newRow("a miss quotes a search text that looks like place markers")
            << QStringList{"find", "%2 %1", "deck.zlk"} << QByteArray() << 1
            << QStringLiteral("String \"%2 %1\" not found. (Wildcards disabled)");
}

void TestTool::list_data()
{
    addSearchColumns();
    const QString none;
    // An a and 59 x: the b at the end of the first line falls to the cut, so a title that was not
    // shortened would differ in these rows.
    const QByteArray cutTitle = LongFirstLine.left(ListedTitleLength).toUtf8();
    const QByteArray everyCard =
            "1\taaaa\n2\tSmith\n3\t\xf0\x9f\x98\x80 smith\n4\t" + cutTitle + "\n5\t\n";

    QTest::newRow("every card") << QStringList{"list", "deck.zlk"} << everyCard << 0 << none;
    QTest::newRow("empty pattern lists every card")
            << QStringList{"list", "", "deck.zlk"} << everyCard << 0 << none;
    QTest::newRow("matching cards in deck order, letter case ignored")
            << QStringList{"list", "SMITH", "deck.zlk"}
            << QByteArray("2\tSmith\n3\t\xf0\x9f\x98\x80 smith\n") << 0 << none;
    // The pattern is searched for in the whole card, not only in its title: the hit is in the
    // second line of card 5, and what is printed is its number, a tab and the empty first line.
    QTest::newRow("match below an empty first line")
            << QStringList{"list", "last", "deck.zlk"} << QByteArray("5\t\n") << 0 << none;
    // Again the match is below the title: j?hn finds JOHN in the second line of card 2, and the
    // listed title is Smith.
    QTest::newRow("wildcard pattern")
            << QStringList{"list", "--wildcard", "j?hn", "deck.zlk"} << QByteArray("2\tSmith\n") << 0
            << none;
    QTest::newRow("title cut to 60 characters")
            << QStringList{"list", "--wildcard", "a**b", "deck.zlk"} << "4\t" + cutTitle + "\n" << 0
            << none;
    // The same pattern without --wildcard finds nothing. Unlike a forward find, list does not add
    // to its message whether wildcards were on.
    QTest::newRow("no match") << QStringList{"list", "j?hn", "deck.zlk"} << QByteArray() << 1
                              << QStringLiteral("String \"j?hn\" not found.");
    QTest::newRow("wildcard matches only over the length limit")
            << QStringList{"list", "--wildcard", "a*b", "deck.zlk"} << QByteArray() << 1
            << QStringLiteral("String \"a*b\" wildcard match exceeds max length.");
}

void TestTool::find()
{
    checkSearchRow(dir);
}

void TestTool::list()
{
    checkSearchRow(dir);
}

// An empty deck has its own message, even with an empty pattern, which otherwise matches any card.
void TestTool::emptyDeckFindsNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("find") << QStringList{"find", "a", "empty.zlk"};
    QTest::newRow("find with an empty pattern") << QStringList{"find", "", "empty.zlk"};
    QTest::newRow("list") << QStringList{"list", "empty.zlk"};
}

void TestTool::emptyDeckFindsNothing()
{
    QFETCH(QStringList, arguments);
    arguments.last() = inDir(arguments.last());

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    // The message quotes the path as it was passed, so the expected text is built from the
    // argument that was already turned into a path.
    QCOMPARE(run.err, ("zelk-tool: " + arguments.last() + " holds no cards\n").toLocal8Bit());
}

void TestTool::writesFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("export to a file")
            << QStringList{"export", "ascii.zlk", "out.txt"} << "out.txt" << TextExport;
    // Both directions start from the same two cards, so the expected bytes are simply the other
    // fixture: é goes from 0xE9 to 0xC3 0xA9 and back, and the marker is added or dropped.
    QTest::newRow("convert ASCII to UTF-8")
            << QStringList{"convert", "--to", "utf8", "ascii.zlk", "out.zlk"} << "out.zlk" << Utf8Deck;
    QTest::newRow("convert UTF-8 to ASCII")
            << QStringList{"convert", "--to", "ascii", "utf8.zlk", "out.zlk"} << "out.zlk" << AsciiDeck;
    QTest::newRow("convert to text")
            << QStringList{"convert", "--to=text", "utf8.zlk", "out.txt"} << "out.txt" << TextExport;
    // Windows-1252 has ü as 0xFC, so only the two Greek letters turn into ?, one for each
    // character and not one for each byte.
    QTest::newRow("--lossy writes what ASCII cannot hold as ?")
            << QStringList{"convert", "--lossy", "--to", "ascii", "greek.zlk", "out.zlk"} << "out.zlk"
            << QByteArray("M\xfcller\x7f?? sigma\x7f");
    QTest::newRow("the text export of this locale loses nothing")
            << QStringList{"export", "greek.zlk", "out.txt"} << "out.txt"
            << QByteArray("M\xc3\xbcller\n" + QByteArray(46, '_') + "\n\n\xce\xa3\xce\xaf sigma\n");
    QTest::newRow("option after the files")
            << QStringList{"convert", "ascii.zlk", "out.zlk", "--to", "utf8"} << "out.zlk" << Utf8Deck;
    // One card per contact, in the format the window would keep the deck in.
    const QByteArray marker("\b\a\a Zelk UTF-8 Format \a\a\b\x7f");
    QTest::newRow("import a UTF-8 vCard file")
            << QStringList{"import-vcard", "accents.vcf", "out.zlk"} << "out.zlk"
            << QByteArray(marker + "Zo\xc3\xab\n\n\x7fJos\xc3\xa9\n\n\x7f");
    QTest::newRow("import a plain ASCII vCard file")
            << QStringList{"import-vcard", "contacts.vcf", "out.zlk"} << "out.zlk"
            << QByteArray("Bob\n\n\x7f");
    QTest::newRow("import a legacy vCard file")
            << QStringList{"import-vcard", "legacy.vcf", "out.zlk"} << "out.zlk"
            << QByteArray("Jos\xe9\n\n\x7f");
    // A DEL copied into the card would end it in the middle of the name and make two cards of one
    // contact.
    QTest::newRow("import a DEL as a space, one contact staying one card")
            << QStringList{"import-vcard", "del.vcf", "out.zlk"} << "out.zlk"
            << QByteArray("Alice Bob\n\n\x7f");
    QTest::newRow("import into the ASCII format")
            << QStringList{"import-vcard", "--to", "ascii", "accents.vcf", "out.zlk"} << "out.zlk"
            << QByteArray("Zo\xeb\n\n\x7fJos\xe9\n\n\x7f");
}

void TestTool::writesFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QByteArray, written);
    // Whatever contains a dot is taken as a file name, because the files stand in different places
    // in these rows. Commands, options and formats have no dot; a new option value with one would
    // wrongly be turned into a path.
    for (QString &argument : arguments) {
        if (argument.contains(u'.'))
            argument = inDir(argument);
    }

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(fileContent(inDir(output)), written);
    // The next row must find no output from this one, and failures later checks that out.zlk does
    // not exist, so the file has to go here.
    QVERIFY(QFile::remove(inDir(output)));
}

void TestTool::invalidUtf8Warns_data()
{
    QTest::addColumn<QByteArray>("cards");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("said");
    // The first card reads as o, k and U+FFFD, the second as é and U+FFFD, 3 + 2 = 5 characters.
    // The second has no closing DEL and counts all the same. The two bytes 0xC3 0xA9 are valid and
    // are not among the 2 reported.
    QTest::newRow("two bytes") << QByteArray("ok\xff\x7f\xc3\xa9\xff")
                               << QByteArray("format: UTF-8\ncards: 2\ncharacters: 5\n")
                               << QByteArray(" holds 2 bytes that are not valid UTF-8; they read as "
                                             "U+FFFD\n");
    // One bad byte puts the whole sentence in the singular: byte, is and it reads.
    QTest::newRow("one byte") << QByteArray("ok\xff\x7f")
                              << QByteArray("format: UTF-8\ncards: 1\ncharacters: 3\n")
                              << QByteArray(" holds 1 byte that is not valid UTF-8; it reads as "
                                            "U+FFFD\n");
}

void TestTool::invalidUtf8Warns()
{
    QFETCH(QByteArray, cards);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, said);
    // A name with a place marker of its own is printed as it is.
    const QString path = inDir(QStringLiteral("invalid %1.zlk"));
    QFile file(path);
    // Every row writes to the same path, so the file is emptied first.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(Marker + "\x7f" + cards) > 0);
    // The content may still be in the buffer of the QFile; closing writes it out before the tool
    // opens the file.
    file.close();

    const Run run = runTool({QStringLiteral("info"), path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
    // The warning is one line, and the run still counts as a success with the normal output on the
    // other channel.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.endsWith(QFile::encodeName(path) + said), run.err.constData());
}

void TestTool::interruptedSaveWarns_data()
{
    QTest::addColumn<QStringList>("command"); // the cardfile follows
    QTest::newRow("info") << QStringList{"info"};
    QTest::newRow("list") << QStringList{"list"};
    QTest::newRow("find") << QStringList{"find", "Bob"};
    QTest::newRow("export") << QStringList{"export"};
}

// A save that rewrote the cardfile in place and was cut short left the
// file's previous content as a backup in the state folder: the tool reads
// the file as it is, and says where the backup is, as the window would.
void TestTool::interruptedSaveWarns()
{
    QFETCH(QStringList, command);
    const QString path = inDir(QStringLiteral("interrupted.zlk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(AsciiDeck) > 0);
    file.close();
    // The folder zelk below the XDG_STATE_HOME that initTestCase set.
    const QString folder = inDir(QStringLiteral("state/zelk"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The backup is found by name: backup-, the SHA-256 of the canonical path in hex, and .zlk.
    // The cardfile must exist by now, since canonicalFilePath returns an empty string for a
    // missing file; it also resolves symbolic links, which the path of a temporary folder may
    // contain.
    const QByteArray key = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    const QString backup = folder + QStringLiteral("/backup-")
            + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex())
            + QStringLiteral(".zlk");
    QFile backupFile(backup);
    QVERIFY(backupFile.open(QIODevice::WriteOnly));
    QVERIFY(backupFile.write("Before the save\x7f") > 0);
    backupFile.close();
    QVERIFY(QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner));

    const Run run = runTool(command + QStringList{path});
    // Removed before the comparisons, because a failing one leaves the function at once and the
    // backup would remain in the state folder.
    QVERIFY(QFile::remove(backup));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.startsWith("zelk-tool: warning: a save of " + QFile::encodeName(path)
                                + " was interrupted"),
             run.err.constData());
    QVERIFY2(run.err.contains(QFile::encodeName(backup)), run.err.constData());
    // The file itself must be reported, with 2 cards and 13 characters; the backup would give 1
    // card.
    if (command.first() == QLatin1String("info"))
        QCOMPARE(run.out, QByteArray("format: ASCII\ncards: 2\ncharacters: 13\n"));
}

void TestTool::merge_data()
{
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");  // the merged cardfile, in OURS's format (ASCII)
    QTest::addColumn<QByteArray>("message"); // on standard error

    // BASE is "Ann", "Bob", "Cy"; OURS changed Bob.
    QTest::newRow("clean, to standard output")
            << QStringList{"Ann", "Bob", "Cy", "Dee"} << false << 0
            << QByteArray("Ann\x7f" "Bob, ours\x7f" "Cy\x7f" "Dee\x7f") << QByteArray();
    QTest::newRow("clean, to a file")
            << QStringList{"Ann 2", "Bob", "Cy"} << true << 0
            << QByteArray("Ann 2\x7f" "Bob, ours\x7f" "Cy\x7f") << QByteArray();
    // THEIRS's new first card begins with the marker of the UTF-8 format: in
    // the ASCII format the file would read back as UTF-8, that card lost.
    const QString markerText = QString::fromLatin1("\b\a\a Zelk UTF-8 Format \a\a\b");
    const QByteArray markerWarning(
            "zelk-tool: warning: the first merged card begins with the marker of the UTF-8 "
            "format and would be lost in the ASCII format; the result is written in the UTF-8 "
            "format\n");
    // The expected file is in the UTF-8 format, so its own marker comes first and the text of the
    // same look after it is read as part of card 1.
    const QByteArray markedOutput = utf8Cardfile({markerText + "Dee", "Ann", "Bob, ours", "Cy"});
    QTest::newRow("a first card that would pass for the marker, to standard output")
            << QStringList{markerText + "Dee", "Ann", "Bob", "Cy"} << false << 0 << markedOutput
            << markerWarning;
    QTest::newRow("a first card that would pass for the marker, to a file")
            << QStringList{markerText + "Dee", "Ann", "Bob", "Cy"} << true << 0 << markedOutput
            << markerWarning;
    // A conflict does not stop the merge: the result is written with both versions, ours first,
    // and exit code 1 reports it.
    QTest::newRow("both changed Bob: both kept, named, exit 1")
            << QStringList{"Ann", "Bob, theirs", "Cy"} << true << 1
            << QByteArray("Ann\x7f" "Bob, ours\x7f" "Bob, theirs\x7f" "Cy\x7f")
            << QByteArray("zelk-tool: conflict: Card 2 \"Bob, ours\"\n"
                          "zelk-tool: 1 card was changed on both sides and is now kept twice, one "
                          "version right after the other, so that no text is lost.\n");
    // Theirs' Bob is an edit of Bob, not of Ann that theirs deleted beside it.
    QTest::newRow("theirs deleted Ann and changed Bob: Ann gone, both Bobs kept, exit 1")
            << QStringList{"Bob, theirs", "Cy"} << true << 1
            << QByteArray("Bob, ours\x7f" "Bob, theirs\x7f" "Cy\x7f")
            << QByteArray("zelk-tool: conflict: Card 1 \"Bob, ours\"\n"
                          "zelk-tool: 1 card was changed on both sides and is now kept twice, one "
                          "version right after the other, so that no text is lost.\n");
}

void TestTool::merge()
{
    QFETCH(QStringList, theirs);
    QFETCH(bool, toFile);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, message);
    // QVERIFY leaves its function with a plain return, so a lambda that uses it must return
    // nothing. The file is closed at the end of the lambda, before the tool reads it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(inDir(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(QStringLiteral("base.zlk"), "Ann\x7f" "Bob\x7f" "Cy\x7f");
    write(QStringLiteral("ours.zlk"), "Ann\x7f" "Bob, ours\x7f" "Cy\x7f");
    // Theirs is written in the UTF-8 format while base and ours are ASCII, so each row also checks
    // that inputs of different formats can be merged.
    write(QStringLiteral("theirs.zlk"), utf8Cardfile(theirs));
    const QString out = inDir(QStringLiteral("merged.zlk"));
    // Takes away the result of an earlier row, so that a run that writes nothing is seen as
    // "<unreadable>" and not as a success. The return value is ignored, as there is usually
    // nothing to remove.
    QFile::remove(out);
    QStringList arguments{"merge", inDir("base.zlk"), inDir("ours.zlk"), inDir("theirs.zlk")};
    if (toFile)
        arguments << QStringLiteral("-o") << out;
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(toFile ? fileContent(out) : run.out, output);
    if (message.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.startsWith(message), run.err.constData());
}

// git merges a cardfile card by card through zelk-tool merge, set up as the
// README says: two branches that changed different cards come together
// without a conflict, each change once.
void TestTool::mergeDriverInGit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        QSKIP("git is not installed");
    QTemporaryDir repository;
    // Runs one git command in the repository and tells whether it ended with exit code 0. The
    // checks stay with the callers, since QVERIFY cannot be used in a lambda that returns a value.
    const auto git = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(repository.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Run inside a git command (a rebase's --exec, a hook), the test
        // would otherwise reach the repository that command works on.
        for (const QString &name : environment.keys()) {
            if (name.startsWith(QLatin1String("GIT_")))
                environment.remove(name);
        }
        // Set after the loop, which would otherwise remove it again. Together with HOME in the
        // temporary repository it keeps the system's and the user's git settings, such as other
        // merge options or commit signing, away from the test.
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), repository.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished(60000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    const QString deck = repository.filePath(QStringLiteral("deck.zlk"));
    const auto write = [&](const QByteArray &bytes) {
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // The branch is named here because the checkout of main below relies on it, whatever default
    // name git would choose.
    QVERIFY(git({"init", "-q", "-b", "main"}));
    // git refuses to commit without a name and an address, and with the HOME set above there are
    // none to fall back on.
    QVERIFY(git({"config", "user.email", "test@example.org"}));
    QVERIFY(git({"config", "user.name", "Test"}));
    QVERIFY(git({"config", "merge.zelk.name", "Zelk cardfile"}));
    // git replaces %O, %A and %B with files holding the common ancestor, the current and the other
    // version, and takes the result from %A, hence -o %A. arg() fills in only the numbered %1 and
    // leaves the three letters for git.
    QVERIFY(git({"config", "merge.zelk.driver",
                 QStringLiteral("%1 merge %O %A %B -o %A").arg(QStringLiteral(ZELK_TOOL_PATH))}));
    // The attributes file ties *.zlk to the driver named zelk in the settings above; without it
    // git would use its own merge by lines.
    QFile attributes(repository.filePath(QStringLiteral(".gitattributes")));
    QVERIFY(attributes.open(QIODevice::WriteOnly));
    attributes.write("*.zlk merge=zelk diff=zelk\n");
    attributes.close();
    // The deck has no line break, so to git it is a single line. Both branches change that line,
    // and a merge by lines would report a conflict; the merge succeeds only if the driver ran and
    // compared cards.
    write("Ann\x7f" "Bob\x7f" "Cy\x7f");
    QVERIFY(git({"add", "."}));
    QVERIFY(git({"commit", "-qm", "three cards"}));
    QVERIFY(git({"checkout", "-qb", "laptop"}));
    write("Ann\x7f" "Bob, on the laptop\x7f" "Cy\x7f");
    QVERIFY(git({"commit", "-qam", "Bob"}));
    QVERIFY(git({"checkout", "-q", "main"}));
    write("Ann\x7f" "Bob\x7f" "Cy, on the desktop\x7f");
    QVERIFY(git({"commit", "-qam", "Cy"}));

    // --no-edit keeps git from opening an editor for the message of the merge commit, which would
    // block the test.
    QVERIFY(git({"merge", "-q", "--no-edit", "laptop"}));
    QCOMPARE(fileContent(deck), QByteArray("Ann\x7f" "Bob, on the laptop\x7f" "Cy, on the desktop\x7f"));
}

void TestTool::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("expected");
    // ZELK_VERSION is joined to its neighbours at compile time and so has to be a string literal.
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QByteArrayList{"zelk-tool " ZELK_VERSION "\n"};
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QByteArrayList{"Usage: zelk-tool", "info [--json] FILE", "export [--lossy] FILE [OUT]",
                                              "convert [--lossy] --to utf8|ascii|text IN OUT",
                                              "find [--wildcard] [--backward] [--count N] [--json] PATTERN FILE",
                                              "list [--wildcard] [--json] [PATTERN] FILE", "--json"};
}

void TestTool::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QByteArrayList, expected);

    const Run run = runTool({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // A list with one entry stands for the complete output, a longer one for parts that must occur
    // somewhere. The help text can thus grow without a change here, while the version line is
    // fixed to the byte.
    if (expected.size() == 1)
        QCOMPARE(run.out, expected.first());
    for (const QByteArray &part : expected)
        QVERIFY2(run.out.contains(part), part.constData());
}

void TestTool::failures_data()
{
    // Each row gives the arguments and a part of the message that only the intended reason would
    // contain, so that a run refused for some other cause does not pass unnoticed.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reasonPart");

    QTest::newRow("no command") << QStringList() << QByteArray("no command");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray("frobnicate");
    QTest::newRow("unknown option") << QStringList{"info", "--frob", "ascii.zlk"} << QByteArray("frob");
    // A wrong number of arguments is answered with the usage of that command, which is why these
    // rows look for a piece of it.
    QTest::newRow("info without a file") << QStringList{"info"} << QByteArray("info [--json] FILE");
    QTest::newRow("info with two files") << QStringList{"info", "ascii.zlk", "utf8.zlk"}
                                         << QByteArray("info [--json] FILE");
    QTest::newRow("export with three files") << QStringList{"export", "ascii.zlk", "a.txt", "b.txt"}
                                             << QByteArray("export [--lossy] FILE");
    // Both characters are in the second card of greek.zlk, the Σ and the ί; the ü of the first can
    // be stored and is not counted. This is the same conversion that succeeds with --lossy in
    // writesFiles_data.
    QTest::newRow("ASCII that would lose characters")
            << QStringList{"convert", "--to", "ascii", "greek.zlk", "out.zlk"}
            << QByteArray("2 characters in 1 card cannot be stored in the ASCII format (the first "
                          "in card 2); nothing was written (--lossy writes them as ?)");
    QTest::newRow("--lossy on find") << QStringList{"find", "--lossy", "a", "ascii.zlk"}
                                     << QByteArray("--lossy");
    QTest::newRow("--json on export") << QStringList{"export", "--json", "ascii.zlk"}
                                      << QByteArray("export takes no --json");
    // Unlike a search that finds nothing, a file that cannot be read gives no empty array:
    // failures demands an empty standard output.
    QTest::newRow("--json on a missing file prints no document")
            << QStringList{"list", "--json", "missing.zlk"} << QByteArray("cannot read");
    QTest::newRow("convert without --to") << QStringList{"convert", "ascii.zlk", "out.zlk"}
                                          << QByteArray("--to");
    QTest::newRow("convert to an unknown format")
            << QStringList{"convert", "--to", "pdf", "ascii.zlk", "out.zlk"} << QByteArray("--to");
    QTest::newRow("convert with one file") << QStringList{"convert", "--to", "utf8", "ascii.zlk"}
                                           << QByteArray("convert");
    QTest::newRow("--to on info") << QStringList{"info", "--to", "utf8", "ascii.zlk"}
                                  << QByteArray("--to");
    QTest::newRow("--wildcard on info") << QStringList{"info", "--wildcard", "ascii.zlk"}
                                        << QByteArray("--wildcard");
    QTest::newRow("--backward on list") << QStringList{"list", "--backward", "ascii.zlk"}
                                        << QByteArray("--backward");
    QTest::newRow("--count on list") << QStringList{"list", "--count", "2", "ascii.zlk"}
                                     << QByteArray("--count");
    QTest::newRow("find with --count 0") << QStringList{"find", "--count", "0", "a", "ascii.zlk"}
                                         << QByteArray("--count");
    QTest::newRow("find with a negative --count")
            << QStringList{"find", "--count=-1", "a", "ascii.zlk"} << QByteArray("--count");
    QTest::newRow("find with a word as --count")
            << QStringList{"find", "--count", "two", "a", "ascii.zlk"} << QByteArray("--count");
    QTest::newRow("--count without a value") << QStringList{"find", "a", "ascii.zlk", "--count"}
                                             << QByteArray("count");
    // A single argument is taken as too few, not as a pattern or a file, so the usage is shown.
    QTest::newRow("find without a pattern") << QStringList{"find", "ascii.zlk"}
                                            << QByteArray("find [--wildcard]");
    QTest::newRow("list with three arguments") << QStringList{"list", "a", "b", "ascii.zlk"}
                                               << QByteArray("list [--wildcard]");
    QTest::newRow("find in a missing file") << QStringList{"find", "a", "missing.zlk"}
                                            << QByteArray("cannot read");
    QTest::newRow("missing file") << QStringList{"info", "missing.zlk"} << QByteArray("cannot read");
    QTest::newRow("folder as input") << QStringList{"export", "folder"} << QByteArray("cannot read");
    QTest::newRow("folder as output") << QStringList{"convert", "--to", "utf8", "ascii.zlk", "folder"}
                                      << QByteArray("cannot write");
    QTest::newRow("import-vcard to text")
            << QStringList{"import-vcard", "--to", "text", "contacts.vcf", "out.zlk"}
            << QByteArray("--to utf8 or --to ascii");
    QTest::newRow("import-vcard of a missing file")
            << QStringList{"import-vcard", "missing.vcf", "out.zlk"} << QByteArray("cannot read");
    QTest::newRow("import-vcard with one file") << QStringList{"import-vcard", "contacts.vcf"}
                                                << QByteArray("import-vcard [--to");
    QTest::newRow("output in a missing folder")
            << QStringList{"export", "ascii.zlk", "gone/out.txt"} << QByteArray("cannot write");
}

void TestTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reasonPart);
    // As in writesFiles a dot marks a file name. The folder has none and is named separately, or
    // the tool would look for it in its own working directory and fail for the wrong reason.
    for (QString &argument : arguments) {
        if (argument.contains(u'.') || argument == QLatin1String("folder"))
            argument = inDir(argument);
    }

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // Exactly one line with the tool's prefix is demanded for every failure, so a usage error may
    // not print the whole help text.
    QVERIFY2(run.err.startsWith("zelk-tool: ") && run.err.count('\n') == 1
                     && run.err.endsWith('\n'),
             run.err.constData());
    QVERIFY2(run.err.contains(reasonPart), run.err.constData());
    // The rows that name an output mostly use out.zlk; a refused command must not leave even an
    // empty file there.
    QVERIFY(!QFile::exists(inDir(QStringLiteral("out.zlk"))));
}

// The name's bytes are passed as they are, through the shell: a QString
// argument could not carry them.
void TestTool::nameNotValidInTheSystemEncodingIsRefused()
{
    // What the name would decode to under UTF-8: another file, which must
    // stay as it is.
    const QString victim = inDir(QStringLiteral("vict\uFFFD.zlk"));
    {
        // The inner block closes the file, and so writes it out, before the tool starts.
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("victim\x7f");
    }
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The shell takes the argument after the script as $0, here the path of the tool. printf turns
    // \377 into the byte 0xFF, which is never valid in UTF-8. With exec the tool replaces the
    // shell, so the exit code and messages read below are its own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" convert --to utf8 utf8.zlk \"$(printf 'vict\\377.zlk')\""),
                   QStringLiteral(ZELK_TOOL_PATH)});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(process.readAllStandardError().contains("not valid in this system's encoding"),
             "the refusal names its reason");
    QCOMPARE(fileContent(victim), QByteArray("victim\x7f"));
    // Still one file by that pattern: nothing new was created under a similar name either.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("vict*")}, QDir::Files).size(), 1);
}

// A legacy cardfile of 171 MB whose every character takes three bytes in
// UTF-8: converted, it would be larger than any reader takes.
void TestTool::conversionTooLargeToOpenIsRefused()
{
    const QString legacy = inDir(QStringLiteral("huge legacy.zlk"));
    {
        QFile file(legacy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 0x80 is the euro sign in Windows-1252, the legacy encoding here.
        const QByteArray card = QByteArray(1 << 20, '\x80') + '\x7f';
        // Each card grows from 2^20 to 3 × 2^20 bytes plus its DEL. 171 cards make 513 MB and,
        // with the DELs and the marker, 197 bytes more, which the message rounds up to 514; 170
        // cards would come to little over 510 MB and still fit under the limit of 512.
        for (int i = 0; i < 171; ++i)
            QCOMPARE(file.write(card), card.size());
    }
    const QString out = inDir(QStringLiteral("kept.zlk"));
    // The output exists beforehand, so the test can tell a refusal that comes before writing from
    // one that has already emptied or replaced the old file.
    const QByteArray oldContent("Old card\x7f");
    {
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(oldContent), oldContent.size());
    }

    const Run run = runTool({QStringLiteral("convert"), QStringLiteral("--to"),
                             QStringLiteral("utf8"), legacy, out});
    // Removed right after the run, so that a failing comparison does not leave 171 MB in the
    // folder for the remaining tests.
    QVERIFY(QFile::remove(legacy));
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("zelk-tool: cannot write %1: Saved in the UTF-8 format, the cardfile "
                            "would take 514 MB, more than the 512 MB that Zelk can open; nothing "
                            "was written\n")
                     .arg(out));
    QCOMPARE(fileContent(out), oldContent);
    QVERIFY(QFile::remove(out));
}

// Supplies a main without a graphical interface, so the tests run where there is no display. The
// class is declared in a .cpp file, so the moc output has to be included after it; without that
// the code Q_OBJECT calls for would be missing at link time.
QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
