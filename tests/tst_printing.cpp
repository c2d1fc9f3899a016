// Printing and the PDF export: the page layout, read back from the PDF, and
// the choice of cards through the window's commands.

#include "windowtest.h"

#include "app/parts/cardprinting.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The text of a PDF file, pages separated by form feeds; no value when
// pdftotext (Debian package poppler-utils) is not installed.
std::optional<QString> pdfText(const QString &pdfFile)
{
    // Looking the tool up first keeps two failures apart: a missing tool gives no value, which
    // callers turn into QSKIP, while a tool that fails gives an empty text, on which their checks
    // fail.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return std::nullopt;
    QProcess process;
    // The final "-" sends the text to standard output, so no second file is written. With -layout,
    // text that stands on one printed line comes out as one line, which
    // longRunWithoutASpaceWrapsAnywhere relies on when it splits at line breaks.
    process.start(pdftotext, {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    // The wait also ends with false when the process cannot start, so the exit code is read only
    // after a run that finished within the 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Where the first word of a PDF file's first page stands, in points from
// the page's left and top edges; no value without pdftotext.
std::optional<QPointF> firstWordAt(const QString &pdfFile)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return std::nullopt;
    QProcess process;
    // With -bbox the tool writes one word element per word with its box in points; -f 1 and -l 1
    // limit the output to the first page.
    process.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), pdfFile,
                              QStringLiteral("-")});
    // A failed run or a page without words gives (-1, -1) instead of no value. That point lies far
    // outside the range the caller accepts, so the test fails there and is not skipped.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QPointF(-1, -1);
    // A single match is enough, since the first word element in the output is the one wanted. The
    // pattern depends on xMin coming directly before yMin.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    const QRegularExpressionMatch match = word.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return QPointF(-1, -1);
    return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

// The words of a PDF file with their pages (counted from 1) and their
// boxes' left and top edges in points; no value without pdftotext.
struct PlacedWord
{
    // Counted up at each page element in the output, so words on the first page carry 1.
    int page;
    QString text;
    // Left edge of the word's box; y is its top edge and grows downwards, so a word moved down the
    // page has a larger y.
    double x;
    double y;
    bool operator==(const PlacedWord &other) const
    {
        // Positions are decimals read from text, and wordsKeepTheirPlaces adds an offset to some
        // of them, so exact equality would fail on rounding. A hundredth of a point is far below
        // any visible shift. Comparing two whole lists of words uses this tolerance too.
        return page == other.page && text == other.text && qAbs(x - other.x) < 0.01
                && qAbs(y - other.y) < 0.01;
    }
};

