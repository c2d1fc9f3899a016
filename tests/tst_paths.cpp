// Paths are kept whole, so that a cardfile named relative to one folder is
// found again from any other.

#include "windowtest.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Utf8Filter = QStringLiteral("Zelk UTF-8 format (*.zlk)");

// Makes a folder the working folder for as long as it lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path)
        : previous(QDir::currentPath())
    {
        QVERIFY(QDir::setCurrent(path));
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString previous;
};

} // namespace

class PathsTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void relativeStartupPathIsKeptWhole_data();
    void relativeStartupPathIsKeptWhole();
    void relativeSaveNameIsKeptWhole();

private:
    QTemporaryDir files;
    QTemporaryDir elsewhere;
    QString path(const QString &name) const { return files.filePath(name); }
    // The path as the program should keep it: whole, without "." or "..".
    static QString wholePath(const QString &name)
    {
        return QDir::cleanPath(QDir::current().absoluteFilePath(name));
    }
};

void PathsTest::relativeStartupPathIsKeptWhole_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("bare name") << QStringLiteral("rel.zlk");
    QTest::newRow("dot folder") << QStringLiteral("./rel.zlk");
    QTest::newRow("through a folder and back") << QStringLiteral("sub/../rel.zlk");
}

void PathsTest::relativeStartupPathIsKeptWhole()
{
    QFETCH(QString, argument);
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    writeBytes(path("rel.zlk"), "Ann\x7f");
    QString kept;
    {
        WorkingFolder workingFolder(files.path());
        kept = wholePath(QStringLiteral("rel.zlk"));
        startWith({argument});
    }
    QVERIFY(QFileInfo(kept).isAbsolute());
    QCOMPARE(probe->currentFileName(), kept);
    QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{kept});
    QCOMPARE(probe->message(), QStringLiteral("Opened \"%1\" (ASCII Format)").arg(kept));
    probe->aboutAction()->trigger();
    QVERIFY2(dialogs.asked.last().text.contains(QStringLiteral("Cardfile: %1\n").arg(kept)),
             qPrintable(dialogs.asked.last().text));

    // The next start, from another folder, reopens it.
    WorkingFolder otherFolder(elsewhere.path());
    startWith({});
    QCOMPARE(probe->currentFileName(), kept);
    QCOMPARE(probe->cards(), QStringList{QStringLiteral("Ann")});
}

void PathsTest::relativeSaveNameIsKeptWhole()
{
    WorkingFolder workingFolder(files.path());
    startWith({});
    probe->newCardAction()->trigger();
    probe->typeIntoEditor(QStringLiteral("Ann"));
    dialogs.saveNames.emplace_back(QStringLiteral("saved.zlk"), Utf8Filter);
    probe->saveAsAction()->trigger();

    const QString kept = wholePath(QStringLiteral("saved.zlk"));
    QVERIFY(QFileInfo(kept).isAbsolute());
    QVERIFY(QFile::exists(path("saved.zlk")));
    QCOMPARE(probe->currentFileName(), kept);
    QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{kept});
    QVERIFY(!window->isWindowModified());
}

QTEST_MAIN(PathsTest)
#include "tst_paths.moc"
