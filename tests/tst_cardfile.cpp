/*
 * Holds the encoding, decoding and storing of cardfiles to fixed bytes and to slow, plain
 * re-implementations of the same rules. Most tests come as a pair: a slot ending in _data fills a
 * table and its partner fetches one row at a time, turns cards into bytes or back in memory or
 * through a file in a temporary folder, and compares the outcome. Failing disks, FIFOs and locales
 * are set up by the helpers at the top, which use a forked child, a thread and an environment
 * variable. The last tests draw decks and files from random generators with fixed seeds, so a
 * failure repeats on the next run. The state folder prepared in initTestCase is shared by the
 * whole run.
 */
#include "core/base/fingerprint.h"
#include "core/base/regularfile.h"
#include "core/document/cardfilestore.h"
#include "core/format/cardfile.h"
#include "core/format/legacyencoding.h"
#include "core/format/vcard.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <csignal>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The length is passed along, so the array holds exactly the marker's bytes and does not stop at a
// zero byte. It is 25 bytes long: the empty UTF-8 deck below takes 27 with its two separators.
const QByteArray Marker(Utf8Marker, Utf8MarkerLength);

// The deck of the format's worked examples.
const QStringList ExampleDeck{QStringLiteral("Café\nParis"), QStringLiteral("Bob")};

// False when the file does not open or takes fewer bytes than given. The file closes on return, so
// what was written can be read by path straight afterwards.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Windows bytes as this platform writes them.
QByteArray withPlatformLineEnds(QByteArray windowsBytes)
{
    // On a platform that ends lines with LF the 16-byte example shrinks to 15 bytes, as it holds
    // one line end. A lone CR or LF stays as it is.
    if (Cardfile::PlatformLineEnd == Cardfile::LineEnd::Lf)
        windowsBytes.replace("\r\n", "\n");
    return windowsBytes;
}

// Rows with fixed bytes or loss counts hold for this one legacy encoding only, so their tests ask
// here first and skip otherwise.
bool legacyIsWindows1252()
{
    return LegacyEncoding::codec().name() == "windows-1252";
}

// Sets the user's locale, as the program finds it in the environment, for
// the life of the object. C is single-byte (US-ASCII, so Windows-1252 is the
// legacy encoding); C.UTF-8 uses UTF-8.
class PinnedLocale
{
public:
    // The old value is taken in the initializers, which run before the body overwrites the
    // variable. Swapping the two would save the new value and leave the rest of the run pinned.
    explicit PinnedLocale(const QByteArray &name)
        : wasSet(qEnvironmentVariableIsSet(Variable)), saved(qgetenv(Variable))
    {
        qputenv(Variable, name);
    }
    ~PinnedLocale()
    {
        // An unset variable and an empty one both read as an empty array, so the flag decides
        // which of the two states comes back.
        if (wasSet)
            qputenv(Variable, saved);
        else
            qunsetenv(Variable);
    }
    // A copy would restore the variable a second time, possibly after another value had been set.
    PinnedLocale(const PinnedLocale &) = delete;
    PinnedLocale &operator=(const PinnedLocale &) = delete;

private:
    // LC_ALL overrides LANG and the other LC_ variables, so setting this one is enough whatever
    // the environment holds.
    static constexpr const char *Variable = "LC_ALL";
    bool wasSet;
    QByteArray saved;
};

const QByteArray SingleByteLocale("C");
const QByteArray Utf8Locale("C.UTF-8");

// Runs a save in a child process whose files may grow to at most
// fileSizeLimit bytes, as on a disk that fills up; returns its reason.
QString writeWithFileSizeLimit(const QString &path, const QStringList &cards, rlim_t fileSizeLimit)
{
    // The limit belongs to a whole process, and a lowered hard limit cannot be raised again
    // without privileges. The save therefore runs in a child, and the pipe brings its reason back.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // By default the signal for a file grown too large ends the process. Ignored, the write
        // fails with an error instead, which is what the store has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same. The limit counts for regular files and not for pipes,
        // so the reason still gets through when it is 0.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray reason = CardfileStore::write(path, cards, SaveFormat::Utf8).reason().toUtf8();
        const bool sent = ::write(pipeEnds[1], reason.constData(), size_t(reason.size()))
                == reason.size();
        // Leaves without running destructors or exit handlers. Returning from here would have the
        // child carry on with the test, and its copy of the temporary folder object would delete
        // the folder under the parent.
        _exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The loop below ends at end of file, which comes once no write end is open: the parent's was
    // closed just above, the child's goes as it exits. Reading comes before waiting, because a
    // child blocked on a full pipe would never exit.
    QByteArray reason;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, got);
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed>");
    return QString::fromUtf8(reason);
}

// Opens a FIFO for writing from a thread of its own, which releases a
// reader that blocks on opening it: such a reader then reads an empty file
// and fails its test instead of hanging it.
class FifoWriter
{
public:
    explicit FifoWriter(const QString &fifo)
        : path(QFile::encodeName(fifo)), writer([this] {
              // Opening a FIFO for writing blocks until someone opens it for reading, so the
              // thread usually waits here. It writes nothing and closes at once, which the reader
              // sees as an empty file.
              const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~FifoWriter()
    {
        // With a reader of our own the writer's open returns, also when no
        // one else opened the FIFO.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The read end stays open until the join is over. Closed sooner, it might be gone before
        // the thread reached its open, which would then wait for ever. The join cannot be left out
        // either: destroying a thread that is still joinable terminates the program.
        writer.join();
        if (fd >= 0)
            ::close(fd);
    }

private:
    // Declared ahead of the thread, because members are initialized in this order and the thread
    // uses the path as soon as it starts.
    const QByteArray path;
    std::thread writer;
};

} // namespace

// Qt Test runs initTestCase first, then the test slots, each once for every row its _data slot
// adds or just once if it has none. A failing QVERIFY or QCOMPARE returns from the slot at once,
// so cleaning up must not wait for a line behind one.
class TestCardfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void encodingStopsPastTheLargestSize();
    void decodingMatchesAPlainReading();
    void encodingInPiecesGivesTheSameBytes();
    void storeWritesWhatItFingerprints_data();
    void storeWritesWhatItFingerprints();
    void workedExamples_data();
    void workedExamples();
    void emptyDeck_data();
    void emptyDeck();
    void roundTrip_data();
    void roundTrip();
    void reading_data();
    void reading();
    void readingInSlices_data();
    void readingInSlices();
    void invalidUtf8Counted_data();
    void invalidUtf8Counted();
    void readFailures_data();
    void readFailures();
    void nonRegularFilesAreRefused_data();
    void nonRegularFilesAreRefused();
    void writeReplacesFile();
    void writeFailuresLeaveNothing_data();
    void writeFailuresLeaveNothing();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void folderWithoutNewFilesIsWrittenInPlace_data();
    void folderWithoutNewFilesIsWrittenInPlace();
    void readOnlyFolderAndFileRefused();
    void textExport_data();
    void textExport();
    void loss_data();
    void loss();
    void pathFromLocalBytes_data();
    void pathFromLocalBytes();
    void encodedSizeIsWhatEncodeGives_data();
    void encodedSizeIsWhatEncodeGives();
    void loneSurrogateIsWrittenAsReplacement_data();
    void loneSurrogateIsWrittenAsReplacement();
    void tooLargeToSave_data();
    void tooLargeToSave();
    void tooLargeWriteLeavesTheOldFile();

private:
    // A member and not a local, since XDG_STATE_HOME names this folder throughout the run. It is
    // removed with the test object.
    QTemporaryDir stateHome;
};

