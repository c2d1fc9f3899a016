/*
 * Carries out the program's requests for a dialog: each method builds one, runs it modally and
 * turns the outcome into a plain value, while printProgress() hands its dialog to the caller
 * instead. Message, about and choice boxes all come from messageBox(), which fixes how their text
 * is treated. A cancelled dialog comes back as the escape button, an empty file name, -1, false or
 * no value, depending on the method. Larger dialogs keep their result in themselves, so it is read
 * before they go out of scope.
 */
#include "app/dialogs/qtdialogs.h"

#include "app/dialogs/printdialogs.h"
#include "app/dialogs/resolvedialog.h"
#include "app/dialogs/versionsdialog.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

QMessageBox::StandardButton QtDialogs::message(QWidget *parent, QMessageBox::Icon icon,
                                               const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton,
                                               QMessageBox::StandardButton escapeButton)
{
    const std::unique_ptr<QMessageBox> box =
        messageBox(parent, icon, title, text, buttons, defaultButton, escapeButton);
    const int answer = box->exec();
    // A box closed by the window manager reports no button; that is Escape.
    if (box->clickedButton() == nullptr)
        return escapeButton;
    // For a box made only of standard buttons exec() returns the value of the one pressed, so the
    // cast holds. A box with added buttons needs clickedButton(), as in askChoice().
    return static_cast<QMessageBox::StandardButton>(answer);
}

std::unique_ptr<QMessageBox> QtDialogs::messageBox(QWidget *parent, QMessageBox::Icon icon,
                                                   const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
                                                   QMessageBox::StandardButton escapeButton)
{
    auto box = std::make_unique<QMessageBox>(icon, title, QString(), buttons, parent);
    // Set before the text, so that not even the first layout takes it as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // NoButton names no default here; askChoice() passes it and sets a default once its own
    // buttons exist.
    box->setDefaultButton(defaultButton);
    box->setEscapeButton(escapeButton);
    return box;
}

void QtDialogs::about(QWidget *parent, const QString &title, const QString &text)
{
    aboutBox(parent, title, text)->exec();
}

std::unique_ptr<QMessageBox> QtDialogs::aboutBox(QWidget *parent, const QString &title,
                                                 const QString &text)
{
    auto box = messageBox(parent, QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                          QMessageBox::Ok, QMessageBox::Ok);
    // As QMessageBox::about does: the program's own icon stands for the box's.
    const QIcon icon = box->windowIcon();
    // actualSize() may return less than asked but not more, so an icon whose largest picture is 48
    // by 48 is shown at 48 and not blown up to 64.
    box->setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));
    return box;
}

QString QtDialogs::openFileName(QWidget *parent, const QString &title, const QString &directory,
                                const QStringList &filters)
{
    // Qt expects the filters in one string parted by two semicolons. The result is empty when the
    // user cancels.
    return QFileDialog::getOpenFileName(parent, title, directory,
                                        filters.join(QStringLiteral(";;")));
}

int QtDialogs::askChoice(QWidget *parent, const QString &title, const QString &text,
                         const QStringList &answers)
{
    const std::unique_ptr<QMessageBox> box = messageBox(parent, QMessageBox::Warning, title, text,
                                                        QMessageBox::Cancel, QMessageBox::NoButton,
                                                        QMessageBox::Cancel);
    // Holds the answer buttons in the order of the answers, so a button's place here is the index
    // to return. Cancel is left out on purpose: pressing it, or closing the box with no button at
    // all, is not found and gives -1. With three answers, the second button gives 1.
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons.append(box->addButton(answer, QMessageBox::ActionRole));
    // Enter takes the first answer; with no answers the box has Cancel alone.
    if (!buttons.isEmpty())
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
    box->exec();
    return int(buttons.indexOf(box->clickedButton()));
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &directory,
                                const QStringList &filters, int *selectedFilter)
{
    // Receives the text of the filter in use, which is then looked up in the list: the second
    // filter gives 1. A text that is not found gives -1, raised to 0, so the caller can index a
    // list of at least one filter without a check. The index is written even when the user
    // cancels, and selectedFilter must not be null.
    QString selected;
    const QString fileName = QFileDialog::getSaveFileName(
            parent, QString(), directory, filters.join(QStringLiteral(";;")), &selected);
    *selectedFilter = std::max<int>(int(filters.indexOf(selected)), 0);
    return fileName;
}

std::optional<QFont> QtDialogs::font(QWidget *parent, const QFont &initial)
{
    // getFont() returns the initial font on cancel, so only this flag tells a cancel from choosing
    // the same font again.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<PrintRange> QtDialogs::printRange(QWidget *parent, const QString &title,
                                                bool hasCardOnDisplay, const QString &searchText)
{
    return PrintRangeDialog::ask(parent, title, hasCardOnDisplay, searchText);
}

bool QtDialogs::print(QWidget *parent, QPrinter *printer)
{
    // The user's settings go into the caller's printer. Nothing is printed here; true only means
    // that the job may start.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<PrintProgress> QtDialogs::printProgress(QWidget *parent, const QString &title,
                                                        const QString &text)
{
    // The dialog lives as long as the returned pointer, so the caller must keep it through the job
    // and drop it at the end.
    return std::make_unique<PrintProgressDialog>(parent, title, text);
}

std::optional<Resolution> QtDialogs::resolve(QWidget *parent, const TwoVersions &versions,
                                             const MarkDifferences &markDifferences)
{
    ResolveDialog dialog(versions, markDifferences, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Holds a value whenever the dialog was accepted, as ResolveDialog::keep() stores it before
    // accepting.
    return dialog.resolution();
}

std::optional<VersionChoice> QtDialogs::chooseVersion(QWidget *parent,
                                                      const QList<ListedVersion> &versions,
                                                      const CompareWithDeck &compare)
{
    VersionsDialog dialog(versions, compare, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Its numbers are positions in the versions passed in and in the differences last returned by
    // compare, so the caller must still be able to match both.
    return dialog.choice();
}

int QtDialogs::chooseFromList(QWidget *parent, const QString &title, const QString &text,
                              const QStringList &entries)
{
    const std::unique_ptr<QInputDialog> dialog = listDialog(parent, title, text, entries);
    if (dialog->exec() != QDialog::Accepted)
        return -1;
    // The dialog reports its choice as text, so the entries must differ from one another for the
    // index to be the row picked.
    return int(entries.indexOf(dialog->textValue()));
}

std::unique_ptr<QInputDialog> QtDialogs::listDialog(QWidget *parent, const QString &title,
                                                    const QString &text,
                                                    const QStringList &entries)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(text);
    // A list of fixed entries, not a field to type into: what comes back is then one of the
    // entries, which chooseFromList() relies on to find its index.
    dialog->setComboBoxEditable(false);
    dialog->setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog->setComboBoxItems(entries);
    // Looked up after the entries are set, because Qt creates the list widget on demand. The label
    // text is not tied to the list, so a screen reader gets title and text from here.
    if (auto *list = dialog->findChild<QListView *>()) {
        list->setAccessibleName(title);
        list->setAccessibleDescription(text);
    }
    return dialog;
}