std::optional<QList<PlacedWord>> placedWords(const QString &pdfFile)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return std::nullopt;
    // No page limits here, unlike firstWordAt: words from the whole document are wanted.
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    // An empty list marks a failed run. Callers must check the size before they compare two
    // results, since two failed runs would compare equal.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QList<PlacedWord>();
    // One pattern finds both page starts and words, so that a single pass in document order can
    // tell which page a word is on. For a page start the three groups stay empty. Word texts are
    // taken as written in the output, with any entities left unresolved.
    const QRegularExpression item(QStringLiteral(
            "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PlacedWord> words;
    // Starts at 0 because the first page element, which precedes the words of its page, raises it
    // to 1.
    int page = 0;
    for (const QRegularExpressionMatch &match :
         item.globalMatch(QString::fromUtf8(process.readAllStandardOutput()))) {
        if (match.captured(0).startsWith(QLatin1String("<page")))
            ++page;
        else
            words.append({page, match.captured(3), match.captured(1).toDouble(),
                          match.captured(2).toDouble()});
    }
    return words;
}

// A card of a title and numbered lines below it.
QString cardOfLines(const QString &title, int lineCount)
{
    QStringList lines{title};
    for (int i = 1; i <= lineCount; ++i)
        lines.append(QStringLiteral("%1 line %2").arg(title).arg(i, 3, 10, QLatin1Char('0')));
    return lines.join(QLatin1Char('\n'));
}

QFont printFont()
{
    // The page numbers the tests expect rest on this size. A4 less two 20 mm margins leaves 257
    // mm, about 728 points, which is some 60 lines at roughly 12 points each. Another size would
    // shift the page breaks.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    // Where the named font is missing, the hint asks Qt for another typewriter font, which keeps
    // the line widths similar.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace

// Tests at two levels: some call printCards directly through printToPdf and check the page numbers
// it returns; others queue answers in the scripted dialogs, trigger a window command, and check
// the message, the dialogs asked and the file. Facts that need no pdftotext are mostly checked
// first, so they still count on a machine where the rest is skipped.
class PrintingTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void threeCardsOnOnePage();
    void cardsThatDoNotFitMoveWhole();
    void cardLongerThanAPageSpansPages();
    void wordsKeepTheirPlaces();
    void whereACardBegins_data();
    void whereACardBegins();
    void printAndExportKeepTheSameMargins();
    void longRunWithoutASpaceWrapsAnywhere_data();
    void longRunWithoutASpaceWrapsAnywhere();
    void cancelStopsTheJob_data();
    void cancelStopsTheJob();
    void rangeChoosesTheCards_data();
    void rangeChoosesTheCards();
    void exportAsPdf();
    void exportAsksBeforeReplacingAFile_data();
    void exportAsksBeforeReplacingAFile();
    void cancelledChoicesPrintNothing_data();
    void cancelledChoicesPrintNothing();
    void emptyDeckHasNothingToPrint();
    void cancelledJobLeavesTheFileAsItWas_data();
    void cancelledJobLeavesTheFileAsItWas();
    void progressDialogCancelsTheJob();

private:
    // One directory for the life of the test object, so rows of a test that use the same name
    // overwrite each other's file. Tests that depend on which files exist make a directory of
    // their own.
    QTemporaryDir files;
    QString filePath(const QString &name) const { return files.filePath(name); }
    // Prints the cards into a PDF file on A4 with 20 mm margins.
    PrintedCards printToPdf(const QStringList &cards, const QString &fileName);
};

PrintedCards PrintingTest::printToPdf(const QStringList &cards, const QString &fileName)
{
    // The writer is local, so it is gone when this returns and callers can hand the file to
    // pdftotext at once. Page size and margins are set before printCards starts to paint, because
    // the layout depends on them.
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    return printCards(cards, printFont(), &writer);
}

void PrintingTest::threeCardsOnOnePage()
{
    const QString pdf = filePath(QStringLiteral("three.pdf"));
    const QStringList cards{QStringLiteral("Alice Smith\n12 High Street\n\tLondon"),
                            QStringLiteral("Bob's Birthday\n3 May"),
                            QStringLiteral("Pancakes\n200 g flour\n3 eggs")};

    const PrintedCards printed = printToPdf(cards, pdf);

    // The result holds one entry per card in firstPage and lastPage, in the order of the cards,
    // with pages counted from 1. A card that stays on one page has the same number in both.
    QCOMPARE(printed.pageCount, 1);
    QCOMPARE(printed.firstPage, (QList<int>{1, 1, 1}));
    QCOMPARE(printed.lastPage, (QList<int>{1, 1, 1}));
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    for (const char *expected : {"Alice Smith", "12 High Street", "London", "Bob's Birthday",
                                 "3 May", "Pancakes", "200 g flour", "3 eggs", "Page 1 of 1"})
        QVERIFY2(text->contains(QLatin1String(expected)), expected);
    // Both titles were found above, so neither index is -1 and the comparison really tells their
    // order on the page.
    QVERIFY(text->indexOf(QLatin1String("Alice Smith")) < text->indexOf(QLatin1String("Bob's Birthday")));
    QVERIFY(text->indexOf(QLatin1String("Bob's Birthday")) < text->indexOf(QLatin1String("Pancakes")));
}

// An A4 page holds some 60 lines: two cards of 40 lines never share one.
void PrintingTest::cardsThatDoNotFitMoveWhole()
{
    const QString pdf = filePath(QStringLiteral("whole.pdf"));
    // The short card and First take 1 + 41 lines, which fit on page 1. Second would bring that to
    // 83, more than the 60 or so a page holds, so it has to start on page 2.
    const QStringList cards{QStringLiteral("Short card"), cardOfLines(QStringLiteral("First"), 40),
                            cardOfLines(QStringLiteral("Second"), 40)};

    const PrintedCards printed = printToPdf(cards, pdf);

    QCOMPARE(printed.pageCount, 2);
    QCOMPARE(printed.firstPage, (QList<int>{1, 1, 2}));
    QCOMPARE(printed.lastPage, (QList<int>{1, 1, 2}));
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    // pdftotext also puts a form feed behind the last page, so the split can yield an empty part
    // at the end; hence at least two parts, not exactly two.
    const QStringList pages = text->split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages.at(0).contains(QLatin1String("First line 040")));
    // Looks for the bare title, so that not even the first line of the second card may stay behind
    // on page 1.
    QVERIFY(!pages.at(0).contains(QLatin1String("Second")));
    QVERIFY(pages.at(1).contains(QLatin1String("Second line 001")));
    QVERIFY(pages.at(1).contains(QLatin1String("Second line 040")));
    QVERIFY(pages.at(0).contains(QLatin1String("Page 1 of 2")));
    QVERIFY(pages.at(1).contains(QLatin1String("Page 2 of 2")));
}