void TestCardfile::initTestCase()
{
    // Without a usable folder the environment is left alone, and Qt Test runs no test after a
    // failed initTestCase.
    QVERIFY(stateHome.isValid());
    // Where a save in place keeps its backup, here and in forked children.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
}

// The rows differ by 27 bytes: 25 for the marker, one for the separator behind it, and one because
// é takes two bytes in UTF-8 and one in Windows-1252.
void TestCardfile::workedExamples_data()
{
    QTest::addColumn<CardFormat>("format");
    QTest::addColumn<QByteArray>("windowsBytes");

    QTest::newRow("ASCII format, 16 bytes")
            << CardFormat::Ascii << QByteArray::fromHex("436166E90D0A50617269737F426F627F");
    QTest::newRow("UTF-8 format, 43 bytes")
            << CardFormat::Utf8
            << QByteArray::fromHex("08070720 5A656C6B 20555446 2D382046 6F726D61 74200707 08"
                                   "7F 436166C3A90D0A50617269737F426F627F");
}

void TestCardfile::workedExamples()
{
    QFETCH(CardFormat, format);
    QFETCH(QByteArray, windowsBytes);
    if (!legacyIsWindows1252())
        QSKIP("the examples are in Windows-1252; the locale chose another encoding");

    // The first comparison asks for CR LF and holds on every platform; the second leaves the line
    // end to the default and expects the platform's own. Decoding the CR LF bytes still gives
    // ExampleDeck with plain line feeds, as the CR bytes are dropped.
    QCOMPARE(Cardfile::encode(ExampleDeck, saveFormatOf(format), Cardfile::LineEnd::CrLf),
             windowsBytes);
    QCOMPARE(Cardfile::encode(ExampleDeck, saveFormatOf(format)), withPlatformLineEnds(windowsBytes));

    const Cardfile::ReadResult read = Cardfile::decode(windowsBytes);
    QVERIFY(read.ok);
    QCOMPARE(read.format, format);
    QCOMPARE(read.cards, ExampleDeck);
}

void TestCardfile::emptyDeck_data()
{
    QTest::addColumn<SaveFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    // A column of its own, because a text export has no format that reading could report: without
    // a marker it reads as ASCII.
    QTest::addColumn<CardFormat>("readFormat");

    QTest::newRow("ASCII: one separator") << SaveFormat::Ascii << QByteArray("\x7f")
            << CardFormat::Ascii;
    QTest::newRow("UTF-8: marker and two separators, 27 bytes")
            << SaveFormat::Utf8 << Marker + "\x7f\x7f" << CardFormat::Utf8;
    QTest::newRow("text export: one line end")
            << SaveFormat::Text << withPlatformLineEnds("\r\n") << CardFormat::Ascii;
}

void TestCardfile::emptyDeck()
{
    QFETCH(SaveFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(CardFormat, readFormat);

    QCOMPARE(Cardfile::encode({}, format), bytes);
    const Cardfile::ReadResult read = Cardfile::decode(bytes);
    QCOMPARE(read.format, readFormat);
    // A line end alone is a card holding an empty line.
    QCOMPARE(read.cards.isEmpty(), format != SaveFormat::Text);
}

void TestCardfile::roundTrip_data()
{
    QTest::addColumn<CardFormat>("format");
    QTest::addColumn<QStringList>("cards");

    // Leading blanks, empty lines within a card and line ends at its close have to survive, so
    // neither way may trim a card.
    const QStringList latin{QStringLiteral("Müller\nStraße 5\n10115 Berlin"), QStringLiteral("€ 5,–"),
                            QStringLiteral("  leading blanks\n\n\ntrailing lines\n\n")};
    // Two cards here look like something else: one opens with a byte-order mark that belongs to
    // the text, one holds a real U+FFFD that must not be counted as an invalid byte.
    const QStringList anyText{QStringLiteral("Жуков\nМосква"), QStringLiteral("😀 and ✓"),
                              QStringLiteral("\uFEFFstarts with a byte-order mark"),
                              QStringLiteral("U+FFFD \uFFFD as text")};
    QTest::newRow("ASCII, Windows-1252 text") << CardFormat::Ascii << latin;
    QTest::newRow("UTF-8, Windows-1252 text") << CardFormat::Utf8 << latin;
    QTest::newRow("UTF-8, any text") << CardFormat::Utf8 << anyText;
    QTest::newRow("UTF-8, one card") << CardFormat::Utf8 << QStringList{QStringLiteral("x")};
}

void TestCardfile::roundTrip()
{
    QFETCH(CardFormat, format);
    QFETCH(QStringList, cards);
    // Only the ASCII rows depend on the legacy encoding, so the UTF-8 rows run under any locale.
    if (format == CardFormat::Ascii && !LegacyEncoding::canEncodeAll(cards))
        QSKIP("the locale's encoding cannot hold these cards");

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    QVERIFY_OK(CardfileStore::write(path, cards, saveFormatOf(format)));
    const Cardfile::ReadResult read = Cardfile::read(path);
    QVERIFY(read.ok);
    QCOMPARE(read.format, format);
    QCOMPARE(read.cards, cards);
    QCOMPARE(read.invalidBytes, 0);
    // Saving again what was read changes no byte.
    QCOMPARE(Cardfile::encode(read.cards, saveFormatOf(format)), readBytes(path));
}

void TestCardfile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CardFormat>("format");
    QTest::addColumn<QStringList>("cards");

    // The marker as card text, for rows in which it stands where it does not count and so has to
    // show up in a card.
    const QString markerText = QString::fromLatin1(Marker);
    QTest::newRow("zero-byte file") << QByteArray() << CardFormat::Ascii << QStringList();
    // Literals are split after an escape when a hex digit follows: a hex escape takes in every
    // such digit, so the b would become part of it.
    QTest::newRow("empty card is lost") << QByteArray("a\x7f\x7f" "b\x7f") << CardFormat::Ascii
                                        << QStringList{"a", "b"};
    QTest::newRow("separator inside a card splits it")
            << Cardfile::encode({QStringLiteral("a\x7f" "b")}, SaveFormat::Utf8) << CardFormat::Utf8
            << QStringList{"a", "b"};
    QTest::newRow("lone CR is lost") << QByteArray("a\rb\x7f") << CardFormat::Ascii
            << QStringList{"ab"};
    QTest::newRow("CR LF reads as LF") << QByteArray("a\r\nb\x7f" "c\n\x7f") << CardFormat::Ascii
                                       << QStringList{"a\nb", "c\n"};
    QTest::newRow("piece of CRs only is empty") << QByteArray("a\x7f\r\r\x7f") << CardFormat::Ascii
                                                << QStringList{"a"};
    QTest::newRow("no separator: one card") << QByteArray("hello\nworld") << CardFormat::Ascii
                                            << QStringList{"hello\nworld"};
    QTest::newRow("last card without separator") << QByteArray("a\x7f" "b") << CardFormat::Ascii
                                                 << QStringList{"a", "b"};
    // The marker element reaches up to the first separator. Here that takes "first" with it, and
    // the first card kept is "second".
    QTest::newRow("marker directly followed by text loses the first card")
            << Marker + "first\x7fsecond\x7f" << CardFormat::Utf8 << QStringList{"second"};
    QTest::newRow("marker alone") << Marker << CardFormat::Utf8 << QStringList();
    // The marker counts at offset 0 or 3, whatever the three bytes are. With two or four ahead of
    // it, as in the rows below, the file is ASCII and the marker stays in the first card.
    QTest::newRow("byte-order mark before the marker")
            << "\xef\xbb\xbf" + Marker + "\x7fx\x7f" << CardFormat::Utf8 << QStringList{"x"};
    QTest::newRow("any three bytes before the marker")
            << "abc" + Marker + "\x7fx\x7f" << CardFormat::Utf8 << QStringList{"x"};
    QTest::newRow("two bytes before the marker")
            << "ab" + Marker + "\x7fx\x7f" << CardFormat::Ascii
            << QStringList{"ab" + markerText, "x"};
    QTest::newRow("four bytes before the marker")
            << "abcd" + Marker + "\x7fx\x7f" << CardFormat::Ascii
            << QStringList{"abcd" + markerText, "x"};
    QTest::newRow("marker after the first card has no effect")
            << "a\x7f" + Marker + "\x7f" << CardFormat::Ascii << QStringList{"a", markerText};
    // Dropping the CR puts the marker at offset 0. Probed with the CR still there it would stand
    // at offset 1, and the file would read as ASCII.
    QTest::newRow("CR ahead of the marker is dropped before probing")
            << "\r" + Marker + "\x7fx\x7f" << CardFormat::Utf8 << QStringList{"x"};
    // The three separators are the three bytes allowed ahead of the marker. They split off empty
    // pieces, which are dropped, and the marker is still the first piece with content, so the only
    // card is "x".
    QTest::newRow("separators ahead of the marker")
            << "\x7f\x7f\x7f" + Marker + "\x7fx\x7f" << CardFormat::Utf8 << QStringList{"x"};
    QTest::newRow("byte-order mark opening a later card is kept")
            << Marker + "\x7f\xef\xbb\xbfx\x7f" << CardFormat::Utf8
            << QStringList{QStringLiteral("\uFEFFx")};
    // The expected card comes from the codec itself, so the row holds for whichever legacy
    // encoding the locale selects.
    QTest::newRow("ASCII byte above 7F")
            << QByteArray("caf\xe9\x7f") << CardFormat::Ascii
            << QStringList{LegacyEncoding::decode("caf\xe9")};
}

