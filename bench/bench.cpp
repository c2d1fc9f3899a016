// Measures opening, saving, searching and listing against the plainest way
// of doing the same amount of work on the same machine in the same run
// (grep, a file copy, a bare QTextEdit), so that the ratios mean something
// wherever the benchmark runs.

#include "app/dialogs/dialogs.h"
#include "app/parts/cardprinting.h"
#include "app/parts/recovery.h"
#include "app/view/editors.h"
#include "app/window/mainwindow.h"
#include "bench/generate.h"
#include "core/document/cardfilestore.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/document/doubledcards.h"
#include "core/document/textdiff.h"
#include "core/base/safewrite.h"
#include "core/format/cardfile.h"
#include "core/recovery/journal.h"
#include "core/search/decksearch.h"
#include "core/search/wildcard.h"
#include "core/sync/cardmerge.h"
#include "core/sync/localhistory.h"
#include "core/sync/lineage.h"
#include "core/sync/mergebase.h"
#include "core/sync/versiongraph.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const int DefaultDeckSizes[] = {1000, 10000, 100000};
// Cards in the soak run (zelk-bench --soak).
constexpr int SoakCards = 1000000;
// Anything faster than this is repeated and its median taken; one run of
// anything slower is steady enough and saves minutes.
constexpr int Repetitions = 5;
constexpr double SlowRunMs = 1000;
constexpr double BytesPerKilobyte = 1024;
constexpr double BytesPerMegabyte = 1024 * 1024;
// Larger than any buffer of the largest deck (mallopt takes an int).
constexpr int HeapKeepBytes = 1 << 30;

// Laying out and painting pages against writing the same cards as plain
// text: a page loop that walks the deck for every page makes the ratio grow
// with the deck.
constexpr double PdfExportTarget = 1000;
constexpr double OpenProcessTarget = 10;
constexpr double OpenWindowTarget = 1.2;
// A reload reads the file and hands the cards to the window in one go, as
// opening does; the watcher itself never reads.
constexpr double ReloadTarget = 1.5;
// A reload of a long deck with the card list on display, a few cards
// changed: the list keeps its rows, and the window's work is the diff of
// the two versions and the changed rows, within what opening the file costs.
constexpr double ListedReloadTarget = 1.5;
constexpr int ListedReloadChanges = 1000;
// How long a reload may take to come before the benchmark gives up.
constexpr qint64 ReloadWaitMs = 60000;
constexpr double SaveTarget = 3;
// Recording a version into the local history with its cards costs an
// encode and an unsynced write, as a copy of the cardfile does; a deck past
// the bound for kept cards costs a look at its strings' lengths alone.
constexpr double HistoryRecordTarget = 3;
constexpr double HistoryPastBoundTarget = 0.1;
const int DefaultHistoryDeckSizes[] = {100000, 1000000};
constexpr double MemoryTarget = 3;
constexpr double PlainSearchTarget = 1;
constexpr double WildcardSearchTarget = 2;
// Listing every title costs the search that finds the cards and the rows on
// screen: within a few searches' time whatever the deck's size.
constexpr double ListingTarget = 3;
// A keystroke with Filter as You Type is one search of the deck and a list
// of its result.
constexpr double FilterKeystrokeTarget = 2;
// The absolute limit holds for decks up to this size; beyond it the ratio rules.
constexpr double FilterKeystrokeMs = 30;
constexpr int FilterKeystrokeMsCards = 100000;
// The window with every card listed, above an empty window, per byte of the cardfile.
constexpr double ListedMemoryTarget = 2.5;
// Smaller decks vanish in the noise of a process's memory.
constexpr int ListedMemoryMinCards = 100000;
// Listing a million cards for ('*?') x50 against '?' x50.
constexpr int StarRunMarks = 50;
constexpr double StarRunTarget = 2;
// What the filter benchmark types: a prefix of a name the generator writes often.
const char FilterTyped[] = "Lindqvist";
constexpr double AdversarialTarget = 10;
// Leaving a card costs about what showing a short one does, however long
// the card was.
constexpr double PagingAwayTarget = 10;
// A card of one megabyte without a space, such as a pasted base64 block.
constexpr int LongUnbrokenCardLength = 1 << 20;
constexpr double JournalRecordTarget = 2;
constexpr double KeystrokeTarget = 1.5;
// The journal's first change, and the first key typed into a deck just
// opened (the typing timer's journal record included), keep the window from
// its next event for at most this long, whatever the deck's size: the
// snapshot of the deck is written by the journal's own thread. Taking the
// journal's lock costs a small synced write, so no figure of the same run
// makes a fair anchor for small decks.
constexpr double WindowWaitMs = 50;
// How long after the typing timer's delay the window is watched for stalls.
constexpr int FirstKeystrokeSlackMs = 300;
// A merge of two sides that each changed this many cards (edited, inserted
// and deleted in turn), against one pass that hashes every card of the three
// decks; and an absolute limit that grows with the deck, 50 ms at 100,000
// cards and 0.5 s at a million, for decks large enough that a fixed cost is
// lost in it.
constexpr int MergeChangesPerSide = 1000;
constexpr double MergeTarget = 6;
// Choosing the base of a merge against reading the records it is chosen
// from: a few walks through the graph and the merges of the criss-crossed
// bases.
constexpr double MergeBaseTarget = 3;
// File > Merge Cardfile of this many cards the deck lacks into the soak's
// million: the window's time, against its plain search miss of the deck and
// a limit of its own.
constexpr int MergedCardfileCards = 20000;
constexpr double MergeCardfileTarget = 2;
constexpr double MergeCardfileMs = 100;
constexpr int MergeCardfileRuns = 3;
constexpr double MergeMsPerThousandCards = 0.5;
constexpr int MergeMsMinCards = 100000;
// Finding the cards that share a title, where every hundredth card stands
// twice, against one pass that hashes every card; and marking where two
// versions of a card differ, at the most the word diff takes on and for two
// cards of a million characters, against a fixed limit: the resolving view
// marks them anew a moment after each key typed into it.
constexpr int DoubledEvery = 100;
constexpr double DoubledTarget = 3;
constexpr double DiffLimitMs = 100;
constexpr int DiffWorstWords = 999;
constexpr int DiffLongCardLength = 1'000'000;
// Cards stored, and keys typed, for the journal's figures.
constexpr int JournaledStores = 41;
constexpr int TypedKeys = 201;

// About a second where a short plain miss over a card of a million
// characters takes half a millisecond.
constexpr double LongPatternTarget = 2000;

// Searches whose cost a naive matcher multiplies by the pattern's length: a
// card of a million 'a' that every start position almost matches.
constexpr int LongPatternCardLength = 1000000;
constexpr int LongPatternLength = 10000;
constexpr int LongPatternSets = 3000;
// What the anchor searches for in the same card: short, and a miss.
const char ShortMiss[] = "ab";

// zelk-bench OPTION CARDFILE: the child whose memory is measured.
const char ListedWindowOption[] = "--list-in-window";
const char WriteDeckOption[] = "--write-deck";
// zelk-bench OPTION CARDFILE: children timed or measured whole by the scale
// run (zelk-bench --scale): the window until the card is ready for editing,
// the plain read and decode of the same file, and an open followed by a save.
const char EditReadyOption[] = "--edit-ready";
const char ReadOnlyOption[] = "--read-and-decode";
const char SaveChildOption[] = "--open-and-save";
// Decks of the scale run, and the one whose figures the growth starts from
// (to twice as many cards).
const int ScaleDeckSizes[] = {10000, 100000, 1000000, 2000000};
constexpr int ScaleGrowthFrom = 1000000;
// Opening costs one pass over the bytes and the cards it makes; a save one
// encoding, one write and one sync; storing a card the same whatever the
// deck's size.
constexpr double ScaleOpenTarget = 2;
constexpr double ScaleSaveTarget = 2;
constexpr double ScaleStoreMs = 1;
// A star-led pattern whose only match sits at the very end of a long card.
const char AdversarialPattern[] = "*b";
// GNU time reports the peak resident set of the program it runs. The peak
// cannot be taken from our own wait4(): a child spawned from this process
// inherits this process's high-water mark, deck and window included.
const char TimeProgram[] = "/usr/bin/time";

