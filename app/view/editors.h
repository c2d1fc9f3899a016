#ifndef ZELK_EDITORS_H
#define ZELK_EDITORS_H

#include <QLineEdit>
#include <QStringList>
#include <QTextEdit>

// Page Up, Page Down and Escape page through the deck, or return to the
// card, wherever the keyboard focus is: the search box, the card editor and
// the card list hand them on instead of acting on them.
bool isDeckKey(int key);

// The files that a drag brings, which the window takes: the search box and
// the card editor leave them to it rather than take their names as text.
QStringList droppedFiles(const QMimeData *data);

// The search box. Enter, Page Up, Page Down, Escape and Down never reach the
// line editor: they are reported to the window, which searches, pages or
// moves into the card list.
class SearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchBox(QWidget *parent = nullptr);

signals:
    void keyPressed(int key, int modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
};

// The card editor. Page Up, Page Down and Escape page through the deck
// instead of scrolling. Text typed, pasted or dropped into it never brings
// the card separator along: each one becomes a space, and the editor says
// how many it replaced.
class CardEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit CardEditor(QWidget *parent = nullptr);

    // The text as the user sees it, every character kept: toPlainText()
    // would turn no-break spaces into spaces and line separators into line
    // feeds, so storing it would alter parts of the card nobody touched.
    QString cardText() const;

signals:
    void keyPressed(int key);
    // Text that arrived just now held this many card separators, each of
    // which was inserted as a space.
    void cardSeparatorsReplaced(int count);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    // A clipboard with nothing on it offers data without a single format,
    // which QTextEdit of Qt 6.4 cannot take without crashing: it is refused.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

#endif
