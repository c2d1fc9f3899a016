#include "app/view/cardview.h"

#include "app/view/cardlistview.h"
#include "app/view/editors.h"
#include "app/view/wrapping.h"
#include "core/document/cardindex.h"
#include "core/document/deckcursor.h"

#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

struct EditorLineBreak
{
    QStringView characters;
    const char *name; // in the catalogue of CardView
};

// The characters that QTextEdit stores as a break between blocks, so that
// they come back from the editor as line feeds.
constexpr EditorLineBreak EditorLineBreaks[] = {
    {u"\u2029", QT_TRANSLATE_NOOP("CardView", "paragraph separators (U+2029)")},
    {u"\r", QT_TRANSLATE_NOOP("CardView", "carriage returns (U+000D)")},
    {u"\ufdd0\ufdd1", QT_TRANSLATE_NOOP("CardView", "frame marks (U+FDD0, U+FDD1)")},
};

} // namespace

CardView::CardView(DeckCursor &cursor, CardEditor *editor, QLabel *cardLabel,
                   QLabel *messageLabel, QObject *parent)
    : QObject(parent)
    , m_cursor(cursor)
    , m_editor(editor)
    , m_list(new CardListView)
    , m_listModel(new CardListModel(cursor.deck(), this))
    , m_stack(new QStackedWidget)
    , m_cardLabel(cardLabel)
    , m_messageLabel(messageLabel)
{
    m_list->setObjectName(QStringLiteral("cardList"));
    m_list->setModel(m_listModel);
    m_stack->addWidget(m_editor);
    m_stack->addWidget(m_list);
    m_stack->setCurrentWidget(m_editor);
    m_subscription = m_cursor.deck().subscribe(this);
}

CardView::~CardView() = default;

// The editor's card moves along with it, as the cursor does; a card whose
// text another hand changed is laid out anew.
void CardView::deckChanged(const Deck &, const DeckChange &change)
{
    if (change.kind == DeckChange::Kind::Updated && change.index == m_cardInEditor
        && !m_committing)
        m_cardInEditor = -1;
    else
        m_cardInEditor = CardIndex::afterChange(m_cardInEditor, change);
}

void CardView::setContent(Content content, const QString &text)
{
    if (content == Content::CardList) {
        // The list stands in the editor's place. The editor keeps what it
        // held, read-only: the listing is never a card, and Paste or Undo
        // must not change a card nobody sees.
        m_content = content;
        m_editor->setReadOnly(true);
        putListInPlace(true);
        return;
    }
    // Whatever takes the editor now, a list still being searched for is no longer wanted.
    emit contentLeaving();
    leaveList();

    // The whole card wraps as its longest run without a space demands.
    const QTextOption::WrapMode wrap = wrapModeFor(text);
    // The view's own fill is no edit and cannot be undone.
    QTextDocument *document = m_editor->document();
    m_filling = true;
    document->setUndoRedoEnabled(false);
    // Changing the mode lays out the text in the editor again: only when it
    // differs, and only once the old text is gone, as laying out a long
    // unbroken card by word would take minutes.
    if (m_editor->wordWrapMode() != wrap) {
        m_editor->setPlainText(QString());
        m_editor->setWordWrapMode(wrap);
    }
    m_editor->setPlainText(text);
    document->setModified(false);
    document->setUndoRedoEnabled(true);
    m_filling = false;
    m_content = content;
    m_cardInEditor = -1;
    emit contentShown();
}

void CardView::leaveList()
{
    if (m_content != Content::CardList)
        return;
    m_listModel->setCards({});
    m_editor->setReadOnly(false);
    putListInPlace(false);
    m_content = m_cardInEditor >= 0 ? Content::Card : Content::Nothing;
    emit listLeft();
}

bool CardView::holdsCardText() const
{
    return m_content != Content::Help && m_content != Content::CardList;
}

bool CardView::holdsTyping() const
{
    return holdsCardText() && m_editor->document()->isModified();
}

int CardView::unchangedCard() const
{
    const bool unchanged = m_content == Content::Card && m_cardInEditor >= 0
            && m_cardInEditor < m_cursor.deck().size() && !m_editor->document()->isModified();
    return unchanged ? m_cardInEditor : -1;
}

bool CardView::commit()
{
    if (!holdsTyping())
        return false;

    const bool wasCommitting = std::exchange(m_committing, true);
    const DeckCursor::Stored stored = m_cursor.storeText(m_editor->cardText());
    m_committing = wasCommitting;
    switch (stored) {
    case DeckCursor::Stored::Nothing:
        return false;
    case DeckCursor::Stored::Updated:
        m_messageLabel->setText(tr("Card %1 updated.").arg(m_cursor.currentCard() + 1));
        break;
    case DeckCursor::Stored::Inserted:
        m_content = Content::Card;
        m_cardLabel->setText(tr("Card %1").arg(m_cursor.currentCard() + 1));
        m_messageLabel->setText(tr("Card %1 appended.").arg(m_cursor.currentCard() + 1));
        break;
    }
    m_editor->document()->setModified(false);
    return true;
}

void CardView::runAfterCommit(const std::function<void()> &command)
{
    m_storedCardMessage = commit() ? m_messageLabel->text() : QString();
    const auto forgetStoredMessage = qScopeGuard([this] { m_storedCardMessage.clear(); });
    command();
}

