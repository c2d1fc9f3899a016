#ifndef ZELK_TESTS_FOLLOWEDFILES_H
#define ZELK_TESTS_FOLLOWEDFILES_H

// The cardfile as other programs write it while a window follows it.

#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Long enough for the watcher to tell and the file to settle.
constexpr int FollowMs = 5000;

// The cards as an ASCII cardfile.
inline QByteArray cardfileOf(const QStringList &cards)
{
    QByteArray bytes;
    for (const QString &card : cards)
        bytes += card.toLatin1() + '\x7f';
    return bytes;
}

// Another program puts a new version in the file's place by a rename, as
// sync programs do.
inline void replaceByAnotherProgram(const QString &file, const QStringList &cards)
{
    const QString fresh = file + QStringLiteral(".part");
    writeBytes(fresh, cardfileOf(cards));
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), {fresh, file}), 0);
}

// A folder for each test function and each of its rows: a conflict copy
// that one leaves behind is no copy of another's cardfile.
class TestFolders
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const
    {
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                                              + QLatin1Char('-')
                                              + QString::fromLatin1(QTest::currentDataTag()));
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }
    // Trash of the test's own, for the conflict copies it merges.
    bool keepTrashHere()
    {
        const QString data = m_dir.filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        return QDir().mkpath(data);
    }

private:
    QTemporaryDir m_dir;
};

#endif
