// The remembered versions of a cardfile: which earlier version two versions
// both grew from, what the history keeps and drops, and that a history file
// that is damaged, cut short or not the user's own is never used.

#include "core/base/fingerprint.h"
#include "core/base/statefolder.h"
#include "core/sync/versionhistory.h"
#include "core/sync/versionhistoryfile.h"
#include "sealedbytes.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Versions are named by a word; their content hash and cards follow from it.
quint64 hashOf(const QString &version)
{
    FingerprintBuilder builder;
    builder.addData(version.toUtf8());
    return builder.result().contentHash;
}

QStringList cardsOf(const QString &version)
{
    return {version + QStringLiteral(" card"), QStringLiteral("shared card")};
}

// The version whose cards these are, or "" for none.
QString versionOf(const std::optional<QStringList> &cards)
{
    if (!cards)
        return QString();
    if (cards->size() != 2 || !cards->first().endsWith(QLatin1String(" card")))
        return QStringLiteral("<unexpected cards: %1>").arg(cards->join(QLatin1Char('|')));
    return cards->first().chopped(5);
}

// Saves written as "A<P B<A": A was made from P, then B from A.
void rememberSaves(const QString &cardfile, const QString &saves)
{
    for (const QString &save : saves.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList versions = save.split(QLatin1Char('<'));
        QCOMPARE(versions.size(), 2);
        const Status status = VersionHistory::remember(cardfile, hashOf(versions[0]), hashOf(versions[1]),
                                                       cardsOf(versions[1]));
        QVERIFY2(status.ok(), qPrintable(status.reason()));
    }
}

QByteArray cardSet(const QStringList &cards)
{
    return cardBytes(cards);
}

QByteArray sealed(const QByteArray &payload, const QByteArray &header = "ZELK-VERSIONS 1\n")
{
    return sealedFile(header, payload);
}

// The history of one save, A made from P, with P's cards in the given
// layout.
QByteArray oneSave(const QByteArray &cardsOfP)
{
    return Bytes()
            .u32(1).u64(hashOf(QStringLiteral("A"))).u64(hashOf(QStringLiteral("P")))
            .u32(1).u64(hashOf(QStringLiteral("P"))).u64(quint64(cardsOfP.size())).raw(cardsOfP)
            .bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

} // namespace

class VersionHistoryTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir stateHome;
    QTemporaryDir files;
    QString cardfile;

private slots:
    void initTestCase();
    void init();
    void commonBase_data();
    void commonBase();
    void onlyTheLatestSavesAreKept();
    void largeCardSetsGiveWayToNewerOnes();
    void historyIsPrivateAndNamedFromThePath();
    void historyIsNamedFromTheFolderToo_data();
    void historyIsNamedFromTheFolderToo();
    void damagedHistoryIsIgnored_data();
    void damagedHistoryIsIgnored();
    void historyFileHasALargestSize_data();
    void historyFileHasALargestSize();
    void foreignHistoryIsNeverUsed_data();
    void foreignHistoryIsNeverUsed();
};