void TestCardfile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CardFormat, format);
    QFETCH(QStringList, cards);

    const Cardfile::ReadResult decoded = Cardfile::decode(bytes);
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.cards, cards);

    // The same bytes go through the reader for devices, which must agree with decoding them in
    // memory. The buffer works on the fetched array and does not copy it, so the array has to
    // outlive it.
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const Cardfile::ReadResult read = Cardfile::read(&device);
    QVERIFY(read.ok);
    QCOMPARE(read.format, format);
    QCOMPARE(read.cards, cards);
}

void TestCardfile::readingInSlices_data()
{
    // Files larger than one read slice, so that pieces, CR LF pairs and
    // UTF-8 sequences straddle the slice boundaries.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cards");

    QStringList cards;
    // About a million bytes of repeated cards, each with characters of two, three and four bytes,
    // so that a slice boundary can fall inside any of them. The number in a card shows up a lost
    // or doubled one.
    for (int i = 0; i < 30000; ++i)
        cards << QStringLiteral("Card %1\nMüller ✓ 😀\nline three of card %1").arg(i);
    QTest::newRow("UTF-8, 30000 cards") << Cardfile::encode(cards, SaveFormat::Utf8) << cards;
    QTest::newRow("UTF-8 with CR LF line ends")
            << Cardfile::encode(cards, SaveFormat::Utf8, Cardfile::LineEnd::CrLf) << cards;
    QTest::newRow("one card of 3 MB")
            << Cardfile::encode({QString(3 << 20, u'x')}, SaveFormat::Utf8)
            << QStringList{QString(3 << 20, u'x')};
    // 2 << 20 is 2,097,152 CR bytes. The format can be told only after more than one slice has
    // been thrown away, so probing must wait for bytes that are kept.
    QTest::newRow("marker behind 2 MB of CR bytes")
            << QByteArray(2 << 20, '\r') + Marker + "\x7fx\x7f" << QStringList{"x"};
}

void TestCardfile::readingInSlices()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cards);

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.zlk"));
    QVERIFY(writeFile(path, bytes));
    const Cardfile::ReadResult read = Cardfile::read(path);
    QVERIFY(read.ok);
    QCOMPARE(read.format, CardFormat::Utf8);
    QCOMPARE(read.invalidBytes, 0);
    // The counts are compared first, since the check of the whole list would only tell that
    // something differs and not how much.
    QCOMPARE(read.cards.size(), cards.size());
    QVERIFY(read.cards == cards);
}

void TestCardfile::invalidUtf8Counted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("invalidBytes");

    // The separator closes the marker element, so what a row appends is card text and is counted.
    const QByteArray head = Marker + '\x7f';
    QTest::newRow("valid two-, three- and four-byte sequences")
            << head + "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\x7f" << qsizetype(0);
    QTest::newRow("lone continuation byte") << head + "a\x80" "b\x7f" << qsizetype(1);
    // The count goes by bytes and not by sequences: in an overlong or out-of-range sequence each
    // byte counts, hence 2, 3 and 4 for these lengths. UTF-8 allows no surrogates either, so those
    // rows count all three bytes.
    QTest::newRow("overlong two-byte slash") << head + "\xc0\xaf\x7f" << qsizetype(2);
    QTest::newRow("overlong three-byte slash") << head + "\xe0\x80\xaf\x7f" << qsizetype(3);
    QTest::newRow("overlong four-byte") << head + "\xf0\x80\x80\xaf\x7f" << qsizetype(4);
    QTest::newRow("high surrogate D800") << head + "\xed\xa0\x80\x7f" << qsizetype(3);
    QTest::newRow("low surrogate DFFF") << head + "\xed\xbf\xbf\x7f" << qsizetype(3);
    QTest::newRow("beyond U+10FFFF") << head + "\xf4\x90\x80\x80\x7f" << qsizetype(4);
    QTest::newRow("bytes that never occur") << head + "\xfe\xff\xf5\x7f" << qsizetype(3);
    QTest::newRow("sequence cut off at the end of the file") << head + "ok\xe2\x82" << qsizetype(2);
    // The separator splits before anything is decoded. The first card ends with two bytes of an
    // unfinished sequence and the second consists of a lone continuation byte: 2 + 1 = 3.
    QTest::newRow("sequence cut off by a separator") << head + "\xe2\x82\x7f\xac\x7f" << qsizetype(3);
    // The CR goes before decoding, so the three bytes around it meet and form one valid character.
    QTest::newRow("sequence joined across a dropped CR") << head + "\xe2\x82\r\xac\x7f" << qsizetype(0);
    QTest::newRow("invalid bytes in two cards") << head + "\xff\x7f\xc3\x7f" << qsizetype(2);
    QTest::newRow("three leading bytes before the marker are not card text")
            << "\xff\xfe\xfd" + head + "x\x7f" << qsizetype(0);
    QTest::newRow("ASCII format never counts") << QByteArray("\xff\xc3\x7f") << qsizetype(0);
}

