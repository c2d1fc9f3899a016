#ifndef ZELK_NOTICES_H
#define ZELK_NOTICES_H

#include "app/parts/autochangeundo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class MessageBar;
class QLabel;
class QWidget;

// Where the window tells what came from outside it: a reload, a merge, a
// conflict copy found, cards kept twice, a save that could not be made by
// itself. With messages in the bar, none takes the keyboard: they wait in
// the message bar above the card until answered or closed. Otherwise they
// are said as they always were, on the message line and in boxes.
class Notices : public QObject
{
    Q_OBJECT

public:
    Notices(MessageBar *bar, AutoChangeUndo &undo, Dialogs &dialogs, QLabel *messageLabel,
            QWidget *window);

    bool inBar() const { return m_inBar; }
    // Messages shown in the bar go when the bar is switched off.
    void setInBar(bool on);

    // The deck took an automatic change: the last of its messages on the
    // message line, and all of them in one message of the bar, with Undo
    // while it can be taken back. keptTwice names the cards that the change
    // left standing twice (a warning; in a box when messages are not in the
    // bar); empty when there are none.
    void reportChange(const QStringList &messages, const QString &keptTwice);
    // What the bar's button on cards kept twice does: the view that
    // resolves them.
    void setResolveKeptTwice(std::function<void()> resolve) { m_resolveKeptTwice = std::move(resolve); }

    // A question about something found outside: in the bar with the two
    // answers, or in a box with them (the first the default) when messages
    // are not in the bar. Each offer under a key takes the place of the one
    // before.
    struct Offer
    {
        QString key;
        QString question; // for the box
        QString text;     // for the bar, whose buttons are named
        QString yesButton;
        QString noButton;
        std::function<void()> yes;
        std::function<void()> no;
    };
    void offer(const Offer &offer);
    void withdraw(const QString &key);

    // A lasting word that came of no command: on the message line, and in
    // the bar as a warning under the key (in the place of one before).
    void warn(const QString &key, const QString &text);

private:
    void followUndo();

    MessageBar *m_bar;
    AutoChangeUndo &m_undo;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
    bool m_inBar = false;
    std::function<void()> m_resolveKeptTwice;
    // The messages of automatic changes still shown, the oldest first, and
    // the change whose Undo each offers.
    struct ChangeMessage
    {
        QString key;
        int serial;
        bool undoable; // its first button is Undo
    };
    QList<ChangeMessage> m_changes;
    int m_changeCount = 0;
};

#endif
