#ifndef ZELK_DECKSEARCH_H
#define ZELK_DECKSEARCH_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Longest title shown for a card in the card listing.
constexpr int ListTitleLength = 60;

// The first line of a card, cut to ListTitleLength UTF-16 units; a surrogate
// pair that the cut would split is left out whole.
QStringView cardTitle(QStringView card);

// Case-insensitive plain search, with the same notion of case as
// QString::indexOf(..., Qt::CaseInsensitive) (and its rules for a from
// outside the text), in time linear in the text however long the needle.
// Unlike QString's, a hit never begins or ends inside a surrogate pair.
qsizetype indexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from = 0);
// The last occurrence that starts at or before from (from -1: anywhere).
qsizetype lastIndexOfIgnoringCase(QStringView text, QStringView needle, qsizetype from = -1);

// Walks over the deck as the search box does. The window and the
// command-line tool both search through here.
namespace DeckSearch {

enum class Outcome {
    Hit,
    NotFound,
    OverLength, // wildcard matches exist, but every one exceeds the length limit
    EmptyDeck,  // nothing searched, nothing to report
    Stepped,    // an empty pattern: the next (or previous) card, no hit in it
};

struct Result
{
    Outcome outcome = Outcome::NotFound;
    int card = -1;       // index in the deck of the hit
    int position = -1;   // where the hit begins in that card
    int length = 0;      // characters to select; 0 for a step

    // The search puts a card on display: a hit, or the next card for an
    // empty pattern.
    bool movesToCard() const { return outcome == Outcome::Hit || outcome == Outcome::Stepped; }
    // The search found nothing, which the user is told of (see enterMissMessage()).
    bool missed() const { return outcome == Outcome::NotFound || outcome == Outcome::OverLength; }
};

// Enter: from one character after the last hit (matchPos) in the current
// card, then the following cards wrapping round, then the current card from
// its start. With no current card (-1 or outside the deck) every card is
// searched once from the first. The pattern must not be empty.
Result forward(const QStringList &deck, int currentCard, int matchPos,
               const QString &pattern, bool wildcard);

// Shift+Enter: plain text only, backwards from before the last hit, wrapping
// round. With no current card every card is searched once from the last.
Result backward(const QStringList &deck, int currentCard, int matchPos,
                const QString &pattern);

// Enter (Shift+Enter when backward) in the search box: a search for the
// pattern, or with an empty pattern a step to the next (previous) card.
Result enter(const QStringList &deck, int currentCard, int matchPos, const QString &pattern,
             bool wildcard, bool backward);

// The status-bar text for what enter() gave when it found nothing.
QString enterMissMessage(const Result &result, const QString &pattern, bool wildcard,
                         bool backward);

// The card that Page Down (or Page Up when backward) shows after current;
// -1 for an empty deck.
int step(int deckSize, int currentCard, bool backward);

// How a listing's search goes about its work.
struct SearchRun
{
    // The cards are cut into this many consecutive parts, the parts after
    // the first searched on the thread pool while the calling thread
    // searches the first. 0: one part per core, and a single part for a
    // deck too small to be worth sharing out.
    int parts = 0;
    // Asked before each card, from the threads that search: once it says
    // true, the search gives up and finds nothing. A search whose result
    // nobody waits for any more stops so.
    std::function<bool()> cancelled;
};

// The cards a listing shows for a pattern (all cards for an empty one).
// *overLength is set when some card was skipped only for over-long matches.
QList<int> matching(const QStringList &deck, const QString &pattern, bool wildcard,
                    bool *overLength = nullptr, const SearchRun &run = {});

// Those of the given cards that a listing shows for a plain pattern, in
// their order. A card that holds a pattern holds every start of it, so the
// cards listed for a pattern are the candidates for any longer one.
QList<int> matchingAmong(const QStringList &deck, const QList<int> &candidates,
                         const QString &pattern, const SearchRun &run = {});

// The search whose cards a listing shows.
struct ListedSearch
{
    QString pattern;
    bool wildcard = false;
};

// Whether the cards a listing shows for a pattern are all among those
// listed for the search before, so that only those need searching: for a
// plain pattern that goes on from a plain listed one. A wildcard pattern
// may match where a shorter one did not (a further star raises the length
// limit, a set is still open), and a cut between the two halves of a
// surrogate pair makes a text that matches nothing whole.
bool narrows(const ListedSearch &listed, const QString &pattern, bool wildcard);

// A hit in one card: where it begins and how many characters it covers.
struct Hit
{
    qsizetype position = 0;
    qsizetype length = 0;
};

// The hits that Enter would select one after another in a card, plain or
// wildcard, overlapping ones included, as far as they touch the characters
// from..to-1; at most maxHits of them. An empty match selects nothing and is
// left out. Only a little text beyond from..to is searched, so showing the
// hits on screen stays quick in a card of any length.
QList<Hit> hitsIn(QStringView card, const QString &pattern, bool wildcard, qsizetype from,
                  qsizetype to, int maxHits);

// Status-bar texts for a miss.
QString forwardMissMessage(const QString &pattern, bool wildcard, bool overLength);
QString backwardMissMessage(const QString &pattern);
QString listMissMessage(const QString &pattern, bool overLength);

} // namespace DeckSearch

#endif
