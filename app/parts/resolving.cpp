/*
 * Finds cards that stand twice in the deck and lets the user settle each pair in a side-by-side
 * dialog. Pairs come from two sources: texts noted after a merge, which are looked up again in the
 * current deck for each list, and groups of cards that share a title. The chosen entry gives two
 * card indexes, and the answer is carried out through the cursor as stores and deletions. Indexes
 * go stale with each deletion, so the list is built anew on each round and the file follower stays
 * paused meanwhile.
 */
#include "app/parts/resolving.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/filefollower.h"
#include "app/view/cardview.h"
#include "core/document/deckcursor.h"
#include "core/document/doubledcards.h"
#include "core/document/textdiff.h"
#include "core/search/decksearch.h"

#include <QLabel>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// A list longer than this would take long to lay out and could not be
// read; the entries beyond come once those listed are resolved.
constexpr int MostListed = 500;
// Pairs kept twice by merges that are remembered for the list, the latest.
constexpr int MostKeptTwiceNoted = 1000;

QList<TextSpan> spansOf(const QList<TextDiff::Range> &ranges)
{
    QList<TextSpan> spans;
    spans.reserve(ranges.size());
    for (const TextDiff::Range &range : ranges)
        spans.append(TextSpan{range.start, range.length});
    return spans;
}

} // namespace

// resolvePair hands this function itself to the dialog, not marks computed beforehand.
TextMarks differenceMarks(const QString &first, const QString &second)
{
    const TextDiff::Differences differences = TextDiff::compare(first, second);
    return TextMarks{spansOf(differences.first), spansOf(differences.second)};
}