void TestCardfile::invalidUtf8Counted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, invalidBytes);

    const Cardfile::ReadResult read = Cardfile::decode(bytes);
    QCOMPARE(read.invalidBytes, invalidBytes);
    // Invalid bytes read as U+FFFD; valid text never does.
    const bool hasReplacement = read.cards.join(QString()).contains(QChar::ReplacementCharacter);
    // In the ASCII format the count stays 0 and no replacement may appear, even for bytes that
    // would be invalid in UTF-8.
    QCOMPARE(hasReplacement, read.format == CardFormat::Utf8 && invalidBytes > 0);
}

void TestCardfile::readFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing file") << QStringLiteral("missing.zlk");
    QTest::newRow("missing folder") << QStringLiteral("gone/deck.zlk");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestCardfile::readFailures()
{
    QFETCH(QString, relativePath);
    const QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    const Cardfile::ReadResult read = Cardfile::read(dir.filePath(relativePath));
    QVERIFY(!read.ok);
    QVERIFY(!read.errorString.isEmpty());
    QVERIFY(read.cards.isEmpty());
}

void TestCardfile::nonRegularFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("symbolic link to a FIFO") << QStringLiteral("link");
    // Reading it to the end would never finish, so the refusal has to come before the content is
    // read.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
}

void TestCardfile::nonRegularFilesAreRefused()
{
    QFETCH(QString, kind);
    const QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("deck.zlk"));
    QVERIFY(::mkfifo(qPrintable(fifo), 0600) == 0);
    const QString link = dir.filePath(QStringLiteral("link.zlk"));
    QVERIFY(QFile::link(fifo, link));
    // For the device the row's kind is itself the path. The FIFO and the link are made for that
    // row too and go unused.
    const QString path = kind == QLatin1String("fifo") ? fifo : kind == QLatin1String("link") ? link : kind;
    const bool isFifo = kind != QLatin1String("/dev/zero");
    const QString reason = QStringLiteral("not a regular file");

    {
        // Each block has a writer of its own, as one writer opens the FIFO once and is then done.
        // The optional stays empty for the device, whose opening does not block.
        std::optional<FifoWriter> writer;
        if (isFifo)
            writer.emplace(fifo);
        const Cardfile::ReadResult read = Cardfile::read(path);
        QVERIFY(!read.ok);
        QCOMPARE(read.errorString, reason);
    }
    {
        std::optional<FifoWriter> writer;
        if (isFifo)
            writer.emplace(fifo);
        const Cardfile::ReadResult imported = Vcard::importVcardFile(path);
        QVERIFY(!imported.ok);
        QCOMPARE(imported.errorString, reason);
    }
    {
        std::optional<FifoWriter> writer;
        if (isFifo)
            writer.emplace(fifo);
        QFile file(path);
        const Status opened = RegularFile::open(file, QIODevice::ReadOnly);
        QVERIFY(opened.failed());
        QCOMPARE(opened.reason(), reason);
        // A refused file must come back closed, or the caller would hold an open handle on
        // something it may not read.
        QVERIFY(!file.isOpen());
    }
    // Declared after the folder and so destroyed before it. The destructor needs the FIFO to exist
    // still: if it were gone, the open there would fail and a waiting thread would not be
    // released.
    std::optional<FifoWriter> writer;
    if (isFifo)
        writer.emplace(fifo);
    QVERIFY(!Fingerprint::ofFile(path).exists);
}

void TestCardfile::writeReplacesFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    // Much longer than the new content, so that a tail of the old bytes would show up in the
    // comparison.
    QVERIFY(writeFile(path, QByteArray(100000, 'o')));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY_OK(CardfileStore::write(path, ExampleDeck, SaveFormat::Utf8));
    QCOMPARE(readBytes(path), Cardfile::encode(ExampleDeck, SaveFormat::Utf8));
    // Hidden entries are listed as well, so a temporary file left behind by the save would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"deck.zlk"});
    // Keeps the bits for owner, group and others. Qt also reports the rights of the current user
    // in the 0x0700 bits; these are masked out, as they were not set above and would upset the
    // comparison.
    constexpr int OwnerGroupOther = 0x7077;
    QCOMPARE(int(QFile::permissions(path)) & OwnerGroupOther, int(QFile::ReadOwner | QFile::WriteOwner));
}

void TestCardfile::writeFailuresLeaveNothing_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QStringList>("deck");
    QTest::newRow("vanished folder") << QStringLiteral("gone/deck.zlk") << ExampleDeck;
    QTest::newRow("path is a folder") << QStringLiteral("folder") << ExampleDeck;
    // It would read back as a UTF-8 cardfile without its first card.
    const QString marker = QString::fromLatin1(Utf8Marker);
    QTest::newRow("ASCII deck opening with the UTF-8 marker")
            << QStringLiteral("deck.zlk") << QStringList{marker + QStringLiteral("\n"), QStringLiteral("C")};
    // The marker at offset 3 counts when reading, so this deck is as ambiguous as the one above
    // and the write has to fail too.
    QTest::newRow("ASCII deck with the UTF-8 marker after three characters")
            << QStringLiteral("deck.zlk") << QStringList{QStringLiteral("abc") + marker, QStringLiteral("C")};
}

void TestCardfile::writeFailuresLeaveNothing()
{
    QFETCH(QString, relativePath);
    const QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    QFETCH(QStringList, deck);
    QVERIFY(CardfileStore::write(dir.filePath(relativePath), deck, SaveFormat::Ascii).failed());
    // The folder made above has to be the only entry: no target file, no temporary file, and for
    // the row that names the folder itself nothing inside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"folder"});
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

void TestCardfile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<rlim_t>("fileSizeLimit");
    QTest::newRow("nothing fits") << rlim_t(0);
    QTest::newRow("part fits") << rlim_t(50000);
}

void TestCardfile::fullDiskKeepsOldFile()
{
    QFETCH(rlim_t, fileSizeLimit);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    const QByteArray oldContent = Cardfile::encode(ExampleDeck, SaveFormat::Ascii);
    QVERIFY(writeFile(path, oldContent));
    // A card is 52 characters and a separator, so the deck takes 2000 * 53 = 106,000 bytes plus 26
    // for the marker and its separator. That is more than twice the larger limit of 50,000, which
    // makes sure the write fails part-way.
    const QStringList bigDeck(2000, QStringLiteral("a card of some sixty characters, repeated many times"));
    QVERIFY(Cardfile::encode(bigDeck, SaveFormat::Utf8).size() > qsizetype(fileSizeLimit) * 2);

    const QString reason = writeWithFileSizeLimit(path, bigDeck, fileSizeLimit);
    // There must be a reason, and it must be the store's own: one that starts with '<' would mean
    // the child never got as far as reporting.
    QVERIFY2(!reason.isEmpty() && !reason.startsWith(u'<'), qPrintable(reason));
    QCOMPARE(readBytes(path), oldContent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"deck.zlk"});
}

