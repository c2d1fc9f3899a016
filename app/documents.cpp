#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "app/elidedpath.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>

namespace {

const char FormatExplanation[] = QT_TRANSLATE_NOOP(
    "MainWindow",
    "Two Zelk file formats are available: ASCII and UTF-8. The new UTF-8 file format is "
    "preferred.\r\n\r\nUTF-8 is able to handle all symbols and characters in all writing "
    "systems. Characters will not get confused when shared across different computer systems "
    "(e.g. Windows and Android). However, Zelk UTF-8 format is not supported by versions of "
    "Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series. Zelk ASCII format is "
    "supported by all versions of Zelk but it is limited to a locale dependent set of 256 "
    "characters. If you are only using English without any fancy symbols (e.g. currency "
    "symbols or fancy quotes) both formats are identical. Most Western European languages "
    "also work reasonably well in both formats.\r\n\r\nIf you don't need compatibility with "
    "old versions of Zelk (and why should you?) then use the new Zelk UTF-8 format. You can "
    "select which format you want with the 'Save as type' dropdown box in the following "
    "'Save As' dialog.");

const char AsciiToUtf8Warning[] = QT_TRANSLATE_NOOP(
    "MainWindow",
    "This operation will convert the cardfile from the local default encoding to UTF-8. No "
    "information will be lost but the resulting file format will not be compatible with "
    "versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series.\r\n\r\n"
    "If you use Zelk Android, make sure it is up to date (version 2.4.7 or later) and you "
    "will not have a problem.");

const char AsciiFirstFilters[] = QT_TRANSLATE_NOOP(
    "MainWindow", "Zelk ASCII format (*.zlk);;Zelk UTF-8 format (*.zlk);;Text file (*.txt)");
const char Utf8FirstFilters[] = QT_TRANSLATE_NOOP(
    "MainWindow", "Zelk UTF-8 format (*.zlk);;Zelk ASCII format (*.zlk);;Text file (*.txt)");

} // namespace

bool MainWindow::askToSave()
{
    changesDiscarded = false;
    if (!cardDeck.isModified())
        return true;
    switch (dialogs().askYesNoCancel(
        this, tr("Zelk"),
        tr("The document has been modified.\nDo you want to save your changes?"))) {
    case QMessageBox::Yes:
        // Only a cardfile keeps the changes: a text export cannot be read
        // back as cards, so after one the deck still counts as unsaved.
        if (!save())
            return false;
        if (cardDeck.isModified()) {
            messageLabel->setText(tr("The deck was exported as text, not saved."));
            return false;
        }
        return true;
    case QMessageBox::No:
        changesDiscarded = true;
        return true;
    default:
        return false;
    }
}

void MainWindow::newFile()
{
    commitCard();
    // Cancel, or a save that did not happen, must not lead on to a box
    // whose Ok would drop the unsaved cards.
    if (!askToSave()) {
        messageLabel->setText(tr("New Database operation cancelled"));
        return;
    }
    if (!dialogs().confirm(this, tr("Zelk"),
                           tr("This will create a new empty database.\nBe sure to hit "
                              "\"Save\" after you have entered some data."))) {
        messageLabel->setText(tr("New Database operation cancelled"));
        return;
    }

    showDeck(Deck());
    messageLabel->setText(tr("New Database"));
}

void MainWindow::open()
{
    commitCard();
    if (!askToSave())
        return;
    // The user most likely keeps cardfiles together: start where the open
    // one lies, else where the last one did.
    QString nearbyFile = cardDeck.fileName();
    if (nearbyFile.isEmpty())
        nearbyFile = storedRecentFiles().value(0);
    const QString directory =
        nearbyFile.isEmpty() ? QString() : QFileInfo(nearbyFile).absolutePath();
    const QString fileName = dialogs().openFileName(this, directory);
    if (!fileName.isEmpty())
        loadCardfile(fileName);
}

void MainWindow::openRecentFile(const QString &fileName)
{
    commitCard();
    if (!askToSave())
        return;
    loadCardfile(fileName);
}

bool MainWindow::save()
{
    commitCard();
    if (cardDeck.needsFileName())
        return saveAs();
    switch (askBeforeOverwritingChanges()) {
    case OverwriteChoice::Overwrite:
        break;
    case OverwriteChoice::SaveElsewhere:
        return saveAs();
    case OverwriteChoice::Cancel:
        messageLabel->setText(tr("Save operation cancelled"));
        return false;
    }
    return saveKeepingWhatUserChose(cardDeck.fileName(), cardDeck.format(),
                                    tr("Save operation cancelled"));
}

