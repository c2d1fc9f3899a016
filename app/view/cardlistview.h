#ifndef ZELK_CARDLISTVIEW_H
#define ZELK_CARDLISTVIEW_H

#include "core/document/deck.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

// The titles of some cards of a deck, one row each, in the order given.
// Only the card numbers are kept: a title is cut from its card when a row is
// drawn, so a listing of a million cards costs a list of a million numbers.
// A row follows its card when the deck changes: a card inserted or deleted
// before it moves it, a deleted card's row goes, and a new text of a card
// shows at once.
class CardListModel : public QAbstractListModel, private DeckListener
{
    Q_OBJECT

public:
    CardListModel(Deck &deck, QObject *parent = nullptr);
    ~CardListModel() override;

    void setCards(const QList<int> &cards);
    // Cards that just entered the deck together join the listing, as rows
    // of their own: the listing goes on as it was around them. They are
    // given by their indices in the deck as it is now, ascending.
    void addInsertedCards(const QList<int> &cards);
    // The card has a row of the listing, or none.
    void setListed(int card, bool listed);
    const QList<int> &cards() const { return listed; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A title as one row shows it: line and paragraph separators, control
    // characters and broken surrogate pairs become visible marks, as each
    // of them would otherwise break the row or vanish.
    static QString shownTitle(QStringView title);

private:
    void deckChanged(const Deck &deck, const DeckChange &change) override;
    void removeRowsOf(int first, int end);

    Deck &deck;
    QList<int> listed;
    DeckSubscription subscription;
};

// Rows as wide as the view, whatever their titles: a title that does not
// fit ends in an ellipsis, and the list never scrolls sideways.
class CardTitleDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The card list in the card editor's place. Page Up, Page Down and Escape
// page or return as they do in the editor; Enter, and a left click anywhere
// in the list, pick a row (-1: a click below the last title).
class CardListView : public QListView
{
    Q_OBJECT

public:
    explicit CardListView(QWidget *parent = nullptr);

signals:
    void keyPressed(int key);
    void picked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif
