#include "core/format/cardfile.h"

#include <QMimeDatabase>
#include <QTest>

// Desktops tell a cardfile by the MIME package that Zelk installs. Qt reads
// the package the way file managers do, so these tests check that the name
// and the content rules recognise exactly the files that the program itself
// reads as cardfiles.
namespace {

const QString CardfileType = QStringLiteral("application/x-zelk-cardfile");
const QByteArray Marker(Utf8Marker, Utf8MarkerLength);
const QStringList Deck{QStringLiteral("Café\nParis"), QStringLiteral("Bob")};

} // namespace

class TestMimeType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeIsDeclared();
    void nameGivesType_data();
    void nameGivesType();
    void contentGivesType_data();
    void contentGivesType();
    void nameWinsOverContentWithoutMarker();
};

void TestMimeType::initTestCase()
{
    // Only the package from this source tree, never the user's own or the
    // system's MIME data, which may hold an installed copy.
    const QByteArray dataDir(ZELK_MIME_DATA_DIR);
    qputenv("XDG_DATA_HOME", dataDir);
    qputenv("XDG_DATA_DIRS", dataDir);
}

void TestMimeType::typeIsDeclared()
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(CardfileType);
    QVERIFY(type.isValid());
    QCOMPARE(type.comment(), QStringLiteral("Zelk cardfile"));
    QCOMPARE(type.globPatterns(), QStringList{QStringLiteral("*.zlk")});
    // A file-type icon of its own, not the application's.
    QCOMPARE(type.iconName(), QStringLiteral("application-x-zelk-cardfile"));
}

void TestMimeType::nameGivesType_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("isCardfile");
    QTest::newRow("plain") << QStringLiteral("deck.zlk") << true;
    QTest::newRow("path") << QStringLiteral("/home/someone/cards/addresses.zlk") << true;
    QTest::newRow("capitals") << QStringLiteral("DECK.ZLK") << true;
    QTest::newRow("text export") << QStringLiteral("deck.txt") << false;
    QTest::newRow("suffix inside") << QStringLiteral("deck.zlk.bak") << false;
    QTest::newRow("no dot") << QStringLiteral("zlk") << false;
}

void TestMimeType::nameGivesType()
{
    QFETCH(QString, fileName);
    QFETCH(bool, isCardfile);
    const QMimeType type =
            QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QCOMPARE(type.name() == CardfileType, isCardfile);
}

void TestMimeType::contentGivesType_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isUtf8Cardfile");

    const QByteArray utf8 = Cardfile::encode(Deck, SaveFormat::Utf8);
    QTest::newRow("UTF-8 cardfile") << utf8 << true;
    QTest::newRow("empty UTF-8 cardfile") << Cardfile::encode({}, SaveFormat::Utf8) << true;
    QTest::newRow("Windows line ends")
            << Cardfile::encode(Deck, SaveFormat::Utf8, Cardfile::LineEnd::CrLf) << true;
    QTest::newRow("marker alone") << Marker << true;
    QTest::newRow("behind a byte-order mark") << QByteArray("\xef\xbb\xbf") + utf8 << true;
    QTest::newRow("behind any three bytes") << QByteArray("abc") + utf8 << true;
    QTest::newRow("behind one byte") << QByteArray("a") + utf8 << false;
    QTest::newRow("behind two bytes") << QByteArray("ab") + utf8 << false;
    QTest::newRow("behind four bytes") << QByteArray("abcd") + utf8 << false;
    QTest::newRow("marker cut short") << Marker.chopped(1) << false;
    QTest::newRow("marker with another letter")
            << QByteArray(Marker).replace("Zelk", "Zelq") << false;
    QTest::newRow("ASCII cardfile") << Cardfile::encode(Deck, SaveFormat::Ascii) << false;
    QTest::newRow("text export") << Cardfile::encode(Deck, SaveFormat::Text) << false;
    QTest::newRow("marker inside a card")
            << Cardfile::encode({QStringLiteral("Bob"), QString::fromLatin1(Marker)}, SaveFormat::Ascii)
            << false;
}

void TestMimeType::contentGivesType()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isUtf8Cardfile);
    // The row's expectation is what the program's reader makes of the bytes.
    QCOMPARE(Cardfile::decode(bytes).format == CardFormat::Utf8, isUtf8Cardfile);

    const QMimeDatabase db;
    QCOMPARE(db.mimeTypeForData(bytes).name() == CardfileType, isUtf8Cardfile);
    // A name that says nothing leaves the decision to the content.
    QCOMPARE(db.mimeTypeForFileNameAndData(QStringLiteral("deck.dat"), bytes).name()
                     == CardfileType,
             isUtf8Cardfile);
}

void TestMimeType::nameWinsOverContentWithoutMarker()
{
    // An ASCII-format cardfile has no marker; its name alone makes it one.
    const QByteArray ascii = Cardfile::encode(Deck, SaveFormat::Ascii);
    QCOMPARE(QMimeDatabase().mimeTypeForFileNameAndData(QStringLiteral("deck.zlk"), ascii).name(),
             CardfileType);
}

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mimetype.moc"
