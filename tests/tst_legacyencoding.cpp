/*
 * Checks the conversion between QString and a single-byte legacy encoding, both through codecs
 * looked up by charset name and through the LegacyEncoding functions that take no charset. Qt Test
 * runs each private slot as a test; a slot with a `_data` partner runs once per row of that table.
 * The tables pin down which codec a charset selects, what counts as encodable and what replaces
 * characters that don't fit. Tests whose expectations hold only for Windows-1252 check the
 * environment first and skip otherwise.
 */
#include "core/format/legacyencoding.h"

#include <QTest>
#include <QTextCodec>

class TestLegacyEncoding : public QObject
{
    Q_OBJECT

private slots:
    void chosenForCharset_data();
    void chosenForCharset();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void windows1252UnderUtf8Locale();
    void canEncode_data();
    void canEncode();
    void lostCharactersBecomeOneReplacement_data();
    void lostCharactersBecomeOneReplacement();
    void qtCodecsStayUntouched();
    void utf8Charset_data();
    void utf8Charset();
};

void TestLegacyEncoding::chosenForCharset_data()
{
    // Column names and types must match the QFETCH calls in the test function, since the lookup
    // happens by name at run time.
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("UTF-8 locale") << QByteArray("UTF-8") << QByteArray("windows-1252");
    QTest::newRow("C locale") << QByteArray("ANSI_X3.4-1968") << QByteArray("windows-1252");
    // Multi-byte charsets are known names but still fall back to windows-1252, just as an unknown
    // name does.
    QTest::newRow("Japanese EUC, multi-byte") << QByteArray("EUC-JP") << QByteArray("windows-1252");
    QTest::newRow("Chinese GBK, multi-byte") << QByteArray("GBK") << QByteArray("windows-1252");
    QTest::newRow("unknown charset") << QByteArray("no-such-charset") << QByteArray("windows-1252");
    QTest::newRow("Latin-9") << QByteArray("ISO-8859-15") << QByteArray("ISO-8859-15");
    QTest::newRow("Russian KOI8-R") << QByteArray("KOI8-R") << QByteArray("KOI8-R");
    // The expected name differs from the requested one: the codec reports its canonical name, not
    // the alias it was found by.
    QTest::newRow("glibc name CP1251") << QByteArray("CP1251") << QByteArray("windows-1251");
    QTest::newRow("Hebrew with undefined bytes") << QByteArray("ISO-8859-8") << QByteArray("ISO-8859-8");
}

void TestLegacyEncoding::chosenForCharset()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, chosen);

    const LegacyCodec *codec = LegacyEncoding::codecForCharset(charset);
    QVERIFY(codec);
    QCOMPARE(codec->name(), chosen);
}

void TestLegacyEncoding::everyByteRoundTrips_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("Windows-1252") << QByteArray("windows-1252");
    QTest::newRow("ISO-8859-8") << QByteArray("ISO-8859-8");
    QTest::newRow("KOI8-R") << QByteArray("KOI8-R");
    QTest::newRow("ISO-8859-3") << QByteArray("ISO-8859-3");
}

// Proves that the codec maps bytes to characters one to one. Any two bytes decoding to the same
// character would make the encoded result differ from the input.
void TestLegacyEncoding::everyByteRoundTrips()
{
    QFETCH(QByteArray, charset);
    const LegacyCodec *codec = LegacyEncoding::codecForCharset(charset);
    QByteArray allBytes;
    // The array starts with a zero byte, so the codec must go by the array's length and not stop
    // at a terminator.
    for (int byte = 0; byte < 256; ++byte)
        allBytes += char(byte);

    const QString text = codec->decode(allBytes);
    QCOMPARE(text.size(), 256);
    // Bytes the charset leaves undefined must still decode to something distinct; U+FFFD would
    // lose which byte it was.
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    qsizetype lost = 0;
    QCOMPARE(codec->encode(text, &lost), allBytes);
    QCOMPARE(lost, 0);
}

void TestLegacyEncoding::windows1252UnderUtf8Locale()
{
    if (LegacyEncoding::localeCharset() != "UTF-8")
        QSKIP("runs under a UTF-8 locale");

    QCOMPARE(LegacyEncoding::decode("caf\xe9"), QStringLiteral("café"));
    QCOMPARE(LegacyEncoding::encode(u"café"), QByteArray("caf\xe9"));
    QCOMPARE(LegacyEncoding::decode("\x80"), QStringLiteral("€"));
    // The five bytes Windows-1252 leaves undefined read as the C1 controls
    // of the same number, as Windows reads them.
    QCOMPARE(LegacyEncoding::decode("\x81\x8d\x8f\x90\x9d"), QStringLiteral("\u0081\u008d\u008f\u0090\u009d"));
    char buffer[8];
    QCOMPARE(LegacyEncoding::encodeInto(buffer, u"é€"), qsizetype(2));
    // Only the two bytes reported as written are compared, because the rest of the buffer is
    // uninitialised.
    QCOMPARE(QByteArray(buffer, 2), QByteArray("\xe9\x80"));
}

