#ifndef ZELK_AUTOSAVE_H
#define ZELK_AUTOSAVE_H

#include "core/document/deck.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CardView;
class DeckCursor;
class FileFollower;
class Notices;
class Saving;

// Save Automatically: while on, a deck with a cardfile is saved into it a
// few seconds after its last change, when the window loses the focus, and
// on quit, never with a question. A save that would need one is not made,
// and a warning says why; the recovery journal covers the seconds between.
class AutoSave : public QObject, private DeckListener
{
    Q_OBJECT

public:
    AutoSave(DeckCursor &cursor, CardView &view, Saving &saving, FileFollower &follower,
             Notices &notices, QObject *parent = nullptr);
    ~AutoSave() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // How long after the last change the deck is saved.
    void setDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    // Text was typed into the card: the save waits for the typing to pause.
    void typed();
    // Saves now what is unsaved (the window closes).
    void saveNow();
    // Saves now, unless a command or its question is under way (the window
    // lost the focus to it, say): then a little later.
    void saveUnlessBusy();
    // The user saved: a save that could not be made by itself is no news.
    void deckSaved();
    // The deck's changes are saved by themselves: the window shows no
    // modified mark and asks nothing on closing. Not while the last save
    // could not be made, nor for a deck without a cardfile.
    bool keepsDeckSaved() const;

signals:
    // Whether the deck is kept saved changed: the modified mark follows.
    void keepingChanged();

private:
    void deckChanged(const Deck &deck, const DeckChange &change) override;

    Deck &m_deck;
    CardView &m_view;
    Saving &m_saving;
    FileFollower &m_follower;
    Notices &m_notices;
    QTimer m_timer;
    bool m_on = false;
    bool m_failed = false;
    // Why the last save by itself could not be made, as last said.
    QString m_lastReason;
    DeckSubscription m_subscription;
};

#endif
