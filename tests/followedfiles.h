#ifndef ZELK_TESTS_FOLLOWEDFILES_H
#define ZELK_TESTS_FOLLOWEDFILES_H

// The cardfile as other programs write it while a window follows it.

#include "testfiles.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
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

#endif
