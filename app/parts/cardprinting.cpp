#include "app/parts/cardprinting.h"

#include "app/view/wrapping.h"

#include <QCoreApplication>
#include <QFontMetricsF>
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
// every line is laid out once to find the pages and once more to paint it.
// Laying a line out again costs less than keeping its layout, which takes
// some hundred bytes a character.
class Work
{
public:
    Work(PrintProgress *shownTo, const QStringList &cards) : progress(shownTo)
    {
        for (const QString &card : cards)
            total += card.size() + 1;
        total *= 2;
    }

    // Counts the line as done; false when the user has cancelled the job.
    bool lineDone(const QString &text)
    {
        done += text.size() + 1;
        return progress == nullptr || progress->advance(done, total);
    }

private:
    PrintProgress *progress;
    qint64 done = 0;
    qint64 total = 0;
};

// Where a printed line or a rule goes; a rule on page 0 is none.
struct Placed
{
    int page;
    qreal y;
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
    std::vector<Placed> lines;
    std::vector<Placed> rules;
    QList<int> firstPage;
    QList<int> lastPage;
    int pageCount = 0;
};

// The heights of a card's printed lines; false when the job was cancelled.
bool measureCard(const QString &card, LineLayouter &layouter, Work &work,
                 std::vector<qreal> *heights, qreal *cardHeight)
{
    heights->clear();
    *cardHeight = 0;
    return forEachLine(card, [&](const QString &text, bool isTitle) {
        const QTextLayout &layout = layouter.layOut(text, isTitle);
        for (int k = 0; k < layout.lineCount(); ++k) {
            heights->push_back(layout.lineAt(k).height());
            *cardHeight += heights->back();
        }
        return work.lineDone(text);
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
    std::vector<qreal> lineHeights;
    int current = 1;
    qreal y = 0;
    for (const QString &card : cards) {
        qreal cardHeight = 0;
        if (!measureCard(card, layouter, work, &lineHeights, &cardHeight))
            return std::nullopt;
        Placed rule{0, 0};
        if (y > 0) {
            const bool startsHere = cardHeight > page.bodyHeight && !lineHeights.empty()
                    && y + page.ruleSpace + lineHeights.front() <= page.bodyHeight;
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
        for (qreal height : lineHeights) {
            if (y > 0 && y + height > page.bodyHeight) {
                ++current;
                y = 0;
            }
            placed.lines.push_back({current, y});
            y += height;
        }
        placed.lastPage.append(current);
    }
    placed.pageCount = current;
    return placed;
}

// Paints the pages as they were laid out. The page the job reached, or, as
// a negative number, the page it was cancelled on.
int paintPages(const QStringList &cards, const PageGeometry &page, const Pagination &placed,
               LineLayouter &layouter, Work &work, QPainter &painter, QPagedPaintDevice *device)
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
    const auto turnTo = [&](int target) {
        for (; current < target; ++current) {
            paintFooter();
            device->newPage();
        }
    };
    size_t next = 0;
    for (qsizetype c = 0; c < cards.size(); ++c) {
        const Placed &rule = placed.rules[size_t(c)];
        if (rule.page > 0) {
            turnTo(rule.page);
            painter.drawLine(QPointF(0, rule.y), QPointF(page.pageWidth, rule.y));
        }
        const bool painted = forEachLine(cards.at(c), [&](const QString &text, bool isTitle) {
            const QTextLayout &layout = layouter.layOut(text, isTitle);
            for (int k = 0; k < layout.lineCount(); ++k) {
                const QTextLine line = layout.lineAt(k);
                const Placed &at = placed.lines[next++];
                turnTo(at.page);
                line.draw(&painter, QPointF(0, at.y - line.y()));
            }
            return work.lineDone(text);
        });
        if (!painted)
            return -current;
    }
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
    const int reached = paintPages(cards, page, *placed, layouter, work, painter, device);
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
