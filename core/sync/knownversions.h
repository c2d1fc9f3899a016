#ifndef ZELK_KNOWNVERSIONS_H
#define ZELK_KNOWNVERSIONS_H

#include "core/document/deck.h"
#include "core/sync/localhistory.h"
#include "core/sync/versiongraph.h"

#include <QStringList>

#include <optional>

// What this Zelk knows of the versions of a deck's cardfile when another
// version meets the deck: this machine's history (state folder) and every
// machine's lineage beside the file, joined into one graph, with the deck
// itself standing on the versions it was read, written or merged from.
class KnownVersions
{
public:
    // Loads the history and the lineage of the deck's cardfile, or of
    // cardfile when it is given (a recovered deck knows its file by its
    // absolute path).
    static KnownVersions of(const Deck &deck, const QString &cardfile = QString());
    // From records given (for tests and benchmarks): history holds the
    // cards of this machine's versions.
    KnownVersions(const Deck &deck, LocalHistory::History history,
                  const QList<VersionRecord> &lineage);

    // How another version stands to the deck's.
    enum class Relation {
        // No lineage names it, or none names what the deck stands on, or
        // the two share no past the lineage knows.
        Unknown,
        // It grew from everything the deck stands on: the deck is behind it.
        Descends,
        // The deck grew from it: it brings nothing the deck lacks.
        Held,
        // Both grew apart from an earlier version.
        Apart,
    };
    Relation relationTo(quint64 other) const;

    // The cards that the deck's versions and other both grew from: their
    // nearest common version as the graph tells, or the merge of several;
    // nothing when they share none whose cards are kept.
    std::optional<QStringList> commonBase(quint64 other, bool *exact = nullptr) const;

    // For a version no lineage names: the newest version the deck stands
    // on or grew from, whose cards are kept, that it can have grown from.
    // A version that holds a card which only older versions of the deck
    // hold grew from one of those, not from the newer ones (the card was
    // changed or deleted since). The cards the deck last read or wrote
    // come first; nothing when none of the versions will do.
    std::optional<QStringList> newestPossibleBase(const QStringList &other) const;
    // The oldest of those: a base no newer than the true one, whatever
    // the other grew from, so that a merge on it loses no change of the
    // deck's (at worst it keeps a card twice).
    std::optional<QStringList> oldestPossibleBase(const QStringList &other) const;

    // The version of that hash as the graph knows it (its newest place),
    // or a new one taken now, unknown to it.
    VersionRef refOf(quint64 hash, qint64 nowMs) const;
    // The record of that version, with the versions it was made from, as
    // the graph knows it; made now and without a past when unknown.
    VersionRecord recordOf(quint64 hash, qint64 nowMs) const;

    // Whether the lineage names the version.
    bool knows(quint64 hash) const { return m_graph.find(hash) >= 0; }
    // Whether the lineage beside the file holds versions that this machine
    // neither wrote nor read: a Zelk elsewhere keeps the file too, and a
    // version it wrote may come before its lineage does.
    bool othersKeepLineage() const { return m_othersKeepLineage; }

    const LocalHistory::History &history() const { return m_history; }
    const VersionGraph &graph() const { return m_graph; }

private:
    std::optional<QStringList> cardsOf(quint64 hash) const;
    // The versions the deck stands on or grew from whose cards are kept, the
    // cards it last read or wrote first, then the newest first.
    QList<QStringList> keptPast() const;
    // Which of the kept past versions (one bit each, the order of keptPast)
    // the other can have grown from.
    quint32 possibleBases(const QList<QStringList> &past, const QStringList &other) const;

    LocalHistory::History m_history;
    VersionGraph m_graph;
    // The deck's own node: its file on disk, or a node of its own standing
    // for the merge of it with the versions it was merged from.
    int m_deckNode = -1;
    QList<int> m_origins;
    quint64 m_fileHash = 0;
    bool m_othersKeepLineage = false;
    QStringList m_cardsOnDisk;
};

#endif