void PrintingTest::cardLongerThanAPageSpansPages()
{
    const QString pdf = filePath(QStringLiteral("long.pdf"));
    // Long has 151 lines. At some 60 a page it fills two pages and runs on to a third, whether or
    // not "Before" takes space above it.
    const QStringList cards{QStringLiteral("Before"), cardOfLines(QStringLiteral("Long"), 150),
                            QStringLiteral("After")};

    const PrintedCards printed = printToPdf(cards, pdf);

    QVERIFY2(printed.pageCount >= 3, qPrintable(QString::number(printed.pageCount)));
    QCOMPARE(printed.firstPage.at(0), 1);
    QVERIFY(printed.lastPage.at(1) >= printed.firstPage.at(1) + 2);
    // The long card leaves room on its last page, so the next card continues there instead of
    // opening a new page.
    QCOMPARE(printed.firstPage.at(2), printed.lastPage.at(1));
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Every line, in order, none lost at a page break.
    qsizetype from = text->indexOf(QLatin1String("Long"));
    // A missing title would give -1, and the "at > from" check below would then accept a line at
    // any position.
    QVERIFY(from >= 0);
    // Each search starts at the previous hit, so a line that is missing or out of order gives -1
    // or no later position and fails. The comparison can be strict because no two lines are alike.
    for (int i = 1; i <= 150; ++i) {
        const QString line = QStringLiteral("Long line %1").arg(i, 3, 10, QLatin1Char('0'));
        const qsizetype at = text->indexOf(line, from);
        QVERIFY2(at > from, qPrintable(line));
        from = at;
    }
    QVERIFY(text->indexOf(QLatin1String("After"), from) > from);
    // One arg call fills both places, as it replaces every occurrence of the lowest-numbered
    // marker: with three pages the text is "Page 3 of 3".
    const QString lastFooter =
        QStringLiteral("Page %1 of %1").arg(printed.pageCount);
    QVERIFY2(text->contains(lastFooter), qPrintable(lastFooter));
    // Works as a count of footers because no card in this test contains "Page ".
    QCOMPARE(text->count(QLatin1String("Page ")), printed.pageCount);
}

// The same deck exported twice gives the same words in the same places,
// and a card's words stand where they stand when it is printed alone,
// moved down by as much as its title: each line of a page is painted
// where it was laid out, in bold, in another script or in a font of its
// own as well.
void PrintingTest::wordsKeepTheirPlaces()
{
    // Puts what could upset the placing of lines into one card: the title, right-to-left Hebrew
    // letters, Chinese characters beside Latin ones, and 300 letters without a space. That run is
    // wider than the 170 mm between the margins and has to break inside itself, yet it is short of
    // the length at which the wrapping mode changes.
    const QString mixed = QStringLiteral("Mixed title\nplain words here\n"
                                         "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n"
                                         "\u4E2D\u6587 text\n") + QString(300, QLatin1Char('w'));
    const QStringList deck{cardOfLines(QStringLiteral("Opening"), 20), mixed,
                           cardOfLines(QStringLiteral("Long"), 150)};
    const QString first = filePath(QStringLiteral("first.pdf"));
    const QString second = filePath(QStringLiteral("second.pdf"));
    const QString alone = filePath(QStringLiteral("alone.pdf"));
    const PrintedCards printed = printToPdf(deck, first);
    QCOMPARE(printToPdf(deck, second).firstPage, printed.firstPage);
    printToPdf({mixed}, alone);
    // The middle card has to be on page 1 here as it is when printed alone; otherwise the
    // comparison below, which allows only a shift downwards, would not apply.
    QCOMPARE(printed.firstPage, (QList<int>{1, 1, 1}));
    QVERIFY(printed.lastPage.at(2) >= 3);

    const std::optional<QList<PlacedWord>> words = placedWords(first);
    if (!words)
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The 150 numbered lines of the long card have three words each, 450 in all, and titles and
    // other cards add more. This also rules out the empty list of a failed run, with which the
    // next comparison could pass without comparing anything.
    QVERIFY(words->size() > 3 * 150);
    // The first call found pdftotext, so the later ones are dereferenced without another check.
    QCOMPARE(*placedWords(second), *words);

    const QList<PlacedWord> aloneWords = *placedWords(alone);
    // "Mixed" is the first word of the middle card and occurs in no other card, so it marks where
    // that card starts in the word list of the deck.
    const auto title = std::find_if(words->begin(), words->end(), [](const PlacedWord &word) {
        return word.text == QLatin1String("Mixed");
    });
    QVERIFY(title != words->end());
    // The footer "Page 1 of 1" makes up the last four words. The loop bound i + 1 < size - 3
    // leaves them out: with 12 words it compares indexes 0 to 7. More than four words means that
    // at least one is compared.
    QVERIFY(aloneWords.size() > 4);
    // Both are the title's first word, once below the opening card and once at the top of a page,
    // so the difference is the shift expected of every later word of the card.
    const double down = title->y - aloneWords.constFirst().y;
    QVERIFY(down > 0);
    // The footer of the page alone is not the card's.
    for (qsizetype i = 0; i + 1 < aloneWords.size() - 3; ++i) {
        const PlacedWord &at = *(title + i);
        // Only y is shifted. Page and x must agree as they are, so a word that moves sideways
        // fails too.
        const PlacedWord moved{1, aloneWords.at(i).text, aloneWords.at(i).x, aloneWords.at(i).y + down};
        QVERIFY2(at == moved, qPrintable(QStringLiteral("%1 at %2,%3, alone %4,%5")
                                                 .arg(at.text).arg(at.x).arg(at.y)
                                                 .arg(moved.x).arg(moved.y)));
    }
}

