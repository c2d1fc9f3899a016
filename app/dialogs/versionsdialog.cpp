/*
 * Shows the kept versions of a cardfile and lets the user pick one, or a single card of it, to
 * bring back. Choosing a version calls the caller's compare function, whose result is kept in
 * m_shown and listed; choosing a difference shows that card's text. Rows are tied to data by
 * position alone: row n of a list is entry n of the versions or of m_shown, so neither list may be
 * sorted or filtered on its own. The dialog changes no deck; it only records a choice for the
 * caller to carry out.
 */
#include "app/dialogs/versionsdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A flat table: no room is kept for branch arrows, and rows of one height spare the view from
// measuring each of them.
QTreeWidget *makeList(const char *name, const QString &accessibleName, const QStringList &columns,
                      QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(columns);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

VersionsDialog::VersionsDialog(const QList<ListedVersion> &versions, CompareWithDeck compare,
                               QWidget *parent)
    : QDialog(parent)
    , m_compare(std::move(compare))
    , m_versions(makeList("versionList", tr("Versions"),
                          {tr("When"), tr("What happened"), tr("Cards")}, this))
    , m_differences(makeList("differenceList", tr("Cards that differ"),
                             {tr("Change"), tr("Title")}, this))
    , m_summary(new QLabel(this))
    , m_cardText(new QPlainTextEdit(this))
    , m_bringBackCard(new QPushButton(tr("Bring Back &Card"), this))
    , m_bringBackVersion(new QPushButton(tr("Bring Back the &Whole Version"), this))
{
    setWindowTitle(tr("Earlier Versions"));
    auto *intro = new QLabel(tr("The versions of this cardfile that Zelk keeps, the newest first. "
                                "Choose one to see which cards differ from the deck now; what "
                                "you bring back is an unsaved change."),
                             this);
    intro->setWordWrap(true);
    m_summary->setWordWrap(true);
    m_cardText->setObjectName(QStringLiteral("versionCardText"));
    m_cardText->setAccessibleName(tr("Card text"));
    m_cardText->setReadOnly(true);
    m_bringBackCard->setObjectName(QStringLiteral("bringBackCardButton"));
    m_bringBackVersion->setObjectName(QStringLiteral("bringBackVersionButton"));
    // Nothing is chosen at first; versionChosen() and differenceChosen() enable the buttons once
    // there is something to bring back.
    m_bringBackCard->setEnabled(false);
    m_bringBackVersion->setEnabled(false);

    // Close has the reject role, so it arrives as rejected and leaves the dialog without a choice.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_bringBackCard, QDialogButtonBox::ActionRole);
    buttons->addButton(m_bringBackVersion, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_bringBackCard, &QPushButton::clicked, this, [this] { bringBack(false); });
    connect(m_bringBackVersion, &QPushButton::clicked, this, [this] { bringBack(true); });
    connect(m_versions, &QTreeWidget::itemSelectionChanged, this, &VersionsDialog::versionChosen);
    connect(m_differences, &QTreeWidget::itemSelectionChanged, this,
            &VersionsDialog::differenceChosen);

    auto *column = new QVBoxLayout(this);
    column->addWidget(intro);
    column->addWidget(labelFor(tr("&Versions:"), m_versions, this));
    column->addWidget(m_versions, 1);
    column->addWidget(m_summary);
    column->addWidget(labelFor(tr("C&ards that differ:"), m_differences, this));
    column->addWidget(m_differences, 1);
    column->addWidget(m_cardText, 1);
    column->addWidget(buttons);
    fillVersions(versions);
    resize(640, 560);
}

void VersionsDialog::fillVersions(const QList<ListedVersion> &versions)
{
    for (const ListedVersion &version : versions) {
        // Given the tree as parent, the item appends itself. Versions without cards get a row too,
        // which keeps row and index equal: if the second of four has none, the last is still 3.
        auto *item = new QTreeWidgetItem(m_versions, {version.when, version.kind, version.cards});
        // Greyed: nothing of it is left to compare or bring back.
        if (!version.hasCards)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
}

// The row of the chosen version, which is also its index in the list given to the constructor, or
// -1 when none is chosen. The tree allows one selected row at a time, so the first is the only
// one.
int VersionsDialog::chosenVersion() const
{
    const QList<QTreeWidgetItem *> chosen = m_versions->selectedItems();
    return chosen.isEmpty() ? -1 : m_versions->indexOfTopLevelItem(chosen.first());
}

// The index into m_shown of the chosen row, or -1.
int VersionsDialog::chosenDifference() const
{
    const QList<QTreeWidgetItem *> chosen = m_differences->selectedItems();
    return chosen.isEmpty() ? -1 : m_differences->indexOfTopLevelItem(chosen.first());
}

void VersionsDialog::versionChosen()
{
    // The old rows go before m_shown is replaced, so that no row is left pointing into a list it
    // does not belong to.
    m_differences->clear();
    m_cardText->clear();
    const int version = chosenVersion();
    // Compared anew at each choice, so the caller's function must accept an index at any time
    // while the dialog runs. It is not called for -1.
    m_shown = version < 0 ? QList<VersionDifference>() : m_compare(version);
    for (const VersionDifference &difference : m_shown)
        new QTreeWidgetItem(m_differences, {difference.change, difference.title});
    // Tells a version equal to the deck from no version chosen: both leave the list empty, but
    // only the first gets the sentence.
    m_summary->setText(version >= 0 && m_shown.isEmpty()
                               ? tr("This version holds the same cards as the deck.")
                               : QString());
    // A version without differences has nothing to bring back.
    m_bringBackVersion->setEnabled(version >= 0 && !m_shown.isEmpty());
    // The new list has no chosen row yet, so this empties the card text and disables the button
    // for a single card, without waiting for a selection signal.
    differenceChosen();
}

void VersionsDialog::differenceChosen()
{
    const int difference = chosenDifference();
    m_cardText->setPlainText(difference < 0 ? QString() : m_shown.at(difference).text);
    // The test for -1 must come first, as at() needs a valid index. Some differences can be read
    // but not brought back on their own.
    m_bringBackCard->setEnabled(difference >= 0 && m_shown.at(difference).canBringBack);
}

void VersionsDialog::bringBack(bool wholeVersion)
{
    // A second number of -1 stands for the whole version: {2, -1} is all of the third version, {2,
    // 0} only its first listed difference. The buttons are enabled only with a fitting row chosen,
    // so a click finds valid indexes. Stored before accept(), because the caller reads it right
    // after exec().
    m_choice = VersionChoice{chosenVersion(), wholeVersion ? -1 : chosenDifference()};
    accept();
}