void VersionHistoryTest::initTestCase()
{
    QVERIFY(stateHome.isValid() && files.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    cardfile = files.filePath(QStringLiteral("deck.zlk"));
}

void VersionHistoryTest::init()
{
    QDir(StateFolder::path()).removeRecursively();
}

void VersionHistoryTest::commonBase_data()
{
    QTest::addColumn<QString>("saves");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("aGrewFromB");

    // B, C and X are versions this Zelk never wrote unless a save names them.
    QTest::newRow("own save and a sibling from another machine: what the save was made from")
            << "A<P" << "A" << "X" << "P" << false;
    QTest::newRow("the same, the sibling named first") << "A<P" << "X" << "A" << "P" << false;
    QTest::newRow("the other is what the save was made from") << "A<P" << "A" << "P" << "P" << true;
    QTest::newRow("the other grew from the save") << "A<P" << "P" << "A" << "P" << false;
    QTest::newRow("two own saves from one version") << "A<P B<P" << "A" << "B" << "P" << false;
    QTest::newRow("chain of two saves and a branch: the nearest common version")
            << "A1<P A2<A1 B<A1" << "A2" << "B" << "A1" << false;
    QTest::newRow("chain of two saves, one grew from the other")
            << "A1<P A2<A1" << "A2" << "A1" << "A1" << true;
    QTest::newRow("chain of two saves, a sibling from another machine: the oldest kept version, "
                  "so that the first save's cards are not taken for deleted")
            << "A1<P A2<A1" << "A2" << "X" << "P" << false;
    QTest::newRow("a save that went back to an earlier version")
            << "A<P P<A" << "P" << "X" << "A" << false;
    QTest::newRow("unrelated versions") << "A<P" << "X" << "C" << "" << false;
    QTest::newRow("two own lines without a common version") << "A<P B<Q" << "A" << "B" << "" << false;
    QTest::newRow("no history") << "" << "A" << "X" << "" << false;

    const QString fiveSaves = QStringLiteral("V1<V0 V2<V1 V3<V2 V4<V3 V5<V4");
    QTest::newRow("five saves: the latest version's cards are kept") << fiveSaves << "V5" << "V4" << "V4" << true;
    QTest::newRow("five saves: the first version's cards are dropped") << fiveSaves << "V1" << "V0" << "" << true;
    QTest::newRow("five saves and a sibling: the oldest version whose cards are kept")
            << fiveSaves << "V5" << "X" << "V1" << false;
    QTest::newRow("five saves, a sibling of the second") << fiveSaves << "V2" << "X" << "V1" << false;
    QTest::newRow("five saves, a sibling of the first: its version is dropped")
            << fiveSaves << "V1" << "X" << "" << false;
}

void VersionHistoryTest::commonBase()
{
    QFETCH(QString, saves);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, base);
    QFETCH(bool, aGrewFromB);
    rememberSaves(cardfile, saves);
    QCOMPARE(versionOf(VersionHistory::commonBase(cardfile, hashOf(a), hashOf(b))), base);
    QCOMPARE(VersionHistory::grewFrom(cardfile, hashOf(a), hashOf(b)), aGrewFromB);
    // Another cardfile's history tells nothing of this one.
    QCOMPARE(versionOf(VersionHistory::commonBase(files.filePath(QStringLiteral("other.zlk")), hashOf(a),
                                                  hashOf(b))),
             QString());
}

// The oldest saves give way, so the file stays small however long the
// cardfile lives.
void VersionHistoryTest::onlyTheLatestSavesAreKept()
{
    QString saves;
    for (int i = 1; i <= 70; ++i)
        saves += QStringLiteral("V%1<V%2 ").arg(i).arg(i - 1);
    rememberSaves(cardfile, saves);
    const quint64 latest = hashOf(QStringLiteral("V70"));
    QVERIFY(VersionHistory::grewFrom(cardfile, latest, hashOf(QStringLiteral("V6"))));
    QVERIFY(!VersionHistory::grewFrom(cardfile, latest, hashOf(QStringLiteral("V5"))));
    QVERIFY(QFileInfo(VersionHistory::pathFor(cardfile)).size() < 4096);
}

// Card sets larger than half the limit: the newer one pushes the older out,
// and the file stays under the limit.
void VersionHistoryTest::largeCardSetsGiveWayToNewerOnes()
{
    // Three bytes a character in UTF-8, two in memory.
    const QString large(VersionHistory::LargestKeptCards / 5, QChar(0x20AC));
    for (const QString &version : {QStringLiteral("V0"), QStringLiteral("V1")}) {
        const QString next = version == QLatin1String("V0") ? QStringLiteral("V1") : QStringLiteral("V2");
        const Status status = VersionHistory::remember(cardfile, hashOf(next), hashOf(version),
                                                       QStringList{version, large});
        QVERIFY2(status.ok(), qPrintable(status.reason()));
    }
    QVERIFY(QFileInfo(VersionHistory::pathFor(cardfile)).size() < VersionHistory::LargestKeptCards);
    const std::optional<QStringList> latest =
            VersionHistory::commonBase(cardfile, hashOf(QStringLiteral("V2")), hashOf(QStringLiteral("V1")));
    QVERIFY(latest);
    QCOMPARE(latest->size(), 2);
    QCOMPARE(latest->first(), QStringLiteral("V1"));
    QVERIFY(latest->last() == large);
    QVERIFY(!VersionHistory::commonBase(cardfile, hashOf(QStringLiteral("V1")), hashOf(QStringLiteral("V0"))));
    QVERIFY(VersionHistory::grewFrom(cardfile, hashOf(QStringLiteral("V2")), hashOf(QStringLiteral("V0"))));
}