void PrintingTest::whereACardBegins_data()
{
    QTest::addColumn<QStringList>("cards");
    // The page on which each card begins, in the order of the cards.
    QTest::addColumn<QList<int>>("firstPages");
    // An A4 page with 20 mm margins holds some 60 lines.
    QTest::newRow("a long card below a short one") << QStringList{"Short", cardOfLines("Long", 150)}
                                                   << QList<int>{1, 1};
    // 31 lines are on the page already. The long card fits on no page, so moving it would not keep
    // it whole; it begins in the space that is left.
    QTest::newRow("a long card below a half page")
            << QStringList{cardOfLines("Half", 30), cardOfLines("Long", 150)} << QList<int>{1, 1};
    // 31 + 21 lines make 52, within the 60 or so of a page.
    QTest::newRow("a card that fits the rest of the page")
            << QStringList{cardOfLines("Half", 30), cardOfLines("Third", 20)} << QList<int>{1, 1};
    // 31 + 41 lines make 72, too many for one page, but 41 fit on a page of their own, so the card
    // moves to page 2.
    QTest::newRow("a card that fits a page but not the rest moves whole")
            << QStringList{cardOfLines("Half", 30), cardOfLines("Most", 40)} << QList<int>{1, 2};
    // The first card's 151 lines fill two pages of about 60 and put some 31 lines on page 3. The
    // second card is longer than a page as well, so it begins below them on page 3.
    QTest::newRow("a long card behind a full page begins on the next")
            << QStringList{cardOfLines("Long", 150), cardOfLines("Longer", 200)}
            << QList<int>{1, 3};
}

void PrintingTest::whereACardBegins()
{
    QFETCH(QStringList, cards);
    QFETCH(QList<int>, firstPages);
    const PrintedCards printed = printToPdf(cards, filePath(QStringLiteral("begins.pdf")));
    QCOMPARE(printed.firstPage, firstPages);
    // Nothing of the long cards is lost: each line comes once, in order.
    const std::optional<QString> text = pdfText(filePath(QStringLiteral("begins.pdf")));
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    for (const QString &card : cards) {
        // Starts again at the top for each card, so the order is checked within a card; where the
        // cards begin is covered by firstPage.
        qsizetype from = 0;
        for (const QString &line : card.split(u'\n')) {
            // The next search starts behind the line just found, so at may equal from here. A line
            // that is not found gives -1, which is below from in any case.
            const qsizetype at = text->indexOf(line, from);
            QVERIFY2(at >= from, qPrintable(line));
            from = at + line.size();
        }
    }
}

// File > Print to a file and Export as PDF write the same pages: the text
// stands 20 mm from the paper's edges in both.
void PrintingTest::printAndExportKeepTheSameMargins()
{
    startShowing({QStringLiteral("Alice Smith\nLondon")});
    const QString printed = filePath(QStringLiteral("margins-printed.pdf"));
    // Answers are queued before the command is triggered, because the command asks its dialogs
    // while trigger runs. Printing takes a range and then a print file; the export takes a range
    // and then a save name.
    dialogs.printRanges.push_back(PrintRange::AllCards);
    dialogs.printFiles.push_back(printed);
    probe->trigger(window->findChild<QAction *>(QStringLiteral("printAction")));
    const QString exported = filePath(QStringLiteral("margins-exported.pdf"));
    dialogs.printRanges.push_back(PrintRange::AllCards);
    dialogs.saveNames.push_back({exported, {}});
    probe->trigger(window->findChild<QAction *>(QStringLiteral("exportPdfAction")));
    QCOMPARE(dialogs.unexpected, 0);

    const std::optional<QPointF> printedAt = firstWordAt(printed);
    const std::optional<QPointF> exportedAt = firstWordAt(exported);
    if (!printedAt || !exportedAt)
        QSKIP("pdftotext (poppler-utils) is not installed");
    // 20 mm are 20 / 25.4 inches of 72 points each, about 56.7 points.
    const qreal twentyMm = 20 / 25.4 * 72;
    for (const QPointF &at : {*printedAt, *exportedAt}) {
        QVERIFY2(qAbs(at.x() - twentyMm) < 2, qPrintable(QString::number(at.x())));
        // The left edge must match within 2 points, but the top may lie up to 20 points lower,
        // from about 54.7 to 76.7, since the word's box need not start at the very top of the text
        // area.
        QVERIFY2(at.y() >= twentyMm - 2 && at.y() < twentyMm + 20, qPrintable(QString::number(at.y())));
    }
}

