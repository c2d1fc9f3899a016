/*
 * Moves the card list between the main window and a file on disk. Loading reads into a separate
 * result and replaces the window's state only once that has succeeded; saving updates the file
 * name and fingerprint only after a successful write. Failures are shown in a warning dialog,
 * after the wait cursor has gone.
 */
#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "cards/legacyencoding.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

namespace {

// Shows the wait cursor for as long as it lives, on every path out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore once more than was set.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void MainWindow::loadCardfile(const QString &fileName)
{
    QFile file(fileName);
    Cardfile::ReadResult result;
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        WaitCursor waitCursor;
        result = Cardfile::read(&file);
    } else {
        // Only the error text is set here; the check below relies on a fresh ReadResult having ok
        // false.
        result.errorString = file.errorString();
    }
    if (!result.ok) {
        dialogs().warning(this, tr("Zelk"),
                          tr("Cannot read file %1:\n%2.").arg(fileName, result.errorString));
        // No member has been touched yet, so the previous cardfile stays open as it was.
        return;
    }

    cardList = std::move(result.cards);
    setCurrentFileName(fileName);
    fileFormat = result.format;
    fileOnDisk = result.fingerprint;
    // The old position indexed the replaced list and means nothing in the new one.
    matchPos = -1;
    if (cardList.isEmpty()) {
        // Nothing to show: clear the editor of whatever the previous file
        // left there, and let typing start the first card.
        currentCard = -1;
        newCardPos = -1;
        endCardListing();
        fillEditor(QString());
        cardLabel->clear();
        helpShown = false;
    } else {
        currentCard = 0;
        showCard(0);
    }
    messageLabel->setText(QStringLiteral("Opened \"%1\" (%2 Format)")
                              .arg(fileName, fileFormat == FormatUtf8
                                                 ? QStringLiteral("UTF-8")
                                                 : QStringLiteral("ASCII")));

    if (result.invalidBytes > 0) {
        const QString count = result.invalidBytes == 1
            ? tr("1 byte")
            : tr("%1 bytes").arg(result.invalidBytes);
        // One arg call fills both markers, so a "%2" inside the file name stays as it is; chained
        // calls would replace it. The cards are already loaded by now, and the warning does not
        // undo that.
        dialogs().warning(this, tr("Zelk"),
                          tr("The file %1 is not valid UTF-8: %2 could not be read and were "
                             "replaced by the character \uFFFD.\nSaving the cardfile will store "
                             "the replacements in place of the original bytes.")
                              .arg(fileName, count));
    }
}

bool MainWindow::saveCardfile(const QString &fileName, int format)
{
    QString error;
    Cardfile::Fingerprint written;
    {
        // The inner block ends the wait cursor before a warning can open.
        WaitCursor waitCursor;
        error = Cardfile::write(fileName, cardList, format, &written);
    }
    if (!error.isEmpty()) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return false;
    }

    QString formatName;
    // A text export leaves the current file name and fingerprint alone, so the window stays tied
    // to its cardfile.
    if (format == FormatText) {
        formatName = QStringLiteral("txt");
    } else {
        formatName = format == FormatUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("ASCII");
        setCurrentFileName(fileName);
        fileOnDisk = written;
    }
    messageLabel->setText(QStringLiteral("Saved \"%1\" (%2 format)").arg(fileName, formatName));
    return true;
}

bool MainWindow::allCardsEncodable() const
{
    // Covers cardList as it stands, so edits must be stored there before asking.
    return LegacyEncoding::canEncodeAll(cardList);
}
