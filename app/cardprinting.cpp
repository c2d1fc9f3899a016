#include "app/cardprinting.h"

#include "app/wrapping.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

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

PrintedCards printCards(const QStringList &cards, const QFont &font, QPagedPaintDevice *device,
                        PrintProgress *progress)
{
    const QFont bodyFont(font, device);
    QFont titleFont = bodyFont;
    titleFont.setBold(true);
    const QFontMetricsF metrics(bodyFont, device);
    const qreal pageWidth = device->width();
    const qreal pageHeight = device->height();
    // The footer's line and a line's space above it.
    const qreal bodyHeight = pageHeight - 2 * metrics.height();
    // Room above and below the rule between two cards.
    const qreal ruleSpace = metrics.height();

    LineLayouter layouter(bodyFont, titleFont, device, pageWidth);
    Work work(progress, cards);
    PrintedCards printed;
    PrintedCards cancelled;
    cancelled.cancelled = true;

    // The pages: where each printed line goes, in the order of the cards'
    // lines, and the rule above each card.
    std::vector<Placed> lines;
    std::vector<Placed> rules;
    rules.reserve(size_t(cards.size()));
    std::vector<qreal> cardLineHeights;
    int page = 1;
    qreal y = 0;
    for (const QString &card : cards) {
        cardLineHeights.clear();
        qreal cardHeight = 0;
        const bool laidOut = forEachLine(card, [&](const QString &text, bool isTitle) {
            const QTextLayout &layout = layouter.layOut(text, isTitle);
            for (int k = 0; k < layout.lineCount(); ++k) {
                cardLineHeights.push_back(layout.lineAt(k).height());
                cardHeight += cardLineHeights.back();
            }
            return work.lineDone(text);
        });
        if (!laidOut)
            return cancelled;

        Placed rule{0, 0};
        if (y > 0) {
            if (y + ruleSpace + cardHeight > bodyHeight) {
                ++page;
                y = 0;
            } else {
                rule = {page, y + ruleSpace / 2};
                y += ruleSpace;
            }
        }
        rules.push_back(rule);
        printed.firstPage.append(page);
        for (qreal height : cardLineHeights) {
            if (y > 0 && y + height > bodyHeight) {
                ++page;
                y = 0;
            }
            lines.push_back({page, y});
            y += height;
        }
        printed.lastPage.append(page);
    }
    const int pageCount = page;

    QPainter painter;
    if (!painter.begin(device))
        return PrintedCards();
    painter.setFont(bodyFont);
    painter.setPen(QPen(Qt::black, metrics.lineWidth()));
    int current = 1;
    const auto paintFooter = [&] {
        painter.drawText(QRectF(0, pageHeight - metrics.height(), pageWidth, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QCoreApplication::translate("CardPrinting", "Page %1 of %2")
                             .arg(current)
                             .arg(pageCount));
    };
    const auto turnTo = [&](int target) {
        for (; current < target; ++current) {
            paintFooter();
            device->newPage();
        }
    };
    size_t next = 0;
    for (qsizetype c = 0; c < cards.size(); ++c) {
        const Placed &rule = rules[size_t(c)];
        if (rule.page > 0) {
            turnTo(rule.page);
            painter.drawLine(QPointF(0, rule.y), QPointF(pageWidth, rule.y));
        }
        const bool painted = forEachLine(cards.at(c), [&](const QString &text, bool isTitle) {
            const QTextLayout &layout = layouter.layOut(text, isTitle);
            for (int k = 0; k < layout.lineCount(); ++k) {
                const QTextLine line = layout.lineAt(k);
                const Placed &placed = lines[next++];
                turnTo(placed.page);
                line.draw(&painter, QPointF(0, placed.y - line.y()));
            }
            return work.lineDone(text);
        });
        if (!painted) {
            // Where the printer can, the pages painted so far never print.
            if (auto *printer = dynamic_cast<QPrinter *>(device))
                printer->abort();
            painter.end();
            cancelled.pageCount = current;
            return cancelled;
        }
    }
    paintFooter();
    printed.pageCount = pageCount;
    return printed;
}
