// The conflict copies that sync programs leave beside a cardfile: which
// names are copies of which cardfile, and which files of a folder are listed.

#include "core/sync/conflictcopies.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the same moment as the text in copiesAreRecognised_data(), 2026-12-16 12:36:11. Rows built
// with syncthing() are compared with that text, so the two have to change together.
const QString Stamp = QStringLiteral("20261216-123611");
// Seven characters, upper-case letters and digits. The refused rows with U7AOSZ and u7aoszt are
// this device one character short and in lower case.
const QString Device = QStringLiteral("U7AOSZT");

// The suffix brings its own dot: "deck" and ".zlk" give
// deck.sync-conflict-20261216-123611-U7AOSZT.zlk, and an empty suffix gives a name that ends with
// the device. Fed its own result as the stem, it tags a name twice.
QString syncthing(const QString &stem, const QString &suffix)
{
    return stem + QStringLiteral(".sync-conflict-") + Stamp + QLatin1Char('-') + Device + suffix;
}

// Leaves an empty file at the path; one that was there is cut to nothing. A failed open is
// recorded against the running test, but by default the macro returns from this helper alone and
// the caller goes on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
}

} // namespace

// Qt Test feeds a slot from the one of the same name with _data appended, so such a pair has to be
// renamed together. The tests share no members; those that need files make a temporary folder of
// their own.
class ConflictCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesAreRecognised_data();
    void copiesAreRecognised();
    void otherNamesAreNoCopies_data();
    void otherNamesAreNoCopies();
    void timesTheClockSkipped_data();
    void timesTheClockSkipped();
    void findListsTheCopiesOldestFirst();
    void aCopyIsReadOnlyWhenItIsACardfile_data();
    void aCopyIsReadOnlyWhenItIsACardfile();
    void copiesLieBesideTheFileALinkLeadsTo();
};

// Cardfile and candidate are bare names, which the test puts into one folder. The column made is
// the local time that the name has to yield, written as text.
void ConflictCopiesTest::copiesAreRecognised_data()
{
    QTest::addColumn<QString>("cardfile");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("made");

    const QString at = QStringLiteral("2026-12-16 12:36:11");
    // A Dropbox name carries a date and no time, so its copies count as made at the start of that
    // day.
    const QString midnight = QStringLiteral("2026-12-16 00:00:00");
    QTest::newRow("Syncthing") << "deck.zlk" << syncthing("deck", ".zlk") << "Syncthing" << at;
    QTest::newRow("Syncthing, cardfile without suffix") << "deck" << syncthing("deck", "") << "Syncthing" << at;
    // The stem is "my.deck": the split is at the last dot, so the tag stands between "my.deck" and
    // ".zlk" and not behind "my".
    QTest::newRow("Syncthing, the tag goes in front of the last suffix")
            << "my.deck.zlk" << syncthing("my.deck", ".zlk") << "Syncthing" << at;
    // The last dot is the first character here, so the stem is empty and the copy's name begins
    // with the tag itself: .sync-conflict-20261216-123611-U7AOSZT.zelk.
    QTest::newRow("Syncthing, a name that is all suffix")
            << ".zelk" << syncthing("", ".zelk") << "Syncthing" << at;
    // A device without letters looks like one more number behind the date and the time, and must
    // still be taken as the device. The time is the last second of a day that exists in leap years
    // alone.
    QTest::newRow("Syncthing, a device of digits on a leap day")
            << "deck.zlk" << "deck.sync-conflict-20280229-235959-2345672.zlk" << "Syncthing"
            << "2028-02-29 23:59:59";
    QTest::newRow("Nextcloud") << "deck.zlk" << "deck (conflicted copy 2026-12-16 123611).zlk"
                               << "Nextcloud" << at;
    QTest::newRow("Nextcloud with the user's name")
            << "deck.zlk" << "deck (conflicted copy Anna Berg 2026-12-16 123611).zlk" << "Nextcloud" << at;
    QTest::newRow("Nextcloud, cardfile without suffix")
            << "deck" << "deck (conflicted copy 2026-12-16 123611)" << "Nextcloud" << at;
    // Unlike the Syncthing row for the same cardfile, the leading dot starts no suffix here: the
    // whole name comes first and the tag is put at its end.
    QTest::newRow("Nextcloud, a hidden cardfile keeps its leading dot")
            << ".zelk" << ".zelk (conflicted copy 2026-12-16 123611)" << "Nextcloud" << at;
    QTest::newRow("Dropbox, at midnight of the day named")
            << "deck.zlk" << "deck (Anna's laptop's conflicted copy 2026-12-16).zlk" << "Dropbox" << midnight;
    // The device has parentheses of its own, so the tag reaches from "(Anna's" to the last
    // parenthesis. A search for the last opening one would begin at "(2)".
    QTest::newRow("Dropbox, a device named with parentheses")
            << "deck.zlk" << "deck (Anna's MacBook (2)'s conflicted copy 2026-12-16).zlk" << "Dropbox"
            << midnight;
    QTest::newRow("Dropbox, cardfile without suffix")
            << "deck" << "deck (Anna's conflicted copy 2026-12-16)" << "Dropbox" << midnight;
    // Here the first parenthesis belongs to the cardfile's name, so the tag can't be found by
    // looking for the first one either. What comes before it has to equal the cardfile's stem,
    // "deck (old)".
    QTest::newRow("Dropbox, a cardfile whose name has parentheses")
            << "deck (old).zlk" << "deck (old) (Anna's conflicted copy 2026-12-16).zlk" << "Dropbox"
            << midnight;
    // A name that begins with a colon is a file in the folder, not one of
    // Qt's resources.
    QTest::newRow("Syncthing, a cardfile whose name begins with a colon")
            << ":deck.zlk" << syncthing(":deck", ".zlk") << "Syncthing" << at;
    QTest::newRow("Dropbox, a cardfile whose name begins with a colon")
            << ":deck.zlk" << ":deck (Anna's conflicted copy 2026-12-16).zlk" << "Dropbox" << midnight;
}