// Wrapping by word takes Qt time quadratic in the length of a run without
// a space; a line holding a long one wraps anywhere, as in the card editor.
void PrintingTest::longRunWithoutASpaceWrapsAnywhere_data()
{
    QTest::addColumn<int>("runLength");
    QTest::addColumn<bool>("anywhere");

    // The two rows stand on either side of the limit: a run of exactly 1000 still counts as short,
    // and one more letter changes the wrapping of its line.
    QTest::newRow("run of 1000, wrapped at words") << 1000 << false;
    QTest::newRow("run of 1001, wrapped anywhere") << 1001 << true;
}

void PrintingTest::longRunWithoutASpaceWrapsAnywhere()
{
    QFETCH(int, runLength);
    QFETCH(bool, anywhere);

    const QString pdf = filePath(QStringLiteral("run.pdf"));
    const QString run(runLength, QLatin1Char('x'));
    // The run stands between "Key: " and " end", so its line has spaces at which wrapping by word
    // could break.
    const PrintedCards printed =
        printToPdf({QStringLiteral("Base64\nKey: ") + run + QStringLiteral(" end")}, pdf);

    QCOMPARE(printed.pageCount, 1);
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    // At words, the run begins a printed line of its own.
    const QStringList lines = text->split(QLatin1Char('\n'));
    const auto key = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.contains(QLatin1String("Key:"));
    });
    QVERIFY(key != lines.end());
    // Wrapped at words, the whole run moves below and "Key:" is left without an x beside it.
    // Wrapped anywhere, the run starts right behind "Key:" and fills the rest of that line.
    QCOMPARE(key->contains(QLatin1Char('x')), anywhere);
    // No letter is lost or doubled where the run breaks. The count is exact because neither the
    // other words of the card nor the footer contain an x.
    QCOMPARE(text->count(QLatin1Char('x')), runLength);
}

// The job is laid out in its first half and painted in its second; three
// cards of 40 lines take a page each.
void PrintingTest::cancelStopsTheJob_data()
{
    // A share of the job's total work, from 0 to 1, at which the scripted progress reports a
    // Cancel.
    QTest::addColumn<double>("cancelAt");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("pageCount");

    QTest::newRow("cancelled while laying out") << 0.25 << true << 0;
    // Three pages share the half from 0.5 to 1, so page 2 takes roughly 0.67 to 0.83 and 0.75
    // falls inside it. The expected count of 2 includes the page being painted when the job stops.
    QTest::newRow("cancelled while painting page 2") << 0.75 << true << 2;
    // The work done never exceeds the total, so a share of 2.0 is never reached.
    QTest::newRow("not cancelled") << 2.0 << false << 3;
}

void PrintingTest::cancelStopsTheJob()
{
    QFETCH(double, cancelAt);
    QFETCH(bool, cancelled);
    QFETCH(int, pageCount);

    const QStringList cards{cardOfLines(QStringLiteral("First"), 40),
                            cardOfLines(QStringLiteral("Second"), 40),
                            cardOfLines(QStringLiteral("Third"), 40)};
    dialogs.cancelPrintAt = cancelAt;
    const std::unique_ptr<PrintProgress> progress =
        dialogs.printProgress(nullptr, QStringLiteral("Print"), QString());
    QBuffer pdf;
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    PrintedCards printed;
    {
        // The writer lives in a block of its own so that it is destroyed, and has written what it
        // holds, before the size of the buffer is read. The buffer has to outlive it.
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        printed = printCards(cards, printFont(), &writer, progress.get());
    }

    QCOMPARE(printed.cancelled, cancelled);
    QCOMPARE(printed.pageCount, pageCount);
    // Nothing reaches the device before the pages are laid out.
    QCOMPARE(pdf.size() > 0, pageCount > 0);
    // Each step is a pair of the work done and the total. The total has to stay the same through
    // both halves of the job, while the work done grows with every step.
    const auto &steps = dialogs.progressSteps;
    QVERIFY(!steps.isEmpty());
    for (qsizetype i = 1; i < steps.size(); ++i) {
        QVERIFY(steps.at(i).first > steps.at(i - 1).first);
        QCOMPARE(steps.at(i).second, steps.constFirst().second);
    }
    // A cancelled job stops at the first step after the Cancel; a job that
    // runs reports all of its work.
    const double cancelledAfter = cancelAt * double(steps.constLast().second);
    // The step before the last must still lie below the threshold, or the job went on after the
    // Cancel. With a total of 8 and a Cancel at 0.25 the threshold is 2: the step that reaches 2
    // must be the last. A job stopped at its first step has no earlier one to check.
    if (steps.size() > 1)
        QVERIFY(double(steps.at(steps.size() - 2).first) < cancelledAfter);
    if (cancelled)
        QVERIFY(double(steps.constLast().first) >= cancelledAfter);
    else
        QCOMPARE(steps.constLast().first, steps.constLast().second);
}

