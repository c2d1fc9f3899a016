#ifndef ZELK_RECOVERY_H
#define ZELK_RECOVERY_H

#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/recovery/journal.h"
#include "core/sync/cardmerge.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CardView;
class Dialogs;
class QLabel;
class QTimer;
class QWidget;

// How long typed text may wait before it is journaled.
constexpr int DefaultTypingJournalDelayMs = 1000;

// The window's recovery journal and its questions: every change of the deck
// and the text being typed are kept in the journal until the deck is saved
// or its changes discarded, and at the next opening of the cardfile a
// journal left behind is offered back.
class Recovery : public QObject, private DeckListener
{
    Q_OBJECT

public:
    // A deck that a journal held, as the user chose to recover it.
    struct Recovered
    {
        Deck deck;
        DeckCursor::Place place;
        int changes = 0;
        QString journalPath;
        bool live = false; // the journal itself, not one kept for later
        QString message;   // what the message line says of it
        // The warning about cards that a merge with the file as it is now
        // kept twice; empty when there are none.
        QString conflictWarning;
    };

    Recovery(DeckCursor &cursor, CardView &view, Dialogs &dialogs, QWidget *window);
    ~Recovery() override;

    // The lasting warning that changes are not being kept for recovery, for
    // the status bar; hidden while they are.
    QLabel *warningLabel() const { return m_warningLabel; }
    void setTypingDelay(int milliseconds);

    // Whether the state folder may be used; when it may not, the window says
    // so once in its life.
    bool stateFolderIsTrusted();
    // Offers the deck that the journal of the file (or of the untitled deck)
    // holds, then each one kept for later; the deck the user recovered.
    std::optional<Recovered> offer(const QString &fileName);
    // Shows the recovered deck by showDeck, then goes on with its journal
    // and warns of any cards kept twice.
    void resume(const Recovered &recovered, const std::function<void()> &showDeck);

    // Waits until every change handed to the journal is on disk, or its
    // write failed and the warning says so.
    void flush();
    // The deck was saved as a cardfile: its journal goes.
    void discard();
    // The user answered No to saving: unless something changes before the
    // deck gives way, its journal goes with it.
    void setChangesDiscarded(bool discarded) { m_changesDiscarded = discarded; }
    // The deck on display gives way to another (or the window closes): its
    // journal is closed, or goes when the user discarded its changes.
    void closeJournalOfDeck();
    // The text recorded as being typed went away without being stored.
    void typingDropped();
    // The editor's text changed: typed text is journaled a moment later.
    void scheduleTyping();

private:
    enum class Answer { Recovered, Discarded, KeptForLater };

    void deckChanged(const Deck &deck, const DeckChange &change) override;
    void journalTypedText();
    // What a journal call met at once: only a failure says anything.
    void showOutcome(const Status &status);
    // What the journal's background writes met: a failure, or a snapshot
    // written, which makes the journal whole again.
    void showBackgroundOutcome(const Status &status);
    void showProblem(const QString &problem);
    QString mergeMessage(const Journal::Contents &contents, const QString &fileName,
                         const CardMerge::Report &report) const;
    QString conflictWarning(const QStringList &cards, const CardMerge::Report &report) const;
    Answer offerJournal(const QString &fileName, const QString &journalPath, bool live,
                        std::optional<Recovered> *recovered);
    void setAsideUnusable(const QString &fileName, const QString &journalPath,
                          const QString &reason);
    QString question(const QString &fileName, const Journal::Contents &contents) const;
    QString answersText(const QString &fileName, bool oneChange) const;
    Recovered recover(const QString &fileName, const QString &journalPath, bool live,
                      Journal::Contents &contents) const;

    DeckCursor &m_cursor;
    CardView &m_view;
    Dialogs &m_dialogs;
    QWidget *m_window;
    JournalWriter m_journal;
    QTimer *m_typingTimer;
    // The lasting warning of why changes are not being journaled.
    QLabel *m_warningLabel;
    bool m_distrustShown = false;
    // The user answered No to saving, and nothing changed since: the journal
    // goes with the deck, unless the command that asked is cancelled after all.
    bool m_changesDiscarded = false;
    // A recovered deck is being shown: it has a journal already.
    bool m_resuming = false;
    DeckSubscription m_subscription;
};

#endif