// parse() gets the cardfile with its folder and the candidate as a bare name. The test creates no
// file in /cards, so the answer has to come from the names.
void ConflictCopiesTest::copiesAreRecognised()
{
    QFETCH(QString, cardfile);
    QFETCH(QString, candidate);
    QFETCH(QString, program);
    QFETCH(QString, made);
    const QString folder = QStringLiteral("/cards");
    const std::optional<ConflictCopies::Copy> copy =
            ConflictCopies::parse(folder + QLatin1Char('/') + cardfile, candidate);
    // Stops the row before an empty optional is dereferenced below.
    QVERIFY(copy);
    QCOMPARE(copy->program, program);
    QCOMPARE(copy->made, QDateTime::fromString(made, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // QDateTime compares moments, so a UTC value for the same instant would pass the comparison
    // above. This one makes sure that the time is kept as local time.
    QCOMPARE(copy->made.timeSpec(), Qt::LocalTime);
    // Dropbox names a copy by its date alone.
    QCOMPARE(copy->dateOnly, program == QLatin1String("Dropbox"));
    QCOMPARE(copy->path, folder + QLatin1Char('/') + candidate);
}

// Each candidate is close to a copy's name and fails in one respect: the stem, the suffix, a value
// out of range or a missing part of the tag.
void ConflictCopiesTest::otherNamesAreNoCopies_data()
{
    QTest::addColumn<QString>("cardfile");
    QTest::addColumn<QString>("candidate");

    QTest::newRow("the cardfile itself") << "deck.zlk" << "deck.zlk";
    QTest::newRow("another cardfile's copy") << "deck.zlk" << syncthing("desk", ".zlk");
    // "deck2" begins with "deck", and "dec" in the next row is the beginning of it, so comparing
    // the start of the names isn't enough: the stem has to match whole.
    QTest::newRow("the copy of a longer name") << "deck.zlk" << syncthing("deck2", ".zlk");
    QTest::newRow("the copy of a shorter name") << "deck.zlk" << syncthing("dec", ".zlk");
    QTest::newRow("the copy of a name with one more dot") << "deck.zlk" << syncthing("deck.old", ".zlk");
    // The inner call tags the stem and the outer call tags it again. The name begins like a copy
    // of deck.zlk and ends like one, yet it is the copy of
    // deck.sync-conflict-20261216-123611-U7AOSZT.zlk.
    QTest::newRow("the copy of the copy")
            << "deck.zlk" << syncthing(syncthing("deck", ""), ".zlk");
    QTest::newRow("another suffix") << "deck.zlk" << syncthing("deck", ".txt");
    QTest::newRow("no suffix where the cardfile has one") << "deck.zlk" << syncthing("deck", "");
    QTest::newRow("a suffix where the cardfile has none") << "deck" << syncthing("deck", ".zlk");
    // Letter case counts in the suffix, and in the stem in the next row: deck.zlk and Deck.zlk can
    // be two cardfiles in one folder.
    QTest::newRow("the suffix in other letter case") << "deck.zlk" << syncthing("deck", ".ZLK");
    QTest::newRow("the name in other letter case") << "deck.zlk" << syncthing("Deck", ".zlk");
    // From here on the digits have the right shape but name no date or time, so counting digits
    // isn't enough; the values have to be checked as well.
    QTest::newRow("Syncthing, month 13") << "deck.zlk" << "deck.sync-conflict-20261316-123611-U7AOSZT.zlk";
    QTest::newRow("Syncthing, day 32") << "deck.zlk" << "deck.sync-conflict-20261232-123611-U7AOSZT.zlk";
    // 2027 can't be divided by 4, so its February ends on the 28th. The leap day of 2028 is among
    // the names that are recognised.
    QTest::newRow("Syncthing, 29 February of a common year")
            << "deck.zlk" << "deck.sync-conflict-20270229-123611-U7AOSZT.zlk";
    QTest::newRow("Syncthing, hour 24") << "deck.zlk" << "deck.sync-conflict-20261216-240000-U7AOSZT.zlk";
    QTest::newRow("Syncthing, second 60") << "deck.zlk" << "deck.sync-conflict-20261216-123660-U7AOSZT.zlk";
    // The year is written in Arabic-Indic digits, U+0662 U+0660 U+0662 U+0666, and the rest in
    // ASCII. Unicode-aware checks such as QChar::isDigit() accept both kinds; a copy's name has to
    // be in ASCII digits.
    QTest::newRow("Syncthing, digits of another script")
            << "deck.zlk" << QString::fromUtf8("deck.sync-conflict-\u0662\u0660\u0662\u0666" "1216-123611-U7AOSZT.zlk");
    QTest::newRow("Syncthing, no device") << "deck.zlk" << "deck.sync-conflict-20261216-123611.zlk";
    QTest::newRow("Syncthing, a short device") << "deck.zlk" << "deck.sync-conflict-20261216-123611-U7AOSZ.zlk";
    QTest::newRow("Syncthing, a lower-case device")
            << "deck.zlk" << "deck.sync-conflict-20261216-123611-u7aoszt.zlk";
    QTest::newRow("Syncthing, no time") << "deck.zlk" << "deck.sync-conflict-20261216-U7AOSZT.zlk";
    QTest::newRow("Nextcloud, another suffix") << "deck.zlk" << "deck (conflicted copy 2026-12-16 123611).txt";
    QTest::newRow("Nextcloud, 30 February") << "deck.zlk" << "deck (conflicted copy 2026-02-30 123611).zlk";
    // 126111 reads as 12:61:11, six digits as they should be, with a minute past 59.
    QTest::newRow("Nextcloud, minute 61") << "deck.zlk" << "deck (conflicted copy 2026-12-16 126111).zlk";
    // With a date alone it would have to be a Dropbox name, but that needs a device and 's in
    // front of the words "conflicted copy".
    QTest::newRow("Nextcloud, no time") << "deck.zlk" << "deck (conflicted copy 2026-12-16).zlk";
    QTest::newRow("Nextcloud, the copy of a name with parentheses")
            << "deck.zlk" << "deck (old) (conflicted copy 2026-12-16 123611).zlk";
    QTest::newRow("Dropbox, no device") << "deck.zlk" << "deck ('s conflicted copy 2026-12-16).zlk";
    QTest::newRow("Dropbox, month 0") << "deck.zlk" << "deck (Anna's conflicted copy 2026-00-16).zlk";
    // Between "deck (" and "'s conflicted copy" stands "old) (Anna", where a parenthesis closes
    // before one opens. That is no device name, unlike the balanced "Anna's MacBook (2)"; the copy
    // belongs to "deck (old).zlk".
    QTest::newRow("Dropbox, the copy of a name with parentheses")
            << "deck.zlk" << "deck (old) (Anna's conflicted copy 2026-12-16).zlk";
    QTest::newRow("Dropbox, no space before the tag") << "deck.zlk" << "deck(Anna's conflicted copy 2026-12-16).zlk";
    QTest::newRow("Dropbox, a word after the date")
            << "deck.zlk" << "deck (Anna's conflicted copy 2026-12-16 old).zlk";
    QTest::newRow("an empty tag") << "deck.zlk" << "deck ().zlk";
}

void ConflictCopiesTest::otherNamesAreNoCopies()
{
    QFETCH(QString, cardfile);
    QFETCH(QString, candidate);
    const std::optional<ConflictCopies::Copy> copy =
            ConflictCopies::parse(QStringLiteral("/cards/") + cardfile, candidate);
    // The message can be evaluated even when the check passes, and then there is no copy to ask
    // for its program; hence the test inside it.
    QVERIFY2(!copy, qPrintable(copy ? copy->program : QString()));
}

// Each row gives the zone to read the name in and the time expected. A time inside a gap moves on
// by the length of the gap; other times stay as written.
void ConflictCopiesTest::timesTheClockSkipped_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("made");

    // Zones as POSIX rules, which need no time zone database: the clock
    // goes forward at 2:00 and back at 3:00, forward at midnight, and
    // forward by half an hour.
    const QByteArray europe = "CET-1CEST,M3.5.0,M10.5.0/3";
    // POSIX offsets count westward, so <-04>4 is four hours behind UTC. M9.1.6/24 is the end of
    // the first Saturday in September: in 2026 that is the 5th, so Sunday the 6th begins at 1:00.
    const QByteArray atMidnight = "<-04>4<-03>,M9.1.6/24,M4.1.6/24";
    // The first Sunday in October 2026 is the 4th, when 2:00 becomes 2:30. A name that says 2:15
    // therefore means 2:45; adding a fixed hour would give 3:15.
    const QByteArray halfHour = "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0";
    QTest::newRow("Syncthing, 2:30 on the night the clock goes from 2:00 to 3:00")
            << europe << "deck.sync-conflict-20260329-023000-U7AOSZT.zlk" << "Syncthing" << "2026-03-29 03:30:00";
    QTest::newRow("Syncthing, the last second before the clock goes forward")
            << europe << "deck.sync-conflict-20260329-015959-U7AOSZT.zlk" << "Syncthing" << "2026-03-29 01:59:59";
    QTest::newRow("Syncthing, the first second after")
            << europe << "deck.sync-conflict-20260329-030000-U7AOSZT.zlk" << "Syncthing" << "2026-03-29 03:00:00";
    QTest::newRow("Nextcloud, the last second the clock skipped")
            << europe << "deck (conflicted copy 2026-03-29 025959).zlk" << "Nextcloud" << "2026-03-29 03:59:59";
    // 2:30 comes twice in this night. The expected text is the same for both, so the row leaves
    // open which of them is meant.
    QTest::newRow("Nextcloud, in the hour the clock goes back over")
            << europe << "deck (conflicted copy 2026-10-25 023000).zlk" << "Nextcloud" << "2026-10-25 02:30:00";
    QTest::newRow("Dropbox, on a day whose midnight the clock skipped")
            << atMidnight << "deck (Anna's conflicted copy 2026-09-06).zlk" << "Dropbox" << "2026-09-06 01:00:00";
    QTest::newRow("Syncthing, a clock that goes forward by half an hour")
            << halfHour << "deck.sync-conflict-20261004-021500-U7AOSZT.zlk" << "Syncthing" << "2026-10-04 02:45:00";
}

// A copy made under another zone's rules can carry a time that the local
// clock skipped; it is still a copy, of the time the clock read after the
// jump.
void ConflictCopiesTest::timesTheClockSkipped()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, candidate);
    QFETCH(QString, program);
    QFETCH(QString, made);
    // An unset TZ and an empty one both read as an empty array. The flag below tells them apart,
    // so that the end of the test can restore what was there.
    const QByteArray zoneBefore = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    const std::optional<ConflictCopies::Copy> copy =
            ConflictCopies::parse(QStringLiteral("/cards/deck.zlk"), candidate);
    // Taken while the row's zone is still set: a local QDateTime answers by the zone of the
    // process, so the same value could read differently once TZ is restored.
    const QString madeRead = copy ? copy->made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    const bool local = copy && copy->made.isValid() && copy->made.timeSpec() == Qt::LocalTime;
    // Restored ahead of the checks, because a failing one returns from the function and would
    // leave the row's zone to the tests that follow.
    if (hadZone)
        qputenv("TZ", zoneBefore);
    else
        qunsetenv("TZ");
    QVERIFY(copy);
    QCOMPARE(copy->program, program);
    QVERIFY(local);
    QCOMPARE(madeRead, made);
}

