#ifndef ZELK_TESTS_TESTFILES_H
#define ZELK_TESTS_TESTFILES_H

// Files as a test sees them: whole, byte for byte; and a folder that takes
// no new file.

#include "core/status.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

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

#endif
