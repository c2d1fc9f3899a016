#ifndef ZELK_LOCALHISTORY_H
#define ZELK_LOCALHISTORY_H

#include "core/base/status.h"
#include "core/sync/versionrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The versions of a cardfile that this Zelk saved, read, merged or
// recovered, kept in the user's state folder: an index of every version
// (its record, what happened, how many cards) and, for the newest of them
// within bounds, its cards, so that a later merge can start from the
// version both sides grew from and a user can bring back an earlier one.
//
// The cards of each version are a file of their own, written once and
// never rewritten, so recording a version costs at most one write of its
// cards. Bounded: KeptEntries entries, the cards of at most KeptCardSets
// versions taking no more than LargestKeptCards bytes together (a version
// larger than that is indexed without its cards). A file that is damaged,
// cut short or not the user's own is ignored.
namespace LocalHistory {

constexpr int KeptEntries = 256;
constexpr int KeptCardSets = 8;
constexpr qint64 LargestKeptCards = qint64(64) << 20;

enum class Kind : quint8 { Saved, Read, Merged, Recovered };

// The bounds above, as one value, so that a history can be tried with
// small ones.
struct Limits
{
    int keptEntries = KeptEntries;
    int keptCardSets = KeptCardSets;
    qint64 largestKeptCards = LargestKeptCards; // bytes of encoded cards, all sets together
};

struct Entry
{
    VersionRecord record;
    Kind kind = Kind::Saved;
    qint64 cardCount = 0; // record() counts the cards where it is given them
    bool hasCards = false; // whether its cards are kept, as record() decides
};

class History
{
public:
    // The history of the cardfile; empty when there is none or it may not
    // be used.
    static History load(const QString &cardfile, const Limits &limits = Limits());

    // The oldest first.
    const QList<Entry> &entries() const { return m_entries; }
    // The records of every entry, for the version graph.
    QList<VersionRecord> records() const;
    // The newest entry of the hash whose cards are kept, read from disk.
    std::optional<QStringList> cards(quint64 hash) const;
    bool hasCards(quint64 hash) const;

private:
    QString m_folder;
    Limits m_limits;
    QList<Entry> m_entries;
};

// Records a version of the cardfile, with its cards when given and within
// bounds (a version whose cards are kept already is not written again),
// and drops the oldest entries and card sets beyond the bounds.
// Fails, with the reason, when the state folder may not be used or the
// history cannot be written; a version whose cards could not be written is
// still indexed.
Status record(const QString &cardfile, const Entry &entry, const QStringList *cards,
              const Limits &limits = Limits());

} // namespace LocalHistory

#endif