void PrintingTest::rangeChoosesTheCards_data()
{
    QTest::addColumn<PrintRange>("range");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");

    QTest::newRow("card on display") << PrintRange::CardOnDisplay << "Printed 1 card"
                                     << QStringList{"Bob"} << QStringList{"Alice", "Carol"};
    QTest::newRow("all cards") << PrintRange::AllCards << "Printed 3 cards"
                               << QStringList{"Alice", "Bob", "Carol"} << QStringList{};
    // The search text is "london", while the cards have "London" and "LONDON", so the row also
    // shows that matching ignores case.
    QTest::newRow("matching cards") << PrintRange::MatchingCards << "Printed 2 cards"
                                    << QStringList{"Alice", "Carol"} << QStringList{"Bob"};
}

void PrintingTest::rangeChoosesTheCards()
{
    QFETCH(PrintRange, range);
    QFETCH(QString, message);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);

    startShowing({QStringLiteral("Alice\nLondon"), QStringLiteral("Bob\nParis"),
                  QStringLiteral("Carol\nLONDON")});
    // Moves to the second card, index 1, so that the card on display is neither the first nor one
    // that matches the search.
    probe->pressInEditor(Qt::Key_PageDown);
    QCOMPARE(probe->currentCard(), 1);
    // Typing a search text must not change the card on display: the row for that range still
    // expects Bob.
    probe->searchBox()->setText(QStringLiteral("london"));
    const QString pdf = filePath(QStringLiteral("printed.pdf"));
    dialogs.printRanges.push_back(range);
    dialogs.printFiles.push_back(pdf);

    // The key goes to the editor, which shows that the shortcut reaches the window's command while
    // the user is in a card.
    QTest::keyClick(probe->editor(), Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(probe->message(), message);
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked.at(0).kind, QStringLiteral("range"));
    // The range dialog is told about the search only because the box holds a text; both choices
    // are on offer in every row, whichever is taken.
    QCOMPARE(dialogs.asked.at(0).text, QStringLiteral("card on display; matching \"london\""));
    QCOMPARE(dialogs.asked.at(1).kind, QStringLiteral("print"));
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    for (const QString &title : printed)
        QVERIFY2(text->contains(title), qPrintable(title));
    for (const QString &title : notPrinted)
        QVERIFY2(!text->contains(title), qPrintable(title));
}

