#ifndef ZELK_TESTS_FOLLOWEDFILES_H
#define ZELK_TESTS_FOLLOWEDFILES_H

// The cardfile as other programs write it while a window follows it.

#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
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

// Two machines' folders, one/ and two/ in a folder, each with the same
// cardfile and a state folder of its own, kept in step by a test that
// carries files from one to the other as a sync program does. Each window
// finds its state folder by XDG_STATE_HOME when it reads or writes there:
// enter() names the folder of the machine at work; the test's own comes
// back when the machines go.
class TwoMachines
{
public:
    TwoMachines(const QString &folder, const QStringList &cards, const QString &testState)
        : m_folder(folder), m_testState(testState)
    {
        for (const char *machine : {"one", "two"}) {
            QDir().mkpath(m_folder + QLatin1Char('/') + QLatin1String(machine) + "/.zelk");
            writeBytes(file(QLatin1String(machine)), cardfileOf(cards));
        }
    }
    ~TwoMachines() { qputenv("XDG_STATE_HOME", QFile::encodeName(m_testState)); }

    QString file(const QString &machine) const { return path(machine + "/deck.zlk"); }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    void enter(const QString &machine) const
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(path("state-" + machine)));
    }
    // A new file renamed in, over the one there.
    static void carry(const QString &from, const QString &to)
    {
        const QString incoming = to + QStringLiteral(".incoming");
        writeBytes(incoming, readBytes(from));
        if (!QFile::rename(incoming, to)) {
            QFile::remove(to);
            QVERIFY(QFile::rename(incoming, to));
        }
    }
    // Each machine's lineage file goes to the other, never an older copy
    // over a newer one.
    void carryLineage(const QString &from, const QString &to) const
    {
        const QDir lineage(path(from + "/.zelk"));
        for (const QString &name : lineage.entryList(QDir::Files | QDir::Hidden)) {
            const QFileInfo source(lineage.filePath(name));
            const QFileInfo target(path(to + "/.zelk/" + name));
            if (!target.exists() || target.lastModified() < source.lastModified())
                carry(source.filePath(), target.filePath());
        }
    }

private:
    QString m_folder;
    QString m_testState;
};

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
