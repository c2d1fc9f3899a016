#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/dialogs.h"
#include "app/editors.h"
#include "app/wrapping.h"

#include <QLabel>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

struct EditorLineBreak
{
    QStringView characters;
    const char *name; // in the catalogue of MainWindow
};

// The characters that QTextEdit stores as a break between blocks, so that
// they come back from the editor as line feeds.
constexpr EditorLineBreak EditorLineBreaks[] = {
    {u"\u2029", QT_TRANSLATE_NOOP("MainWindow", "paragraph separators (U+2029)")},
    {u"\r", QT_TRANSLATE_NOOP("MainWindow", "carriage returns (U+000D)")},
    {u"\ufdd0\ufdd1", QT_TRANSLATE_NOOP("MainWindow", "frame marks (U+FDD0, U+FDD1)")},
};

} // namespace

void MainWindow::setEditorContent(EditorContent content, const QString &text)
{
    if (content == EditorContent::CardList) {
        // The list stands in the editor's place. The editor keeps what it
        // held, read-only: the listing is never a card, and Paste or Undo
        // must not change a card nobody sees.
        editorContent = content;
        textEdit->setReadOnly(true);
        putListInPlace(true);
        return;
    }
    // Whatever takes the editor now, a list still being searched for is no longer wanted.
    cancelFiltering();
    leaveCardList();

    // The whole card wraps as its longest run without a space demands.
    const QTextOption::WrapMode wrap = wrapModeFor(text);
    // The program's own fill is no edit and cannot be undone: it runs with
    // undo off, which is how documentWasModified tells it from typing.
    QTextDocument *document = textEdit->document();
    document->setUndoRedoEnabled(false);
    // Changing the mode lays out the text in the editor again: only when it
    // differs, and only once the old text is gone, as laying out a long
    // unbroken card by word would take minutes.
    if (textEdit->wordWrapMode() != wrap) {
        textEdit->setPlainText(QString());
        textEdit->setWordWrapMode(wrap);
    }
    textEdit->setPlainText(text);
    document->setModified(false);
    document->setUndoRedoEnabled(true);
    editorContent = content;
    cardInEditor = -1;
    refreshHighlights();
}

void MainWindow::leaveCardList()
{
    if (editorContent != EditorContent::CardList)
        return;
    listedCardIndexes.reset();
    listedSearch.reset();
    cardListModel->setCards({});
    textEdit->setReadOnly(false);
    putListInPlace(false);
    editorContent = cardInEditor >= 0 ? EditorContent::Card : EditorContent::Nothing;
}

bool MainWindow::editorHoldsCardText() const
{
    // The help text and the card listing only borrow the editor: whatever
    // the user did to them is never a card.
    return editorContent != EditorContent::Help && editorContent != EditorContent::CardList;
}

bool MainWindow::commitCard()
{
    if (!editorHoldsCardText() || !textEdit->document()->isModified())
        return false;

    switch (cardDeck.storeText(textEdit->cardText())) {
    case Deck::Stored::Nothing:
        return false;
    case Deck::Stored::Updated:
        messageLabel->setText(tr("Card %1 updated.").arg(cardDeck.currentCard() + 1));
        break;
    case Deck::Stored::Inserted:
        editorContent = EditorContent::Card;
        cardLabel->setText(tr("Card %1").arg(cardDeck.currentCard() + 1));
        messageLabel->setText(tr("Card %1 appended.").arg(cardDeck.currentCard() + 1));
        break;
    }
    textEdit->document()->setModified(false);
    return true;
}

