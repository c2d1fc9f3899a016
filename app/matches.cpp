#include "app/mainwindow.h"

#include "app/editors.h"
#include "core/decksearch.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Counting waits until typing pauses this long: at every keystroke it would
// search the whole deck once more.
constexpr int CountPauseMs = 300;
// A screen with more hits than this shows only the first ones: each
// highlight costs Qt time at every repaint.
constexpr int MostHits = 5000;
// Highlights reach this far beyond the text on screen, so that scrolling a
// little shows them at once.
constexpr int HighlightSlackLines = 10;

const QColor HitBackground(0xff, 0xf0, 0x96);

} // namespace

void MainWindow::buildMatchCount()
{
    matchCountLabel = new QLabel(this);
    matchCountLabel->setObjectName(QStringLiteral("matchCountLabel"));
    nameStatusField(matchCountLabel, tr("Matching cards"), tr("How many cards hold the search text"));
    matchCountLabel->setIndent(1);
    matchCountLabel->setMargin(2);
    matchCountLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    matchCountLabel->setFont(messageLabel->font());
    statusBar()->addWidget(matchCountLabel, 12);

    matchCountTimer = new QTimer(this);
    matchCountTimer->setSingleShot(true);
    matchCountTimer->setInterval(CountPauseMs);
    connect(matchCountTimer, &QTimer::timeout, this, &MainWindow::countMatches);
}

void MainWindow::searchTextChanged()
{
    refreshHighlights();
    if (filterAction->isChecked() && !cardDeck.isEmpty())
        filterCards(); // counts as it lists
    else
        countMatchesLater();
}

void MainWindow::wildcardToggled()
{
    refreshHighlights();
    if (filterAction->isChecked() && (editorContent == EditorContent::CardList || filtering))
        filterCards();
    else
        countMatchesLater();
}

void MainWindow::refreshSearchAfterDeckChange()
{
    // A list of the old deck cannot be narrowed into one of the new, and
    // a search of the old deck lists nothing for the new.
    listedSearch.reset();
    cancelFiltering();
    countMatchesLater();
}

void MainWindow::countMatchesLater()
{
    if (searchEdit->text().isEmpty()) {
        matchCountTimer->stop();
        matchCountLabel->setText(QString());
        return;
    }
    matchCountTimer->start();
}

void MainWindow::countMatches()
{
    const QString pattern = searchEdit->text();
    if (pattern.isEmpty()) {
        matchCountLabel->setText(QString());
        return;
    }
    showMatchCount(cardDeck.matching(pattern, wildcardAction->isChecked()).size());
}

void MainWindow::showMatchCount(qsizetype count)
{
    matchCountLabel->setText(cardCountText(count));
}

void MainWindow::refreshHighlights()
{
    QList<QTextEdit::ExtraSelection> highlights;
    const QString pattern = searchEdit->text();
    // While the program fills the editor (undo off) the text is half there.
    if (!textEdit->document()->isUndoRedoEnabled())
        return;
    if (!pattern.isEmpty() && editorHoldsCardText() && !textEdit->document()->isEmpty()) {
        const QRect view = textEdit->viewport()->rect();
        const int slack = HighlightSlackLines * textEdit->fontMetrics().height();
        const int first = textEdit->cursorForPosition(view.topLeft() - QPoint(0, slack)).position();
        const int last = textEdit->cursorForPosition(view.bottomRight() + QPoint(0, slack)).position();
        // The deck's copy spares converting a long card out of the editor.
        const bool unchanged = editorContent == EditorContent::Card && cardInEditor >= 0
                && cardInEditor < cardDeck.size() && !textEdit->document()->isModified();
        const QString edited = unchanged ? QString() : textEdit->toPlainText();
        const QStringView text = unchanged ? QStringView(cardDeck.cards().at(cardInEditor))
                                           : QStringView(edited);
        const QList<DeckSearch::Hit> hits = DeckSearch::hitsIn(
                text, pattern, wildcardAction->isChecked(), first, last + 1, MostHits);
        // Hits that overlap or touch look the same as one: marked as one,
        // the editor has less to draw.
        for (qsizetype i = 0; i < hits.size();) {
            const qsizetype start = hits.at(i).position;
            qsizetype end = start + hits.at(i).length;
            for (++i; i < hits.size() && hits.at(i).position <= end; ++i)
                end = std::max(end, hits.at(i).position + hits.at(i).length);
            QTextEdit::ExtraSelection highlight;
            highlight.cursor = QTextCursor(textEdit->document());
            highlight.cursor.setPosition(int(start));
            highlight.cursor.setPosition(int(end), QTextCursor::KeepAnchor);
            highlight.format.setBackground(HitBackground);
            highlights.append(highlight);
        }
    }
    // Setting an empty list anew repaints the editor: spared when typing.
    if (!highlights.isEmpty() || !textEdit->extraSelections().isEmpty())
        textEdit->setExtraSelections(highlights);
}