// Private even under a umask that lets everybody write, so that the state
// folder's own rules accept it; and found again through a linked folder.
void VersionHistoryTest::historyIsPrivateAndNamedFromThePath()
{
    const mode_t umaskBefore = ::umask(0);
    rememberSaves(cardfile, QStringLiteral("A<P"));
    ::umask(umaskBefore);
    const QString path = VersionHistory::pathFor(cardfile);
    QCOMPARE(QFileInfo(path).absolutePath(), StateFolder::path());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    QCOMPARE(QDir(StateFolder::path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

    const QString linked = files.filePath(QStringLiteral("linked"));
    QVERIFY(QFile::link(files.path(), linked));
    QCOMPARE(VersionHistory::pathFor(linked + QStringLiteral("/deck.zlk")), path);
    QCOMPARE(versionOf(VersionHistory::commonBase(linked + QStringLiteral("/deck.zlk"),
                                                  hashOf(QStringLiteral("A")), hashOf(QStringLiteral("X")))),
             QStringLiteral("P"));
    QVERIFY(VersionHistory::pathFor(files.filePath(QStringLiteral("deck2.zlk"))) != path);
}

void VersionHistoryTest::historyIsNamedFromTheFolderToo_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a plain name") << "deck.zlk";
    QTest::newRow("a name that begins with a colon") << ":deck.zlk";
    QTest::newRow("a name with a colon further on") << "deck:2.zlk";
}

// Cardfiles of one name in two folders have a history each, whatever the
// name.
void VersionHistoryTest::historyIsNamedFromTheFolderToo()
{
    QFETCH(QString, name);
    QVERIFY(QDir(files.path()).mkpath(QStringLiteral("one")) && QDir(files.path()).mkpath(QStringLiteral("two")));
    const QString first = files.filePath(QStringLiteral("one/") + name);
    const QString second = files.filePath(QStringLiteral("two/") + name);
    rememberSaves(first, QStringLiteral("A<P"));
    QVERIFY(VersionHistory::pathFor(first) != VersionHistory::pathFor(second));
    QCOMPARE(QFileInfo(VersionHistory::pathFor(second)).absolutePath(), StateFolder::path());
    const quint64 a = hashOf(QStringLiteral("A"));
    const quint64 x = hashOf(QStringLiteral("X"));
    QCOMPARE(versionOf(VersionHistory::commonBase(first, a, x)), QStringLiteral("P"));
    QCOMPARE(versionOf(VersionHistory::commonBase(second, a, x)), QString());
}

void VersionHistoryTest::damagedHistoryIsIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("base");

    const QByteArray sound = sealed(oneSave(cardSet(cardsOf(QStringLiteral("P")))));
    QTest::newRow("sound, as laid out here") << sound << "P";
    // A process killed while writing leaves a file cut short.
    for (const qsizetype size : {qsizetype(0), qsizetype(10), qsizetype(16), qsizetype(20), qsizetype(32),
                                 sound.size() / 2, sound.size() - 1})
        QTest::addRow("cut short at %lld bytes", qint64(size)) << sound.first(size) << "";
    QByteArray changed = sound;
    changed[changed.size() - 3] = char(changed.at(changed.size() - 3) ^ 0x20);
    QTest::newRow("a byte changed") << changed << "";
    QTest::newRow("bytes after the end") << sound + "x" << "";
    QTest::newRow("another format") << sealed(oneSave(cardSet(cardsOf(QStringLiteral("P")))), "ZELK-VERSIONS 2\n")
                                    << "";
    QTest::newRow("a journal") << sealed(oneSave(cardSet(cardsOf(QStringLiteral("P")))), "ZELK-JOURNAL 2\n")
                               << "";

    // Sealed with a right checksum, but the counts and lengths do not fit.
    Bytes tooManySaves;
    tooManySaves.u32(VersionHistory::KeptVersions + 1);
    for (int i = 0; i <= VersionHistory::KeptVersions; ++i)
        tooManySaves.u64(hashOf(QStringLiteral("A"))).u64(hashOf(QStringLiteral("P")));
    tooManySaves.u32(0);
    QTest::newRow("more saves than are kept") << sealed(tooManySaves.bytes) << "";
    QTest::newRow("a count of saves past the end") << sealed(Bytes().u32(0xFFFFFFFF).bytes) << "";
    QTest::newRow("no count of card sets")
            << sealed(Bytes().u32(1).u64(hashOf(QStringLiteral("A"))).u64(hashOf(QStringLiteral("P"))).bytes) << "";
    QByteArray pastTheEnd = oneSave(cardSet(cardsOf(QStringLiteral("P"))));
    QTest::newRow("a card set past the end") << sealed(pastTheEnd.chopped(1)) << "";
    QTest::newRow("a count of cards past the card set")
            << sealed(oneSave(Bytes().u32(0x7FFFFFFF).raw(cardSet(cardsOf(QStringLiteral("P"))).mid(4)).bytes))
            << "";
    QTest::newRow("a card's length past the card set")
            << sealed(oneSave(Bytes().u32(1).u32(1000).raw("short").bytes)) << "";
}

