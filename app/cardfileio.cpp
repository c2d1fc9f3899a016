/*
 * Opens cardfiles into the window and saves them from it. Loading first settles what an
 * interrupted save or an earlier session left behind, then checks that the file can be read, asks
 * about a vCard import, and reads into a separate deck that showDeck() takes over only on success.
 * Until then each way out leaves the current deck in place. Saving writes cardDeck and, for a
 * cardfile format, brings journal, title and modified mark in line with the file.
 */
#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "app/elidedpath.h"

#include "core/regularfile.h"
#include "core/safewrite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// Shows the wait cursor for as long as it lives, on every path out.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. A copied
    // object would restore once too often, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A path kept as given would name another file, or none, once the program
// runs in another folder: the current file, the recent files and About hold
// full paths only.
bool isRelativePath(const QString &fileName)
{
    // An empty name counts as not relative, so it is passed on unchanged instead of being turned
    // into the path of the current folder.
    return !fileName.isEmpty() && QFileInfo(fileName).isRelative();
}

QString absolutePath(const QString &fileName)
{
    // With /home/u as the current folder, "../u/./a.zlk" becomes "/home/u/a.zlk". The result is
    // absolute, so loadCardfile() and saveCardfile() call themselves at most once with it.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

void MainWindow::loadCardfile(const QString &fileName)
{
    if (isRelativePath(fileName)) {
        loadCardfile(absolutePath(fileName));
        return;
    }
    // This comes before anything reads the file, because a Yes may put the earlier content back in
    // its place.
    offerInterruptedSave(fileName);
    if (offerRecovery(fileName))
        return;

    // Whatever cannot be read is reported before any question about it.
    QFile probe(fileName);
    // An empty result means the file opened; otherwise it holds the reason to report. The probe is
    // closed again before the deck opens the file by name.
    const QString refused = RegularFile::open(probe, QIODevice::ReadOnly);
    if (!refused.isEmpty()) {
        reportUnreadable(fileName, refused);
        return;
    }
    probe.close();

    Deck::Source source = Deck::Source::Cardfile;
    if (QFileInfo(fileName).suffix() == QLatin1String("vcf")) {
        switch (dialogs().askYesNoCancel(
            this, tr("Zelk"),
            tr("This appears to be a VCard (.vcf) file.\nDo you want to import it as an Zelk "
               "(.zlk) file?"))) {
        case QMessageBox::Yes:
            source = Deck::Source::Vcard;
            break;
        // No reads the file as an ordinary cardfile; Cancel gives up the load.
        case QMessageBox::No:
            break;
        default:
            messageLabel->setText(QString());
            return;
        }
    }

    Deck opened;
    Deck::OpenResult result;
    {
        // The inner scope ends the wait cursor before a warning can appear.
        WaitCursor waitCursor;
        result = opened.open(fileName, source);
    }
    if (!result.ok) {
        reportUnreadable(fileName, result.errorString);
        return;
    }

    // The deck is taken over before the message is made, since the format named there is read from
    // cardDeck.
    showDeck(opened);
    if (source == Deck::Source::Vcard) {
        messageLabel->setText(tr("Imported Vcard file \"%1\"").arg(fileName));
    } else {
        messageLabel->setText(tr("Opened \"%1\" (%2 Format)")
                                  .arg(fileName, Cardfile::formatName(cardDeck.format())));
    }

    if (result.invalidBytes > 0) {
        const QString count = result.invalidBytes == 1
            ? tr("1 byte")
            : tr("%n bytes", nullptr, int(result.invalidBytes));
        // Both values go in by a single arg() call, so a file name that contains "%2" is shown as
        // it is and does not swallow the byte count.
        dialogs().warning(this, tr("Zelk"),
                          tr("The file %1 is not valid UTF-8: %2 could not be read and were "
                             "replaced by the character \uFFFD.\nSaving the cardfile will store "
                             "the replacements in place of the original bytes.")
                              .arg(elidedPath(fileName), count));
    }
}

// A save that rewrote the file in place and was cut short left the file's
// previous content behind; the file itself may be part old, part new.
void MainWindow::offerInterruptedSave(const QString &fileName)
{
    if (!stateFolderIsTrusted() || SafeWrite::leftoverBackup(fileName).isEmpty())
        return;
    // Stays empty on success, so both answers share the warning below. The load goes on afterwards
    // in each case, with the file as it then is.
    QString failure;
    switch (dialogs().askYesNoCancel(
        this, tr("Zelk"),
        tr("A save of %1 was interrupted, and the file may be incomplete. Zelk kept the "
           "cardfile as it was before that save.\nDo you want to go back to that version?\n\n"
           "Yes restores it, No keeps the file as it is now and forgets the earlier version, "
           "Cancel asks again next time.")
            .arg(elidedPath(fileName)))) {
    case QMessageBox::Yes:
        failure = SafeWrite::restoreBackup(fileName);
        break;
    case QMessageBox::No:
        failure = SafeWrite::discardBackup(fileName);
        break;
    default:
        return;
    }
    if (!failure.isEmpty())
        dialogs().warning(this, tr("Zelk"),
                          tr("Cannot restore file %1:\n%2.").arg(elidedPath(fileName), failure));
}

void MainWindow::showDeck(const Deck &deck)
{
    cardDeck = deck;
    // No card of the new deck is in the editor yet, and an index left from the old deck would
    // point at an unrelated card.
    cardInEditor = -1;
    journalNewDeck();
    showFileName();
    if (cardDeck.hasCurrentCard()) {
        showCard(0);
    } else {
        // Nothing to show: clear the editor of whatever the previous file
        // left there, and let typing start the first card.
        setEditorContent(EditorContent::Nothing, QString());
        cardLabel->setText(QString());
    }
    refreshModifiedMark();
    refreshSearchAfterDeckChange();
}

void MainWindow::reportUnreadable(const QString &fileName, const QString &reason)
{
    dialogs().warning(this, tr("Zelk"), tr("Cannot read file %1:\n%2.").arg(elidedPath(fileName), reason));
}

bool MainWindow::saveCardfile(const QString &fileName, CardFormat format)
{
    if (isRelativePath(fileName))
        return saveCardfile(absolutePath(fileName), format);
    QString error;
    {
        WaitCursor waitCursor;
        error = cardDeck.save(fileName, format);
    }
    // A failed save returns before the journal is discarded.
    if (!error.isEmpty()) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(elidedPath(fileName), error));
        return false;
    }

    // A text save leaves the journal, the title and the modified mark as they were, though it too
    // reports success.
    if (format != CardFormat::Text) {
        discardJournal();
        showFileName();
        refreshModifiedMark();
    }
    messageLabel->setText(tr("Saved \"%1\" (%2 format)")
                              .arg(fileName, format == CardFormat::Text ? QStringLiteral("txt")
                                                                  : Cardfile::formatName(format)));
    return true;
}
