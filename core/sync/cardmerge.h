#ifndef ZELK_CARDMERGE_H
#define ZELK_CARDMERGE_H

#include "core/sync/cardmatch.h"
#include "core/sync/cardpairing.h"

#include <QList>
#include <QStringList>

// Merging two decks that grew apart from one earlier deck, card by card: the
// window when the cardfile changed on disk under unsaved changes, a conflict
// copy that a sync program left beside the file, and zelk-tool merge as a
// git merge driver. Cards are matched by a diff of the card sequences, not by
// their numbers, so a card inserted on one side shifts nothing. Text that
// either side typed is never dropped, and nothing is ever written into a
// card: where both sides changed one card, both versions stay, side by side.
// Our own: a merge of lines (diff3, git) would match parts of cards and write markers into them.
namespace CardMerge {

// Where both sides bring cards to one place of the merged deck (the two
// versions of a card that both changed, the cards both inserted after one
// card, the cards of a merge without a base between two shared ones): ours
// first, or, for two machines that merge each other's version, the side
// whose cards there come first compared card by card as text, so that
// merging y into x gives the very cards that merging x into y gives, and
// two versions of a card stand in the same order whatever else either
// deck holds. (A merge without a base compares the whole decks.)
enum class Order { OursFirst, Canonical };

// Whether the cards theirs deleted go. Refused: a card that ours kept as
// the base had it stays, for a version that may lack cards only because it
// never saw them; so does one that theirs replaced by a card not alike
// (cardsAlike), which then comes in beside it.
enum class TheirDeletions { Taken, Refused };

// What a merge took from the other side, and where it kept both.
struct Report
{
    // Cards of the other side that replaced, joined or removed cards of ours.
    int changed = 0;
    int added = 0;
    int deleted = 0;
    // Places in the merged deck where one card now stands twice: both
    // versions, one right after the other (ours first unless the order is
    // Canonical). Each is the index of the first of them, the number of
    // cards from both sides, and the index of ours.
    struct Conflict
    {
        int first = 0;
        int count = 0;
        int ours = 0;
    };
    QList<Conflict> conflicts;
    // Cards one side edited and the other deleted: the edit is kept. Indexes
    // in the merged deck.
    QList<int> editsOverDeletions;

    bool isClean() const { return conflicts.isEmpty(); }
};

struct Result
{
    QStringList cards;
    Report report;
};

// Merges theirs into ours, both grown from base. The cards come in our
// order, with theirs' insertions after the card that they follow in theirs.
// What each side did to the base: the cards it kept are those of the match
// (matchCards); between two kept cards, the base cards it dropped and the
// new cards it put there pair up as pairDroppedCards says, each pair an
// edit, the base cards left over deleted and the side's cards left over
// inserted after the card before them. Then card by card: an edit on one
// side wins over a card kept on the other, and over a deletion there
// (reported in editsOverDeletions); two different edits of one card are a
// conflict, both kept. The result is the same on every run; merge(b, x, x)
// is x, and merge(b, b, y) is y, and merge(b, x, b) is x.
Result merge(const QStringList &base, const QStringList &ours, const QStringList &theirs,
             Order order = Order::OursFirst, TheirDeletions deletions = TheirDeletions::Taken);

// Where no common earlier deck is known: every card of either side is kept,
// a card that both hold as often as the side holding it more often has it
// (the union of the two as multisets), in our order with theirs' other
// cards after the card they follow in theirs. Of the copies of a card that
// theirs holds beyond the ones matched with ours, the first stand for
// ours' unmatched copies and only the last ones are added.
Result mergeTwoWay(const QStringList &ours, const QStringList &theirs,
                   Order order = Order::OursFirst);

// The cards of other that deck lacks, for taking another deck's cards in
// where no earlier version tells what either side deleted or changed.
struct MissingCards
{
    // In other's order; a card that other holds more than once comes once,
    // at its first place.
    QStringList cards;
    // Cards of other whose text deck holds already; the repeats of a card
    // in cards count neither there nor here.
    int alreadyHeld = 0;
};

// The cards of other that deck does not hold with exactly the same text.
// Cards are looked up by hash, so a million cards on each side take about
// as long as reading them.
MissingCards cardsMissingFrom(const QStringList &deck, const QStringList &other);

} // namespace CardMerge

#endif
