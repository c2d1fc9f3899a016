#ifndef ZELK_AUTOCHANGEUNDO_H
#define ZELK_AUTOCHANGEUNDO_H

#include "core/document/deck.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CardView;
class DeckCursor;

// Takes back the last change that came from outside the window: a reload, a
// merge of the file's new version, or the merge of conflict copies. The
// deck gets back the cards it held before, unsaved, with its file and the
// fingerprint of that file as it is now, so that Save writes the cards back.
// Only while nothing happened since: any later change of the deck, a save,
// or another deck shown, and it is gone.
class AutoChangeUndo : public QObject, private DeckListener
{
    Q_OBJECT

public:
    enum class Kind { None, Reload, Merge, CopyMerge };

    AutoChangeUndo(DeckCursor &cursor, CardView &view, QObject *parent = nullptr);
    ~AutoChangeUndo() override;

    // The deck has just taken an automatic change; cardsBefore are its cards
    // as they stood before it.
    void remember(Kind kind, const QStringList &cardsBefore);
    // Nothing can be taken back any more.
    void forget();
    // Text typed into the card since comes on top of the change.
    void typed();
    Kind kind() const { return m_kind; }
    bool canUndo() const { return m_kind != Kind::None; }
    // Counts the changes remembered, so that a message knows whether its
    // change is still the last one.
    int serial() const { return m_serial; }
    // The command's text for what can be taken back.
    static QString commandText(Kind kind);
    // Takes the change back; false when there is nothing to take back.
    bool undo();

signals:
    // What can be taken back changed: the command's text follows.
    void changed();
    // The deck took its cards back, unsaved: the modified mark follows.
    void deckStateChanged();

private:
    void deckChanged(const Deck &deck, const DeckChange &change) override;

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Kind m_kind = Kind::None;
    QStringList m_cardsBefore;
    int m_serial = 0;
    bool m_undoing = false;
    DeckSubscription m_subscription;
};

#endif