void CardView::showCurrentCard(int selectionLength)
{
    emit contentLeaving();
    if (!m_cursor.hasCurrentCard()) {
        // With no card to return to, a listing must still leave the editor:
        // to the new card it covered, or to the empty editor of an empty
        // deck. So must a card that the deck no longer holds.
        if (m_content == Content::CardList) {
            showEmpty(m_cursor.composingNewCard());
            m_messageLabel->setText(QString());
        } else if (m_content == Content::Card) {
            showEmpty(m_cursor.composingNewCard());
        }
        return;
    }

    const int card = m_cursor.currentCard();
    // Back from the card list to the card it covered: the editor still holds it.
    if (m_content == Content::CardList && m_cardInEditor == card
        && !m_editor->document()->isModified()) {
        leaveList();
    }
    if (m_content != Content::Card || m_cardInEditor != card
        || m_editor->document()->isModified()) {
        setContent(Content::Card, m_cursor.deck().cards().at(card));
        m_cardInEditor = card;
    }
    QTextCursor cursor = m_editor->textCursor();
    const int matchPos = m_cursor.matchPos();
    cursor.setPosition(selectionLength > 0 ? matchPos : 0);
    if (selectionLength > 0)
        cursor.setPosition(matchPos + selectionLength, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_cardLabel->setText(tr("Card %1").arg(card + 1));
    const QString warning = lineBreakWarning(card);
    if (m_storedCardMessage.isEmpty() || warning.isEmpty()) {
        m_messageLabel->setText(m_storedCardMessage.isEmpty() ? warning : m_storedCardMessage);
    } else {
        //: Two sentences on the message line: what was stored, then a note on
        //: the card now shown.
        m_messageLabel->setText(tr("%1 %2").arg(m_storedCardMessage, warning));
    }
    emit contentShown();
}

bool CardView::followCardInEditor()
{
    if (!holdsCardText() || m_editor->document()->isModified() || !m_cursor.hasCurrentCard()
        || m_editor->cardText() != m_cursor.deck().cards().at(m_cursor.currentCard()))
        return false;
    m_content = Content::Card;
    m_cardInEditor = m_cursor.currentCard();
    m_cardLabel->setText(tr("Card %1").arg(m_cardInEditor + 1));
    emit contentShown();
    return true;
}

void CardView::showDeck()
{
    m_cardInEditor = -1;
    if (m_cursor.hasCurrentCard()) {
        showCurrentCard();
    } else {
        // Nothing to show: clear the editor of whatever the previous file
        // left there, and let typing start the first card.
        setContent(Content::Nothing, QString());
        m_cardLabel->setText(QString());
    }
}

void CardView::showNewCard()
{
    setContent(Content::NewCard, QString());
    m_cardLabel->setText(tr("New Card"));
    m_messageLabel->setText(QString());
}

void CardView::showEmpty(bool composing)
{
    setContent(composing ? Content::NewCard : Content::Nothing, QString());
    m_cardLabel->setText(composing ? tr("New Card") : QString());
}

void CardView::showHelp(const QString &text)
{
    setContent(Content::Help, text);
    m_cardLabel->setText(QString());
}

void CardView::showList(const QList<int> &cards, const QString &message)
{
    m_listModel->setCards(cards);
    setContent(Content::CardList, QString());
    if (!cards.isEmpty())
        m_list->setCurrentIndex(m_listModel->index(0));
    m_list->scrollToTop();
    m_cardLabel->setText(tr("Card List"));
    m_messageLabel->setText(message);
}

// Shows the card list in the editor's place, or the editor again. The
// keyboard focus goes along with it when the one it leaves had it.
void CardView::putListInPlace(bool listShown)
{
    QWidget *shown = listShown ? static_cast<QWidget *>(m_list) : m_editor;
    QWidget *hidden = listShown ? static_cast<QWidget *>(m_editor) : m_list;
    if (m_stack->currentWidget() == shown)
        return;
    if (listShown) {
        m_list->setFont(m_editor->font());
        m_list->setPalette(m_editor->palette());
    }
    const bool hadFocus = hidden->hasFocus();
    m_stack->setCurrentWidget(shown);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
}

// The editor makes a line break of a few characters; a card holding one
// loses it at its first edit, and the user should know before typing.
QString CardView::lineBreakWarning(int card) const
{
    const QString &text = m_cursor.deck().cards().at(card);
    QStringList held;
    for (const EditorLineBreak &lineBreak : EditorLineBreaks) {
        const bool holds = std::any_of(lineBreak.characters.begin(), lineBreak.characters.end(),
                                       [&](QChar c) { return text.contains(c); });
        if (holds)
            held.append(tr(lineBreak.name));
    }
    if (held.isEmpty())
        return QString();
    //: Joins the names of the kinds of line-break characters that a card holds.
    const QString joiner = tr(" and ");
    return tr("Card %1 holds %2; editing it turns them into line breaks.")
            .arg(QString::number(card + 1), held.join(joiner));
}

// The editor put a space in place of each DEL that came into the card: the
// user should know why the text is not quite what was typed or pasted.
void CardView::reportReplacedSeparators(int count)
{
    m_messageLabel->setText(
            count == 1 ? tr("Replaced 1 DEL character (U+007F) with a space: a card cannot hold it.")
                       : tr("Replaced %n DEL characters (U+007F) with spaces: a card cannot hold "
                            "them.",
                            nullptr, count));
}
