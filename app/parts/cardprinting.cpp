#include "app/parts/cardprinting.h"

#include "app/view/wrapping.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <optional>
#include <vector>

namespace {

// Lays out one line of a card at a time for the page's width; a long line
// wraps into several printed lines, as it would in the card editor. Titles
// and the other lines have a layout each, so that neither changes its font
// from line to line.
class LineLayouter
{
public:
    LineLayouter(const QFont &bodyFont, const QFont &titleFont, QPaintDevice *device,
                 qreal pageWidth)
        : body(QString(), bodyFont, device), title(QString(), titleFont, device), width(pageWidth)
    {
        // Without the cache, the end of a layout drops the shaped glyphs,
        // and taking a line's glyphs would shape its text again.
        body.setCacheEnabled(true);
        title.setCacheEnabled(true);
    }

    // The line laid out; valid until the next call.
    const QTextLayout &layOut(const QString &text, bool isTitle)
    {
        QTextLayout &layout = isTitle ? title : body;
        const QTextOption::WrapMode wrap = wrapModeFor(text);
        if (layout.textOption().wrapMode() != wrap) {
            QTextOption option;
            option.setWrapMode(wrap);
            layout.setTextOption(option);
        }
        layout.setText(text);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return layout;
    }

private:
    QTextLayout body;
    QTextLayout title;
    qreal width;
};

// Hands each line of the card to visit(text, isTitle), the title first,
// until visit returns false; false then.
template<typename Visit>
bool forEachLine(const QString &card, Visit visit)
{
    qsizetype from = 0;
    bool isTitle = true;
    for (;;) {
        const qsizetype newline = card.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = newline < 0 ? card.size() : newline;
        if (!visit(card.mid(from, end - from), isTitle))
            return false;
        if (newline < 0)
            return true;
        from = end + 1;
        isTitle = false;
    }
}

// The work of a print job, counted in characters (a line's end being one):
// every line is laid out once to find the pages, and its laid-out glyphs
// are painted later as they were kept.
class Work
{
public:
    Work(PrintProgress *shownTo, const QStringList &cards) : progress(shownTo)
    {
        for (const QString &card : cards)
            total += card.size() + 1;
        total *= 2;
    }

    // Counts so many characters as done; false when the user has cancelled
    // the job.
    bool advance(qsizetype characters)
    {
        done += characters;
        return progress == nullptr || progress->advance(done, total);
    }

private:
    PrintProgress *progress;
    qint64 done = 0;
    qint64 total = 0;
};

// Where a rule goes; one on page 0 is none.
struct Placed
{
    int page;
    qreal y;
};

// A printed line as it was laid out, and where it goes. Its glyphs are
// kept rather than its QTextLayout, which takes some hundred bytes a
// character.
struct PrintedLine
{
    Placed at;
    // The line's top within the glyphs' coordinates.
    qreal top;
    QList<QGlyphRun> glyphs;
    // The characters of the card's line done once this one is painted.
    qsizetype charactersDone;
};

} // namespace

namespace {

// The parts of a page, from the device and the editor's font.
struct PageGeometry
{
    PageGeometry(const QFont &font, QPagedPaintDevice *device)
        : bodyFont(font, device)
        , titleFont(bodyFont)
        , metrics(bodyFont, device)
        , pageWidth(device->width())
        , pageHeight(device->height())
        // The footer's line and a line's space above it.
        , bodyHeight(pageHeight - 2 * metrics.height())
        // Room above and below the rule between two cards.
        , ruleSpace(metrics.height())
    {
        titleFont.setBold(true);
    }

    QFont bodyFont;
    QFont titleFont;
    QFontMetricsF metrics;
    qreal pageWidth;
    qreal pageHeight;
    qreal bodyHeight;
    qreal ruleSpace;
};

// Where everything goes: each printed line, in the order of the cards'
// lines, and the rule above each card.
struct Pagination
{
    std::vector<PrintedLine> lines;
    // Where each card's lines begin in lines.
    std::vector<size_t> firstLine;
    std::vector<Placed> rules;
    QList<int> firstPage;
    QList<int> lastPage;
    int pageCount = 0;
};

// Lays out a card's lines, appended to lines without a place yet; false
// when the job was cancelled.
bool layOutCard(const QString &card, LineLayouter &layouter, Work &work,
                std::vector<PrintedLine> *lines, qreal *cardHeight)
{
    *cardHeight = 0;
    return forEachLine(card, [&](const QString &text, bool isTitle) {
        const QTextLayout &layout = layouter.layOut(text, isTitle);
        const qsizetype characters = text.size() + 1;
        if (layout.lineCount() == 0)
            lines->push_back({{0, 0}, 0, {}, characters});
        for (int k = 0; k < layout.lineCount(); ++k) {
            const QTextLine line = layout.lineAt(k);
            const bool last = k == layout.lineCount() - 1;
            lines->push_back({{0, line.height()}, line.y(), line.glyphRuns(),
                              last ? characters : 0});
            *cardHeight += line.height();
        }
        return work.advance(characters);
    });
}

// A card that does not fit below the one before moves to the next page
// whole; a card longer than a page is split anyway, so it begins below the
// one before, rather than leave that page almost empty. No value when
// cancelled.
std::optional<Pagination> paginate(const QStringList &cards, const PageGeometry &page,
                                   LineLayouter &layouter, Work &work)
{
    Pagination placed;
    placed.rules.reserve(size_t(cards.size()));
    placed.firstLine.reserve(size_t(cards.size()));
    int current = 1;
    qreal y = 0;
    for (const QString &card : cards) {
        const size_t first = placed.lines.size();
        placed.firstLine.push_back(first);
        qreal cardHeight = 0;
        if (!layOutCard(card, layouter, work, &placed.lines, &cardHeight))
            return std::nullopt;
        // Until placed, a line's y holds its height.
        const auto heightOf = [&](size_t i) { return placed.lines[i].at.y; };
        const bool empty = first == placed.lines.size();
        Placed rule{0, 0};
        if (y > 0) {
            const bool startsHere = cardHeight > page.bodyHeight && !empty
                    && y + page.ruleSpace + heightOf(first) <= page.bodyHeight;
            if (!startsHere && y + page.ruleSpace + cardHeight > page.bodyHeight) {
                ++current;
                y = 0;
            } else {
                rule = {current, y + page.ruleSpace / 2};
                y += page.ruleSpace;
            }
        }
        placed.rules.push_back(rule);
        placed.firstPage.append(current);
        for (size_t i = first; i < placed.lines.size(); ++i) {
            const qreal height = heightOf(i);
            if (y > 0 && y + height > page.bodyHeight) {
                ++current;
                y = 0;
            }
            placed.lines[i].at = {current, y};
            y += height;
        }
        placed.lastPage.append(current);
    }
    placed.pageCount = current;
    return placed;
}

// A page's text gathered into one glyph run a font, painted at once: the
// PDF writer's work for each run it is given is much the same whatever the
// run's length.
class PageText
{
public:
    void add(const QGlyphRun &run, QPointF offset)
    {
        Text &into = textFor(run);
        into.glyphs.append(run.glyphIndexes());
        for (const QPointF &position : run.positions())
            into.positions.append(position + offset);
    }