void TestCardfile::folderWithoutNewFilesIsWrittenInPlace_data()
{
    QTest::addColumn<rlim_t>("fileSizeLimit");
    QTest::addColumn<bool>("saved");
    QTest::newRow("new content fits") << rlim_t(RLIM_INFINITY) << true;
    // The limit lies between the two contents: the old one has 5000 bytes, the new one 500 * 39 +
    // 26 = 19,526. Writing the new one fails, while the old one still fits when it is put back,
    // and so does a backup of it, which is under the same limit.
    QTest::newRow("disk fills part-way") << rlim_t(8000) << false;
}

void TestCardfile::folderWithoutNewFilesIsWrittenInPlace()
{
    QFETCH(rlim_t, fileSizeLimit);
    QFETCH(bool, saved);
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString path = folder + QStringLiteral("/deck.zlk");
    const QByteArray oldContent(5000, 'o');
    QVERIFY(writeFile(path, oldContent));
    const QStringList newDeck(500, QStringLiteral("a card of some forty characters, or so"));
    // Locked only after the old file is written, since from here on the folder takes no new file.
    // The save then has to write into the file that is there.
    const LockedFolder lock(folder);
    if (!lock.locked)
        QSKIP("cannot make a folder that takes no new file here");

    const QString reason = writeWithFileSizeLimit(path, newDeck, fileSizeLimit);
    // The reason must be empty in the row that saves and only there, and it may not be one of the
    // helper's '<' answers.
    QVERIFY2(reason.isEmpty() == saved && !reason.startsWith(u'<'), qPrintable(reason));
    QCOMPARE(readBytes(path), saved ? Cardfile::encode(newDeck, SaveFormat::Utf8) : oldContent);
    // The backup of the old content went once the outcome was on disk.
    QCOMPARE(QDir(stateHome.filePath(QStringLiteral("zelk"))).entryList(QDir::Files | QDir::Hidden),
             QStringList());
}

void TestCardfile::readOnlyFolderAndFileRefused()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders and files");
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    QVERIFY(writeFile(path, "old\x7f"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // The execute right stays, so that the path inside the folder can still be looked up. It is
    // the missing write rights that the save runs into.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    const Status written = CardfileStore::write(path, ExampleDeck, SaveFormat::Utf8);
    // Given back before the first check, because a failing one returns at once, and the temporary
    // folder could not be emptied while it is read-only.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(written.failed());
    QCOMPARE(readBytes(path), QByteArray("old\x7f"));
}

void TestCardfile::textExport_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("windowsBytes");

    // 2 + 46 + 4 = 52 bytes between two cards. The first example adds 11 bytes ahead and 5 behind,
    // which makes 68; with é in two bytes it is 69.
    const QByteArray separator = "\r\n" + QByteArray(46, '_') + "\r\n\r\n";
    QTest::newRow("single-byte locale: the worked example, 68 bytes")
            << SingleByteLocale << ExampleDeck << false
            << QByteArray::fromHex("436166E90D0A5061726973") + separator
                    + QByteArray::fromHex("426F620D0A");
    QTest::newRow("UTF-8 locale: the worked example, 69 bytes, no byte-order mark")
            << Utf8Locale << ExampleDeck << true
            << QByteArray::fromHex("436166C3A90D0A5061726973") + separator
                    + QByteArray::fromHex("426F620D0A");
    const QStringList greek{QStringLiteral("Σίσυφος"), QStringLiteral("😀")};
    // One question mark for each lost character: seven for the Greek name, and one for the emoji
    // although it takes two UTF-16 units.
    QTest::newRow("single-byte locale: Greek and emoji lost")
            << SingleByteLocale << greek << false << "???????" + separator + "?\r\n";
    QTest::newRow("UTF-8 locale: Greek and emoji kept")
            << Utf8Locale << greek << true
            << QStringLiteral("Σίσυφος").toUtf8() + separator + QStringLiteral("😀").toUtf8() + "\r\n";
}

void TestCardfile::textExport()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, cards);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, windowsBytes);
    if (!utf8 && !legacyIsWindows1252())
        QSKIP("the rows assume Windows-1252 as the legacy encoding");
    // Set before the first call below, since the locale decides whether the export is UTF-8. The
    // old value returns when the test ends, also after a failed check.
    const PinnedLocale pinned(locale);

    QCOMPARE(Cardfile::textExportIsUtf8(), utf8);
    QCOMPARE(Cardfile::encode(cards, SaveFormat::Text, Cardfile::LineEnd::CrLf), windowsBytes);
    const QByteArray platformBytes = withPlatformLineEnds(windowsBytes);
    QCOMPARE(Cardfile::encode(cards, SaveFormat::Text), platformBytes);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    QVERIFY_OK(CardfileStore::write(path, cards, SaveFormat::Text));
    QCOMPARE(readBytes(path), platformBytes);
    // The export is no cardfile: read back, everything is one card.
    QCOMPARE(Cardfile::decode(platformBytes).cards.size(), 1);
}

void TestCardfile::loss_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<SaveFormat>("format");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<qsizetype>("lossyCards");
    QTest::addColumn<int>("firstCard");

    const QStringList cyrillic{QStringLiteral("Bob"), QStringLiteral("Жуков")};
    const QStringList latin{QStringLiteral("Café"), QStringLiteral("€")};
    // Seven characters are lost in two cards: three letters and an emoji in the card at index 1,
    // three emoji in the card at index 3. The é exists in Windows-1252 and costs nothing.
    const QStringList mixed{QStringLiteral("ok"), QStringLiteral("Жук and 😀"), QStringLiteral("é"),
                            QStringLiteral("😀😀 \U0001F680"), QStringLiteral("fine")};
    // The low half comes before the high one, so the two do not form a pair and count as two
    // losses; the x is kept.
    const QStringList loneSurrogates{QString(QChar(0xdc00)) + QChar(0xd800) + u'x'};
    const QStringList greek{QStringLiteral("Σίσυφος")};
    const auto row = [](const char *name, const QByteArray &locale, const QStringList &cards,
                        SaveFormat format, qsizetype characters, qsizetype lossyCards, int firstCard) {
        QTest::newRow(name) << locale << cards << format << characters << lossyCards << firstCard;
    };
    // The last number is the index of the first card that loses something, counted from 0, or -1
    // when none does.
    row("empty deck in ASCII", Utf8Locale, {}, SaveFormat::Ascii, 0, 0, -1);
    row("Latin cards in ASCII", Utf8Locale, latin, SaveFormat::Ascii, 0, 0, -1);
    row("Cyrillic card in ASCII", Utf8Locale, cyrillic, SaveFormat::Ascii, 5, 1, 1);
    row("a surrogate pair counts once", Utf8Locale, mixed, SaveFormat::Ascii, 7, 2, 1);
    row("lone surrogates count one each", Utf8Locale, loneSurrogates, SaveFormat::Ascii, 2, 1, 0);
    row("no format yet saves as ASCII", Utf8Locale, cyrillic, saveFormatOf(CardFormat::None), 5, 1, 1);
    row("Cyrillic card in UTF-8", SingleByteLocale, cyrillic, SaveFormat::Utf8, 0, 0, -1);
    row("any card in UTF-8", Utf8Locale, mixed, SaveFormat::Utf8, 0, 0, -1);
    row("Greek in a text export, single-byte locale", SingleByteLocale, greek, SaveFormat::Text, 7, 1, 0);
    row("Greek in a text export, UTF-8 locale", Utf8Locale, greek, SaveFormat::Text, 0, 0, -1);
    row("ASCII format under a UTF-8 locale stays legacy", Utf8Locale, greek, SaveFormat::Ascii, 7, 1, 0);
}

