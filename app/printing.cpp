#include "app/printing.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace {

// One line of a card laid out for the page's width; a long line wraps into
// several printed lines.
std::unique_ptr<QTextLayout> layOutLine(const QString &text, const QFont &font,
                                        QPaintDevice *device, qreal width)
{
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

struct PlacedLine
{
    QTextLine line;
    int page;
    qreal top;
};

struct PlacedRule
{
    int page;
    qreal y;
};

} // namespace

PrintedCards printCards(const QStringList &cards, const QFont &font, QPagedPaintDevice *device)
{
    PrintedCards printed;
    QPainter painter;
    if (!painter.begin(device))
        return printed;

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

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    QList<PlacedLine> placedLines;
    QList<PlacedRule> rules;
    int page = 1;
    qreal y = 0;
    for (const QString &card : cards) {
        const QStringList lines = card.split(QLatin1Char('\n'));
        QList<QTextLine> cardLines;
        qreal cardHeight = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            layouts.push_back(layOutLine(lines.at(i), i == 0 ? titleFont : bodyFont, device, pageWidth));
            const QTextLayout &layout = *layouts.back();
            for (int k = 0; k < layout.lineCount(); ++k) {
                cardLines.append(layout.lineAt(k));
                cardHeight += layout.lineAt(k).height();
            }
        }

        if (y > 0) {
            if (y + ruleSpace + cardHeight > bodyHeight) {
                ++page;
                y = 0;
            } else {
                rules.append({page, y + ruleSpace / 2});
                y += ruleSpace;
            }
        }
        printed.firstPage.append(page);
        for (const QTextLine &line : cardLines) {
            if (y > 0 && y + line.height() > bodyHeight) {
                ++page;
                y = 0;
            }
            placedLines.append({line, page, y});
            y += line.height();
        }
        printed.lastPage.append(page);
    }
    printed.pageCount = page;

    painter.setFont(bodyFont);
    painter.setPen(QPen(Qt::black, metrics.lineWidth()));
    for (int p = 1; p <= printed.pageCount; ++p) {
        if (p > 1)
            device->newPage();
        for (const PlacedRule &rule : rules) {
            if (rule.page == p)
                painter.drawLine(QPointF(0, rule.y), QPointF(pageWidth, rule.y));
        }
        for (const PlacedLine &placed : placedLines) {
            if (placed.page == p)
                placed.line.draw(&painter, QPointF(0, placed.top - placed.line.y()));
        }
        painter.drawText(QRectF(0, pageHeight - metrics.height(), pageWidth, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QCoreApplication::translate("CardPrinting", "Page %1 of %2")
                             .arg(p)
                             .arg(printed.pageCount));
    }
    return printed;
}