// Only regular files with a copy's name are listed, the oldest first
// whatever their names' order; a FIFO, a folder, a dangling link and a link
// to the cardfile itself are passed over.
void ConflictCopiesTest::findListsTheCopiesOldestFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cardfile = dir.filePath(QStringLiteral("deck.zlk"));
    touch(cardfile);
    // In the order expected: 15 December at midnight, the same day at 9:00, then 16 December at
    // 8:00. Sorted by name the Syncthing copy would come last, since a space sorts before a dot.
    const QStringList copies = {
        QStringLiteral("deck (Anna's conflicted copy 2026-12-15).zlk"),
        QStringLiteral("deck.sync-conflict-20261215-090000-ABCDEFG.zlk"),
        QStringLiteral("deck (conflicted copy 2026-12-16 080000).zlk"),
    };
    for (const QString &name : copies)
        touch(dir.filePath(name));
    // This name and the next are no copies of deck.zlk at all, so they must be missing from the
    // refused files as well as from the list.
    touch(dir.filePath(QStringLiteral("deck.zlk.bak")));
    touch(dir.filePath(QStringLiteral("notes.sync-conflict-20261215-090000-ABCDEFG.zlk")));
    // FOLDERS and the device names below have seven upper-case letters, so these names parse as
    // copies and what stands under them has to decide. Dated 14 December, they would come first if
    // they were listed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("deck.sync-conflict-20261214-090000-FOLDERS.zlk")));
    // A plain open of a FIFO for reading waits until something opens it for writing, so its type
    // has to be known before it is opened.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-AFIFOAA.zlk"))).constData(),
                      0600),
             0);
    // The target is never created. The reason expected below is still the link and not a missing
    // file, so the entry itself is looked at, not what it leads to.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.zlk")),
                        dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-DANGLIN.zlk"))));
    QVERIFY(QFile::link(cardfile, dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-ITSELFA.zlk"))));

    // A link to a plain file is no copy either: it could lead anywhere.
    touch(dir.filePath(QStringLiteral("id_ed25519")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("id_ed25519")),
                        dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-LINKKEY.zlk"))));
    // Giving a file to another user takes privileges, so this case is made, and expected below,
    // when the tests run as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        touch(dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-NOBODYS.zlk")));
        QCOMPARE(::chown(QFile::encodeName(dir.filePath(QStringLiteral("deck.sync-conflict-20261214-090000-NOBODYS.zlk"))).constData(),
                         65534, 65534),
                 0);
    }

    QStringList found;
    QStringList programs;
    QList<ConflictCopies::Refused> refused;
    for (const ConflictCopies::Copy &copy : ConflictCopies::find(cardfile, &refused)) {
        found.append(QFileInfo(copy.path).fileName());
        programs.append(copy.program);
        QCOMPARE(copy.path, dir.filePath(found.last()));
    }
    QCOMPARE(found, copies);
    QCOMPARE(programs, (QStringList{QStringLiteral("Dropbox"), QStringLiteral("Syncthing"),
                                    QStringLiteral("Nextcloud")}));
    // What bears a copy's name and is none is told, with the reason.
    QMap<QString, QString> reasons;
    // Keyed by file name, since the order in which refused files are reported is no part of the
    // test.
    for (const ConflictCopies::Refused &copy : std::as_const(refused))
        reasons.insert(QFileInfo(copy.path).fileName(), copy.reason);
    QMap<QString, QString> expected{
        {"deck.sync-conflict-20261214-090000-FOLDERS.zlk", "it is not a regular file"},
        {"deck.sync-conflict-20261214-090000-AFIFOAA.zlk", "it is not a regular file"},
        {"deck.sync-conflict-20261214-090000-DANGLIN.zlk", "it is a symbolic link"},
        {"deck.sync-conflict-20261214-090000-ITSELFA.zlk", "it is a symbolic link"},
        {"deck.sync-conflict-20261214-090000-LINKKEY.zlk", "it is a symbolic link"},
    };
    if (root)
        expected.insert("deck.sync-conflict-20261214-090000-NOBODYS.zlk", "it belongs to another user");
    // The maps have to match whole, so a refusal of the cardfile, the .bak file or the copy of
    // notes would fail here too.
    QCOMPARE(reasons, expected);
}

void ConflictCopiesTest::aCopyIsReadOnlyWhenItIsACardfile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QString>("reason"); // empty: it is read

    // Put in front of the UTF-8 rows. It holds control characters itself, and the row that is read
    // shows that these don't count against the file.
    const QByteArray marker("\b\a\a Zelk UTF-8 Format \a\a\b\x7f");
    // The literal is split because B is a hexadecimal digit and would be taken into the \x7f
    // escape. The CR LF inside the card comes back as a single line feed, and the tab stays.
    QTest::newRow("ASCII cardfile") << QByteArray("Ann\tTel 1\r\nStreet\x7f" "Bob\x7f")
                                    << QStringList{"Ann\tTel 1\nStreet", "Bob"} << QString();
    QTest::newRow("UTF-8 cardfile") << marker + "J\xc3\xb6rg\x7f" << QStringList{"J\u00f6rg"}
                                    << QString();
    QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
    // The length is given because of the zero byte: taken as a C string, the array would end after
    // three bytes.
    QTest::newRow("random bytes")
            << QByteArray("\x8b\x01\xff\x00\x13garbage\x07", 14) << QStringList()
            << "it holds control characters, as no cardfile does";
    QTest::newRow("a C1 control") << QByteArray("Ann\x81\x7f") << QStringList()
                                  << "it holds control characters, as no cardfile does";
    // 0xC3 opens a sequence of two bytes, but 0x7F, the separator behind it, can't be the second
    // one. Unlike "J\xc3\xb6rg" above, the card ends in the middle of a character.
    QTest::newRow("UTF-8 that is not") << marker + "Ann\xc3\x7f" << QStringList()
                                       << "it holds bytes that are not valid UTF-8";
}