void TestLegacyEncoding::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("encodable");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ASCII with controls") << QStringLiteral("a\tb\nc\x7f") << true;
    QTest::newRow("euro sign") << QStringLiteral("€") << true;
    QTest::newRow("e acute") << QStringLiteral("é") << true;
    QTest::newRow("Cyrillic Zhe") << QStringLiteral("Ж") << false;
    QTest::newRow("A with macron") << QStringLiteral("Ā") << false;
    QTest::newRow("emoji outside the BMP") << QStringLiteral("😀") << false;
    // Built from a QChar because a string literal cannot name a surrogate on its own.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << false;
    QTest::newRow("one bad character among good") << QStringLiteral("Café Жуков") << false;
}

void TestLegacyEncoding::canEncode()
{
    QFETCH(QString, text);
    QFETCH(bool, encodable);
    if (LegacyEncoding::codec().name() != "windows-1252")
        QSKIP("the rows assume Windows-1252 as the legacy encoding");

    QCOMPARE(LegacyEncoding::canEncode(text), encodable);
    // "Bob" always fits, so the result for the list hinges on the row's text: one bad string is
    // enough to make it false.
    QCOMPARE(LegacyEncoding::canEncodeAll({QStringLiteral("Bob"), text}), encodable);
    // Ties canEncode to the real conversion: "Ж" encodes to "?", which decodes to "?" and no
    // longer equals the text.
    QCOMPARE(LegacyEncoding::decode(LegacyEncoding::encode(text)) == text, encodable);
}

void TestLegacyEncoding::lostCharactersBecomeOneReplacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Cyrillic") << QStringLiteral("Жук") << QByteArray("???");
    QTest::newRow("emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    // The low surrogate comes first on purpose. In the opposite order the two would form a valid
    // pair and count as one character, giving a single "?".
    QTest::newRow("lone surrogates") << QString(QChar(0xdc00)) + QChar(0xd800) << QByteArray("??");
    QTest::newRow("nothing lost") << QStringLiteral("abc") << QByteArray("abc");
}

void TestLegacyEncoding::lostCharactersBecomeOneReplacement()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(LegacyEncoding::encode(text), bytes);
    // Counting question marks gives the expected loss only while no row has a "?" in its own text.
    // For "a😀b" it is 1, although the emoji takes two UTF-16 units.
    QCOMPARE(LegacyEncoding::countUnencodable(text), bytes.count('?'));

    qsizetype lost = 0;
    QCOMPARE(LegacyEncoding::codec().encode(text, &lost), bytes);
    QCOMPARE(lost, bytes.count('?'));
}

void TestLegacyEncoding::qtCodecsStayUntouched()
{
    // The lookup comes first so that any effect it had on Qt's codec registry would show in the
    // checks below.
    LegacyEncoding::codecForCharset("windows-1252");
    const QTextCodec *qtCodec = QTextCodec::codecForName("windows-1252");
    QVERIFY(qtCodec);
    QCOMPARE(qtCodec->name(), QByteArray("windows-1252"));
    // Compares pointers: lookup by MIB number and by name must reach the same codec object.
    QCOMPARE(QTextCodec::codecForMib(2252), qtCodec);
}

void TestLegacyEncoding::utf8Charset_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("glibc name") << QByteArray("UTF-8") << true;
    // Case and the separator don't matter, but the rest of the name must match in full, as the
    // "UTF-8x" row shows.
    QTest::newRow("lower case without hyphen") << QByteArray("utf8") << true;
    QTest::newRow("underscore") << QByteArray("utf_8") << true;
    QTest::newRow("Windows code page 65001") << QByteArray("windows-65001") << true;
    QTest::newRow("C locale") << QByteArray("ANSI_X3.4-1968") << false;
    QTest::newRow("Latin-9") << QByteArray("ISO-8859-15") << false;
    QTest::newRow("Windows code page 1252") << QByteArray("windows-1252") << false;
    QTest::newRow("UTF-16 is no UTF-8") << QByteArray("UTF-16") << false;
    QTest::newRow("UTF-8 as a prefix only") << QByteArray("UTF-8x") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestLegacyEncoding::utf8Charset()
{
    QFETCH(QByteArray, charset);
    QFETCH(bool, utf8);
    QCOMPARE(LegacyEncoding::isUtf8Charset(charset), utf8);
}

// Starts a QCoreApplication, so the tests need no display. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLegacyEncoding)
#include "tst_legacyencoding.moc"