[[noreturn]] void fail(const QString &reason)
{
    std::fprintf(stderr, "zelk-bench: %s\n", qPrintable(reason));
    std::exit(EXIT_FAILURE);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// run does any setup of its own and returns the figure of the part to measure;
// a first figure of at least enough is taken alone.
double medianOf(const std::function<double()> &run, double enough = SlowRunMs)
{
    QList<double> figures;
    while (figures.size() < Repetitions) {
        figures.append(run());
        if (figures.constLast() >= enough)
            break;
    }
    std::sort(figures.begin(), figures.end());
    return figures.at(figures.size() / 2);
}

// Wall-clock time of a whole process from spawn to exit, its output discarded.
double processMs(const QStringList &command)
{
    QList<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail(QStringLiteral("cannot start %1").arg(command.join(u' ')));
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // grep -c exits with 1 when it counts nothing, which is what it is here for.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        fail(QStringLiteral("%1 failed").arg(command.join(u' ')));
    return ms;
}

void printRow(const QString &figure, double value, const QString &anchor, double anchorValue,
              double target, const char *unit = "ms")
{
    const double ratio = value / anchorValue;
    std::printf("  %-30s %10.2f %s   %-26s %10.2f %s   ratio %7.2f   target <= %4.1f   %s\n",
                qPrintable(figure), value, unit, qPrintable(anchor), anchorValue, unit, ratio,
                target, ratio <= target ? "ok" : "over");
    std::fflush(stdout);
}

// A figure against a limit of its own, in milliseconds.
void printLimitRow(const QString &figure, double ms, double limitMs)
{
    std::printf("  %-30s %10.2f ms   target <= %.0f ms   %s\n", qPrintable(figure), ms, limitMs,
                ms <= limitMs ? "ok" : "over");
}

// Answers the window's dialogs as a user who opens one file, exports every
// card into one PDF file and agrees to everything.
class BenchDialogs : public Dialogs
{
public:
    QString fileToOpen;
    QString pdfFile;
    // Says No to saving unsaved changes, so that they go with their journal.
    bool discardChanges = false;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton,
                                        QMessageBox::StandardButton) override
    {
        if (discardChanges && buttons.testFlag(QMessageBox::No))
            return QMessageBox::No;
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int askChoice(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return -1;
    }
    void about(QWidget *, const QString &, const QString &) override { }
    QString openFileName(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return fileToOpen;
    }
    QString saveFileName(QWidget *, const QString &, const QStringList &, int *) override
    {
        return pdfFile;
    }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<PrintRange> printRange(QWidget *, const QString &, bool,
                                         const QString &) override
    {
        return PrintRange::AllCards;
    }
    bool print(QWidget *, QPrinter *) override { return false; }
    // A job that nobody cancels.
    std::unique_ptr<PrintProgress> printProgress(QWidget *, const QString &,
                                                 const QString &) override
    {
        return nullptr;
    }
    std::optional<Resolution> resolve(QWidget *, const TwoVersions &,
                                      const MarkDifferences &) override
    {
        return std::nullopt;
    }
    int chooseFromList(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return -1;
    }
    std::optional<VersionChoice> chooseVersion(QWidget *, const QList<ListedVersion> &,
                                               const CompareWithDeck &) override
    {
        return std::nullopt;
    }
};

// Drives the window only through what a user reaches: its actions and the
// search box.
class WindowDriver
{
public:
    WindowDriver() : window(&dialogs, {QStringLiteral("zelk-bench")})
    {
        window.show();
        settle();
        searchBox = window.findChild<SearchBox *>();
        editor = window.findChild<CardEditor *>();
        if (!searchBox || !editor)
            fail(QStringLiteral("the window has no search box or no card editor"));
    }

    void open(const QString &path)
    {
        dialogs.fileToOpen = path;
        action("&Open File")->trigger();
    }
    // Opens the file anew, discarding any unsaved changes.
    void reopen(const QString &path)
    {
        dialogs.discardChanges = true;
        open(path);
        dialogs.discardChanges = false;
    }
    // Until every change handed to the recovery journal is on disk.
    void waitForJournal() { window.findChild<Recovery *>()->flush(); }
    void listCards() { action("&List Cards")->trigger(); }
    // File > Merge Cardfile of the file.
    void mergeCardfile(const QString &path)
    {
        dialogs.fileToOpen = path;
        action("&Merge Cardfile...")->trigger();
    }
    // File > Export as PDF of every card into the file.
    void exportPdf(const QString &path)
    {
        dialogs.pdfFile = path;
        action("&Export as PDF…")->trigger();
    }
    void setFilter(bool on)
    {
        QAction *filter = action("Filter as &You Type");
        if (filter->isChecked() != on)
            filter->trigger();
    }
    // One key typed at the end of the search box.
    void type(QChar key) { searchBox->insert(QString(key)); }
    // Until Filter as You Type shows the list of the text typed last.
    void waitForFilter()
    {
        while (window.isFiltering())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void clearSearch() { searchBox->clear(); }
    int listedCount() const { return window.listedCards() ? int(window.listedCards()->size()) : -1; }
    void save() { action("&Save File")->trigger(); }
    // One key pressed and released in the card editor, and the events it
    // causes handled, as when a user types.
    void typeKey(QWidget *target = nullptr)
    {
        QWidget *receiver = target ? target : editor;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(receiver, &press);
        QCoreApplication::sendEvent(receiver, &release);
        QCoreApplication::processEvents();
    }
    void focusEditor() { editor->setFocus(); }
    // Types at the end of the card on display, as a user would.
    void appendToCard(const QString &text)
    {
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(text);
    }
    QString message() const
    {
        // The status bar's second label reports the last operation.
        const auto labels = window.statusBar()->findChildren<QLabel *>();
        return labels.size() > 1 ? labels.at(1)->text() : QString();
    }
    void prepareSearch(const QString &pattern, bool wildcard)
    {
        QAction *wildcards = action("Use &Wildcards");
        if (wildcards->isChecked() != wildcard)
            wildcards->trigger();
        searchBox->setText(pattern);
    }
    // Keys as the user presses them, to the widget that has the focus.
    static void press(QWidget *widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    void pressEscape() { press(editor, Qt::Key_Escape); }
    // Page Up or Page Down in the card editor.
    void pressPageKey(int key) { press(editor, key); }
    void pressEnter() { press(searchBox, Qt::Key_Return); }
    QString editorText() const { return editor->toPlainText(); }
    QString fileName() const { return window.deck().fileName(); }
    // The cards as the window holds them.
    const QStringList &cards() const { return window.deck().cards(); }
    QSize editorSize() const { return editor->size(); }
    // Painting and layout left over from the last step stay out of the next timing.
    static void settle() { QCoreApplication::processEvents(); }

private:
    QAction *action(const char *text)
    {
        const auto actions = window.findChildren<QAction *>();
        for (QAction *candidate : actions) {
            if (candidate->text() == QString::fromUtf8(text))
                return candidate;
        }
        fail(QStringLiteral("the window has no action %1").arg(QString::fromUtf8(text)));
    }

    BenchDialogs dialogs;
    MainWindow window;
    SearchBox *searchBox = nullptr;
    CardEditor *editor = nullptr;
};

// The process's peak resident set so far.
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / BytesPerMegabyte;
}

// The process's resident set now, from the kernel's own account.
double residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').constFirst().toDouble();
        }
    }
    fail(QStringLiteral("no VmRSS in /proc/self/status"));
}

void writeDeck(const QString &path, const QStringList &deck, SaveFormat format)
{
    const Status written = CardfileStore::write(path, deck, format);
    if (written.failed())
        fail(QStringLiteral("cannot write %1: %2").arg(path, written.reason()));
}

class Bench
{
public:
    Bench()
    {
        if (!workDir.isValid())
            fail(QStringLiteral("no temporary directory"));
        const QString beside
            = QCoreApplication::applicationDirPath() + QStringLiteral("/zelk-tool");
        toolPath = QFileInfo(beside).isExecutable() ? beside : QStringLiteral(ZELK_TOOL_PATH);
        if (!QFileInfo(toolPath).isExecutable())
            fail(QStringLiteral("zelk-tool not found at %1").arg(toolPath));
        emptyFile = file(QStringLiteral("empty.zlk"));
        writeDeck(emptyFile, {}, SaveFormat::Utf8);
    }

    void printHeader() const
    {
        std::printf("Zelk benchmark on %s (%s), %d CPUs, %s; Qt %s; locale %s; QPA %s\n",
                    qPrintable(QSysInfo::machineHostName()), qPrintable(cpuName()),
                    QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()),
                    qVersion(),
                    qPrintable(qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LANG", "C"))),
                    qPrintable(QGuiApplication::platformName()));
        std::printf(
            "Each figure beside its anchor from this run; times are medians of up to %d runs.\n",
            Repetitions);
    }

    void runDeck(int cardCount)
    {
        const QStringList deck = BenchDeck::cards(cardCount);
        const QString cardfile = file(QStringLiteral("deck-%1.zlk").arg(cardCount));
        const QString textExport = file(QStringLiteral("deck-%1.txt").arg(cardCount));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        writeDeck(textExport, deck, SaveFormat::Text);
        requireMiss(deck, QLatin1String(BenchDeck::MissingWord), false);
        requireMiss(deck, shortWildcard(), true);
        requireMiss(deck, longWildcard(), true);

        std::printf("\n%d cards: cardfile %.1f MB, text export %.1f MB\n", cardCount,
                    QFileInfo(cardfile).size() / BytesPerMegabyte,
                    QFileInfo(textExport).size() / BytesPerMegabyte);
        openProcess(cardfile);
        openWindow(cardfile);
        saves(cardfile);
        pdfExport(deck);
        memory(cardfile);
        grepMs = medianOf([&] {
            return processMs({QStringLiteral("grep"), QStringLiteral("-ci"),
                              QLatin1String(BenchDeck::MissingWord), textExport});
        });
        plainMissMs = windowSearch(QStringLiteral("plain search miss"),
                                   QLatin1String(BenchDeck::MissingWord), false, PlainSearchTarget);
        windowSearch(QStringLiteral("wildcard miss %1").arg(shortWildcard()), shortWildcard(), true,
                     WildcardSearchTarget);
        windowSearch(QStringLiteral("wildcard miss %1").arg(longWildcard()), longWildcard(), true,
                     WildcardSearchTarget);
        listing(deck);
        mergeSides(deck, MergeChanges::Apart);
        mergeSides(deck, MergeChanges::BesideDeletions);
        doubledCards(deck);
        journalRecords(cardfile);
        firstKeystroke(cardfile);
        typing();
        filterKeystrokes(deck);
        if (cardCount >= ListedMemoryMinCards)
            listedMemory(cardfile);
    }

    // Only the merge's figures.
    void runMerge(int cardCount)
    {
        std::printf("\n%d cards\n", cardCount);
        const QStringList deck = BenchDeck::cards(cardCount);
        mergeSides(deck, MergeChanges::Apart);
        mergeSides(deck, MergeChanges::BesideDeletions);
    }

    // Only the figures of finding and resolving doubled cards.
    void runDoubled(int cardCount)
    {
        std::printf("\n%d cards\n", cardCount);
        doubledCards(BenchDeck::cards(cardCount));
    }

    // Only the local history's figures.
    void runHistory(int cardCount)
    {
        const QString cardfile = file(QStringLiteral("deck-%1.zlk").arg(cardCount));
        const QStringList deck = BenchDeck::cards(cardCount);
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        std::printf("\n%d cards: cardfile %.1f MB\n", cardCount, QFileInfo(cardfile).size() / BytesPerMegabyte);
        historyRecords(cardfile, deck, copyMsOf(cardfile, false), saveMsOf(deck, SaveFormat::Utf8));
    }