void PrintingTest::exportAsPdf()
{
    startWith({});
    probe->setDeck({QStringLiteral("Alice Smith\nLondon"), QStringLiteral("Bob Jones\nParis"),
                    QStringLiteral("Carol White\nRome")});
    // Given without a suffix on purpose; the message and the file opened below must both have
    // ".pdf" added.
    const QString pdf = filePath(QStringLiteral("exported"));
    dialogs.printRanges.push_back(PrintRange::AllCards);
    dialogs.saveNames.push_back({pdf, {}});

    probe->trigger(window->findChild<QAction *>(QStringLiteral("exportPdfAction")));

    QCOMPARE(dialogs.asked.at(1).kind, QStringLiteral("save"));
    QCOMPARE(dialogs.asked.at(1).text, QStringLiteral("PDF file (*.pdf)"));
    // The name gets the suffix the dialog's filter promised.
    QCOMPARE(probe->message(), QStringLiteral("Exported 3 cards to \"%1.pdf\"").arg(pdf));
    QFile file(pdf + QStringLiteral(".pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so this much is checked even without pdftotext.
    QVERIFY(file.read(5) == "%PDF-");
    const std::optional<QString> text = pdfText(file.fileName());
    if (!text)
        QSKIP("pdftotext (poppler-utils) is not installed");
    for (const char *title : {"Alice Smith", "Bob Jones", "Carol White", "Page 1 of 1"})
        QVERIFY2(text->contains(QLatin1String(title)), title);
}

void PrintingTest::exportAsksBeforeReplacingAFile_data()
{
    // The names given to the file dialog in turn (an empty one cancels), the
    // answers to the question whether to replace report.pdf, and the file
    // that the cards go to (none when the export is cancelled).
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("exportedTo");

    // The list's type is deduced from the button and has to be the column's type. An empty list
    // offers nothing to deduce from, so the last row spells its type out.
    QTest::newRow("no suffix, replaced")
        << QStringList{"report"} << QList{QMessageBox::Yes} << "report.pdf";
    QTest::newRow("no suffix, kept, cancelled")
        << QStringList{"report", ""} << QList{QMessageBox::No} << "";
    // One answer for two names: summary.pdf does not exist yet, so the second name brings no
    // question.
    QTest::newRow("no suffix, kept, another name")
        << QStringList{"report", "summary"} << QList{QMessageBox::No} << "summary.pdf";
    // The file dialog itself asked about the name as it was typed.
    QTest::newRow("typed with its suffix")
        << QStringList{"report.pdf"} << QList<QMessageBox::StandardButton>{} << "report.pdf";
}

void PrintingTest::exportAsksBeforeReplacingAFile()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, exportedTo);

    // A new directory for each row, since a summary.pdf or a replaced report.pdf left by an
    // earlier row would change which questions are asked.
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    const QByteArray lastYear = "the report of last year";
    writeBytes(report, lastYear);
    startWith({});
    probe->setDeck({QStringLiteral("Alice Smith\nLondon")});
    dialogs.printRanges.push_back(PrintRange::AllCards);
    // A cancel is an empty name, which must be passed on as it is: filePath would turn it into the
    // path of the folder.
    for (const QString &name : names)
        dialogs.saveNames.push_back({name.isEmpty() ? QString() : folder.filePath(name), {}});
    dialogs.buttons.assign(answers.begin(), answers.end());

    probe->trigger(window->findChild<QAction *>(QStringLiteral("exportPdfAction")));

    QStringList kinds;
    for (const ScriptedDialogs::Asked &asked : std::as_const(dialogs.asked))
        kinds.append(asked.kind);
    QStringList expectedKinds{QStringLiteral("range")};
    // Builds the expected order of dialogs: a save dialog per name, followed by the question for
    // as long as there are answers. Two names with one answer give range, save, message, save.
    for (qsizetype i = 0; i < names.size(); ++i) {
        expectedKinds.append(QStringLiteral("save"));
        if (i < answers.size())
            expectedKinds.append(QStringLiteral("message"));
    }
    QCOMPARE(kinds, expectedKinds);
    // The question comes third, at index 2, behind the range and the first save dialog; a second
    // save dialog is therefore at index 3.
    if (!answers.isEmpty()) {
        QCOMPARE(dialogs.asked.at(2).text,
                 QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(report));
        QCOMPARE(dialogs.asked.at(2).icon, QMessageBox::Warning);
    }
    // After No the dialog comes back with the name that was asked about.
    if (names.size() > 1)
        QCOMPARE(dialogs.asked.at(3).directory, report);

    if (exportedTo.isEmpty()) {
        QCOMPARE(probe->message(), QStringLiteral("Export as PDF operation cancelled"));
    } else {
        const QString exported = folder.filePath(exportedTo);
        QCOMPARE(probe->message(), QStringLiteral("Exported 1 card to \"%1\"").arg(exported));
        QVERIFY(readBytes(exported).startsWith("%PDF-"));
    }
    // Covers both the cancelled export and the one under another name: after No the old file must
    // keep its bytes.
    if (exportedTo != QLatin1String("report.pdf"))
        QCOMPARE(readBytes(report), lastYear);
}

void PrintingTest::cancelledChoicesPrintNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cancelRange");
    QTest::addColumn<QString>("message");

    QTest::newRow("print, range cancelled") << "printAction" << true << "Print operation cancelled";
    QTest::newRow("print dialog cancelled") << "printAction" << false << "Print operation cancelled";
    QTest::newRow("export, range cancelled")
        << "exportPdfAction" << true << "Export as PDF operation cancelled";
    QTest::newRow("export, file dialog cancelled")
        << "exportPdfAction" << false << "Export as PDF operation cancelled";
}

void PrintingTest::cancelledChoicesPrintNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, cancelRange);
    QFETCH(QString, message);

    startWith({});
    probe->setDeck({QStringLiteral("Alice")});
    if (cancelRange) {
        // No value stands for a cancelled range dialog. Nothing is queued for later dialogs, as
        // none may follow.
        dialogs.printRanges.push_back(std::nullopt);
    } else {
        dialogs.printRanges.push_back(PrintRange::AllCards);
        // An empty file name cancels the print dialog, and an empty save name the file dialog.
        // Both are queued so that the same lines serve either command.
        dialogs.printFiles.push_back(QString());
        dialogs.saveNames.push_back({QString(), {}});
    }

    probe->trigger(window->findChild<QAction *>(action));

    QCOMPARE(probe->message(), message);
    // Cancelling the cards asks nothing more; cancelling the dialog after it ends there.
    QCOMPARE(dialogs.asked.size(), cancelRange ? 1 : 2);
    // The script offered both the print and the file dialog; one stays unused.
    dialogs.unexpected = 0;
}

