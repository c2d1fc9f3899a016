// The fingerprint that tells whether a cardfile changed on disk: the same
// content gives the same fingerprint however it was taken in (read, written
// or hashed in pieces of any size), and other content gives another, even
// with the same size and modification time.

#include "core/base/fingerprint.h"
#include "core/document/cardfilestore.h"
#include "core/format/cardfile.h"
#include "testfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Longer than two of the reader's 1 MiB chunks and not a whole number of
// hash blocks, so that every way of cutting it leaves a partial block.
QByteArray sampleContent()
{
    QByteArray bytes((qsizetype(5) << 19) + 3, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

Fingerprint fingerprintInPieces(const QByteArray &bytes, const QList<int> &pieceSizes)
{
    FingerprintBuilder builder;
    qsizetype pos = 0;
    for (qsizetype i = 0; pos < bytes.size(); ++i) {
        const qsizetype size = pieceSizes.isEmpty() ? bytes.size()
                                                    : pieceSizes.at(i % pieceSizes.size());
        const qsizetype taken = std::min(size, bytes.size() - pos);
        builder.addData(QByteArrayView(bytes).sliced(pos, taken));
        pos += taken;
    }
    return builder.result();
}

} // namespace

class FingerprintTest : public QObject
{
    Q_OBJECT

private slots:
    void hashIsTheSameInEveryRun_data();
    void hashIsTheSameInEveryRun();
    void piecesDoNotMatter_data();
    void piecesDoNotMatter();
    void readWrittenAndOnDiskAgree();
    void sameSizeAndTimeEditIsNoticed();
};

// The hash is XXH64 with seed 0, checked against the algorithm's published
// values: a fingerprint kept in a recovery journal is compared with one
// taken by another process, after a restart or on another machine.
void FingerprintTest::hashIsTheSameInEveryRun_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<quint64>("hash");
    QTest::newRow("empty") << QByteArray() << quint64(0xEF46DB3751D8E999ULL);
    QTest::newRow("one byte") << QByteArray("a") << quint64(0xD24EC4F1A98C6E5BULL);
    QTest::newRow("three bytes") << QByteArray("abc") << quint64(0x44BC2CF5AD770999ULL);
    QTest::newRow("longer than a stripe")
            << QByteArray("Nobody inspects the spammish repetition") << quint64(0xFBCEA83C8A378BF1ULL);
}

void FingerprintTest::hashIsTheSameInEveryRun()
{
    QFETCH(QByteArray, content);
    QFETCH(quint64, hash);
    QCOMPARE(fingerprintInPieces(content, {}).contentHash, hash);
    QCOMPARE(fingerprintInPieces(content, {1}).contentHash, hash);
}

void FingerprintTest::piecesDoNotMatter_data()
{
    QTest::addColumn<QList<int>>("pieceSizes"); // taken in turn; none: the content whole

    QTest::newRow("one byte at a time") << QList<int>{1};
    QTest::newRow("pieces across stripe borders") << QList<int>{31, 2, 33, 7};
    QTest::newRow("pieces across block borders") << QList<int>{65535, 2, 65537, 13};
    QTest::newRow("whole blocks") << QList<int>{65536};
    QTest::newRow("the reader's chunks") << QList<int>{1 << 20};
}

void FingerprintTest::piecesDoNotMatter()
{
    QFETCH(QList<int>, pieceSizes);
    const QByteArray content = sampleContent();
    const Fingerprint whole = fingerprintInPieces(content, {});
    QVERIFY(whole.exists);
    QCOMPARE(whole.size, qint64(content.size()));

    const Fingerprint pieces = fingerprintInPieces(content, pieceSizes);
    QCOMPARE(pieces.size, whole.size);
    QCOMPARE(pieces.contentHash, whole.contentHash);
    QVERIFY(pieces == whole);

    // The same pieces of other content give another hash.
    QByteArray other = content;
    other[other.size() / 2] = char(other.at(other.size() / 2) ^ 1);
    QVERIFY(fingerprintInPieces(other, pieceSizes).contentHash != whole.contentHash);
}

void FingerprintTest::readWrittenAndOnDiskAgree()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    const QStringList cards{QString::fromLatin1(sampleContent().toHex()), QStringLiteral("Ann")};
    Fingerprint written;
    QVERIFY_OK(CardfileStore::write(path, cards, SaveFormat::Utf8, &written));

    const Fingerprint onDisk = Fingerprint::ofFile(path);
    QVERIFY(onDisk.exists);
    QCOMPARE(onDisk.size, QFileInfo(path).size());
    QCOMPARE(onDisk.modifiedMs, QFileInfo(path).lastModified().toMSecsSinceEpoch());
    QVERIFY(written == onDisk);
    QVERIFY(Cardfile::read(path).fingerprint == onDisk);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(Cardfile::read(&file).fingerprint == onDisk);
}

void FingerprintTest::sameSizeAndTimeEditIsNoticed()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    writeBytes(path, "Ann\x7f");
    const Fingerprint before = Fingerprint::ofFile(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    writeBytes(path, "Bob\x7f");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    const Fingerprint after = Fingerprint::ofFile(path);
    QCOMPARE(after.size, before.size);
    QCOMPARE(after.modifiedMs, before.modifiedMs);
    QVERIFY(after != before);
}

QTEST_GUILESS_MAIN(FingerprintTest)
#include "tst_fingerprint.moc"
