#include "app/view/editors.h"

#include "core/format/cardfile.h"

#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
{
}

bool isDeckKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Escape;
}

QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void SearchBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isDeckKey(key) || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        emit keyPressed(key, event->modifiers().toInt());
    else
        QLineEdit::keyPressEvent(event);
}

CardEditor::CardEditor(QWidget *parent)
    : QTextEdit(parent)
{
    // A card is plain text: pasted or dropped text arrives without its formatting.
    setAcceptRichText(false);
}

void CardEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isDeckKey(key)) {
        emit keyPressed(key);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers().testFlag(Qt::ShiftModifier)) {
            // QTextEdit would insert a line separator (U+2028), which the
            // card would keep as such: Shift+Enter breaks the line as Enter does.
            QKeyEvent unshifted(event->type(), key, event->modifiers() & ~Qt::ShiftModifier,
                                event->text(), event->isAutoRepeat());
            QTextEdit::keyPressEvent(&unshifted);
            event->setAccepted(unshifted.isAccepted());
            return;
        }
        QTextEdit::keyPressEvent(event);
        return;
    default:
        // A lone DEL is what the Delete key reports; within a longer text
        // it is a character that would be typed into the card.
        if (event->text().size() > 1 && event->text().contains(QChar(CardSeparator))) {
            QString text = event->text();
            const qsizetype replaced = Cardfile::replaceCardSeparators(text);
            QKeyEvent kept(event->type(), key, event->modifiers(), text, event->isAutoRepeat(),
                           ushort(event->count()));
            QTextEdit::keyPressEvent(&kept);
            event->setAccepted(kept.isAccepted());
            if (kept.isAccepted())
                emit cardSeparatorsReplaced(int(replaced));
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
}

// An input method hands over whole words or phrases at once.
void CardEditor::inputMethodEvent(QInputMethodEvent *event)
{
    QString text = event->commitString();
    const qsizetype replaced = Cardfile::replaceCardSeparators(text);
    if (replaced == 0) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(text, event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&kept);
    event->setAccepted(kept.isAccepted());
    if (kept.isAccepted())
        emit cardSeparatorsReplaced(int(replaced));
}

namespace {

bool holdsAnything(const QMimeData *source)
{
    return source && !source->formats().isEmpty();
}

} // namespace

bool CardEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return holdsAnything(source) && QTextEdit::canInsertFromMimeData(source);
}

void CardEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void CardEditor::insertFromMimeData(const QMimeData *source)
{
    if (!holdsAnything(source))
        return;
    QString text = source->text();
    const qsizetype replaced = Cardfile::replaceCardSeparators(text);
    if (replaced == 0) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // The editor takes the plain text alone (no rich text), so that is all
    // the cleaned data needs.
    QMimeData kept;
    kept.setText(text);
    QTextEdit::insertFromMimeData(&kept);
    emit cardSeparatorsReplaced(int(replaced));
}

QString CardEditor::cardText() const
{
    // The raw text separates blocks by U+2029. A block starts at a line
    // break of the card, or at one of the few characters that the editor
    // itself turns into one (the window warns of those when it shows such
    // a card); every other character is the card's own.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
