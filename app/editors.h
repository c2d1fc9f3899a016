#ifndef ZELK_EDITORS_H
#define ZELK_EDITORS_H

#include <QLineEdit>
#include <QTextEdit>

// The search box. Enter, Page Up, Page Down and Escape never reach the line
// editor: they are reported to the window, which searches or pages.
class myLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit myLineEdit(QWidget *parent = nullptr);

signals:
    void keyPressed(int key, int modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The card editor. Page Up, Page Down and Escape page through the deck
// instead of scrolling, and left clicks are reported so that a click can pick
// a card from the card listing.
class myTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit myTextEdit(QWidget *parent = nullptr);

signals:
    void keyPressed(int key);
    void buttonPressed();
    void buttonReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