    // Choosing the base that two machines' newest versions are merged on:
    // the version graph of both lineages, full, their nearest common
    // ancestors (two, as the machines merged each other's at the same step)
    // and the base's cards, those two merged on a base of their own. The
    // anchor is reading the two lineage files, which comes before it.
    static void mergeBaseChoice()
    {
        const BenchDeck::CrossedLineages lineages = BenchDeck::crossedLineages(Lineage::KeptRecords);
        const MergeBase::CardsOf cardsOf = [&](quint64 hash) -> std::optional<QStringList> {
            const auto found = lineages.cards.constFind(hash);
            return found == lineages.cards.constEnd() ? std::nullopt : std::optional<QStringList>(*found);
        };
        std::printf("\nTwo lineages of %d records, crossing merges every %d saves, decks of %d cards\n",
                    Lineage::KeptRecords, BenchDeck::MergeEvery, BenchDeck::LineageCards);
        std::optional<QStringList> base;
        qsizetype nearest = 0;
        const double chooseMs = medianOf([&] {
            return elapsedMs([&] {
                const VersionGraph graph(lineages.records);
                const int a = graph.find(lineages.tips[0]);
                const int b = graph.find(lineages.tips[1]);
                nearest = graph.nearestCommonAncestors(a, b).size();
                base = MergeBase::find(graph, a, b, cardsOf);
            });
        });
        if (!base || nearest != 2)
            fail(QStringLiteral("no base from the two nearest common ancestors of the lineages"));
        // The two machines' files, as readAll finds them.
        QList<VersionRecord> machines[2];
        for (const VersionRecord &record : lineages.records)
            machines[record.version.time % 2].append(record);
        const QByteArray files[2] = {Lineage::encode(machines[0]), Lineage::encode(machines[1])};
        qsizetype read = 0;
        const double readMs = medianOf([&] {
            return elapsedMs([&] {
                read = 0;
                for (const QByteArray &file : files)
                    read += Lineage::decode(file).value_or(QList<VersionRecord>()).size();
            });
        });
        if (read != lineages.records.size())
            fail(QStringLiteral("the lineage files do not read back"));
        printRow(QStringLiteral("base of 2 x %1 records").arg(Lineage::KeptRecords), chooseMs,
                 QStringLiteral("read their two files"), readMs, MergeBaseTarget);
    }

    // Only the recovery journal's figures, for a quick look at a large deck.
    void runJournal(int cardCount)
    {
        const QString cardfile = file(QStringLiteral("deck-%1.zlk").arg(cardCount));
        writeDeck(cardfile, BenchDeck::cards(cardCount), SaveFormat::Utf8);
        std::printf("\n%d cards: cardfile %.1f MB\n", cardCount,
                    QFileInfo(cardfile).size() / BytesPerMegabyte);
        window.reopen(cardfile);
        journalRecords(cardfile);
        firstKeystroke(cardfile);
        typing();
    }

    // How each figure of the large-deck paths grows with the deck: opening,
    // saving (whole and in its parts, without the version history, which is
    // the window's business after the save) and storing a changed card, each
    // beside the plainest way of moving the same bytes.
    void runScale(const QList<int> &sizes)
    {
        for (int size : sizes)
            scaleRows(size);
        printGrowth();
    }

private:
    struct Figure
    {
        int cards = 0;
        double value = 0;
    };
    // Each figure of the scale run, by name, in the order first printed.
    QStringList scaleOrder;
    QHash<QString, QList<Figure>> scaleFigures;

    void keepFigure(const QString &name, int cards, double value)
    {
        if (!scaleFigures.contains(name))
            scaleOrder.append(name);
        scaleFigures[name].append(Figure{cards, value});
    }

    void scaleRow(const QString &name, int cards, double ms, const QString &anchor,
                  double anchorMs, double target)
    {
        printRow(name, ms, anchor, anchorMs, target);
        keepFigure(name, cards, ms);
    }

    void scaleLimitRow(const QString &name, int cards, double ms, double limitMs)
    {
        printLimitRow(name, ms, limitMs);
        keepFigure(name, cards, ms);
    }

    // From one million cards to two, where both were run.
    void printGrowth() const
    {
        std::printf("\nGrowth from %d to %d cards (x2 cards)\n", ScaleGrowthFrom, 2 * ScaleGrowthFrom);
        for (const QString &name : scaleOrder) {
            double from = 0;
            double to = 0;
            for (const Figure &figure : scaleFigures.value(name)) {
                if (figure.cards == ScaleGrowthFrom)
                    from = figure.value;
                if (figure.cards == 2 * ScaleGrowthFrom)
                    to = figure.value;
            }
            if (from > 0 && to > 0)
                std::printf("  %-36s x%.2f\n", qPrintable(name), to / from);
        }
    }

    static QByteArray readAll(const QString &path)
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            fail(in.errorString());
        return in.readAll();
    }

    // The bytes written to a fresh file and synced, the floor of any save.
    double syncedWriteMs(const QByteArray &bytes, const QString &path) const
    {
        return medianOf([&] {
            QFile::remove(path);
            return elapsedMs([&] {
                QFile out(path);
                if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()
                    || !out.flush() || ::fdatasync(out.handle()) != 0)
                    fail(QStringLiteral("cannot write %1").arg(path));
            });
        });
    }

    void scaleRows(int cardCount)
    {
        const QString cardfile = file(QStringLiteral("scale-%1.zlk").arg(cardCount));
        writeDeck(cardfile, BenchDeck::cards(cardCount), SaveFormat::Utf8);
        std::printf("\n%d cards: cardfile %.1f MB\n", cardCount,
                    QFileInfo(cardfile).size() / BytesPerMegabyte);
        const double readMs = medianOf([&] {
            return elapsedMs([&] { (void)QString::fromUtf8(readAll(cardfile)); });
        });
        const QString readAnchor = QStringLiteral("readAll + fromUtf8");
        const double deckOpenMs = medianOf([&] {
            Deck deck;
            return elapsedMs([&] {
                if (!deck.open(cardfile, Deck::Source::Cardfile).ok)
                    fail(QStringLiteral("cannot open %1").arg(cardfile));
            });
        });
        scaleRow(QStringLiteral("open (Deck::open)"), cardCount, deckOpenMs, readAnchor, readMs,
                 ScaleOpenTarget);
        const double windowOpenMs = medianOf([&] {
            WindowDriver::settle();
            return elapsedMs([&] { window.reopen(cardfile); });
        });
        window.reopen(emptyFile);
        scaleRow(QStringLiteral("open in the window"), cardCount, windowOpenMs, readAnchor, readMs,
                 ScaleOpenTarget);
        const double startMs = medianOf([&] {
            return processMs({QCoreApplication::applicationFilePath(),
                              QLatin1String(EditReadyOption), cardfile});
        });
        const double readProcessMs = medianOf([&] {
            return processMs({QCoreApplication::applicationFilePath(),
                              QLatin1String(ReadOnlyOption), cardfile});
        });
        scaleRow(QStringLiteral("start to edit-ready (process)"), cardCount, startMs,
                 QStringLiteral("read + decode (process)"), readProcessMs, ScaleOpenTarget);
        saveParts(cardfile, cardCount);
        stores(cardfile, cardCount);
        saveMemory(cardfile, cardCount);
    }

    void saveParts(const QString &cardfile, int cardCount)
    {
        const QByteArray bytes = readAll(cardfile);
        const QString copy = file(QStringLiteral("scale-copy.zlk"));
        const double floorMs = syncedWriteMs(bytes, copy);
        const QString anchor = QStringLiteral("write + fdatasync");
        Deck deck;
        if (!deck.open(cardfile, Deck::Source::Cardfile).ok)
            fail(QStringLiteral("cannot open %1").arg(cardfile));
        const QStringList &cards = deck.cards();
        const double checkMs = medianOf([&] {
            return elapsedMs([&] {
                if (!Cardfile::whyNotSaved(cards, SaveFormat::Utf8).isEmpty())
                    fail(QStringLiteral("the deck cannot be saved"));
            });
        });
        QByteArray encoded;
        const double encodeMs = medianOf([&] {
            encoded = QByteArray();
            return elapsedMs([&] { encoded = Cardfile::encode(cards, SaveFormat::Utf8); });
        });
        if (encoded != bytes)
            fail(QStringLiteral("the deck does not encode as it was read"));
        const double writeMs = medianOf([&] {
            return elapsedMs([&] {
                if (SafeWrite::writeFile(copy, encoded).failed())
                    fail(QStringLiteral("cannot write %1").arg(copy));
            });
        });
        const double hashMs = medianOf([&] {
            return elapsedMs([&] {
                FingerprintBuilder builder;
                builder.addData(encoded);
                if (builder.result().size != encoded.size())
                    fail(QStringLiteral("the fingerprint missed bytes"));
            });
        });
        encoded = QByteArray();
        // The deck saves into its own file, unchanged on disk, as Ctrl+S does.
        const double saveMs = medianOf([&] {
            deck.markModified();
            return elapsedMs([&] {
                if (!deck.changedOnDisk()
                    && deck.save(cardfile, CardFormat::Utf8, deck.checkFileOnDisk().replacingWhatWasSeen).failed())
                    fail(QStringLiteral("cannot save %1").arg(cardfile));
            });
        });
        if (deck.isModified())
            fail(QStringLiteral("the save of %1 did not happen").arg(cardfile));
        scaleRow(QStringLiteral("save (Deck::save)"), cardCount, saveMs, anchor, floorMs,
                 ScaleSaveTarget);
        scaleRow(QStringLiteral("  part: check the size"), cardCount, checkMs, anchor, floorMs,
                 ScaleSaveTarget);
        scaleRow(QStringLiteral("  part: encode"), cardCount, encodeMs, anchor, floorMs,
                 ScaleSaveTarget);
        scaleRow(QStringLiteral("  part: safe write"), cardCount, writeMs, anchor, floorMs,
                 ScaleSaveTarget);
        scaleRow(QStringLiteral("  part: fingerprint"), cardCount, hashMs, anchor, floorMs,
                 ScaleSaveTarget);
        QFile::remove(copy);
    }

    // Journals every change of a cursor's deck as the window does, without
    // waiting for the disk: a snapshot still being written holds the deck.
    class Journaled : public DeckListener
    {
    public:
        explicit Journaled(DeckCursor &journaled)
            : cursor(journaled)
            , subscription(journaled.deck().subscribe(this))
        {
        }
        ~Journaled() override { writer.discard(); }

        void deckChanged(const Deck &, const DeckChange &change) override
        {
            if (writer.recordChange(cursor, change).failed())
                fail(QStringLiteral("cannot journal"));
        }

        DeckCursor &cursor;
        JournalWriter writer;
        DeckSubscription subscription;
    };

    // The first change after an open or a save, and one later, each on a
    // card of its own spread over the deck.
    void storeRows(DeckCursor &cursor, Journaled &journal, const QString &after, int cardCount)
    {
        const Deck &deck = cursor.deck();
        const auto storeMs = [&](int card) {
            cursor.showCard(card % deck.size());
            const QString edited = deck.cards().at(cursor.currentCard()) + QStringLiteral(" edited");
            return elapsedMs([&] { (void)cursor.storeText(edited); });
        };
        const double first = storeMs(cardCount / 3);
        const double second = storeMs(cardCount / 2);
        QList<double> later;
        for (int i = 1; i <= JournaledStores; ++i)
            later.append(storeMs(i * 7919));
        (void)journal.writer.flush();
        scaleLimitRow(QStringLiteral("store, first after %1").arg(after), cardCount, first,
                      ScaleStoreMs);
        scaleLimitRow(QStringLiteral("store, second after %1").arg(after), cardCount, second,
                      ScaleStoreMs);
        scaleLimitRow(QStringLiteral("store, later after %1").arg(after), cardCount,
                      median(later), ScaleStoreMs);
    }

    void stores(const QString &cardfile, int cardCount)
    {
        Deck deck;
        if (!deck.open(cardfile, Deck::Source::Cardfile).ok)
            fail(QStringLiteral("cannot open %1").arg(cardfile));
        DeckCursor cursor(deck);
        Journaled journal(cursor);
        storeRows(cursor, journal, QStringLiteral("an open"), cardCount);
        if (deck.save(cardfile, CardFormat::Utf8).failed())
            fail(QStringLiteral("cannot save %1").arg(cardfile));
        journal.writer.discard();
        storeRows(cursor, journal, QStringLiteral("a save"), cardCount);
        journal.writer.discard();
        // Back as it was, for the next rows.
        writeDeck(cardfile, BenchDeck::cards(cardCount), SaveFormat::Utf8);
    }

    // Peak resident set of a child that opens the deck and saves it, above
    // the same child on an empty deck, per byte of the cardfile.
    void saveMemory(const QString &cardfile, int cardCount)
    {
        if (!QFileInfo(QLatin1String(TimeProgram)).isExecutable())
            return;
        const QString copy = file(QStringLiteral("scale-saved.zlk"));
        const QString emptyCopy = file(QStringLiteral("scale-empty.zlk"));
        QFile::remove(copy);
        QFile::remove(emptyCopy);
        if (!QFile::copy(cardfile, copy) || !QFile::copy(emptyFile, emptyCopy))
            fail(QStringLiteral("cannot copy %1").arg(cardfile));
        const double above = peakBytes({QCoreApplication::applicationFilePath(),
                                        QLatin1String(SaveChildOption), copy})
                - peakBytes({QCoreApplication::applicationFilePath(),
                             QLatin1String(SaveChildOption), emptyCopy});
        const double fileBytes = double(QFileInfo(cardfile).size());
        printRow(QStringLiteral("save peak - empty"), above / BytesPerMegabyte,
                 QStringLiteral("file size"), fileBytes / BytesPerMegabyte, MemoryTarget, "MB");
        keepFigure(QStringLiteral("save peak - empty, MB"), cardCount, above / BytesPerMegabyte);
        QFile::remove(copy);
        QFile::remove(emptyCopy);
    }

    // Peak resident set of a whole process, in bytes.
    double peakBytes(const QStringList &command) const
    {
        const QString report = file(QStringLiteral("time.out"));
        processMs(QStringList{QLatin1String(TimeProgram), QStringLiteral("-f"), QStringLiteral("%M"),
                              QStringLiteral("-o"), report}
                  + command);
        QFile in(report);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(in.errorString());
        bool ok = false;
        const double kilobytes = in.readAll().trimmed().split('\n').constLast().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("unexpected output of %1").arg(QLatin1String(TimeProgram)));
        return kilobytes * BytesPerKilobyte;
    }