void TestCardfile::loss()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, cards);
    QFETCH(SaveFormat, format);
    QFETCH(qsizetype, characters);
    QFETCH(qsizetype, lossyCards);
    QFETCH(int, firstCard);
    if (!legacyIsWindows1252())
        QSKIP("the rows assume Windows-1252 as the legacy encoding");
    const PinnedLocale pinned(locale);

    const Cardfile::Loss loss = Cardfile::lossIn(cards, format);
    QCOMPARE(loss.characters, characters);
    QCOMPARE(loss.cards, lossyCards);
    QCOMPARE(loss.firstCard, firstCard);
    QCOMPARE(loss.isEmpty(), characters == 0);
    QCOMPARE(Cardfile::lossIn(cards, format).isEmpty(), characters == 0);
    // Each lost character is written as one replacement byte.
    const QByteArray bytes = Cardfile::encode(cards, format);
    // Question marks that the cards hold themselves are taken off, so what remains are the ones
    // written in place of lost characters. For the UTF-8 format this gives 0.
    QCOMPARE(bytes.count('?') - cards.join(QString()).count(u'?'), characters);
    // Without a loss the cards come back equal, and with one they must differ. The text export is
    // left out, as it does not read back as a deck.
    if (format != SaveFormat::Text)
        QCOMPARE(Cardfile::decode(bytes).cards == cards, characters == 0);
}

void TestCardfile::pathFromLocalBytes_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain ASCII name") << QByteArray("cards/deck.zlk") << true << QStringLiteral("cards/deck.zlk");
    QTest::newRow("UTF-8 name") << QByteArray("caf\xc3\xa9/d\xc3\xa9" "ck.zlk") << true
                                << QStringLiteral("café/déck.zlk");
    QTest::newRow("name with an \\xff byte") << QByteArray("vict\xff.zlk") << false << QString();
    QTest::newRow("name with a cut-off sequence") << QByteArray("caf\xc3.zlk") << false << QString();
}

void TestCardfile::pathFromLocalBytes()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, valid);
    QFETCH(QString, path);

    QString reason;
    const std::optional<QString> decoded = Cardfile::pathFromLocalBytes(raw, &reason);
    QCOMPARE(decoded.has_value(), valid);
    // The comparison above ends the test when a row goes the wrong way, so the value is there
    // whenever it is read here.
    if (valid) {
        QCOMPARE(*decoded, path);
        QCOMPARE(reason, QString());
    } else {
        QCOMPARE(reason, QStringLiteral("the file name is not valid in this system's encoding"));
    }
}

void TestCardfile::encodedSizeIsWhatEncodeGives_data()
{
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<SaveFormat>("format");
    QTest::addColumn<Cardfile::LineEnd>("lineEnd");

    // Halves of a surrogate pair. Put into a card without their partner they have no encoding of
    // their own, and the counted size must allow for what is written instead.
    const QChar high(0xd800);
    const QChar low(0xdc00);
    const QList<std::pair<const char *, QStringList>> decks{
        {"empty deck", {}},
        {"worked example", ExampleDeck},
        {"one to four bytes a character",
         {QStringLiteral("a\u00e9\u20ac\U0001F600\n\n"), QStringLiteral("\U0001F600")}},
        // A lone surrogate is written as U+FFFD in UTF-8, as '?' in the legacy encoding.
        {"lone surrogates", {QString(high) + QStringLiteral("x\n") + low, QStringLiteral("y") + high}},
        {"lone surrogate before a line feed", {QStringLiteral("a") + high + QStringLiteral("\nb")}},
        {"characters the legacy encoding lacks", {QStringLiteral("\u0416\u0416\n\U0001F680")}},
    };
    const QList<std::pair<const char *, SaveFormat>> formats{
        {"ASCII", SaveFormat::Ascii}, {"UTF-8", SaveFormat::Utf8}, {"text", SaveFormat::Text}};
    // Each deck is combined with the three formats and both line ends, so the six decks give 36
    // rows. A line feed counts one byte or two depending on the line end.
    for (const auto &[deckName, cards] : decks) {
        for (const auto &[formatName, format] : formats) {
            QTest::addRow("%s, %s, LF", deckName, formatName)
                    << cards << format << Cardfile::LineEnd::Lf;
            QTest::addRow("%s, %s, CR LF", deckName, formatName)
                    << cards << format << Cardfile::LineEnd::CrLf;
        }
    }
}

void TestCardfile::encodedSizeIsWhatEncodeGives()
{
    QFETCH(QStringList, cards);
    QFETCH(SaveFormat, format);
    QFETCH(Cardfile::LineEnd, lineEnd);
    // The size is counted without building the bytes, so it has to follow encode in every detail:
    // separators, the marker, widened line ends and replacements. The empty deck is included,
    // where separators stand without any card.
    QCOMPARE(Cardfile::encodedSize(cards, format, lineEnd),
             qint64(Cardfile::encode(cards, format, lineEnd).size()));
}

void TestCardfile::loneSurrogateIsWrittenAsReplacement_data()
{
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QByteArray>("bytes");

    const QString lone = QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b");
    // The lone half becomes the three bytes of U+FFFD, so the card takes six bytes with its
    // separator. The literal is split because b is a hex digit.
    const QByteArray replaced("a\xef\xbf\xbd" "b\x7f");
    // Alone, the card is longer than the room left for it; ahead of a long
    // card it is encoded in place. Either way it comes out the same.
    QTest::newRow("alone in the deck") << QStringList{lone} << Marker + '\x7f' + replaced;
    QTest::newRow("ahead of a long card")
            << QStringList{lone, QString(100, u'x')}
            << Marker + '\x7f' + replaced + QByteArray(100, 'x') + '\x7f';
}

void TestCardfile::loneSurrogateIsWrittenAsReplacement()
{
    QFETCH(QStringList, cards);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cardfile::encode(cards, SaveFormat::Utf8, Cardfile::LineEnd::Lf), bytes);
}