// Nothing is taken from a damaged history, and the next save starts a
// sound one in its place.
void VersionHistoryTest::damagedHistoryIsIgnored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, base);
    QVERIFY(StateFolder::make().ok());
    writeFile(VersionHistory::pathFor(cardfile), bytes);
    const quint64 a = hashOf(QStringLiteral("A"));
    QCOMPARE(versionOf(VersionHistory::commonBase(cardfile, a, hashOf(QStringLiteral("X")))), base);
    QCOMPARE(VersionHistory::grewFrom(cardfile, a, hashOf(QStringLiteral("P"))), !base.isEmpty());

    rememberSaves(cardfile, QStringLiteral("C<A"));
    QCOMPARE(versionOf(VersionHistory::commonBase(cardfile, hashOf(QStringLiteral("C")), hashOf(QStringLiteral("X")))),
             base.isEmpty() ? QStringLiteral("A") : QStringLiteral("P"));
}

void VersionHistoryTest::historyFileHasALargestSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("as large as a history file can be") << VersionHistoryFile::LargestFile << true;
    QTest::newRow("one byte larger") << VersionHistoryFile::LargestFile + 1 << false;
}

// A file laid out soundly but larger than any history Zelk writes is no
// history, however it reaches the reader.
void VersionHistoryTest::historyFileHasALargestSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // Header and frame, two counts, one card set's hash and length, and its
    // count and card length: 64 bytes around the card.
    const QString card(size - 64, QLatin1Char('x'));
    const QByteArray bytes = sealed(
            Bytes().u32(0).u32(1).u64(hashOf(QStringLiteral("P"))).u64(quint64(size - 56)).raw(cardSet({card})).bytes);
    QCOMPARE(qint64(bytes.size()), size);
    const std::optional<VersionHistoryFile::History> history = VersionHistoryFile::decode(bytes);
    QCOMPARE(history.has_value(), read);
    if (history) {
        QCOMPARE(history->cardSets.size(), 1);
        QCOMPARE(VersionHistoryFile::decodeCards(history->cardSets.first().encoded), QStringList{card});
    }
}

void VersionHistoryTest::foreignHistoryIsNeverUsed_data()
{
    addForeignStateRows("history");
}

// What another user could have put into the state folder is never read. A
// history in a folder others may write is neither read nor written; one
// planted in the user's own folder is replaced by the next save. A FIFO is
// refused without waiting for a writer.
void VersionHistoryTest::foreignHistoryIsNeverUsed()
{
    QFETCH(QString, what);
    rememberSaves(cardfile, QStringLiteral("A<P"));
    const QString path = VersionHistory::pathFor(cardfile);
    MAKE_FOREIGN(what, path);

    const quint64 a = hashOf(QStringLiteral("A"));
    const quint64 p = hashOf(QStringLiteral("P"));
    QVERIFY(!VersionHistory::commonBase(cardfile, a, hashOf(QStringLiteral("X"))));
    QVERIFY(!VersionHistory::grewFrom(cardfile, a, p));

    const Status status = VersionHistory::remember(cardfile, hashOf(QStringLiteral("C")), a,
                                                   cardsOf(QStringLiteral("A")));
    QCOMPARE(status.failed(), folderIsForeign(what));
    QCOMPARE(status.reason().isEmpty(), !folderIsForeign(what));
    if (!folderIsForeign(what)) {
        QVERIFY(StateFolder::isUsableFile(path));
        QVERIFY(VersionHistory::grewFrom(cardfile, hashOf(QStringLiteral("C")), a));
        QVERIFY(!VersionHistory::grewFrom(cardfile, a, p));
    }
    ownFolderAgain(StateFolder::path());
}

QTEST_GUILESS_MAIN(VersionHistoryTest)
#include "tst_versionhistory.moc"