// Random bytes under a copy's name would otherwise become a card of control
// characters, merged in and the file trashed.
void ConflictCopiesTest::aCopyIsReadOnlyWhenItIsACardfile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cards);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString cardfile = dir.filePath(QStringLiteral("deck.zlk"));
    touch(cardfile);
    QFile copyFile(dir.filePath(syncthing("deck", ".zlk")));
    QVERIFY(copyFile.open(QIODevice::WriteOnly));
    QCOMPARE(copyFile.write(bytes), bytes.size());
    // Closed first, so that the bytes are in the file and not in a buffer when examine() reads it.
    copyFile.close();
    const QList<ConflictCopies::Copy> copies = ConflictCopies::find(cardfile);
    QCOMPARE(copies.size(), 1);
    Cardfile::ReadResult read;
    // An empty reason means that the copy was read and its cards are in the result. For a refused
    // copy the reason alone is compared.
    const Status examined = ConflictCopies::examine(copies.first(), &read);
    QCOMPARE(examined.reason(), reason);
    if (reason.isEmpty())
        QCOMPARE(read.cards, cards);

    // Found as a file and then made a link: what is read is never followed.
    QVERIFY(QFile::remove(copies.first().path));
    // The target is empty, and an empty file reads as a cardfile without cards. Following the link
    // would therefore succeed, and the reason expected below would be missing. The copy found
    // earlier is used again as it was.
    touch(dir.filePath(QStringLiteral("secret")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret")), copies.first().path));
    QCOMPARE(ConflictCopies::examine(copies.first(), &read).reason(),
             QStringLiteral("it is a symbolic link"));
}

// A sync program works on the file itself: a cardfile opened through a
// link has its copies beside the file the link leads to, named after it.
void ConflictCopiesTest::copiesLieBesideTheFileALinkLeadsTo()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sync")));
    const QString real = dir.filePath(QStringLiteral("sync/cards.zlk"));
    touch(real);
    const QString link = dir.filePath(QStringLiteral("deck.zlk"));
    QVERIFY(QFile::link(real, link));
    touch(dir.filePath(QStringLiteral("sync/") + syncthing("cards", ".zlk")));
    // A decoy: it is named after the link and lies beside it. The single result below shows that
    // the link's own name and folder aren't searched.
    touch(dir.filePath(syncthing("deck", ".zlk")));
    const QList<ConflictCopies::Copy> copies = ConflictCopies::find(link);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first().path, dir.filePath(QStringLiteral("sync/") + syncthing("cards", ".zlk")));
}

// Runs the slots under a QCoreApplication, without a display. The include below it brings in the
// meta-object code that a Q_OBJECT class defined in a .cpp needs.
QTEST_GUILESS_MAIN(ConflictCopiesTest)
#include "tst_conflictcopies.moc"
