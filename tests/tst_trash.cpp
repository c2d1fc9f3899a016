// The trash that merged conflict copies go to: the user's own, made where
// it is missing, each file with its .trashinfo, and never a folder of the
// program's choosing.

#include "core/base/trash.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

class TrashTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aMissingDataFolderGetsItsTrash();
    void trashInfoPathIsAnEscapedUrl_data();
    void trashInfoPathIsAnEscapedUrl();
    void namesTakenGetANumber();
    void noTrashLeavesTheFileWhereItIs();

private:
    std::optional<QTemporaryDir> dir;
    QString workingFolder;
    QString path(const QString &name) const { return dir->filePath(name); }
};

void TrashTest::init()
{
    dir.emplace();
    QVERIFY(dir->isValid());
    // Whatever goes wrong must not land in the folder the program runs in.
    workingFolder = QDir::currentPath();
    QVERIFY(QDir(path(QString())).mkdir(QStringLiteral("working")));
    QVERIFY(QDir::setCurrent(path(QStringLiteral("working"))));
}

void TrashTest::cleanup()
{
    QCOMPARE(entries(path(QStringLiteral("working"))), QStringList());
    QVERIFY(QDir::setCurrent(workingFolder));
    dir.reset();
}

// The data folder does not exist yet: the trash is made inside it, private,
// and the file goes there with a .trashinfo whose path is an escaped URL.
void TrashTest::aMissingDataFolderGetsItsTrash()
{
    const QString dataHome = path(QStringLiteral("home/.local/share"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    QVERIFY(QDir(path(QString())).mkdir(QStringLiteral("sync")));
    const QString copy = path(QStringLiteral("sync/deck (Anna's conflicted copy 2026-12-16).zlk"));
    writeBytes(copy, "Ann\x7f");

    QString trashedAs;
    QVERIFY_OK(Trash::moveToTrash(copy, &trashedAs));
    QVERIFY(!QFileInfo::exists(copy));
    const QString trash = dataHome + QStringLiteral("/Trash");
    QCOMPARE(trashedAs, trash + QStringLiteral("/files/") + QFileInfo(copy).fileName());
    QCOMPARE(readBytes(trashedAs), QByteArray("Ann\x7f"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(trash).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 0777), 0700);

    const QByteArray info = readBytes(trash + QStringLiteral("/info/") + QFileInfo(copy).fileName()
                                      + QStringLiteral(".trashinfo"));
    const QList<QByteArray> lines = info.split('\n');
    QCOMPARE(lines.value(0), QByteArray("[Trash Info]"));
    QVERIFY2(lines.value(1).startsWith("Path=/"), info.constData());
    // Spaces, apostrophes and parentheses are escaped; slashes stay.
    QVERIFY2(!lines.value(1).contains(' ') && !lines.value(1).contains('\''), info.constData());
    QCOMPARE(QUrl::fromPercentEncoding(lines.value(1).mid(5)), QFileInfo(copy).absoluteFilePath());
    QVERIFY2(lines.value(2).startsWith("DeletionDate=20"), info.constData());
}

void TrashTest::trashInfoPathIsAnEscapedUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces and an apostrophe") << QStringLiteral("deck (Anna's conflicted copy 2026-12-16).zlk");
    QTest::newRow("a percent sign") << QStringLiteral("100% deck.sync-conflict-20261216-123611-U7AOSZT.zlk");
    QTest::newRow("a hash, a question mark, an ampersand")
            << QStringLiteral("#1? & more.sync-conflict-20261216-123611-U7AOSZT.zlk");
    QTest::newRow("letters beyond ASCII")
            << QStringLiteral("Adressen Zürich (Renée's conflicted copy 2026-12-16).zlk");
    QTest::newRow("a tab and a line feed") << QStringLiteral("a\tb\nc.zlk");
}

// A .trashinfo Path is a URL path: every byte of the name but
// the unreserved ones is escaped, so that any name comes back exactly.
void TrashTest::trashInfoPathIsAnEscapedUrl()
{
    QFETCH(QString, name);
    const QString dataHome = path(QStringLiteral("escaped-data"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString file = path(name);
    writeBytes(file, "Ann\x7f");
    QString trashedAs;
    QVERIFY_OK(Trash::moveToTrash(file, &trashedAs));
    const QByteArray info = readBytes(dataHome + QStringLiteral("/Trash/info/")
                                      + QFileInfo(trashedAs).fileName() + QStringLiteral(".trashinfo"));
    const QByteArray line = info.split('\n').value(1);
    QVERIFY2(line.startsWith("Path="), info.constData());
    const QByteArray url = line.mid(5);
    for (const char c : url) {
        const bool unreserved = QByteArrayView("-._~/%").contains(c) || (c >= 'a' && c <= 'z')
                || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        QVERIFY2(unreserved, url.constData());
    }
    QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(url)), QFileInfo(file).absoluteFilePath());
}

void TrashTest::namesTakenGetANumber()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    const QString copy = path(QStringLiteral("deck.sync-conflict-20261216-123611-U7AOSZT.zlk"));
    QStringList trashed;
    for (const QByteArray &bytes : {QByteArray("one\x7f"), QByteArray("two\x7f"), QByteArray("three\x7f")}) {
        writeBytes(copy, bytes);
        QString trashedAs;
        QVERIFY_OK(Trash::moveToTrash(copy, &trashedAs));
        QCOMPARE(readBytes(trashedAs), bytes);
        trashed.append(QFileInfo(trashedAs).fileName());
    }
    QCOMPARE(trashed, (QStringList{"deck.sync-conflict-20261216-123611-U7AOSZT.zlk",
                                   "deck.sync-conflict-20261216-123611-U7AOSZT (2).zlk",
                                   "deck.sync-conflict-20261216-123611-U7AOSZT (3).zlk"}));
    QCOMPARE(entries(path(QStringLiteral("data/Trash/info"))).size(), 3);
}

// Where no trash can be had, the file stays; nothing is left half made.
void TrashTest::noTrashLeavesTheFileWhereItIs()
{
    // The data folder's place is taken by a plain file.
    writeBytes(path(QStringLiteral("data")), "not a folder");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    const QString copy = path(QStringLiteral("copy.zlk"));
    writeBytes(copy, "Ann\x7f");
    const Status trashed = Trash::moveToTrash(copy);
    QVERIFY(trashed.failed());
    QVERIFY2(trashed.reason().startsWith(QStringLiteral("no trash can be used")),
             qPrintable(trashed.reason()));
    QCOMPARE(readBytes(copy), QByteArray("Ann\x7f"));
    QCOMPARE(entries(path(QString())), (QStringList{"copy.zlk", "data", "working"}));
}

QTEST_GUILESS_MAIN(TrashTest)
#include "tst_trash.moc"
