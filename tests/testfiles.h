#ifndef ZELK_TESTS_TESTFILES_H
#define ZELK_TESTS_TESTFILES_H

// Files as a test sees them: whole, byte for byte.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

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

#endif
