#ifndef ZELK_EARLIERVERSIONS_H
#define ZELK_EARLIERVERSIONS_H

#include "core/sync/localhistory.h"
#include "core/sync/versioncompare.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class CardView;
class Deck;
class DeckCursor;
class Dialogs;
class FileFollower;
class QLabel;
class QWidget;
struct ListedVersion;
struct VersionChoice;
struct VersionDifference;

// File > Earlier Versions: the versions of the deck's cardfile that the
// local history keeps, compared with the deck; a card brought back enters
// the deck (or takes the place of its changed card), a version brought back
// gives the deck its cards. Either is an unsaved change of the deck, whose
// file stays as it is, so that Save writes it.
class EarlierVersions : public QObject
{
    Q_OBJECT

public:
    EarlierVersions(DeckCursor &cursor, CardView &view, FileFollower &follower, Dialogs &dialogs,
                    QLabel *messageLabel, QWidget *window);

    // Lists the versions and brings back what the user chooses; nothing for
    // a deck without a cardfile.
    void showVersions();

signals:
    // The deck took cards back: the modified mark and Restore Deleted Card
    // follow.
    void deckStateChanged();

private:
    QList<ListedVersion> listed() const;
    // The cards of the version at the place listed, read once; no value
    // when they are no longer kept.
    const std::optional<QStringList> &cardsOf(int version);
    QList<VersionDifference> differencesOf(int version);
    void bringBack(const VersionChoice &choice);
    // Each returns what the message line says of it.
    QString bringBackCard(const QStringList &cards, const VersionCompare::Difference &difference);
    QString bringBackVersion(const QStringList &cards, const LocalHistory::Entry &entry);
    QString whenOf(const LocalHistory::Entry &entry) const;

    DeckCursor &m_cursor;
    Deck &m_deck;
    CardView &m_view;
    FileFollower &m_follower;
    Dialogs &m_dialogs;
    QLabel *m_messageLabel;
    QWidget *m_window;
    // Newest first, as listed, while the list is shown.
    QList<LocalHistory::Entry> m_entries;
    LocalHistory::History m_history;
    int m_readVersion = -1;
    std::optional<QStringList> m_readCards;
};

#endif
