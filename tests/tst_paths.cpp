// Paths are kept whole, so that a cardfile named relative to one folder is
// found again from any other; and the file dialogs start where the user's
// cardfiles are.

#include "windowtest.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Utf8Filter = QStringLiteral("Zelk UTF-8 format (*.zlk)");

// Makes a folder the working folder for as long as it lives.
class WorkingFolder
{
public:
    // The member initialiser notes the old folder before the body changes it; the other way round,
    // the destructor would go back to the wrong one.
    explicit WorkingFolder(const QString &path)
        : previous(QDir::currentPath())
    {
        QVERIFY(QDir::setCurrent(path));
    }
    // A failed QVERIFY or QCOMPARE returns from the test function at once; the folder is put back
    // even then, so the next test does not start in this one's folder.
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
    void openDialogStartsWhereTheCardfilesAre_data();
    void openDialogStartsWhereTheCardfilesAre();
    void saveAsProposesTheCurrentFile();

private:
    // Both folders live as long as the test object, so files written for one row are still there
    // for the next.
    QTemporaryDir files;
    QTemporaryDir elsewhere;
    QString path(const QString &name) const { return files.filePath(name); }
    // The path as the program should keep it: whole, without "." or "..".
    static QString wholePath(const QString &name)
    {
        // absoluteFilePath only joins the name to the working folder: in /t, "sub/../rel.zlk"
        // becomes "/t/sub/../rel.zlk", which cleanPath turns into "/t/rel.zlk". The result depends
        // on the folder at the time of the call, so call this while the WorkingFolder is alive.
        return QDir::cleanPath(QDir::current().absoluteFilePath(name));
    }
};

void PathsTest::relativeStartupPathIsKeptWhole_data()
{
    QTest::addColumn<QString>("argument");
    // The three spellings lead to the same file, so one expected path serves every row.
    QTest::newRow("bare name") << QStringLiteral("rel.zlk");
    QTest::newRow("dot folder") << QStringLiteral("./rel.zlk");
    QTest::newRow("through a folder and back") << QStringLiteral("sub/../rel.zlk");
}

void PathsTest::relativeStartupPathIsKeptWhole()
{
    QFETCH(QString, argument);
    // On Unix the path "sub/../rel.zlk" can be opened only if sub exists.
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    writeBytes(path("rel.zlk"), "Ann\x7f");
    QString kept;
    {
        // The old folder is back before the checks below, so the expected path has to be worked
        // out inside this block.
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
    // Without an argument the file must come from what the first start remembered; a bare
    // "rel.zlk" would be looked for in elsewhere, which has no such file.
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
    // The answer is queued before the command runs: the name as typed, then the chosen filter.
    dialogs.saveNames.emplace_back(QStringLiteral("saved.zlk"), Utf8Filter);
    probe->saveAsAction()->trigger();

    const QString kept = wholePath(QStringLiteral("saved.zlk"));
    QVERIFY(QFileInfo(kept).isAbsolute());
    // Looks on the disk itself, apart from what the program reports about the name.
    QVERIFY(QFile::exists(path("saved.zlk")));
    QCOMPARE(probe->currentFileName(), kept);
    QCOMPARE(settings.get("recentFileList").toStringList(), QStringList{kept});
    QVERIFY(!window->isWindowModified());
}

void PathsTest::openDialogStartsWhereTheCardfilesAre_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("expectedFolder"); // under the test's folder; "-": none
    QTest::newRow("the current cardfile's folder") << "open" << "sub";
    QTest::newRow("after New Cardfile, the most recent one's") << "new" << "sub";
    QTest::newRow("a vCard file's folder") << "vcard" << "cards";
    QTest::newRow("first start: the working folder") << "first" << "-";
}

void PathsTest::openDialogStartsWhereTheCardfilesAre()
{
    QFETCH(QString, situation);
    QFETCH(QString, expectedFolder);
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("cards")));
    writeBytes(path("sub/deck.zlk"), "Ann\x7f");
    writeBytes(path("cards/contacts.vcf"), "BEGIN:VCARD\nFN:Ann\nEND:VCARD\n");

    if (situation == "open") {
        startWith({path("sub/deck.zlk")});
    } else if (situation == "new") {
        startWith({path("sub/deck.zlk")});
        dialogs.buttons.push_back(QMessageBox::Ok);
        probe->newCardfileAction()->trigger();
        // No file is current any more, so the folder expected below can come only from the
        // remembered files.
        QCOMPARE(probe->currentFileName(), QString());
    } else if (situation == "vcard") {
        dialogs.buttons.push_back(QMessageBox::Yes);
        startWith({path("cards/contacts.vcf")});
    } else {
        startWith({});
    }
    // Forgets what was asked while the situation was set up, so that the count below covers the
    // Open command alone.
    dialogs.reset();
    dialogs.openNames.push_back(QString()); // cancelled
    probe->openAction()->trigger();

    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("open"));
    // An empty start folder makes Qt's file dialog begin in the working folder.
    QCOMPARE(dialogs.asked.first().directory,
             expectedFolder == "-" ? QString() : path(expectedFolder));
}

void PathsTest::saveAsProposesTheCurrentFile()
{
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("sub")));
    writeBytes(path("sub/deck.zlk"), "Ann\x7f");
    startWith({path("sub/deck.zlk")});
    dialogs.saveNames.emplace_back(QString(), QString()); // cancelled
    probe->saveAsAction()->trigger();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().kind, QStringLiteral("save"));
    // Here the dialog is given the whole file path and not just its folder, which lets it propose
    // the name too.
    QCOMPARE(dialogs.asked.first().directory, path("sub/deck.zlk"));
}

QTEST_MAIN(PathsTest)
#include "tst_paths.moc"