void PrintingTest::emptyDeckHasNothingToPrint()
{
    startWith({});
    probe->setDeck({});
    probe->trigger(window->findChild<QAction *>(QStringLiteral("printAction")));
    QCOMPARE(probe->message(), QStringLiteral("There are no cards to print"));
    // The command has to notice the empty deck before it asks for a range.
    QVERIFY(dialogs.asked.isEmpty());
}

void PrintingTest::cancelledJobLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("cancelAt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("fileKept");

    // The two export rows expect the old file untouched even when pages have been painted already,
    // unlike the print row cancelled at the same point.
    QTest::newRow("export, cancelled while laying out")
        << "exportPdfAction" << 0.25 << "Export as PDF" << true;
    QTest::newRow("export, cancelled while painting")
        << "exportPdfAction" << 0.75 << "Export as PDF" << true;
    QTest::newRow("print, cancelled while laying out") << "printAction" << 0.25 << "Print" << true;
    // The printer has overwritten the file by then: no half of a PDF is left.
    QTest::newRow("print, cancelled while painting") << "printAction" << 0.75 << "Print" << false;
}

void PrintingTest::cancelledJobLeavesTheFileAsItWas()
{
    QFETCH(QString, action);
    QFETCH(double, cancelAt);
    QFETCH(QString, title);
    QFETCH(bool, fileKept);

    // The directory's whole content is compared at the end, so it must hold nothing but this one
    // file.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    writeBytes(pdf, "the report of last year");
    startWith({});
    // Three cards of 41 lines take a page each, so a Cancel at 0.75 comes in the middle of
    // painting, with one page done and more to come.
    probe->setDeck({cardOfLines(QStringLiteral("First"), 40),
                    cardOfLines(QStringLiteral("Second"), 40),
                    cardOfLines(QStringLiteral("Third"), 40)});
    dialogs.printRanges.push_back(PrintRange::AllCards);
    dialogs.printFiles.push_back(pdf);
    dialogs.saveNames.push_back({pdf, {}});
    dialogs.cancelPrintAt = cancelAt;

    probe->trigger(window->findChild<QAction *>(action));

    QCOMPARE(probe->message(), QStringLiteral("%1 operation cancelled").arg(title));
    // The progress dialog is titled as the command.
    QCOMPARE(dialogs.progressTitles, QStringList{title});
    if (fileKept) {
        QCOMPARE(readBytes(pdf), QByteArray("the report of last year"));
        // Hidden files are listed too, so a temporary file left beside the report would show up
        // here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
    } else {
        // The old report cannot be kept in this case, and what was written in its place must be
        // removed, leaving the directory empty.
        QVERIFY(QDir(folder.path()).isEmpty(QDir::Files | QDir::Hidden));
    }
    // The script offered both the print and the file dialog; one stays unused.
    dialogs.unexpected = 0;
}

// The program's own progress dialog, without waiting for it to show.
void PrintingTest::progressDialogCancelsTheJob()
{
    startWith({});
    // The real dialogs take the place of the scripted ones, so the dialog built here is the one a
    // user sees.
    QtDialogs shown;
    std::unique_ptr<PrintProgress> progress = shown.printProgress(
        window.get(), QStringLiteral("Export as PDF"), QStringLiteral("Exporting 3 cards…"));
    // Found through the window, which works because the dialog is made a child of it; the last
    // check uses the same search.
    auto *dialog = window->findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Export as PDF"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Exporting 3 cards…"));
    // In milliseconds: a job that is expected to finish sooner does not bring the dialog up.
    QCOMPARE(dialog->minimumDuration(), 500);
    // A window-modal progress dialog handles events whenever its value is set, which lets a click
    // on Cancel get through while the job is running.
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);

    // True tells the job to go on. Once Cancel has been clicked the next call must return false,
    // which is how printCards learns that it has to stop.
    QVERIFY(progress->advance(1, 4));
    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    cancel->click();
    QVERIFY(!progress->advance(2, 4));
    // Destroying the progress has to take the dialog with it at once; a deletion put off to the
    // event loop would still leave it to be found below.
    progress.reset();
    QVERIFY(!window->findChild<QProgressDialog *>());
}

// Makes a QApplication before the tests run, which the window, the dialogs and the fonts used for
// the layout all need.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