public:

    // Uses the grep anchor of the last (largest) deck run before it. The
    // matcher is timed alone as well, as the window's figure includes showing
    // the hit: laying out the million-character line.
    // A million small cards through a whole session: open, a search that
    // misses, the card list, an edit and a save, with the peak memory.
    void runSoak()
    {
        const QStringList deck = BenchDeck::smallCards(SoakCards);
        const QString cardfile = file(QStringLiteral("soak.zlk"));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        const double fileMb = QFileInfo(cardfile).size() / BytesPerMegabyte;
        std::printf("\nSoak: %d small cards, cardfile %.1f MB\n", SoakCards, fileMb);
        const double before = peakResidentMb();
        const auto step = [](const char *name, const std::function<void()> &work) {
            WindowDriver::settle();
            std::printf("  %-30s %10.2f ms\n", name, elapsedMs(work));
            std::fflush(stdout);
        };
        step("open", [&] { window.open(cardfile); });
        window.prepareSearch(QLatin1String(BenchDeck::MissingWord), false);
        step("search forward to a miss", [&] { window.pressEnter(); });
        if (!window.message().contains(QStringLiteral("not found")))
            fail(QStringLiteral("the soak search did not miss: %1").arg(window.message()));
        step("list all cards", [&] {
            window.listCards();
            WindowDriver::settle();
        });
        window.pressEscape();
        window.prepareSearch(QString(), false);
        window.setFilter(true);
        for (QChar key : QLatin1String(BenchDeck::MissingWord)) {
            const QByteArray name = QStringLiteral("filter keystroke '%1'").arg(key).toUtf8();
            step(name.constData(), [&] {
                window.type(key);
                window.waitForFilter();
                WindowDriver::settle();
            });
        }
        window.setFilter(false);
        window.prepareSearch(QString(), false);
        step("edit (Escape, then typing)", [&] {
            window.pressEscape();
            window.appendToCard(QStringLiteral(" edited"));
        });
        step("save", [&] { window.save(); });
        if (!window.message().startsWith(QStringLiteral("Saved")))
            fail(QStringLiteral("the soak save failed: %1").arg(window.message()));
        const Cardfile::ReadResult saved = Cardfile::read(cardfile);
        if (saved.cards.size() != deck.size() || !saved.cards.constFirst().endsWith(u" edited"))
            fail(QStringLiteral("the soak save did not keep the edit"));
        const double peak = peakResidentMb();
        std::printf("  peak memory %.1f MB (%.1f MB before the session) beside a %.1f MB file: "
                    "%.1f bytes per byte\n",
                    peak, before, fileMb, (peak - before) / fileMb);
        listedMemory(cardfile);
        soakCardList();
    }

    // The card list's figures at a million cards of the ordinary generator:
    // listing every title against a search that misses, typing with Filter
    // as You Type, and the window's memory with every card listed.
    void soakCardList()
    {
        const QStringList deck = BenchDeck::cards(SoakCards);
        mergeSides(deck, MergeChanges::Apart);
        mergeSides(deck, MergeChanges::BesideDeletions);
        const QString cardfile = file(QStringLiteral("soak-cards.zlk"));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        requireMiss(deck, QLatin1String(BenchDeck::MissingWord), false);
        std::printf("\nSoak: %d cards of about %d bytes, cardfile %.1f MB\n", SoakCards,
                    BenchDeck::CardBytes, QFileInfo(cardfile).size() / BytesPerMegabyte);
        openWithAnchors(cardfile);
        listing(deck);
        filterKeystrokes(deck);
        starRuns(deck);
        mergeCardfile(cardfile, deck);
        listedMemory(cardfile);
    }

    // Opens the cardfile in the window and takes the anchors of the rows
    // that follow: grep's miss, and the window's own plain search miss.
    void openWithAnchors(const QString &cardfile)
    {
        window.open(cardfile);
        grepMs = medianOf([&] {
            return processMs({QStringLiteral("grep"), QStringLiteral("-ci"),
                              QLatin1String(BenchDeck::MissingWord), cardfile});
        });
        plainMissMs = windowSearch(QStringLiteral("plain search miss"),
                                   QLatin1String(BenchDeck::MissingWord), false, PlainSearchTarget);
    }

    // The Merge Cardfile row alone, at the soak's million cards.
    void runMergeCardfile()
    {
        const QStringList deck = BenchDeck::cards(SoakCards);
        const QString cardfile = file(QStringLiteral("soak-cards.zlk"));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        requireMiss(deck, QLatin1String(BenchDeck::MissingWord), false);
        std::printf("\nMerge Cardfile into %d cards\n", SoakCards);
        openWithAnchors(cardfile);
        mergeCardfile(cardfile, deck);
    }

    // The reload row alone, at the soak's million cards.
    void runListedReload()
    {
        const QStringList deck = BenchDeck::cards(SoakCards);
        const QString cardfile = file(QStringLiteral("listed-reload.zlk"));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        std::printf("\nReload of %d cards, %d changed, the card list on display\n", SoakCards,
                    ListedReloadChanges);
        const double open = medianOf([&] {
            WindowDriver::settle();
            return elapsedMs([&] { window.open(cardfile); });
        });
        listedReload(deck, open);
    }

    // Each time into the deck as just opened, from the command until the
    // card is on display again.
    void mergeCardfile(const QString &cardfile, const QStringList &deck)
    {
        QStringList lacking;
        for (int i = 0; i < MergedCardfileCards; ++i)
            lacking.append(QStringLiteral("Merged card %1\nfrom another cardfile").arg(i));
        const QString other = file(QStringLiteral("merged.zlk"));
        writeDeck(other, lacking, SaveFormat::Utf8);
        QList<double> runs;
        for (int round = 0; round < MergeCardfileRuns; ++round) {
            window.reopen(cardfile);
            window.waitForJournal();
            WindowDriver::settle();
            runs.append(elapsedMs([&] {
                window.mergeCardfile(other);
                WindowDriver::settle();
            }));
            if (window.cards().size() != deck.size() + lacking.size())
                fail(QStringLiteral("Merge Cardfile left %1 cards").arg(window.cards().size()));
        }
        std::sort(runs.begin(), runs.end());
        const double ms = runs.at(runs.size() / 2);
        const QString row = QStringLiteral("Merge Cardfile of %1").arg(MergedCardfileCards);
        printRow(row, ms, QStringLiteral("plain search miss"), plainMissMs, MergeCardfileTarget);
        printLimitRow(row, ms, MergeCardfileMs);
        window.reopen(cardfile);
    }

    // A pattern of stars and question marks in turn costs about what the
    // question marks alone do: the run is one gap, not a piece per mark.
    void starRuns(const QStringList &deck)
    {
        const QString marks(StarRunMarks, u'?');
        const QString starsAndMarks = QStringLiteral("*?").repeated(StarRunMarks);
        const auto listingMs = [&](const QString &pattern, QList<int> *listed) {
            return medianOf(
                    [&] { return elapsedMs([&] { *listed = DeckSearch::matching(deck, pattern, true); }); });
        };
        QList<int> byMarks;
        QList<int> byStarsAndMarks;
        const double anchor = listingMs(marks, &byMarks);
        const double ms = listingMs(starsAndMarks, &byStarsAndMarks);
        // Both list every card of at least fifty characters.
        if (byMarks.isEmpty() || byStarsAndMarks != byMarks)
            fail(QStringLiteral("%1 and %2 list different cards").arg(marks, starsAndMarks));
        printRow(QStringLiteral("list ('*?') x%1").arg(StarRunMarks), ms,
                 QStringLiteral("list '?' x%1").arg(StarRunMarks), anchor, StarRunTarget);
    }

    void runAdversarial()
    {
        const QStringList deck = BenchDeck::adversarialCards();
        const QString pattern = QLatin1String(AdversarialPattern);
        std::printf("\nOne card of a million 'a' and a 'b', wildcard search %s\n",
                    AdversarialPattern);
        DeckSearch::Result result;
        const double ms = medianOf([&] {
            return elapsedMs([&] { result = DeckSearch::forward(deck, 0, -1, pattern, true); });
        });
        if (result.outcome != DeckSearch::Outcome::Hit
            || result.position + result.length != deck.constFirst().size()
            || result.length > CharsPerStar)
            fail(QStringLiteral("the search for %1 did not find the end of the card").arg(pattern));
        printRow(QStringLiteral("DeckSearch::forward %1").arg(pattern), ms,
                 QStringLiteral("grep -ci (largest deck)"), grepMs, AdversarialTarget);

        const QString cardfile = file(QStringLiteral("adversarial.zlk"));
        writeDeck(cardfile, deck, SaveFormat::Utf8);
        window.open(cardfile);
        window.prepareSearch(pattern, true);
        WindowDriver::settle();
        const double windowMs = medianOf([&] { return elapsedMs([&] { window.pressEnter(); }); });
        printRow(QStringLiteral("window search %1").arg(pattern), windowMs,
                 QStringLiteral("grep -ci (largest deck)"), grepMs, AdversarialTarget);
    }

    void pagingAway()
    {
        std::printf("\nPaging away from a card of %d characters without a space\n",
                    LongUnbrokenCardLength);
        const QString shortCards = file(QStringLiteral("short.zlk"));
        writeDeck(shortCards, {QStringLiteral("Ann Lee\n12 Main St"), QStringLiteral("Bob")},
                  SaveFormat::Utf8);
        // Each run goes from the first card to the second, Bob.
        window.open(shortCards);
        window.pressPageKey(Qt::Key_PageDown);
        const double showShort = medianOf([&] {
            window.pressPageKey(Qt::Key_PageUp);
            WindowDriver::settle();
            return elapsedMs([&] { window.pressPageKey(Qt::Key_PageDown); });
        });

        const QString longCard = file(QStringLiteral("unbroken.zlk"));
        writeDeck(longCard, {QString(LongUnbrokenCardLength, u'x'), QStringLiteral("Bob")},
                  SaveFormat::Utf8);
        window.open(longCard);
        window.pressPageKey(Qt::Key_PageDown);
        const double leaveLong = medianOf([&] {
            window.pressPageKey(Qt::Key_PageUp);
            WindowDriver::settle();
            return elapsedMs([&] { window.pressPageKey(Qt::Key_PageDown); });
        });
        if (window.editorText() != QLatin1String("Bob"))
            fail(QStringLiteral("paging away from the long card did not show the next one"));
        printRow(QStringLiteral("page away from the long card"), leaveLong,
                 QStringLiteral("show a short card"), showShort, PagingAwayTarget);
    }

    // Each long pattern misses by its last character only; the anchor is the
    // everyday case, a short plain search that misses in the same card.
    void runLongPatterns()
    {
        const QStringList deck = {QString(LongPatternCardLength, u'a')};
        const QString almost(LongPatternLength - 1, u'a');
        std::printf("\nOne card of %d 'a', patterns of up to %d characters that miss at their end\n",
                    LongPatternCardLength, LongPatternLength);
        const double anchorMs = searchMs(deck, QLatin1String(ShortMiss), false, false);
        const QString anchor = QStringLiteral("plain miss \"%1\"").arg(QLatin1String(ShortMiss));
        const struct
        {
            QString figure;
            QString pattern;
            bool wildcard;
            bool backward;
        } searches[] = {
            {QStringLiteral("plain a x9999, b"), almost + u'b', false, false},
            {QStringLiteral("plain backward a x9999, b"), almost + u'b', false, true},
            {QStringLiteral("plain backward b, a x9999"), u'b' + almost, false, true},
            {QStringLiteral("wildcard a x9999, b"), almost + u'b', true, false},
            {QStringLiteral("wildcard a x9998, ?b"),
             almost.left(LongPatternLength - 2) + QStringLiteral("?b"), true, false},
            {QStringLiteral("wildcard [a] x%1, [b]").arg(LongPatternSets),
             QStringLiteral("[a]").repeated(LongPatternSets) + QStringLiteral("[b]"), true, false},
        };
        for (const auto &search : searches) {
            const double ms = searchMs(deck, search.pattern, search.wildcard, search.backward);
            printRow(search.figure, ms, anchor, anchorMs, LongPatternTarget);
        }
    }

