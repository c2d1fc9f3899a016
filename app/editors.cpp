#include "app/editors.h"

#include <QKeyEvent>
#include <QMouseEvent>

myLineEdit::myLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void myLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        emit keyPressed(key, event->modifiers().toInt());
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

myTextEdit::myTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

void myTextEdit::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    // The base editor moves the caret first, so the window sees where the
    // click landed.
    QTextEdit::mousePressEvent(event);
    if (button == Qt::LeftButton)
        emit buttonPressed();
}

void myTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    QTextEdit::mouseReleaseEvent(event);
    if (button == Qt::LeftButton)
        emit buttonReleased();
}

void myTextEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        emit keyPressed(key);
        return;
    default:
        QTextEdit::keyPressEvent(event);
    }
}
