#ifndef ZELK_DOCUMENTS_H
#define ZELK_DOCUMENTS_H

#include "app/parts/recovery.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/format/cardfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CardView;
class Dialogs;
class FileFollower;
class QLabel;
class QWidget;
class Saving;

// The window's document commands and their questions: a new deck, opening
// a cardfile or a vCard file, merging in another, and the question whether
// to save unsaved changes before they would be lost.
class Documents : public QObject
{
    Q_OBJECT

public:
    Documents(DeckCursor &cursor, CardView &view, Recovery &recovery, FileFollower &follower,
              Saving &saving, Dialogs &dialogs, QLabel *messageLabel, QWidget *window);

    void newFile();
    void open();
    void openRecentFile(const QString &fileName);
    // Opens the file as File > Open does once the user chose it, with the
    // same questions: for a file dropped onto the window.
    void openFile(const QString &fileName);
    // What the window opens as it starts, given the command-line arguments
    // (the first being the program itself); false when it opened nothing.
    bool openAtStart(const QStringList &arguments);
    // Asks whether to save unsaved changes; false when the user cancelled,
    // or a save did not happen.
    bool askToSave();
    // Shows a deck as if a file holding it had been opened, its first card
    // on display.
    void showDeck(const Deck &deck);
    // Says in a box that the file cannot be read, and why.
    void reportUnreadable(const QString &fileName, const QString &reason);
    // File > Merge Cardfile: adds the cards of another cardfile or vCard
    // file that the deck does not hold, behind the card on display.
    void mergeCardfile();
    // Merges in the cards of the file as Merge Cardfile does once the user
    // chose it: for a file dropped onto the window with Ctrl held.
    void mergeFile(const QString &fileName);

signals:
    // The deck has another file, or another deck took its place: the
    // title, the modified mark and the recent files follow.
    void deckStateChanged();

private:
    void load(const QString &fileName);
    // Reads a file into deck under the wait cursor, and says in a box why
    // it cannot be read when it cannot.
    Deck::OpenResult readReporting(const QString &fileName, Deck::Source source, Deck *deck);
    void showDeck(const Deck &deck, const DeckCursor::Place &place);
    void showRecovered(const Recovery::Recovered &recovered);
    void offerInterruptedSave(const QString &fileName);
    static QStringList openFilters();
    std::optional<Deck::Source> askHowToOpen(const QString &fileName);
    void warnAboutInvalidBytes(const QString &fileName, qsizetype invalidBytes);

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    Recovery &m_recovery;
    FileFollower &m_follower;
    Saving &m_saving;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
};

#endif
