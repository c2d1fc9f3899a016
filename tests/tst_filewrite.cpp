// Writes that fail say why, as the system put it: a full device, a file
// that may grow no further, a write cut short without a word, a sync of a
// file that is not open.

#include "core/base/filewrite.h"
#include "testfiles.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A file whose writes stop half way and report the bytes that got through,
// as a write to a disk that has just filled up returns before the next one
// would name the error.
class StopsShortFile : public QFile
{
public:
    using QFile::QFile;

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        return QFile::writeData(data, length / 2);
    }
};

} // namespace

class FileWriteTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir files;

private slots:
    void initTestCase();
    void writeSaysWhy_data();
    void writeSaysWhy();
    void syncSaysWhy_data();
    void syncSaysWhy();
};

void FileWriteTest::initTestCase()
{
    QVERIFY(files.isValid());
    // A write past the file size limit fails with EFBIG instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

void FileWriteTest::writeSaysWhy_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason"); // empty: all is written

    QTest::newRow("a plain file") << "file" << "";
    QTest::newRow("a device that is full") << "/dev/full" << "No space left on device";
    QTest::newRow("a write cut short without an error")
            << "stops short" << "No space left on device";
    QTest::newRow("a file that may grow no further, part written")
            << "size limit" << "File too large";
}

void FileWriteTest::writeSaysWhy()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);

    const QByteArray bytes(1000, 'x');
    const QString path = where.startsWith(QLatin1Char('/'))
            ? where
            : files.filePath(QString(where).replace(QLatin1Char(' '), QLatin1Char('-')));
    StopsShortFile stopsShort(path);
    QFile plain(path);
    QFile &file = where == QLatin1String("stops short") ? stopsShort : plain;
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered), qPrintable(file.errorString()));

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto room = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &before); });
    if (where == QLatin1String("size limit")) {
        rlimit limit = before;
        limit.rlim_cur = rlim_t(bytes.size() / 4);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    const Status written = FileWrite::writeAll(file, bytes);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);

    QCOMPARE(written.reason(), reason);
    QCOMPARE(written.failed(), !reason.isEmpty());
    file.close();
    if (reason.isEmpty())
        QCOMPARE(readBytes(path), bytes);
}

void FileWriteTest::syncSaysWhy_data()
{
    QTest::addColumn<bool>("data");   // fdatasync, or fsync
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("reason");

    QTest::newRow("the data of an open file") << true << true << "";
    QTest::newRow("an open file") << false << true << "";
    QTest::newRow("the data of a closed file") << true << false << "Bad file descriptor";
    QTest::newRow("a closed file") << false << false << "Bad file descriptor";
}

void FileWriteTest::syncSaysWhy()
{
    QFETCH(bool, data);
    QFETCH(bool, open);
    QFETCH(QString, reason);

    QFile file(files.filePath(QStringLiteral("synced")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY_OK(FileWrite::writeAll(file, "some bytes"));
    if (!open)
        file.close();
    const Status synced = data ? FileWrite::syncData(file) : FileWrite::sync(file);
    QCOMPARE(synced.reason(), reason);
    QCOMPARE(synced.failed(), !reason.isEmpty());
}

QTEST_GUILESS_MAIN(FileWriteTest)
#include "tst_filewrite.moc"
