#ifndef ZELK_TESTS_TESTFILES_H
#define ZELK_TESTS_TESTFILES_H

// Files as a test sees them: whole, byte for byte; a folder that takes no
// new file; and state files that another user could have planted.

#include "core/base/status.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Fails the calling test, with the reason, when an operation failed.
#define QVERIFY_OK(operation)                                                                   \
    do {                                                                                       \
        const Status status_ = (operation);                                                    \
        QVERIFY2(status_.ok(), qPrintable(status_.reason()));                                  \
    } while (false)

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Fails the calling test when the file cannot be written whole.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A folder that takes no new file while its files stay writable: read-only
// for a user, immutable for root (who ignores permissions).
class LockedFolder
{
public:
    explicit LockedFolder(const QString &path) : folder(path)
    {
        if (geteuid() == 0) {
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
            locked = immutable;
        } else {
            locked = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~LockedFolder()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        else
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool locked = false;

private:
    QString folder;
    bool immutable = false;
};

// Whether addForeignStateRows() also plants a FIFO in the place of the lock
// that the state file keeps beside it.
enum class StateLock { None, Beside };

// The ways another user could have made a state file, or the state folder
// it lies in, unsafe to use: one row a way, in the column "what". `file` is
// what the row names call the state file ("journal").
inline void addForeignStateRows(const char *file, StateLock lock = StateLock::None)
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the folder may be written by others") << QStringLiteral("folder mode");
    QTest::addRow("the %s may be written by others", file) << QStringLiteral("file mode");
    QTest::newRow("the folder belongs to another user") << QStringLiteral("folder owner");
    QTest::addRow("the %s belongs to another user", file) << QStringLiteral("file owner");
    QTest::addRow("a FIFO stands in the %s's place", file) << QStringLiteral("fifo");
    if (lock == StateLock::Beside)
        QTest::newRow("a FIFO stands in the lock's place") << QStringLiteral("lock fifo");
}

// The rows of addForeignStateRows() that the folder itself is foreign in.
inline bool folderIsForeign(const QString &what)
{
    return what.startsWith(QLatin1String("folder"));
}

// Gives the state file at path, or the folder it lies in, what the row
// `what` of addForeignStateRows() names. Fails the calling test where it
// cannot; call it through MAKE_FOREIGN.
inline void makeForeign(const QString &what, const QString &path)
{
    const QByteArray folderName = QFile::encodeName(QFileInfo(path).path());
    const QByteArray fileName = QFile::encodeName(path);
    constexpr uid_t Nobody = 65534;
    if (what == QLatin1String("folder mode"))
        QCOMPARE(::chmod(folderName.constData(), 0777), 0);
    else if (what == QLatin1String("file mode"))
        QCOMPARE(::chmod(fileName.constData(), 0666), 0);
    else if (what == QLatin1String("folder owner"))
        QCOMPARE(::chown(folderName.constData(), Nobody, Nobody), 0);
    else if (what == QLatin1String("file owner"))
        QCOMPARE(::chown(fileName.constData(), Nobody, Nobody), 0);
    else if (what == QLatin1String("fifo"))
        QVERIFY(QFile::remove(path) && ::mkfifo(fileName.constData(), 0600) == 0);
    else if (what == QLatin1String("lock fifo"))
        QCOMPARE(::mkfifo((fileName + ".lock").constData(), 0600), 0);
    else
        QFAIL(qPrintable(QStringLiteral("no foreign state is called ") + what));
}

// Makes the state file at path, or its folder, foreign as the row says, and
// ends the calling test where that fails. A row that gives a file to another
// user is skipped where the test does not run as root.
#define MAKE_FOREIGN(what, path)                                                                \
    do {                                                                                       \
        if ((what).endsWith(QLatin1String("owner")) && ::geteuid() != 0)                       \
            QSKIP("Giving a file to another user needs root");                                 \
        makeForeign((what), (path));                                                           \
        if (QTest::currentTestFailed())                                                        \
            return;                                                                            \
    } while (false)

// The state folder the user's own again, and closed to others, after a row
// of addForeignStateRows(). Fails the calling test where it cannot.
inline void ownFolderAgain(const QString &folder)
{
    const QByteArray folderName = QFile::encodeName(folder);
    QCOMPARE(::chmod(folderName.constData(), 0700), 0);
    QCOMPARE(::chown(folderName.constData(), ::geteuid(), ::getegid()), 0);
}

#endif