    void paint(QPainter &painter)
    {
        for (const Text &text : texts) {
            QGlyphRun run;
            run.setRawFont(text.font);
            run.setFlags(text.flags);
            run.setGlyphIndexes(text.glyphs);
            run.setPositions(text.positions);
            painter.drawGlyphRun(QPointF(), run);
        }
        texts.clear();
    }

private:
    struct Text
    {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    Text &textFor(const QGlyphRun &run)
    {
        for (Text &text : texts) {
            if (text.font == run.rawFont() && text.flags == run.flags())
                return text;
        }
        texts.push_back({run.rawFont(), run.flags(), {}, {}});
        return texts.back();
    }

    std::vector<Text> texts;
};

// Paints the pages as they were laid out. The page the job reached, or, as
// a negative number, the page it was cancelled on.
int paintPages(const PageGeometry &page, const Pagination &placed, Work &work,
               QPainter &painter, QPagedPaintDevice *device)
{
    painter.setFont(page.bodyFont);
    painter.setPen(QPen(Qt::black, page.metrics.lineWidth()));
    int current = 1;
    const auto paintFooter = [&] {
        painter.drawText(QRectF(0, page.pageHeight - page.metrics.height(), page.pageWidth,
                                page.metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QCoreApplication::translate("CardPrinting", "Page %1 of %2")
                                 .arg(current)
                                 .arg(placed.pageCount));
    };
    PageText text;
    const auto turnTo = [&](int target) {
        for (; current < target; ++current) {
            text.paint(painter);
            paintFooter();
            device->newPage();
        }
    };
    size_t next = 0;
    for (size_t c = 0; c < placed.rules.size(); ++c) {
        const Placed &rule = placed.rules[c];
        if (rule.page > 0) {
            turnTo(rule.page);
            painter.drawLine(QPointF(0, rule.y), QPointF(page.pageWidth, rule.y));
        }
        const size_t end = c + 1 < placed.firstLine.size() ? placed.firstLine[c + 1]
                                                            : placed.lines.size();
        for (; next < end; ++next) {
            const PrintedLine &line = placed.lines[next];
            turnTo(line.at.page);
            for (const QGlyphRun &run : line.glyphs)
                text.add(run, QPointF(0, line.at.y - line.top));
            if (line.charactersDone > 0 && !work.advance(line.charactersDone))
                return -current;
        }
    }
    text.paint(painter);
    paintFooter();
    return current;
}

} // namespace

void setPrintMargins(QPagedPaintDevice *device)
{
    device->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

PrintedCards printCards(const QStringList &cards, const QFont &font, QPagedPaintDevice *device,
                        PrintProgress *progress)
{
    const PageGeometry page(font, device);
    LineLayouter layouter(page.bodyFont, page.titleFont, device, page.pageWidth);
    Work work(progress, cards);
    PrintedCards cancelled;
    cancelled.cancelled = true;

    const std::optional<Pagination> placed = paginate(cards, page, layouter, work);
    if (!placed)
        return cancelled;
    QPainter painter;
    if (!painter.begin(device))
        return PrintedCards();
    const int reached = paintPages(page, *placed, work, painter, device);
    if (reached < 0) {
        // Where the printer can, the pages painted so far never print.
        if (auto *printer = dynamic_cast<QPrinter *>(device))
            printer->abort();
        painter.end();
        cancelled.pageCount = -reached;
        return cancelled;
    }
    PrintedCards printed;
    printed.pageCount = placed->pageCount;
    printed.firstPage = placed->firstPage;
    printed.lastPage = placed->lastPage;
    return printed;
}