private:
    // Times one search over the deck, which must miss.
    static double searchMs(const QStringList &deck, const QString &pattern, bool wildcard,
                           bool backward)
    {
        DeckSearch::Result result;
        const double ms = medianOf([&] {
            return elapsedMs([&] {
                result = backward ? DeckSearch::backward(deck, 0, -1, pattern)
                                  : DeckSearch::forward(deck, 0, -1, pattern, wildcard);
            });
        });
        if (result.outcome != DeckSearch::Outcome::NotFound)
            fail(QStringLiteral("a search for %1 characters did not miss").arg(pattern.size()));
        return ms;
    }

    static QString shortWildcard()
    {
        return QStringLiteral("a*%1").arg(QLatin1String(BenchDeck::MissingPair));
    }
    static QString longWildcard()
    {
        return QStringLiteral("a*e*i*o*u*%1").arg(QLatin1String(BenchDeck::MissingPair));
    }

    static QString cpuName()
    {
        // /proc files report no size, so read them whole rather than up to atEnd().
        QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
        if (cpuinfo.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = cpuinfo.readAll().split('\n');
            for (const QByteArray &line : lines) {
                if (line.startsWith("model name"))
                    return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
            }
        }
        return QSysInfo::currentCpuArchitecture();
    }

    QString file(const QString &name) const { return workDir.filePath(name); }

    // A search that hits would stop early and measure less than a walk over the deck.
    static void requireMiss(const QStringList &deck, const QString &pattern, bool wildcard)
    {
        if (DeckSearch::forward(deck, 0, -1, pattern, wildcard).outcome
            != DeckSearch::Outcome::NotFound)
            fail(QStringLiteral("%1 occurs in the generated deck").arg(pattern));
    }

    void openProcess(const QString &cardfile)
    {
        const double tool = medianOf([&] {
            return processMs({toolPath, QStringLiteral("info"), cardfile});
        });
        const double grep = medianOf([&] {
            return processMs({QStringLiteral("grep"), QStringLiteral("-c"),
                              QLatin1String(BenchDeck::MissingWord), cardfile});
        });
        printRow(QStringLiteral("zelk-tool info (process)"), tool,
                 QStringLiteral("grep -c (process)"), grep, OpenProcessTarget);
    }

    void openWindow(const QString &cardfile)
    {
        const double open = medianOf([&] {
            WindowDriver::settle();
            return elapsedMs([&] { window.open(cardfile); });
        });
        const double read = medianOf([&] {
            return elapsedMs([&] {
                QFile in(cardfile);
                if (!in.open(QIODevice::ReadOnly))
                    fail(in.errorString());
                const QString text = QString::fromUtf8(in.readAll());
                Q_UNUSED(text);
            });
        });
        printRow(QStringLiteral("open in the window"), open, QStringLiteral("readAll + fromUtf8"),
                 read, OpenWindowTarget);
        reloadInWindow(cardfile, open);
    }

    // Another program puts a new version of the open cardfile in its place,
    // as a sync program does, and the window reads it again. The figure is
    // the longest the window stayed busy at a time while it noticed the new
    // version and took it in: what a user would feel.
    void reloadInWindow(const QString &cardfile, double openMs)
    {
        const double longest = medianOf([&] {
            window.open(cardfile);
            WindowDriver::settle();
            const Cardfile::ReadResult loaded = Cardfile::read(cardfile);
            QStringList changed = loaded.cards;
            const qsizetype middle = changed.size() / 2;
            changed[middle] += QStringLiteral(" changed elsewhere");
            const QString fresh = file(QStringLiteral("fresh.zlk"));
            writeDeck(fresh, changed, SaveFormat::Utf8);
            if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(cardfile).constData()) != 0)
                fail(QStringLiteral("cannot rename %1").arg(fresh));
            double stall = 0;
            QElapsedTimer waited;
            waited.start();
            while (window.cards().value(middle) != changed.at(middle)) {
                if (waited.elapsed() > ReloadWaitMs)
                    fail(QStringLiteral("the window did not read the changed file again"));
                stall = std::max(stall, elapsedMs([] { QCoreApplication::processEvents(); }));
                QThread::msleep(1);
            }
            // Back as it was, for the next round and the next rows.
            writeDeck(cardfile, loaded.cards, SaveFormat::Utf8);
            return stall;
        });
        printRow(QStringLiteral("reload a file changed elsewhere"), longest,
                 QStringLiteral("open in the window"), openMs, ReloadTarget);
    }

    // Another program writes a version of the cardfile with cards changed
    // all through it while the window lists every card. The figure is the
    // window's busy time from the new version's arrival until it holds it.
    // Each round is a cardfile of its own: this machine's history of one
    // would make the next round's version one the deck went back from.
    void listedReload(const QStringList &deck, double openMs)
    {
        QStringList changed = deck;
        const qsizetype stride = deck.size() / ListedReloadChanges;
        for (qsizetype i = stride / 2; i < changed.size(); i += stride)
            changed[i] += QStringLiteral(" changed elsewhere");
        const QString fresh = file(QStringLiteral("fresh.zlk"));
        int round = 0;
        QString previous;
        const double busy = medianOf([&] {
            const QString cardfile = file(QStringLiteral("listed-reload-%1.zlk").arg(++round));
            writeDeck(cardfile, deck, SaveFormat::Utf8);
            window.reopen(cardfile);
            QFile::remove(std::exchange(previous, cardfile));
            window.listCards();
            WindowDriver::settle();
            window.waitForJournal();
            writeDeck(fresh, changed, SaveFormat::Utf8);
            if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(cardfile).constData()) != 0)
                fail(QStringLiteral("cannot rename %1").arg(fresh));
            const double ms = busyUntil([&] { return window.cards() == changed; });
            if (window.listedCount() != changed.size())
                fail(QStringLiteral("the reload left %1 cards listed").arg(window.listedCount()));
            return ms;
        });
        printRow(QStringLiteral("reload, %1 changed, listed").arg(ListedReloadChanges), busy,
                 QStringLiteral("open in the window"), openMs, ListedReloadTarget);
    }

    // The time spent handling events until done() holds, idle waits left out.
    static double busyUntil(const std::function<bool()> &done)
    {
        double busy = 0;
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ReloadWaitMs)
                fail(QStringLiteral("the window did not read the changed file again"));
            busy += elapsedMs([] { QCoreApplication::processEvents(); });
            QThread::msleep(1);
        }
        busy += elapsedMs([] { QCoreApplication::processEvents(); });
        return busy;
    }

    // A save reaches the disk before it replaces the old file; the synced
    // anchor does the same, to show what that durability costs.
    double copyMsOf(const QString &cardfile, bool synced)
    {
        const QString copy = file(QStringLiteral("copy.zlk"));
        return medianOf([&] {
            QFile::remove(copy);
            return elapsedMs([&] {
                QFile in(cardfile);
                QFile out(copy);
                if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
                    || out.write(in.readAll()) != in.size() || !out.flush()
                    || (synced && ::fdatasync(out.handle()) != 0))
                    fail(QStringLiteral("cannot copy %1").arg(cardfile));
            });
        });
    }

    // A new version each run, as each save makes one, so that its cards are
    // written every time and the oldest kept ones give way.
    void historyRecords(const QString &cardfile, const QStringList &cards, double copyMs, double saveMs)
    {
        quint64 version = 0;
        const double ms = medianOf([&] {
            LocalHistory::Entry entry;
            entry.record.version = {++version, qint64(version)};
            return elapsedMs([&] {
                const Status recorded = LocalHistory::record(cardfile, entry, &cards);
                if (recorded.failed())
                    fail(QStringLiteral("cannot record a version: %1").arg(recorded.reason()));
            });
        });
        const bool kept = LocalHistory::History::load(cardfile).hasCards(version);
        const double target = kept ? HistoryRecordTarget : HistoryPastBoundTarget;
        printRow(kept ? QStringLiteral("local history, cards kept") : QStringLiteral("local history, past bound"),
                 ms, QStringLiteral("copy the file (read+write)"), copyMs, target);
        printRow(QStringLiteral("  same, against a save"), ms, QStringLiteral("save UTF-8"), saveMs, target);
    }

    double saveMsOf(const QStringList &cards, SaveFormat format)
    {
        const QString saved = file(QStringLiteral("saved.zlk"));
        return medianOf([&] {
            QFile::remove(saved);
            return elapsedMs([&] { writeDeck(saved, cards, format); });
        });
    }

    void saves(const QString &cardfile)
    {
        const Cardfile::ReadResult loaded = Cardfile::read(cardfile);
        if (!loaded.ok)
            fail(loaded.errorString);
        const double copyMs = copyMsOf(cardfile, false);
        const double syncedCopyMs = copyMsOf(cardfile, true);
        const struct
        {
            SaveFormat format;
            const char *name;
        } formats[] = {{SaveFormat::Utf8, "save UTF-8"},
                       {SaveFormat::Ascii, "save ASCII"},
                       {SaveFormat::Text, "save text export"}};
        double utf8Ms = 0;
        for (const auto &format : formats) {
            const double ms = saveMsOf(loaded.cards, format.format);
            if (format.format == SaveFormat::Utf8)
                utf8Ms = ms;
            printRow(QLatin1String(format.name), ms, QStringLiteral("copy the file (read+write)"),
                     copyMs, SaveTarget);
            printRow(QStringLiteral("  same, against a synced copy"), ms,
                     QStringLiteral("copy + fdatasync"), syncedCopyMs, SaveTarget);
        }
        historyRecords(cardfile, loaded.cards, copyMs, utf8Ms);
    }

    // Every card into a PDF file through the window's command, beside the
    // plain text export of the same cards.
    void pdfExport(const QStringList &deck)
    {
        const QString text = file(QStringLiteral("export.txt"));
        const double textMs = medianOf([&] {
            QFile::remove(text);
            return elapsedMs([&] { writeDeck(text, deck, SaveFormat::Text); });
        });
        const QString pdf = file(QStringLiteral("export.pdf"));
        const double pdfMs = medianOf([&] {
            QFile::remove(pdf);
            WindowDriver::settle();
            return elapsedMs([&] { window.exportPdf(pdf); });
        });
        QFile written(pdf);
        if (!window.message().startsWith(QStringLiteral("Exported"))
            || !written.open(QIODevice::ReadOnly) || written.read(5) != "%PDF-")
            fail(QStringLiteral("the PDF export failed: %1").arg(window.message()));
        printRow(QStringLiteral("export as PDF"), pdfMs, QStringLiteral("save text export"), textMs,
                 PdfExportTarget);
    }

    // Peak resident set of a whole zelk-tool info run, in bytes.
    double toolPeakBytes(const QString &cardfile) const
    {
        return peakBytes({toolPath, QStringLiteral("info"), cardfile});
    }

    void memory(const QString &cardfile)
    {
        if (!QFileInfo(QLatin1String(TimeProgram)).isExecutable()) {
            std::printf("  %-30s skipped: %s is missing (Debian package time)\n",
                        "zelk-tool info memory", TimeProgram);
            return;
        }
        // Peaks are cheap to take and vary by a few hundred kilobytes.
        constexpr double Always = std::numeric_limits<double>::infinity();
        const double above = medianOf([&] { return toolPeakBytes(cardfile); }, Always)
            - medianOf([&] { return toolPeakBytes(emptyFile); }, Always);
        printRow(QStringLiteral("zelk-tool info peak - empty"), above / BytesPerMegabyte,
                 QStringLiteral("file size"), QFileInfo(cardfile).size() / BytesPerMegabyte,
                 MemoryTarget, "MB");
    }

    // Times Enter in the search box on a search that must leave the card as it is.
    double windowSearch(const QString &figure, const QString &pattern, bool wildcard, double target)
    {
        window.prepareSearch(pattern, wildcard);
        WindowDriver::settle();
        const QString shown = window.editorText();
        const double ms = medianOf([&] { return elapsedMs([&] { window.pressEnter(); }); });
        if (window.editorText() != shown)
            fail(QStringLiteral("the search for %1 changed the card").arg(pattern));
        printRow(figure, ms, QStringLiteral("grep -ci (process)"), grepMs, target);
        return ms;
    }

    void listing(const QStringList &deck)
    {
        window.prepareSearch(QString(), false);
        const double list = medianOf([&] {
            // Each time from the card, as the user lists: showing the list
            // in the editor's place is part of the cost.
            window.pressEscape();
            WindowDriver::settle();
            return elapsedMs([&] {
                window.listCards();
                // The rows on screen are part of the cost.
                WindowDriver::settle();
            });
        });
        if (window.listedCount() != deck.size())
            fail(QStringLiteral("the card list shows %1 of %2 cards")
                     .arg(window.listedCount())
                     .arg(deck.size()));
        window.pressEscape();
        printRow(QStringLiteral("list all cards"), list, QStringLiteral("plain search miss"),
                 plainMissMs, ListingTarget);
    }

    // How a side changes the cards where it changes the deck: apart, each
    // change a card edited, inserted or deleted on its own; or beside
    // deletions, where the merge must tell which dropped card an edit
    // stands for: a card deleted and the next one edited, a card inserted
    // in front of one whose title was rewritten, a card deleted.
    enum class MergeChanges { Apart, BesideDeletions };

    static void changeApart(QStringList &deck, int at, int n, const QString &name)
    {
        switch (n % 3) {
        case 0:
            deck[at] = deck.at(at) + QStringLiteral(" changed by ") + name;
            break;
        case 1:
            deck.insert(at, QStringLiteral("New card %1 of %2").arg(n).arg(name));
            break;
        default:
            deck.removeAt(at);
            break;
        }
    }

    static void changeBesideDeletions(QStringList &deck, int at, int n, const QString &name)
    {
        switch (n % 3) {
        case 0:
            deck.removeAt(at);
            deck[at] = deck.at(at) + QStringLiteral(" changed by ") + name;
            break;
        case 1:
            deck[at] = QStringLiteral("Dr. ") + deck.at(at);
            deck.insert(at, QStringLiteral("New card %1 of %2").arg(n).arg(name));
            break;
        default:
            deck.removeAt(at);
            break;
        }
    }

    // The card-level merge of two sides that grew apart from the deck, each
    // with its own changes spread over the whole deck.
    static void mergeSides(const QStringList &base, MergeChanges changes)
    {
        const auto change = changes == MergeChanges::Apart ? changeApart : changeBesideDeletions;
        const auto side = [&](int offset, const QString &name) {
            QStringList changed = base;
            const int stride = std::max(1, int(base.size()) / MergeChangesPerSide);
            for (int n = 0, at = offset; n < MergeChangesPerSide && at + 1 < changed.size();
                 ++n, at += stride)
                change(changed, at, n, name);
            return changed;
        };
        const QStringList ours = side(0, QStringLiteral("ours"));
        // Ours shares its unchanged cards with the base, as the window's deck
        // shares them with the cards it last read; theirs was read apart,
        // as a file from disk is.
        const QStringList theirs = [&] {
            QStringList read = side(int(base.size()) / (2 * MergeChangesPerSide) + 1,
                                    QStringLiteral("theirs"));
            for (QString &card : read)
                card = QString(card.constData(), card.size());
            return read;
        }();
        qsizetype mergedCards = 0;
        const double mergeMs = medianOf([&] {
            return elapsedMs([&] { mergedCards = CardMerge::merge(base, ours, theirs).cards.size(); });
        });
        // In a deck large enough, the sides change cards far apart: each
        // change comes in once. (In a small one they meet, and may conflict.)
        const qsizetype expectedCards = ours.size() + theirs.size() - base.size();
        if (base.size() >= 8 * MergeChangesPerSide && mergedCards != expectedCards)
            fail(QStringLiteral("the merge gave %1 cards, not %2").arg(mergedCards).arg(expectedCards));
        size_t sink = 0;
        const double hashMs = medianOf([&] {
            return elapsedMs([&] {
                for (const QStringList *deck : {&base, &ours, &theirs}) {
                    for (const QString &card : *deck)
                        sink += qHash(card, 0);
                }
            });
        });
        if (sink == 1)
            std::printf(" ");
        const QString row = changes == MergeChanges::Apart
                ? QStringLiteral("merge %1 changes a side").arg(MergeChangesPerSide)
                : QStringLiteral("merge %1 beside deletions").arg(MergeChangesPerSide);
        printRow(row, mergeMs, QStringLiteral("hash the three decks"), hashMs, MergeTarget);
        if (base.size() >= MergeMsMinCards) {
            const double limitMs = double(base.size()) / 1000 * MergeMsPerThousandCards;
            printLimitRow(row, mergeMs, limitMs);
        }
    }

    static void doubledCards(const QStringList &deck)
    {
        QStringList doubled = deck;
        for (qsizetype at = 0; at < deck.size(); at += DoubledEvery)
            doubled.append(deck.at(at) + QStringLiteral("\nchanged"));
        qsizetype groups = 0;
        const double findMs = medianOf([&] {
            return elapsedMs([&] { groups = DoubledCards::groups(doubled).size(); });
        });
        if (groups == 0 && !deck.isEmpty())
            fail(QStringLiteral("no doubled cards were found"));
        size_t sink = 0;
        const double hashMs = medianOf([&] {
            return elapsedMs([&] {
                for (const QString &card : std::as_const(doubled))
                    sink += qHash(card, 0);
            });
        });
        if (sink == 1)
            std::printf(" ");
        printRow(QStringLiteral("find doubled cards"), findMs, QStringLiteral("hash every card"),
                 hashMs, DoubledTarget);
        diffOf(QStringLiteral("diff %1 words apart").arg(DiffWorstWords),
               wordsCard(DiffWorstWords, 'a'), wordsCard(DiffWorstWords, 'b'));
        diffOf(QStringLiteral("diff two 1M-character cards"), longWordsCard(u'w'),
               longWordsCard(u'v'));
    }

    static void diffOf(const QString &figure, const QString &first, const QString &second)
    {
        qsizetype marks = 0;
        const double ms = medianOf([&] {
            return elapsedMs([&] { marks = TextDiff::compare(first, second).first.size(); });
        });
        if (marks == 0)
            fail(QStringLiteral("the diff marked nothing"));
        printLimitRow(figure, ms, DiffLimitMs);
    }

    // Words of one letter and a number, a space after each.
    static QString wordsCard(int words, char letter)
    {
        QString text;
        for (int word = 0; word < words; ++word)
            text += QStringLiteral("%1%2 ").arg(QLatin1Char(letter)).arg(word);
        return text;
    }

    // A million characters in lines of ten words.
    static QString longWordsCard(char16_t letter)
    {
        QString text;
        text.reserve(DiffLongCardLength + 100);
        for (int word = 0; text.size() < DiffLongCardLength; ++word) {
            text += QChar(letter) + QString::number(word);
            text += word % 10 == 9 ? u'\n' : u' ';
        }
        return text;
    }

    // Types a name into the search box with Filter as You Type on, one key
    // at a time, each key timed up to the list drawn.
    void filterKeystrokes(const QStringList &deck)
    {
        const QString typed = QLatin1String(FilterTyped);
        QList<double> keystrokes;
        for (int round = 0; round < Repetitions; ++round) {
            window.prepareSearch(QString(), false);
            window.setFilter(true);
            for (QChar key : typed) {
                WindowDriver::settle();
                keystrokes.append(elapsedMs([&] {
                    window.type(key);
                    window.waitForFilter();
                    WindowDriver::settle();
                }));
            }
            const int listed = window.listedCount();
            window.setFilter(false);
            window.prepareSearch(QString(), false);
            window.pressEscape();
            if (listed <= 0 || listed >= deck.size())
                fail(QStringLiteral("filtering for %1 listed %2 cards").arg(typed).arg(listed));
        }
        std::sort(keystrokes.begin(), keystrokes.end());
        const double median = keystrokes.at(keystrokes.size() / 2);
        const double slowest = keystrokes.constLast();
        printRow(QStringLiteral("filter keystroke, median"), median,
                 QStringLiteral("plain search miss"), plainMissMs, FilterKeystrokeTarget);
        printRow(QStringLiteral("filter keystroke, slowest"), slowest,
                 QStringLiteral("plain search miss"), plainMissMs, FilterKeystrokeTarget);
        if (deck.size() <= FilterKeystrokeMsCards)
            printLimitRow(QStringLiteral("filter keystroke, slowest"), slowest, FilterKeystrokeMs);
    }

    // Resident memory, in bytes, of a zelk-bench child that has opened the
    // cardfile in a window and listed every card. Its peak cannot be had:
    // a child inherits the high-water mark of this much larger process.
    double listedWindowBytes(const QString &cardfile) const
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(ListedWindowOption), cardfile});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            fail(QStringLiteral("the window memory run failed on %1").arg(cardfile));
        bool ok = false;
        const double kilobytes = child.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("unexpected output of the window memory run"));
        return kilobytes * BytesPerKilobyte;
    }

    void listedMemory(const QString &cardfile)
    {
        const double above = listedWindowBytes(cardfile) - listedWindowBytes(emptyFile);
        printRow(QStringLiteral("window, all listed - empty"), above / BytesPerMegabyte,
                 QStringLiteral("file size"), QFileInfo(cardfile).size() / BytesPerMegabyte,
                 ListedMemoryTarget, "MB");
    }

    // Hands each change of a cursor's deck to a journal, as the window
    // does, and times the record it writes.
    class TimedJournal : public DeckListener
    {
    public:
        explicit TimedJournal(const DeckCursor &journaled)
            : cursor(journaled)
            , subscription(journaled.deck().subscribe(this))
        {
        }

        const DeckCursor &cursor;
        JournalWriter writer;
        // What the change costs the window, and the time until it is on disk.
        QList<double> recordMs;
        QList<double> onDiskMs;
        QElapsedTimer timer;
        DeckSubscription subscription;

        void deckChanged(const Deck &, const DeckChange &change) override
        {
            timer.start();
            Status recorded = writer.recordChange(cursor, change);
            recordMs.append(double(timer.nsecsElapsed()) / 1e6);
            if (recorded.ok())
                recorded = writer.flush();
            onDiskMs.append(double(timer.nsecsElapsed()) / 1e6);
            if (recorded.failed())
                fail(QStringLiteral("cannot journal: %1").arg(recorded.reason()));
        }
    };

    static double median(QList<double> figures)
    {
        std::sort(figures.begin(), figures.end());
        return figures.at(figures.size() / 2);
    }

    // One stored card costs one small record and its fdatasync, whatever the
    // size of the deck; the anchor is the same sync of a small file.
    void journalRecords(const QString &cardfile)
    {
        Deck deck;
        if (!deck.open(cardfile, Deck::Source::Cardfile).ok)
            fail(QStringLiteral("cannot open %1").arg(cardfile));
        DeckCursor cursor(deck);
        TimedJournal journal(cursor);
        // The first change writes the snapshot the records build on: once
        // per unsaved session, like a save, but not while the window waits.
        cursor.storeText(deck.cards().first() + QStringLiteral(" edited"));
        const double firstChangeMs = journal.recordMs.constFirst();
        const double snapshotMs = journal.onDiskMs.constFirst();
        journal.recordMs.clear();
        journal.onDiskMs.clear();
        for (int i = 1; i <= JournaledStores; ++i) {
            cursor.showCard((i * 7919) % deck.size());
            cursor.storeText(deck.cards().at(cursor.currentCard()) + QStringLiteral(" edited"));
        }
        const qint64 journalBytes = QFileInfo(journal.writer.path()).size();
        journal.writer.discard();

        QFile small(file(QStringLiteral("small.txt")));
        if (!small.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(small.errorString());
        const QByteArray line(100, 'x');
        QList<double> syncMs;
        for (int i = 0; i < JournaledStores; ++i) {
            syncMs.append(elapsedMs([&] {
                if (small.write(line) != line.size() || ::fdatasync(small.handle()) != 0)
                    fail(QStringLiteral("cannot sync %1").arg(small.fileName()));
            }));
        }
        QFile in(cardfile);
        if (!in.open(QIODevice::ReadOnly))
            fail(in.errorString());
        const QByteArray bytes = in.readAll();
        QFile copy(file(QStringLiteral("synced-copy.zlk")));
        const double syncedCopyMs = elapsedMs([&] {
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()
                || !copy.flush() || ::fdatasync(copy.handle()) != 0)
                fail(QStringLiteral("cannot write %1").arg(copy.fileName()));
        });
        printRow(QStringLiteral("journal's first change"), firstChangeMs,
                 QStringLiteral("fixed limit"), WindowWaitMs, 1);
        printRow(QStringLiteral("  same, until on disk"), snapshotMs,
                 QStringLiteral("write the file + fdatasync"), syncedCopyMs, SaveTarget);
        printRow(QStringLiteral("journal one stored card"), median(journal.onDiskMs),
                 QStringLiteral("append 100 B + fdatasync"), median(syncMs), JournalRecordTarget);
        std::printf("  %-30s %10.1f MB after %d stored cards (snapshot included)\n",
                    "journal size", journalBytes / BytesPerMegabyte, JournaledStores + 1);
    }

    // A keystroke in the card editor, journal on (its timer runs as when
    // typing), beside the same keystroke in a bare QTextEdit holding the
    // same card.
    // The first key typed into a deck just opened begins its journal: the
    // typing timer hands a snapshot of the deck to the journal's thread. The
    // figure is the longest that the window is kept from its next event,
    // from the key until the timer has fired.
    void firstKeystroke(const QString &cardfile)
    {
        const double longest = medianOf([&] {
            window.reopen(cardfile);
            window.pressEscape();
            window.focusEditor();
            WindowDriver::settle();
            double stall = elapsedMs([&] { window.typeKey(); });
            QElapsedTimer watched;
            watched.start();
            while (watched.elapsed() < DefaultTypingJournalDelayMs + FirstKeystrokeSlackMs) {
                stall = std::max(stall, elapsedMs([] { QCoreApplication::processEvents(); }));
                QThread::yieldCurrentThread();
            }
            window.waitForJournal();
            if (!QFileInfo::exists(Journal::pathFor(window.fileName())))
                fail(QStringLiteral("the first keystroke did not begin the journal"));
            return stall;
        });
        printRow(QStringLiteral("first keystroke, journal on"), longest,
                 QStringLiteral("fixed limit"), WindowWaitMs, 1);
    }

    void typing()
    {
        window.pressEscape();
        window.focusEditor();
        WindowDriver::settle();
        QList<double> windowMs;
        for (int i = 0; i < TypedKeys; ++i)
            windowMs.append(elapsedMs([&] { window.typeKey(); }));

        QTextEdit plain;
        plain.resize(window.editorSize());
        plain.setPlainText(window.editorText());
        plain.show();
        plain.setFocus();
        WindowDriver::settle();
        QList<double> plainMs;
        for (int i = 0; i < TypedKeys; ++i)
            plainMs.append(elapsedMs([&] { window.typeKey(&plain); }));
        printRow(QStringLiteral("keystroke, journal on"), median(windowMs),
                 QStringLiteral("keystroke, bare QTextEdit"), median(plainMs), KeystrokeTarget);
        // Long enough for the journal's timer to have written the typed card.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 2 * DefaultTypingJournalDelayMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!Journal::read(Journal::pathFor(window.fileName())).deck.cards().contains(window.editorText()))
            fail(QStringLiteral("the typed card did not reach the journal"));
    }

    QTemporaryDir workDir;
    QString toolPath;
    QString emptyFile;
    WindowDriver window;
    double grepMs = 0;
    double plainMissMs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // glibc hands blocks of megabytes back to the kernel on free, so every
    // anchor run (one 20 MB buffer, one 40 MB string) would fault in fresh
    // pages, while the program's many small strings reuse the heap. Keeping
    // freed memory in the heap lets both sides run warm, as the medians intend.
    // The memory child measures the window as a user runs it: with glibc's own settings.
    const bool measuredChild = argc == 3
            && (qstrcmp(argv[1], ListedWindowOption) == 0 || qstrcmp(argv[1], EditReadyOption) == 0
                || qstrcmp(argv[1], ReadOnlyOption) == 0 || qstrcmp(argv[1], SaveChildOption) == 0);
    if (!measuredChild) {
        mallopt(M_MMAP_THRESHOLD, HeapKeepBytes);
        mallopt(M_TRIM_THRESHOLD, HeapKeepBytes);
    }
    QApplication app(argc, argv);

    // The window records recent files and its geometry: keep the user's settings out of it.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // And its recovery journals out of the user's state folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(settingsDir.filePath(QStringLiteral("state"))));

    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String(ListedWindowOption)) {
        WindowDriver window;
        window.open(arguments.at(1));
        window.listCards();
        WindowDriver::settle();
        std::printf("%.0f\n", residentKb());
        return EXIT_SUCCESS;
    }
    // The children of the scale run end as soon as their work is done: what
    // the system does to tear a process down is no part of the figure.
    if (arguments.size() == 2 && arguments.first() == QLatin1String(EditReadyOption)) {
        WindowDriver window;
        window.open(arguments.at(1));
        WindowDriver::settle();
        if (window.fileName().isEmpty())
            fail(QStringLiteral("cannot open %1").arg(arguments.at(1)));
        std::fflush(stdout);
        _exit(EXIT_SUCCESS);
    }
    if (arguments.size() == 2 && arguments.first() == QLatin1String(ReadOnlyOption)) {
        QFile in(arguments.at(1));
        if (!in.open(QIODevice::ReadOnly) || QString::fromUtf8(in.readAll()).isEmpty())
            fail(QStringLiteral("cannot read %1").arg(arguments.at(1)));
        _exit(EXIT_SUCCESS);
    }
    if (arguments.size() == 2 && arguments.first() == QLatin1String(SaveChildOption)) {
        Deck deck;
        if (!deck.open(arguments.at(1), Deck::Source::Cardfile).ok
            || deck.save(arguments.at(1), CardFormat::Utf8).failed())
            fail(QStringLiteral("cannot open and save %1").arg(arguments.at(1)));
        _exit(EXIT_SUCCESS);
    }
    // The generated deck as a cardfile, for timing the program from outside.
    if (arguments.size() == 3 && arguments.first() == QLatin1String(WriteDeckOption)) {
        bool ok = false;
        const int count = arguments.at(1).toInt(&ok);
        if (!ok || count < 0)
            fail(QStringLiteral("usage: zelk-bench %1 CARDS FILE").arg(QLatin1String(WriteDeckOption)));
        writeDeck(arguments.at(2), BenchDeck::cards(count), SaveFormat::Utf8);
        return EXIT_SUCCESS;
    }
    QList<int> sizes;
    const bool soak = arguments.removeAll(QStringLiteral("--soak")) > 0;
    const bool longPatternsOnly = arguments.removeAll(QStringLiteral("--long-patterns")) > 0;
    const bool journalOnly = arguments.removeAll(QStringLiteral("--journal")) > 0;
    const bool mergeOnly = arguments.removeAll(QStringLiteral("--merge")) > 0;
    const bool doubledOnly = arguments.removeAll(QStringLiteral("--doubled")) > 0;
    const bool historyOnly = arguments.removeAll(QStringLiteral("--history")) > 0;
    const bool mergeCardfileOnly = arguments.removeAll(QStringLiteral("--merge-cardfile")) > 0;
    const bool listedReloadOnly = arguments.removeAll(QStringLiteral("--listed-reload")) > 0;
    const bool scale = arguments.removeAll(QStringLiteral("--scale")) > 0;
    for (const QString &argument : std::as_const(arguments)) {
        bool ok = false;
        sizes.append(argument.toInt(&ok));
        if (!ok || sizes.constLast() <= 0)
            fail(QStringLiteral("usage: zelk-bench [--soak | --long-patterns | --journal | --merge | "
                                "--doubled | --history | --merge-cardfile | --listed-reload | "
                                "--scale] "
                                "[CARDS...] | "
                                "%1 CARDS FILE").arg(QLatin1String(WriteDeckOption)));
    }
    if (soak) {
        Bench bench;
        bench.printHeader();
        bench.runSoak();
        return EXIT_SUCCESS;
    }
    if (mergeCardfileOnly) {
        Bench bench;
        bench.printHeader();
        bench.runMergeCardfile();
        return EXIT_SUCCESS;
    }
    if (listedReloadOnly) {
        Bench bench;
        bench.printHeader();
        bench.runListedReload();
        return EXIT_SUCCESS;
    }
    if (longPatternsOnly) {
        Bench bench;
        bench.printHeader();
        bench.runLongPatterns();
        return EXIT_SUCCESS;
    }
    if (historyOnly && sizes.isEmpty())
        sizes = QList<int>(std::begin(DefaultHistoryDeckSizes), std::end(DefaultHistoryDeckSizes));
    if (scale) {
        if (sizes.isEmpty())
            sizes = QList<int>(std::begin(ScaleDeckSizes), std::end(ScaleDeckSizes));
        Bench bench;
        bench.printHeader();
        bench.runScale(sizes);
        return EXIT_SUCCESS;
    }
    if (sizes.isEmpty())
        sizes = QList<int>(std::begin(DefaultDeckSizes), std::end(DefaultDeckSizes));
    if (journalOnly || mergeOnly || doubledOnly || historyOnly) {
        Bench bench;
        bench.printHeader();
        for (int size : std::as_const(sizes)) {
            if (journalOnly)
                bench.runJournal(size);
            if (mergeOnly)
                bench.runMerge(size);
            if (doubledOnly)
                bench.runDoubled(size);
            if (historyOnly)
                bench.runHistory(size);
        }
        if (mergeOnly)
            Bench::mergeBaseChoice();
        return EXIT_SUCCESS;
    }

    Bench bench;
    bench.printHeader();
    for (int size : std::as_const(sizes))
        bench.runDeck(size);
    bench.runAdversarial();
    Bench::mergeBaseChoice();
    bench.pagingAway();
    bench.runLongPatterns();
    return EXIT_SUCCESS;
}