// Another program may have changed or replaced the cardfile since Zelk read
// or wrote it; overwriting that silently would lose its changes.
MainWindow::OverwriteChoice MainWindow::askBeforeOverwritingChanges()
{
    if (!cardDeck.changedOnDisk())
        return OverwriteChoice::Overwrite;
    switch (dialogs().askYesNoCancel(
        this, tr("Zelk"),
        tr("The file %1 has been changed by another program since Zelk read or saved it.\n"
           "Do you want to overwrite it?\n\n"
           "Yes replaces it with the cards shown here, No saves them under another name.")
            .arg(elidedPath(cardDeck.fileName())))) {
    case QMessageBox::Yes:
        return OverwriteChoice::Overwrite;
    case QMessageBox::No:
        return OverwriteChoice::SaveElsewhere;
    default:
        return OverwriteChoice::Cancel;
    }
}

// Characters that the format cannot store would be written as "?": the user
// may accept that, keep every character by saving in UTF-8, or stop.
MainWindow::LossChoice MainWindow::askAboutLoss(CardFormat format)
{
    const Cardfile::Loss loss = cardDeck.lossIn(format);
    if (loss.isEmpty())
        return LossChoice::Accept;

    const QString characters = loss.characters == 1
            ? tr("1 character")
            : tr("%n characters", nullptr, int(loss.characters));
    const QString cards = cardCountText(loss.cards);
    const QString where = tr("%1 in %2 cannot be stored in the %3. The first is in card %4, "
                             "\"%5\".")
            .arg(characters, cards,
                 format == CardFormat::Text ? tr("text file") : tr("ASCII format"),
                 QString::number(loss.firstCard + 1),
                 cardTitle(cardDeck.cards().at(loss.firstCard)).toString());

    if (format == CardFormat::Text) {
        return dialogs().confirm(this, tr("Zelk"),
                                 where + QLatin1Char('\n')
                                         + tr("Each of them will be written as \"?\"."))
                ? LossChoice::Accept
                : LossChoice::Cancel;
    }
    switch (dialogs().askYesNoCancel(
        this, tr("Zelk"),
        where + QLatin1Char('\n') + tr("Do you want to save in the ASCII format anyway?\n\n"
                                       "Yes writes each of them as \"?\", No saves the cardfile "
                                       "in the UTF-8 format instead."))) {
    case QMessageBox::Yes:
        return LossChoice::Accept;
    case QMessageBox::No:
        return LossChoice::SaveUtf8;
    default:
        return LossChoice::Cancel;
    }
}

// Saves in the format, or in UTF-8 when the user would rather keep every
// character; cancelledMessage tells that the user stopped the command.
bool MainWindow::saveKeepingWhatUserChose(const QString &fileName, CardFormat format,
                                          const QString &cancelledMessage)
{
    switch (askAboutLoss(format)) {
    case LossChoice::Accept:
        return saveCardfile(fileName, format);
    case LossChoice::SaveUtf8:
        return saveCardfile(fileName, CardFormat::Utf8);
    case LossChoice::Cancel:
        break;
    }
    messageLabel->setText(cancelledMessage);
    return false;
}

bool MainWindow::saveAs()
{
    commitCard();
    QString directory;
    if (cardDeck.cameFromVcard()) {
        // Proposes the contacts file's name as a cardfile beside it.
        const QFileInfo vcardFile(cardDeck.fileName());
        directory = vcardFile.absolutePath() + QLatin1Char('/') + vcardFile.completeBaseName()
                + QStringLiteral(".zlk");
    } else if (!cardDeck.fileName().isEmpty()) {
        // The current name, so that a new name is a small edit of it.
        directory = QFileInfo(cardDeck.fileName()).absoluteFilePath();
    }

    if (cardDeck.format() == CardFormat::None)
        dialogs().message(this, QMessageBox::Information, tr("Zelk"), tr(FormatExplanation),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);

    const QString filters = cardDeck.format() == CardFormat::Ascii ? tr(AsciiFirstFilters)
                                                                    : tr(Utf8FirstFilters);
    QString selectedFilter;
    const QString fileName = dialogs().saveFileName(this, directory, filters, &selectedFilter);
    if (fileName.isEmpty())
        return false;

    if (selectedFilter.contains(QLatin1String("Text")))
        return saveKeepingWhatUserChose(fileName, CardFormat::Text, tr("Save As operation cancelled"));

    if (selectedFilter.contains(QLatin1String("UTF-8"))) {
        if (cardDeck.format() == CardFormat::Ascii
            && !dialogs().confirm(this, tr("Zelk"), tr(AsciiToUtf8Warning))) {
            messageLabel->setText(tr("Save As operation cancelled"));
            return false;
        }
        return saveCardfile(fileName, CardFormat::Utf8);
    }

    return saveKeepingWhatUserChose(fileName, CardFormat::Ascii, tr("Save As operation cancelled"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    commitCard();
    if (askToSave()) {
        journalNewDeck();
        storeSettings();
        event->accept();
    } else {
        event->ignore();
    }
}
