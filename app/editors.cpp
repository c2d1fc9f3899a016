/*
 * Turns chosen key presses and left-button releases in two text widgets into signals, and leaves
 * all other keys to the Qt base classes.
 */
#include "app/editors.h"

#include <QKeyEvent>
#include <QMouseEvent>

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
{
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Down:
        // QLineEdit never sees these keys, so its returnPressed() stays silent on Enter;
        // Shift+Return arrives here as Key_Return with the Shift bit in the modifiers.
        emit keyPressed(key, event->modifiers().toInt());
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

CardEditor::CardEditor(QWidget *parent)
    : QTextEdit(parent)
{
}

void CardEditor::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    // The base class goes first, so that slots on buttonReleased find the text cursor and
    // selection already settled.
    QTextEdit::mouseReleaseEvent(event);
    if (button == Qt::LeftButton)
        emit buttonReleased();
}

void CardEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    // Modifiers are neither tested nor reported: Shift+Page Down is taken too, and does not extend
    // the selection.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        emit keyPressed(key);
        return;
    default:
        QTextEdit::keyPressEvent(event);
    }
}
