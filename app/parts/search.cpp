#include "app/parts/search.h"

#include "app/parts/texts.h"
#include "app/view/cardlistview.h"
#include "app/view/cardview.h"
#include "app/view/editors.h"
#include "app/view/statusfield.h"
#include "core/document/deckcursor.h"

#include <QAction>
#include <QFutureWatcher>
#include <QLabel>
#include <QPromise>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Counting waits until typing pauses this long: at every keystroke it would
// search the whole deck once more.
constexpr int CountPauseMs = 300;
// A screen with more hits than this shows only the first ones: each
// highlight costs Qt time at every repaint.
constexpr int MostHits = 5000;
// Highlights reach this far beyond the text on screen, so that scrolling a
// little shows them at once.
constexpr int HighlightSlackLines = 10;

const QColor HitBackground(0xff, 0xf0, 0x96);

} // namespace

// Filter as You Type searches the deck at every change of the search text.
// The search runs on a thread of its own, so that the window takes the next
// key at once; that key cancels the search for the text before it, which
// stops at its next card, and only the search for the text typed last
// shows its list.

Search::Search(DeckCursor &cursor, CardView &view, SearchBox *box, QAction *wildcardAction,
               QAction *filterAction, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_box(box)
    , m_wildcardAction(wildcardAction)
    , m_filterAction(filterAction)
    , m_messageLabel(messageLabel)
    , m_filterPool(new QThreadPool(this))
    , m_filterWatcher(new QFutureWatcher<FoundCards>(this))
    , m_matchCountLabel(new QLabel(window))
    , m_matchCountTimer(new QTimer(this))
{
    // One search at a time: a newer one waits only for the older one to
    // notice that it was cancelled. Its parts after the first run on the
    // global pool, whose threads never wait for anything.
    m_filterPool->setMaxThreadCount(1);
    connect(m_filterWatcher, &QFutureWatcherBase::finished, this, &Search::showFilteredCards);

    m_matchCountLabel->setObjectName(QStringLiteral("matchCountLabel"));
    nameStatusField(m_matchCountLabel, tr("Matching cards"),
                    tr("How many cards hold the search text"));
    m_matchCountLabel->setIndent(1);
    m_matchCountLabel->setMargin(2);
    m_matchCountLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_matchCountLabel->setFont(messageLabel->font());
    m_matchCountTimer->setSingleShot(true);
    m_matchCountTimer->setInterval(CountPauseMs);
    connect(m_matchCountTimer, &QTimer::timeout, this, &Search::countMatches);

    connect(m_box, &QLineEdit::textChanged, this, &Search::searchTextChanged);
    connect(m_wildcardAction, &QAction::toggled, this, &Search::wildcardSwitched);
    connect(&m_view, &CardView::contentLeaving, this, &Search::cancelFiltering);
    connect(&m_view, &CardView::contentShown, this, &Search::refreshHighlights);
    connect(&m_view, &CardView::listLeft, this, [this] { m_listedSearch.reset(); });
    m_subscription = m_deck.subscribe(this);
}

Search::~Search()
{
    m_subscription.end();
    // Its search would only hold up the window's end.
    cancelFiltering();
}

// A list of the old deck cannot be narrowed into one of the new, and a
// search of the old deck lists nothing for the new; the count is of the
// deck as it is now.
void Search::deckChanged(const Deck &deck, const DeckChange &change)
{
    // Its steps were heard already.
    if (change.kind == DeckChange::Kind::VersionTaken)
        return;
    // Cards that came in together, and each step by which the deck takes
    // another version, leave a list on display the list of its search.
    if ((change.kind == DeckChange::Kind::InsertedCards || deck.takingVersion()) && m_listedSearch
        && m_view.content() == CardView::Content::CardList) {
        followInList(deck, change);
        cancelFiltering();
        countMatchesLater();
        return;
    }
    // A list on display when the deck takes other cards (a reload, a merge)
    // is found again for the new cards, once the change is done.
    if (change.kind == DeckChange::Kind::Reset && m_listedSearch
        && m_view.content() == CardView::Content::CardList) {
        QTimer::singleShot(0, this, [this, listed = *m_listedSearch] {
            if (m_view.content() == CardView::Content::CardList && !m_listedSearch)
                showListing(listed.pattern, true);
        });
    }
    m_listedSearch.reset();
    cancelFiltering();
    countMatchesLater();
}

// Cards inserted join the list as far as they match its search, a card
// updated joins it or leaves it by its new text; the list drops the rows
// of removed cards itself.
void Search::followInList(const Deck &deck, const DeckChange &change)
{
    const auto matching = [this](const QStringList &cards) {
        return DeckSearch::matching(cards, m_listedSearch->pattern, m_listedSearch->wildcard);
    };
    if (change.kind == DeckChange::Kind::InsertedCards) {
        QList<int> listed = matching(change.cards);
        for (int &card : listed)
            card += change.index;
        m_view.listModel()->addInsertedCards(listed);
    } else if (change.kind == DeckChange::Kind::Updated) {
        const bool matches = !matching({deck.cards().at(change.index)}).isEmpty();
        m_view.listModel()->setListed(change.index, matches);
    }
}

QList<int> Search::matchingCards() const
{
    return DeckSearch::matching(m_deck.cards(), m_box->text(), m_wildcardAction->isChecked());
}

// ---- Enter

void Search::enter()
{
    finishFiltering();
    if (m_filterAction->isChecked() && m_view.content() == CardView::Content::CardList
        && m_view.listModel()->rowCount() > 0)
        pickListedCard(0);
    else
        findNext(false);
}

void Search::findNext(bool backward)
{
    const QString pattern = m_box->text();
    // The backward search always matches plain text.
    const bool wildcard = !backward && m_wildcardAction->isChecked();
    const DeckSearch::Result result = m_cursor.findNext(pattern, wildcard, backward);
    if (result.movesToCard())
        m_view.showCurrentCard(result.length);
    else if (result.missed())
        m_messageLabel->setText(DeckSearch::enterMissMessage(
                result, pattern, m_wildcardAction->isChecked(), backward));
}

void Search::wildcardSwitched(bool on)
{
    m_messageLabel->setText(on ? tr("Wildcard search enabled") : tr("Wildcard search disabled"));
    refreshHighlights();
    if (m_filterAction->isChecked()
        && (m_view.content() == CardView::Content::CardList || m_filtering))
        filterCards();
    else
        countMatchesLater();
}

void Search::searchTextChanged()
{
    refreshHighlights();
    if (m_filterAction->isChecked() && !m_deck.isEmpty())
        filterCards(); // counts as it lists
    else
        countMatchesLater();
}

// ---- The card list

void Search::listAllCards()
{
    m_box->setText(QString());
    listMatchingCards(QString());
}

void Search::listMatchingCards(const QString &pattern)
{
    showListing(pattern, false);
}

// Lists the cards that match the pattern. With no match, the card list
// either gives way to the card (as Ctrl+Enter does) or, while filtering,
// stays in place empty, so that the window does not flicker between the
// list and a card as the user types on. False when nothing is listed.
bool Search::showListing(const QString &pattern, bool keepEmptyList)
{
    m_view.commit();
    // This list replaces whatever Filter as You Type was about to show.
    cancelFiltering();
    if (m_deck.isEmpty())
        return false;
    const DeckSearch::ListedSearch search{pattern, m_wildcardAction->isChecked()};
    return showFound(
            findCards(m_deck.cards(), search, narrowedCandidates(pattern, search.wildcard)),
            keepEmptyList);
}

// The cards of the list on display, when a listing for the pattern can be
// found among them alone.
std::optional<QList<int>> Search::narrowedCandidates(const QString &pattern, bool wildcard) const
{
    if (m_view.content() != CardView::Content::CardList || !m_listedSearch
        || !DeckSearch::narrows(*m_listedSearch, pattern, wildcard))
        return std::nullopt;
    return m_view.listModel()->cards();
}

Search::FoundCards Search::findCards(const QStringList &deck,
                                     const DeckSearch::ListedSearch &search,
                                     const std::optional<QList<int>> &candidates,
                                     const DeckSearch::SearchRun &run)
{
    FoundCards found;
    found.search = search;
    found.cards = candidates
            ? DeckSearch::matchingAmong(deck, *candidates, search.pattern, run)
            : DeckSearch::matching(deck, search.pattern, search.wildcard, &found.overLength, run);
    return found;
}

bool Search::showFound(const FoundCards &found, bool keepEmptyList)
{
    const QString &pattern = found.search.pattern;
    // The listing's search is the count's: no second search for it.
    if (pattern == m_box->text()) {
        m_matchCountTimer->stop();
        if (pattern.isEmpty())
            m_matchCountLabel->setText(QString());
        else
            showMatchCount(found.cards.size());
    }
    if (found.cards.isEmpty() && !keepEmptyList) {
        m_view.showCurrentCard();
        m_messageLabel->setText(DeckSearch::listMissMessage(pattern, found.overLength));
        return false;
    }

    m_view.showList(found.cards, found.cards.isEmpty()
                                         ? DeckSearch::listMissMessage(pattern, found.overLength)
                                         : tr("Select a card."));
    m_listedSearch = found.search;
    return true;
}

void Search::moveIntoList()
{
    finishFiltering();
    if (m_view.content() == CardView::Content::CardList)
        m_view.list()->setFocus(Qt::OtherFocusReason);
}

void Search::pickListedCard(int row)
{
    if (m_view.content() != CardView::Content::CardList)
        return;
    const QList<int> &listed = m_view.listModel()->cards();
    const int picked = row >= 0 && row < listed.size() ? listed.at(row) : -1;
    if (picked < 0 || picked >= m_deck.size()) {
        m_view.showCurrentCard();
        return;
    }
    m_cursor.showCard(picked);
    // Shown first, so that the picked card stays on display even when the
    // search text has changed since the listing and the search misses.
    m_view.showCurrentCard();
    if (!m_box->text().isEmpty())
        findNext(false);
}

// ---- Filter as You Type

void Search::filterCards()
{
    m_view.commit();
    cancelFiltering();
    if (m_deck.isEmpty())
        return;
    // The list's search counts the cards as well.
    m_matchCountTimer->stop();
    const DeckSearch::ListedSearch search{m_box->text(), m_wildcardAction->isChecked()};
    auto promise = std::make_shared<QPromise<FoundCards>>();
    promise->start();
    m_filterWatcher->setFuture(promise->future());
    m_filtering = true;
    // The search reads its own copy of the cards (an implicitly shared
    // one): the deck may change on this thread meanwhile.
    m_filterPool->start([promise, deck = m_deck.cards(), search,
                         candidates = narrowedCandidates(search.pattern, search.wildcard)] {
        DeckSearch::SearchRun run;
        run.cancelled = [&promise] { return promise->isCanceled(); };
        const FoundCards found = findCards(deck, search, candidates, run);
        if (!promise->isCanceled())
            promise->addResult(found);
        promise->finish();
    });
}

void Search::showFilteredCards()
{
    const QFuture<FoundCards> future = m_filterWatcher->future();
    if (!m_filtering || !future.isFinished() || future.isCanceled() || future.resultCount() == 0)
        return;
    m_filtering = false;
    // The card on display was edited while the search ran: the deck it
    // searched is no longer the deck, so the search goes again.
    if (m_view.holdsTyping()) {
        filterCards();
        return;
    }
    showFound(future.result(), true);
}

// A key that acts on the list (Enter, Down) acts on the list of the text
// typed last: it waits for that search, never for an older one.
void Search::finishFiltering()
{
    if (!m_filtering)
        return;
    m_filterWatcher->waitForFinished();
    showFilteredCards();
}

void Search::cancelFiltering()
{
    if (!m_filtering)
        return;
    m_filtering = false;
    m_filterWatcher->cancel();
    // A search still queued behind a running one never starts.
    m_filterPool->clear();
    // It would have counted the cards.
    countMatchesLater();
}

void Search::filterSwitched()
{
    const bool on = m_filterAction->isChecked();
    // Text already in the search box is filtered at once.
    if (on && !m_box->text().isEmpty())
        showListing(m_box->text(), true);
    else if (!on)
        cancelFiltering();
    m_messageLabel->setText(on ? tr("Filter as you type on.") : tr("Filter as you type off."));
}

// ---- The count and the highlights

void Search::countMatchesLater()
{
    if (m_box->text().isEmpty()) {
        m_matchCountTimer->stop();
        m_matchCountLabel->setText(QString());
        return;
    }
    m_matchCountTimer->start();
}

void Search::countMatches()
{
    if (m_box->text().isEmpty()) {
        m_matchCountLabel->setText(QString());
        return;
    }
    showMatchCount(matchingCards().size());
}

void Search::showMatchCount(qsizetype count)
{
    m_matchCountLabel->setText(cardCountText(count));
}

void Search::refreshHighlights()
{
    CardEditor *editor = m_view.editor();
    // While the view fills the editor the text is half there.
    if (m_view.isFilling())
        return;
    QList<QTextEdit::ExtraSelection> highlights;
    const QString pattern = m_box->text();
    if (!pattern.isEmpty() && m_view.holdsCardText() && !editor->document()->isEmpty()) {
        const QRect view = editor->viewport()->rect();
        const int slack = HighlightSlackLines * editor->fontMetrics().height();
        const int first = editor->cursorForPosition(view.topLeft() - QPoint(0, slack)).position();
        const int last =
                editor->cursorForPosition(view.bottomRight() + QPoint(0, slack)).position();
        // The deck's copy spares converting a long card out of the editor.
        const int unchanged = m_view.unchangedCard();
        const QString edited = unchanged >= 0 ? QString() : editor->toPlainText();
        const QStringView text = unchanged >= 0 ? QStringView(m_deck.cards().at(unchanged))
                                                : QStringView(edited);
        const QList<DeckSearch::Hit> hits = DeckSearch::hitsIn(
                text, pattern, m_wildcardAction->isChecked(), first, last + 1, MostHits);
        // Hits that overlap or touch look the same as one: marked as one,
        // the editor has less to draw.
        for (qsizetype i = 0; i < hits.size();) {
            const qsizetype start = hits.at(i).position;
            qsizetype end = start + hits.at(i).length;
            for (++i; i < hits.size() && hits.at(i).position <= end; ++i)
                end = std::max(end, hits.at(i).position + hits.at(i).length);
            QTextEdit::ExtraSelection highlight;
            highlight.cursor = QTextCursor(editor->document());
            highlight.cursor.setPosition(int(start));
            highlight.cursor.setPosition(int(end), QTextCursor::KeepAnchor);
            highlight.format.setBackground(HitBackground);
            highlights.append(highlight);
        }
    }
    // Setting an empty list anew repaints the editor: spared when typing.
    if (!highlights.isEmpty() || !editor->extraSelections().isEmpty())
        editor->setExtraSelections(highlights);
}