void MainWindow::showCard(int selectionLength)
{
    cancelFiltering();
    if (!cardDeck.hasCurrentCard()) {
        // With no card to return to, a listing must still leave the editor:
        // to the new card it covered, or to the empty editor of an empty deck.
        if (editorContent == EditorContent::CardList) {
            const bool composing = cardDeck.composingNewCard();
            setEditorContent(composing ? EditorContent::NewCard : EditorContent::Nothing,
                             QString());
            cardLabel->setText(composing ? tr("New Card") : QString());
            messageLabel->setText(QString());
        }
        return;
    }

    const int card = cardDeck.currentCard();
    // Back from the card list to the card it covered: the editor still holds it.
    if (editorContent == EditorContent::CardList && cardInEditor == card
        && !textEdit->document()->isModified()) {
        leaveCardList();
    }
    if (editorContent != EditorContent::Card || cardInEditor != card
        || textEdit->document()->isModified()) {
        setEditorContent(EditorContent::Card, cardDeck.cards().at(card));
        cardInEditor = card;
    }
    QTextCursor cursor = textEdit->textCursor();
    const int matchPos = cardDeck.matchPos();
    cursor.setPosition(selectionLength > 0 ? matchPos : 0);
    if (selectionLength > 0)
        cursor.setPosition(matchPos + selectionLength, QTextCursor::KeepAnchor);
    textEdit->setTextCursor(cursor);
    cardLabel->setText(tr("Card %1").arg(card + 1));
    const QString warning = lineBreakWarning(card);
    if (storedCardMessage.isEmpty() || warning.isEmpty()) {
        messageLabel->setText(storedCardMessage.isEmpty() ? warning : storedCardMessage);
    } else {
        //: Two sentences on the message line: what was stored, then a note on
        //: the card now shown.
        messageLabel->setText(tr("%1 %2").arg(storedCardMessage, warning));
    }
    refreshHighlights();
}

// The editor makes a line break of a few characters; a card holding one
// loses it at its first edit, and the user should know before typing.
QString MainWindow::lineBreakWarning(int card) const
{
    const QString &text = cardDeck.cards().at(card);
    QStringList held;
    for (const EditorLineBreak &lineBreak : EditorLineBreaks) {
        const bool holds = std::any_of(lineBreak.characters.begin(), lineBreak.characters.end(),
                                       [&](QChar c) { return text.contains(c); });
        if (holds)
            held.append(tr(lineBreak.name));
    }
    if (held.isEmpty())
        return QString();
    //: Joins the names of the kinds of line-break characters that a card holds.
    const QString joiner = tr(" and ");
    return tr("Card %1 holds %2; editing it turns them into line breaks.")
            .arg(QString::number(card + 1), held.join(joiner));
}

// The editor put a space in place of each DEL that came into the card: the
// user should know why the text is not quite what was typed or pasted.
void MainWindow::reportReplacedSeparators(int count)
{
    messageLabel->setText(
            count == 1 ? tr("Replaced 1 DEL character (U+007F) with a space: a card cannot hold it.")
                       : tr("Replaced %n DEL characters (U+007F) with spaces: a card cannot hold "
                            "them.",
                            nullptr, count));
}

void MainWindow::newCard()
{
    commitCard();
    cardDeck.beginNewCard();
    setEditorContent(EditorContent::NewCard, QString());
    textEdit->setFocus(Qt::OtherFocusReason);
    cardLabel->setText(tr("New Card"));
    messageLabel->setText(QString());
}

void MainWindow::delCard()
{
    if (cardDeck.currentCard() >= cardDeck.size())
        return;
    if (dialogs().askYesNoCancel(this, tr("Zelk"),
                                 tr("Are you certain you want to delete this card?"))
        != QMessageBox::Yes)
        return;

    if (cardDeck.deleteCurrentCard()) {
        // The editor's card is gone; its index now names the next one.
        cardInEditor = -1;
        if (cardDeck.hasCurrentCard()) {
            showCard(0);
        } else {
            setEditorContent(EditorContent::Nothing, QString());
            cardLabel->setText(QString());
        }
        refreshModifiedMark();
        restoreCardAction->setEnabled(true);
    } else {
        // Only a card being composed: nothing of the deck goes.
        showJournalOutcome(journal.recordTypingDropped());
        setEditorContent(editorContent == EditorContent::NewCard ? EditorContent::NewCard
                                                                 : EditorContent::Nothing,
                         QString());
    }
    messageLabel->setText(tr("Card deleted."));
}

void MainWindow::documentWasModified(bool changed)
{
    const bool typed = changed && textEdit->document()->isUndoRedoEnabled();
    if (typed && editorHoldsCardText())
        cardDeck.markModified();
    refreshModifiedMark();
}

void MainWindow::refreshModifiedMark()
{
    setWindowModified(cardDeck.isModified());
}