void TestCardfile::tooLargeToSave_data()
{
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<SaveFormat>("format");
    QTest::addColumn<QString>("reason"); // empty: the cardfile may be saved

    // Every card of a deck shares one string: the deck is large, its memory small.
    constexpr qsizetype Megabyte = qsizetype(1) << 20;
    // Each card and its separator take one megabyte in the ASCII format.
    const QStringList atTheLimit(LargestCardfileSize / Megabyte, QString(Megabyte - 1, u'a'));
    // 200 MB in Windows-1252, where the euro sign is one byte, and 600 MB in UTF-8, where it is
    // three. The same deck thus lies on either side of the limit.
    const QStringList euros(200, QString(Megabyte, u'\u20ac'));
    const auto tooLarge = [](const char *format, int megabytes) {
        return QStringLiteral("Saved in the %1 format, the cardfile would take %2 MB, more than "
                              "the 512 MB that Zelk can open; nothing was written")
                .arg(QLatin1String(format))
                .arg(megabytes);
    };

    QTest::newRow("ASCII, exactly at the limit") << atTheLimit << SaveFormat::Ascii << QString();
    // The deck before fills 512 MB exactly: 512 cards of 2^20 - 1 letters and a separator each.
    // "b" and its separator add two bytes, and the size in the message is rounded up to 513.
    QTest::newRow("ASCII, two bytes over the limit")
            << atTheLimit + QStringList{"b"} << SaveFormat::Ascii << tooLarge("ASCII", 513);
    QTest::newRow("legacy text in ASCII, 200 MB") << euros << SaveFormat::Ascii << QString();
    // 600 MB of text plus 200 separators and 26 bytes for the marker and its separator: 226 bytes
    // over, so the message says 601.
    QTest::newRow("the same in UTF-8, three bytes a character")
            << euros << SaveFormat::Utf8 << tooLarge("UTF-8", 601);
    // The limit is about what can be opened again as a cardfile, so it does not hold for a text
    // export, although this deck is over it.
    QTest::newRow("text export, never read back")
            << atTheLimit + QStringList{"b"} << SaveFormat::Text << QString();
    QTest::newRow("small deck") << ExampleDeck << SaveFormat::Utf8 << QString();
}

void TestCardfile::tooLargeToSave()
{
    QFETCH(QStringList, cards);
    QFETCH(SaveFormat, format);
    QFETCH(QString, reason);
    if (!legacyIsWindows1252())
        QSKIP("the rows assume Windows-1252 as the legacy encoding");
    const PinnedLocale pinned(Utf8Locale);
    QCOMPARE(Cardfile::tooLargeToSave(cards, format), reason);
}

void TestCardfile::tooLargeWriteLeavesTheOldFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    const QByteArray oldContent = Cardfile::encode(ExampleDeck, SaveFormat::Ascii);
    QVERIFY(writeFile(path, oldContent));
    const QStringList euros(200, QString(qsizetype(1) << 20, u'\u20ac'));

    const Status written = CardfileStore::write(path, euros, SaveFormat::Utf8);
    QVERIFY(written.failed());
    // The store must give the same words as the check does, so that a message shown before a save
    // and one from the save itself agree. The folder and the old file stay as they were.
    QCOMPARE(written.reason(), Cardfile::tooLargeToSave(euros, SaveFormat::Utf8));
    QVERIFY(written.reason().contains(QLatin1String("601 MB")));
    QCOMPARE(readBytes(path), oldContent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"deck.zlk"});
}

namespace {

// Up to five cards of up to longest characters drawn from letters.
QStringList randomDeck(QRandomGenerator &random, const QString &letters, int longest)
{
    QStringList cards;
    // bounded leaves out its argument, so there are 0 to 5 cards, each of 0 to longest - 1 units.
    // Empty decks and empty cards are drawn as well.
    for (int n = int(random.bounded(6)); n > 0; --n) {
        QString card;
        for (int k = int(random.bounded(longest)); k > 0; --k)
            card += letters.at(int(random.bounded(int(letters.size()))));
        // Letters are drawn by UTF-16 unit and the emoji is two of them, so its halves mostly end
        // up apart. That puts lone surrogates into the decks without naming them.
        cards.append(card);
    }
    return cards;
}

} // namespace

// Held against the whole encoding on many small random decks: the bytes
// are the same up to the largest size, and nothing comes past it.
void TestCardfile::encodingStopsPastTheLargestSize()
{
    QRandomGenerator random(32);
    const QString letters = QStringLiteral("ab\n\u00e9\u20ac\U0001F600");
    for (int round = 0; round < 500; ++round) {
        const QStringList cards = randomDeck(random, letters, 12);
        for (const SaveFormat format : {SaveFormat::Utf8, SaveFormat::Ascii, SaveFormat::Text}) {
            for (const Cardfile::LineEnd lineEnd : {Cardfile::LineEnd::Lf, Cardfile::LineEnd::CrLf}) {
                const QByteArray whole = Cardfile::encode(cards, format, lineEnd);
                // Anything from 0 to one more than the size. For 10 bytes the limits 0 to 9 must
                // give nothing, while 10 and 11 must give the whole encoding.
                const qint64 largest = random.bounded(int(whole.size()) + 2);
                const std::optional<QByteArray> upTo =
                        Cardfile::encodeUpTo(cards, format, lineEnd, largest);
                QCOMPARE(upTo.has_value(), whole.size() <= largest);
                if (upTo)
                    QCOMPARE(*upTo, whole);
            }
        }
    }
}

