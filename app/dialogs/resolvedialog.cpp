/*
 * Lets the user settle a card that stands twice, by editing its two texts and keeping one or both.
 * Each edit starts a short timer, and when it runs out refreshMarks() passes both texts to the
 * caller's compare function and paints the spans it returns. The keep buttons all end in keep(),
 * which stores the choice with both texts and accepts the dialog; Cancel leaves no resolution.
 * Marking and storing both read the editors through textOf(), so they see the same characters.
 */
#include "app/dialogs/resolvedialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// A moment after the last key the marks follow the edited texts: marking
// at every key would hold up typing into a long card.
constexpr int MarkDelayMs = 250;

// The colours of what only the first and only the second text holds, each
// with dark text, so that it reads in a dark theme as well.
QTextCharFormat markFormat(const QColor &background)
{
    QTextCharFormat format;
    format.setBackground(background);
    format.setForeground(QColor(Qt::black));
    return format;
}

// Shows the spans as extra selections, which lie over the text without changing it. Painting
// therefore sends no textChanged, which would start the timer again, and adds nothing to the undo
// history.
void mark(QPlainTextEdit *editor, const QList<TextSpan> &spans, const QTextCharFormat &format)
{
    QList<QTextEdit::ExtraSelection> selections;
    // The count includes the separator that ends the last block, so the last valid position is one
    // less: "abc" counts 4 and ends at 3.
    const int end = editor->document()->characterCount() - 1;
    for (const TextSpan &span : spans) {
        // Both ends are held within the text, as a cursor cannot go past it. With an end of 3, a
        // span from 2 of length 5 covers 2 to 3.
        const int start = int(std::min<qsizetype>(span.start, end));
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(editor->document());
        selection.cursor.setPosition(start);
        selection.cursor.setPosition(int(std::min<qsizetype>(span.start + span.length, end)),
                                     QTextCursor::KeepAnchor);
        selection.format = format;
        selections.append(selection);
    }
    // Replaces the whole earlier set, so old marks vanish, and an empty list of spans clears the
    // editor.
    editor->setExtraSelections(selections);
}

// Every character as typed: toPlainText() would make spaces of no-break
// spaces. Blocks part at the card's line breaks.
QString textOf(const QPlainTextEdit *editor)
{
    // One character is swapped for one, so a position in this string is the same position in the
    // document. mark() depends on that when it places the spans.
    return editor->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QLabel *heading(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // A card's number and title, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ResolveDialog::ResolveDialog(const TwoVersions &versions, MarkDifferences markDifferences,
                             QWidget *parent)
    : QDialog(parent)
    , m_markDifferences(std::move(markDifferences))
    , m_firstEditor(makeEditor("firstVersionEditor", tr("First card"), versions.first))
    , m_secondEditor(makeEditor("secondVersionEditor", tr("Second card"), versions.second))
{
    setWindowTitle(tr("Doubled Card"));
    auto *intro = new QLabel(tr("One card stands twice. What only one of them holds is marked. "
                                "Edit either text if you like, then keep one of them, or both."),
                             this);
    intro->setWordWrap(true);

    auto *columns = new QGridLayout;
    columns->addWidget(heading(versions.firstHeading, m_firstEditor, this), 0, 0);
    columns->addWidget(heading(versions.secondHeading, m_secondEditor, this), 0, 1);
    columns->addWidget(m_firstEditor, 1, 0);
    columns->addWidget(m_secondEditor, 1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_keepFirst = makeButton("keepFirstButton", tr("Keep &First"),
                             tr("Keep the first card's text and delete the second card"),
                             Resolution::Keep::First);
    m_keepSecond = makeButton("keepSecondButton", tr("Keep &Second"),
                              tr("Keep the second card's text and delete the first card"),
                              Resolution::Keep::Second);
    m_keepBoth = makeButton("keepBothButton", tr("Keep &Both"),
                            tr("Keep both cards with their texts as they are now"),
                            Resolution::Keep::Both);
    // Buttons with the action role do not make the box send accepted or rejected, so these close
    // the dialog only through their own clicked handler, after the resolution is stored.
    for (QPushButton *button : {m_keepFirst, m_keepSecond, m_keepBoth})
        buttons->addButton(button, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(900, 500);

    // Each edit starts the timer afresh and so puts the marking off: keys at 0, 100 and 200 ms
    // lead to one marking at about 450 ms.
    m_markTimer.setSingleShot(true);
    m_markTimer.setInterval(MarkDelayMs);
    connect(&m_markTimer, &QTimer::timeout, this, &ResolveDialog::refreshMarks);
    // Connected after the editors got their texts, so filling them starts no timer; the call below
    // sets the first marks at once.
    for (QPlainTextEdit *editor : {m_firstEditor, m_secondEditor}) {
        connect(editor, &QPlainTextEdit::textChanged, &m_markTimer,
                qOverload<>(&QTimer::start));
    }
    refreshMarks();
    m_firstEditor->setFocus(Qt::OtherFocusReason);
}

void ResolveDialog::refreshMarks()
{
    // A direct call makes a pending timeout needless, as it marks the texts as they are now.
    m_markTimer.stop();
    // Without a compare function the dialog works the same, only unmarked.
    if (!m_markDifferences)
        return;
    const TextMarks marks =
            m_markDifferences(textOf(m_firstEditor), textOf(m_secondEditor));
    mark(m_firstEditor, marks.first, markFormat(QColor(255, 205, 205)));
    mark(m_secondEditor, marks.second, markFormat(QColor(200, 240, 200)));
}

QPlainTextEdit *ResolveDialog::makeEditor(const char *name, const QString &accessibleName,
                                          const QString &text)
{
    auto *editor = new QPlainTextEdit(this);
    editor->setObjectName(QLatin1String(name));
    editor->setAccessibleName(accessibleName);
    editor->setAccessibleDescription(
            tr("One version of the card, editable; what the other version lacks is marked"));
    // Tab moves on to the other text and the buttons, as in a form.
    editor->setTabChangesFocus(true);
    editor->setPlainText(text);
    return editor;
}

QPushButton *ResolveDialog::makeButton(const char *name, const QString &text,
                                       const QString &description, Resolution::Keep choice)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // In a dialog, push buttons are by default candidates for the Enter key. Turned off, so that a
    // stray Enter does not decide which card is deleted.
    button->setAutoDefault(false);
    button->setToolTip(description);
    button->setAccessibleDescription(description);
    // The choice is captured by value, since the parameter is gone by the time of the click.
    connect(button, &QPushButton::clicked, this, [this, choice] { keep(choice); });
    return button;
}

void ResolveDialog::keep(Resolution::Keep choice)
{
    // Both texts are stored whatever the choice, with the edits made so far. This comes before
    // accept(), as the caller reads the resolution once exec() returns.
    m_resolution = Resolution{choice, textOf(m_firstEditor), textOf(m_secondEditor)};
    accept();
}