// The window becomes the QObject parent and deletes this object with its other children; what is
// held by reference must outlive it.
Resolving::Resolving(DeckCursor &cursor, CardView &view, FileFollower &follower,
                     Dialogs &dialogs, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_follower(follower)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

bool Resolving::resolvePair(int first, int second)
{
    // The indexes are used again after the dialog closes, so they must still mean the same cards
    // then.
    const FileFollower::Pause paused = m_follower.pause();
    // Comes before the range check and the reading of both cards, so that these see the deck as
    // the commit leaves it.
    m_view.commit();
    if (first > second)
        std::swap(first, second);
    // With the two in ascending order, testing the lower against 0 and the higher against the size
    // covers both.
    if (first < 0 || first == second || second >= m_deck.size())
        return false;
    const TwoVersions versions{m_deck.cards().at(first), m_deck.cards().at(second),
                               tr("Card %1").arg(first + 1), tr("Card %1").arg(second + 1)};
    const std::optional<Resolution> answer = m_dialogs.resolve(m_window, versions,
                                                               differenceMarks);
    if (!answer)
        return false;
    // Resolved, whichever way: no longer listed as kept twice.
    m_keptTwice.removeIf([&versions](const DoubledCards::KeptTwice &pair) {
        return pair.first == versions.first && pair.second == versions.second;
    });
    const int kept = keep(*answer, first, second);
    m_messageLabel->setText(answer->keep == Resolution::Keep::Both
                                    ? tr("Kept both cards.")
                                    : tr("Kept one version; Restore Deleted Card brings back the "
                                         "other."));
    // Storing and deleting move the cursor, so it is set to the kept card only after both are
    // done.
    m_cursor.showCard(kept);
    m_view.forgetShownCard();
    m_view.showCurrentCard();
    emit deckStateChanged();
    return true;
}

// Needs first < second. The text is stored before the other card is dropped, while both indexes
// still hold. With first 2 and second 5, keeping the second stores into 5, deletes 2 and returns
// 4.
int Resolving::keep(const Resolution &answer, int first, int second)
{
    switch (answer.keep) {
    case Resolution::Keep::First:
        store(first, answer.first);
        drop(second);
        return first;
    case Resolution::Keep::Second:
        store(second, answer.second);
        drop(first);
        // It moved up into the place of the card dropped before it.
        return second - 1;
    case Resolution::Keep::Both:
        break;
    }
    store(first, answer.first);
    store(second, answer.second);
    return first;
}

void Resolving::store(int index, const QString &text)
{
    // An unchanged version causes no edit and leaves the cursor where it is.
    if (m_deck.cards().at(index) == text)
        return;
    m_cursor.showCard(index);
    m_cursor.storeText(text);
}

void Resolving::drop(int index)
{
    m_cursor.showCard(index);
    m_cursor.deleteCurrentCard();
}

// A cancelled comparison leads back to the list, since the result of resolvePair is not looked at;
// only leaving the list or having no pairs ends the loop.
void Resolving::listDoubledCards()
{
    const FileFollower::Pause paused = m_follower.pause();
    int first = -1;
    int second = -1;
    while (chooseDoubledPair(&first, &second))
        resolvePair(first, second);
}

bool Resolving::chooseDoubledPair(int *first, int *second)
{
    m_view.commit();
    const Offer offer = doubledCardsOffer();
    if (offer.pairs.isEmpty()) {
        m_messageLabel->setText(tr("No two cards share a title."));
        return false;
    }
    QString text = tr("These cards stand more than once: kept twice by a merge, or sharing a "
                      "title. Choose one entry to see two of its cards side by side.");
    if (offer.cut)
        text += QLatin1Char(' ') + tr("The first %1 are listed.").arg(MostListed);
    const int chosen =
            m_dialogs.chooseFromList(m_window, tr("Doubled Cards"), text, offer.entries);
    if (chosen < 0)
        return false;
    // Entries and pairs are appended together, so the position chosen in one is valid in the
    // other.
    std::tie(*first, *second) = offer.pairs.at(chosen);
    return true;
}

Resolving::Offer Resolving::doubledCardsOffer()
{
    const QLocale locale;
    // Places count from 0 but are shown from 1: places 2 and 6 read as 3 and 7.
    const auto numbers = [&locale](const QList<int> &cards) {
        QStringList list;
        for (int card : cards)
            list.append(locale.toString(card + 1));
        return locale.createSeparatedList(list);
    };
    const auto title = [this](int card) { return cardTitle(m_deck.cards().at(card)).toString(); };
    Offer offer;
    const QList<int> keptTwice = pairsStillKeptTwice();
    for (int place : keptTwice.mid(0, MostListed)) {
        offer.pairs.append({place, place + 1});
        offer.entries.append(tr("Cards %1, changed on both sides: \"%2\"")
                                     .arg(numbers({place, place + 1}), title(place)));
    }
    const QSet<int> keptPlaces(keptTwice.cbegin(), keptTwice.cend());
    offer.cut = keptTwice.size() > MostListed;
    for (const QList<int> &group : DoubledCards::groups(m_deck.cards())) {
        // A pair kept twice by a merge that also shares its title is listed once.
        if (group.size() == 2 && group.at(1) == group.at(0) + 1 && keptPlaces.contains(group.at(0)))
            continue;
        // Tested after the skip above, so a group already listed as kept twice does not count as
        // left out.
        if (offer.pairs.size() == MostListed) {
            offer.cut = true;
            break;
        }
        // A title shared by three or more cards names them all in its entry but opens the first
        // two; the rest come up when the list is built again.
        offer.pairs.append({group.at(0), group.at(1)});
        offer.entries.append(tr("Cards %1: \"%2\"").arg(numbers(group), title(group.first())));
    }
    return offer;
}

// The conflicts' indexes must fit the deck as it is now. Texts are noted instead of indexes, so
// later insertions and deletions elsewhere do not matter.
void Resolving::noteKeptTwice(const QList<CardMerge::Report::Conflict> &conflicts)
{
    const QStringList &cards = m_deck.cards();
    for (const CardMerge::Report::Conflict &conflict : conflicts) {
        if (conflict.count >= 2 && conflict.first >= 0 && conflict.first + 1 < cards.size())
            m_keptTwice.append({cards.at(conflict.first), cards.at(conflict.first + 1)});
    }
    // The oldest go first: a flood of conflicts stays within bounds.
    if (m_keptTwice.size() > MostKeptTwiceNoted)
        m_keptTwice.remove(0, m_keptTwice.size() - MostKeptTwiceNoted);
}

// Also prunes m_keptTwice: a pair with no place in the deck, or with a place that an earlier pair
// has taken, is dropped from it.
QList<int> Resolving::pairsStillKeptTwice()
{
    const QList<int> places = DoubledCards::placesOf(m_deck.cards(), m_keptTwice);
    QList<DoubledCards::KeptTwice> standing;
    QSet<int> found;
    for (qsizetype pair = 0; pair < places.size(); ++pair) {
        if (places.at(pair) < 0 || found.contains(places.at(pair)))
            continue;
        found.insert(places.at(pair));
        standing.append(m_keptTwice.at(pair));
    }
    m_keptTwice = standing;
    // A QSet has no order; sorting lists the pairs in deck order and makes the cut at MostListed
    // keep the earliest.
    QList<int> sorted(found.cbegin(), found.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
