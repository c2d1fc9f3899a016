#include "app/mainwindow.h"
#include "app/statusfield.h"

#include "app/editors.h"

#include "app/cardlistview.h"
#include "app/cardview.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>

namespace {

// Marks a label as a field of the status bar; its value names the field.
constexpr char FieldNameProperty[] = "zelkStatusFieldName";

// A status-bar field as a screen reader reads it: what the field is, then
// what it says ("Card number: Card 2"). Qt offers a screen reader only the
// name of a label, not its text; QLabel reports each new text as a change
// of the name, so the reader hears the field's news.
class StatusFieldAccessible : public QAccessibleWidget
{
public:
    explicit StatusFieldAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto *label = static_cast<const QLabel *>(widget());
        const QString field = label->property(FieldNameProperty).toString();
        if (label->text().isEmpty())
            return field;
        //: A status-bar field as a screen reader reads it: its name, then its text.
        return QCoreApplication::translate("MainWindow", "%1: %2").arg(field, label->text());
    }
};

QAccessibleInterface *statusFieldFactory(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (className != QLatin1String("QLabel") || !label
        || !label->property(FieldNameProperty).isValid())
        return nullptr;
    return new StatusFieldAccessible(label);
}

void installStatusFieldFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(statusFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Qt keeps the interface it made for a widget first, and setting a label's
// text makes one: a field is named before it is given any text. Its
// accessible name stays empty, or QLabel would no longer report its changes;
// and it is emptied by setText(QString()), as QLabel::clear() reports nothing.
void nameStatusField(QLabel *label, const QString &name, const QString &description)
{
    installStatusFieldFactory();
    label->setProperty(FieldNameProperty, name);
    label->setAccessibleDescription(description);
}

void MainWindow::describeForAccessibility()
{
    m_searchBox->setAccessibleName(tr("Search text"));
    m_searchBox->setAccessibleDescription(
        tr("Enter shows the next card that holds this text, Shift+Enter the previous one, "
           "Ctrl+Enter lists the titles of the matching cards"));
    // A screen reader names the search box after its label as well.
    m_findLabel->setBuddy(m_searchBox);

    m_editor->setAccessibleName(tr("Card"));
    m_editor->setAccessibleDescription(
        tr("The card on display, its first line the title; or the help text, or the list "
           "of card titles to pick a card from"));

    m_view->list()->setAccessibleName(tr("Card list"));
    m_view->list()->setAccessibleDescription(
        tr("The titles of the cards; choose one to show that card"));
    // The fields of the status bar are named as they are made.
}

void MainWindow::addKeyboardShortcuts()
{
    // The label "Find: " carries no mnemonic: Alt+F opens the File menu.
    // Ctrl+F brings the focus back to the search box from anywhere instead.
    auto *findShortcut = new QShortcut(QKeySequence(tr("Ctrl+F")), this);
    findShortcut->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        m_searchBox->selectAll();
    });
}
