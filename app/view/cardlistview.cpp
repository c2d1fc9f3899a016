/*
 * Shows chosen cards of a deck as rows of one-line titles and reports the row the user picks. The
 * model stores only card numbers, in ascending order, and reads a title from the deck when a row
 * is asked for its text. The deck's changes therefore have to reach deckChanged, which drops rows
 * or renumbers them. The model's binary searches rely on the ascending order, so whatever fills
 * the list must keep it. The view turns keys and clicks into signals and leaves acting on them to
 * the receivers.
 */
#include "app/view/cardlistview.h"

#include "core/document/cardindex.h"

#include "app/view/editors.h"
#include "core/document/deck.h"
#include "core/search/decksearch.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Marks for what a row cannot show as it is.
constexpr char16_t LineBreakMark = u'\u23CE';      // RETURN SYMBOL
constexpr char16_t ParagraphMark = u'\u00B6';      // PILCROW SIGN
constexpr char16_t ControlPicturesStart = u'\u2400';
constexpr char16_t DeletePicture = u'\u2421';
constexpr char16_t Replacement = u'\uFFFD';
constexpr char16_t LastC0Control = u'\u001F';
// Rows laid out at a time. The rest follow while the user pauses, so a
// key typed into the search box never waits for a long list to be laid out.
constexpr int RowsPerLayoutBatch = 2000;

// Also true for both halves of a valid surrogate pair, as a single QChar cannot tell; shownTitle
// lets whole pairs through.
bool needsMark(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

} // namespace

// The model keeps a reference to the deck, which must outlive it.
CardListModel::CardListModel(Deck &shownDeck, QObject *parent)
    : QAbstractListModel(parent)
    , deck(shownDeck)
    , subscription(shownDeck.subscribe(this))
{
}

CardListModel::~CardListModel() = default;

void CardListModel::deckChanged(const Deck &, const DeckChange &change)
{
    if (listed.isEmpty())
        return;
    switch (change.kind) {
    case DeckChange::Kind::Updated: {
        // The list is in the deck's order: a reload's many updates each
        // find their row at once.
        const auto at = std::lower_bound(listed.cbegin(), listed.cend(), change.index);
        if (at != listed.cend() && *at == change.index) {
            const int row = int(at - listed.cbegin());
            emit dataChanged(index(row), index(row), {Qt::DisplayRole});
        }
        return;
    }
    case DeckChange::Kind::Deleted:
    case DeckChange::Kind::RemovedCards:
        // Rows go while the list still holds the old numbers, and the loop below then renumbers
        // the rest. With 2, 5, 6 and 9 listed, removing cards 5 and 6 drops two rows and turns 9
        // into 7.
        removeRowsOf(change.index, change.index + change.count());
        break;
    case DeckChange::Kind::VersionTaken:
        return;
    case DeckChange::Kind::Reset:
        // The numbers name cards of a deck that is gone.
        setCards({});
        return;
    // New cards get no row here, only the listed ones move up; a row comes through setListed,
    // addInsertedCards or setCards.
    case DeckChange::Kind::Inserted:
    case DeckChange::Kind::Restored:
    case DeckChange::Kind::InsertedCards:
        break;
    }
    // No dataChanged is needed, as each row still stands for the same card under its new number.
    for (int &card : listed)
        card = CardIndex::afterChange(card, change);
}

void CardListModel::setListed(int card, bool shown)
{
    const auto at = std::lower_bound(listed.cbegin(), listed.cend(), card);
    const bool hasRow = at != listed.cend() && *at == card;
    if (shown && !hasRow)
        addInsertedCards({card});
    else if (!shown && hasRow)
        removeRowsOf(card, card + 1);
}

// The rows of the cards from first up to end, which left the deck.
void CardListModel::removeRowsOf(int first, int end)
{
    // With 2, 5, 6 and 9 listed, first 5 and end 7 give row 1 and count 2. Qt wants the last row
    // inclusive, hence rows 1 to 2.
    const auto from = std::lower_bound(listed.cbegin(), listed.cend(), first);
    const auto to = std::lower_bound(from, listed.cend(), end);
    if (from == to)
        return;
    const int row = int(from - listed.cbegin());
    const int count = int(to - from);
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    listed.remove(row, count);
    endRemoveRows();
}

void CardListModel::setCards(const QList<int> &cards)
{
    beginResetModel();
    listed = cards;
    endResetModel();
}

// The cards go in as one block, so they must be ascending, not yet listed, and with no listed card
// between them. Adding 3 and 4 to 1, 2, 7 gives 1, 2, 3, 4, 7; adding 3 and 9 would break the
// order.
void CardListModel::addInsertedCards(const QList<int> &cards)
{
    if (cards.isEmpty())
        return;
    const int row = int(std::lower_bound(listed.cbegin(), listed.cend(), cards.first())
                        - listed.cbegin());
    beginInsertRows(QModelIndex(), row, row + int(cards.size()) - 1);
    // The -1 entries only make room in one move and are overwritten before the insertion is
    // announced as finished.
    listed.insert(row, cards.size(), -1);
    std::copy(cards.cbegin(), cards.cend(), listed.begin() + row);
    endInsertRows();
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(listed.size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= listed.size())
        return QVariant();
    const int card = listed.at(index.row());
    // A number outside the deck gives an empty title instead of a read past its end.
    if (card < 0 || card >= deck.size())
        return QString();
    return shownTitle(cardTitle(deck.cards().at(card)));
}

QString CardListModel::shownTitle(QStringView title)
{
    QString shown = title.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (!needsMark(c))
            continue;
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Each mark replaces one unit by one, so the index stays right. A tab, U+0009, becomes
        // U+2409; a control above U+007F, such as U+0085, ends as the replacement character.
        if (c.isSurrogate())
            shown[i] = QChar(Replacement);
        else if (c.category() == QChar::Separator_Line)
            shown[i] = QChar(LineBreakMark);
        else if (c.category() == QChar::Separator_Paragraph)
            shown[i] = QChar(ParagraphMark);
        else if (c.unicode() <= LastC0Control)
            shown[i] = QChar(char16_t(ControlPicturesStart + c.unicode()));
        else if (c.unicode() == 0x7F)
            shown[i] = QChar(DeletePicture);
        else
            shown[i] = QChar(Replacement);
    }
    return shown;
}

QSize CardTitleDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The list view stretches a row to its own width; a row that asked for
    // more would widen the list beyond the view.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(1);
    return size;
}

CardListView::CardListView(QWidget *parent)
    : QListView(parent)
{
    // One row's height serves for all, which holds because shownTitle leaves no line breaks in a
    // title.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(RowsPerLayoutBatch);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CardTitleDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // Every place in the list picks something when clicked.
    viewport()->setCursor(Qt::PointingHandCursor);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Deck keys are passed on before QListView sees them, so they do not move the current row.
    if (isDeckKey(key)) {
        emit keyPressed(key);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentIndex().isValid())
            emit picked(currentIndex().row());
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void CardListView::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    // Looked up before the base class handles the release, since slots run by its signals may
    // scroll or change the list.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    // A click on empty space reports -1, which receivers must expect.
    if (button == Qt::LeftButton)
        emit picked(index.isValid() ? index.row() : -1);
}