namespace {

QString decodedKeepingMark(QByteArrayView bytes)
{
    // ConvertInitialBom keeps a byte-order mark at the start as a character where the decoder
    // would otherwise drop it. Stateless makes the call stand alone, so an unfinished sequence is
    // not held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Whether the bytes are one well-formed UTF-8 sequence, as Qt's own decoder
// tells it: one character, and no replacement unless the bytes are the
// replacement character's own.
bool qtDecodesOneCharacter(QByteArrayView bytes)
{
    const QString decoded = decodedKeepingMark(bytes);
    // A character beyond U+FFFF decodes to two units, the first a high surrogate. Two units of any
    // other kind are two characters, and the bytes are no single sequence.
    const bool oneCharacter = decoded.size() == 1
            || (decoded.size() == 2 && decoded.at(0).isHighSurrogate());
    return oneCharacter && (decoded.at(0) != QChar::ReplacementCharacter || bytes == "\xef\xbf\xbd");
}

// The bytes past ASCII that begin no well-formed sequence, one at a time.
qsizetype invalidBytesIn(QByteArrayView piece)
{
    qsizetype invalid = 0;
    for (qsizetype i = 0; i < piece.size();) {
        if (uchar(piece.at(i)) < 0x80) {
            ++i;
            continue;
        }
        // Lengths 2 to 4 are tried in turn, and the range is checked before slicing, which may not
        // go past the end. If none fits, one byte is counted and the search goes on at the next: a
        // cut-off E2 82 counts 1 for each byte, 2 together.
        qsizetype length = 2;
        while (length <= 4
               && !(i + length <= piece.size() && qtDecodesOneCharacter(piece.sliced(i, length))))
            ++length;
        if (length > 4) {
            ++invalid;
            ++i;
        } else {
            i += length;
        }
    }
    return invalid;
}

} // namespace

// Held against the plainest reading on many small random files: every CR
// dropped, the bytes split at each separator, the empty pieces and the
// marker element dropped, each piece decoded on its own and its invalid
// bytes counted one sequence at a time.
void TestCardfile::decodingMatchesAPlainReading()
{
    QRandomGenerator random(41);
    // Some entries are fragments that become valid beside the right neighbour: C3 followed by A9
    // makes é, also with a CR between them. Others stay invalid wherever they land.
    const QList<QByteArray> pieces{"a", "Z", " ", "\n", "\r", "\x7f", "\xc3\xa9", "\xe2\x82\xac",
                                   "\xf0\x9f\x98\x80", "\xc3", "\xa9", "\xe2\x82", "\xed\xa0\x80",
                                   "\xc0\x80", "\xf4\x90\x80\x80", "\xff", "\xef\xbf\xbd",
                                   "\xef\xbb\xbf", "abcdefgh"};
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = random.bounded(2) ? QByteArray(Utf8Marker, Utf8MarkerLength) + '\x7f'
                                             : QByteArray();
        for (int n = int(random.bounded(24)); n > 0; --n)
            bytes += pieces.at(int(random.bounded(int(pieces.size()))));
        const Cardfile::ReadResult read = Cardfile::decode(bytes);
        QStringList expected;
        qsizetype invalid = 0;
        QByteArray withoutCr = bytes;
        withoutCr.replace('\r', QByteArray());
        // Probed after the CR bytes are gone, as in the decoder; the other order would tell the
        // format wrongly for a file with a CR ahead of its marker.
        const bool utf8 = Cardfile::hasUtf8Marker(withoutCr.left(MarkerProbeLength));
        QCOMPARE(read.format, utf8 ? CardFormat::Utf8 : CardFormat::Ascii);
        // Starts as true in the ASCII format, where no piece is dropped. In UTF-8 the exchange
        // below gives false just once, at the first piece with content, so that one is passed over
        // and the following ones are kept.
        bool markerSkipped = !utf8;
        for (const QByteArray &piece : withoutCr.split('\x7f')) {
            if (piece.isEmpty())
                continue;
            if (!std::exchange(markerSkipped, true))
                continue;
            if (!utf8) {
                expected.append(LegacyEncoding::decode(piece));
                continue;
            }
            invalid += invalidBytesIn(piece);
            expected.append(decodedKeepingMark(piece));
        }
        QCOMPARE(read.cards, expected);
        QCOMPARE(read.invalidBytes, invalid);
    }
}

// Held against the whole encoding and its counted size on random decks,
// some with cards longer than a piece: the pieces join to the same bytes,
// and a sink that wants no more stops the encoding.
void TestCardfile::encodingInPiecesGivesTheSameBytes()
{
    QRandomGenerator random(7);
    // With a CR among the letters, which the encoder meets as ordinary card text beside the line
    // feeds it may widen.
    const QString letters = QStringLiteral("ab\n\u00e9\u20ac\U0001F600\r");
    for (int round = 0; round < 300; ++round) {
        QStringList cards = randomDeck(random, letters, 40);
        // Now and then cards that take several pieces, or so many cards
        // that they are counted in parts.
        if (round % 50 == 0) {
            // Six of the 300 rounds do this, as the encoding of millions of characters in six ways
            // is slow. An empty card stays empty however often it is repeated.
            for (QString &card : cards)
                card = card.repeated(int(random.bounded(40000, 120000)));
        } else if (round == 1) {
            for (int more = 0; more < 50000; ++more)
                cards += randomDeck(random, letters, 8);
        }
        for (const SaveFormat format : {SaveFormat::Utf8, SaveFormat::Ascii, SaveFormat::Text}) {
            for (const Cardfile::LineEnd lineEnd : {Cardfile::LineEnd::Lf, Cardfile::LineEnd::CrLf}) {
                const QByteArray whole = Cardfile::encode(cards, format, lineEnd);
                QCOMPARE(Cardfile::encodedSize(cards, format, lineEnd), whole.size());
                QByteArray joined;
                int pieces = 0;
                QVERIFY(Cardfile::encodeInPieces(cards, format, lineEnd, [&](QByteArrayView piece) {
                    joined += piece;
                    // True after every piece, so the encoding runs to its end while the pieces are
                    // counted.
                    return ++pieces > 0;
                }));
                QCOMPARE(joined, whole);
                // A deck that comes in fewer than two pieces leaves nothing to stop between.
                if (pieces < 2)
                    continue;
                int handed = 0;
                QVERIFY(!Cardfile::encodeInPieces(cards, format, lineEnd, [&](QByteArrayView) {
                    // Accepts the first piece and turns down the second. The call must then return
                    // false and must not hand over a third.
                    return ++handed < 2;
                }));
                QCOMPARE(handed, 2);
            }
        }
    }
}

void TestCardfile::storeWritesWhatItFingerprints_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("hardLink"); // then the file is rewritten in place
    // A small deck is made whole before it is written, a large one in
    // pieces while they are written.
    for (const int cards : {3, 4000}) {
        // With forty repeats a card, three cards come to a little over 1 KB and 4000 to about 2 MB
        // in UTF-8, so the sizes lie far apart.
        QTest::addRow("%d cards", cards) << cards << false;
        QTest::addRow("%d cards, in place", cards) << cards << true;
    }
}

// Whichever way the bytes go to disk, the file holds the deck's encoding,
// the fingerprint is the file's, and the cards written are the deck's in a
// list of their own.
void TestCardfile::storeWritesWhatItFingerprints()
{
    QFETCH(int, cards);
    QFETCH(bool, hardLink);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.zlk"));
    QStringList deck;
    for (int i = 0; i < cards; ++i)
        deck.append(QStringLiteral("Card %1 \u00e9\n").arg(i).repeated(40));
    QVERIFY(writeFile(path, "old\x7f"));
    // A second name for the same file. Replacing the file by a new one would leave that name on
    // the old content, so the last check below holds only if the save wrote into the file itself.
    if (hardLink)
        QVERIFY(::link(qPrintable(path), qPrintable(dir.filePath(QStringLiteral("other.zlk")))) == 0);
    // The second save goes over the first. The ASCII bytes are fewer, without the marker and with
    // a shorter é, so a file written in place has to be cut to its new length as well.
    for (const SaveFormat format : {SaveFormat::Utf8, SaveFormat::Ascii}) {
        Fingerprint written;
        QStringList cardsWritten;
        QVERIFY_OK(CardfileStore::write(path, deck, format, &written, SafeWrite::Options(),
                                        &cardsWritten));
        QCOMPARE(readBytes(path), Cardfile::encode(deck, format));
        const Fingerprint onDisk = Fingerprint::ofFile(path);
        QCOMPARE(written.size, onDisk.size);
        QCOMPARE(written.contentHash, onDisk.contentHash);
        QCOMPARE(cardsWritten, deck);
        // Qt lists share their data until one changes, so being equal would not tell a real copy
        // from a shared one.
        QVERIFY(!cardsWritten.isSharedWith(deck));
        if (hardLink)
            QCOMPARE(readBytes(dir.filePath(QStringLiteral("other.zlk"))), readBytes(path));
    }
}

// Runs with a core application, so no display is needed. The moc output is included at the end
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCardfile)
#include "tst_cardfile.moc"
