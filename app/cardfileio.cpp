#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/legacyencoding.h"
#include "core/vcard.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// Shows the wait cursor for as long as it lives, on every path out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void MainWindow::loadCardfile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reportUnreadable(fileName, file.errorString());
        return;
    }

    bool importing = false;
    if (QFileInfo(fileName).suffix() == QLatin1String("vcf")) {
        switch (dialogs().askYesNoCancel(
            this, tr("Zelk"),
            tr("This appears to be a VCard (.vcf) file.\nDo you want to import it as an Zelk "
               "(.zlk) file?"))) {
        case QMessageBox::Yes:
            importing = true;
            break;
        case QMessageBox::No:
            break;
        default:
            messageLabel->clear();
            return;
        }
    }

    Cardfile::ReadResult result;
    {
        WaitCursor waitCursor;
        result = importing ? Vcard::importVcardFile(&file) : Cardfile::read(&file);
    }
    if (!result.ok) {
        reportUnreadable(fileName, result.errorString);
        return;
    }

    cardList = std::move(result.cards);
    cardInEditor = -1;
    setCurrentFileName(fileName);
    fileFormat = result.format;
    fileOnDisk = result.fingerprint;
    importedVcard = importing;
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
    if (importing) {
        messageLabel->setText(QStringLiteral("Imported Vcard file \"%1\"").arg(fileName));
    } else {
        messageLabel->setText(QStringLiteral("Opened \"%1\" (%2 Format)")
                                  .arg(fileName, fileFormat == FormatUtf8 ? QStringLiteral("UTF-8")
                                                                          : QStringLiteral("ASCII")));
    }

    if (result.invalidBytes > 0) {
        const QString count = result.invalidBytes == 1
            ? tr("1 byte")
            : tr("%1 bytes").arg(result.invalidBytes);
        dialogs().warning(this, tr("Zelk"),
                          tr("The file %1 is not valid UTF-8: %2 could not be read and were "
                             "replaced by the character \uFFFD.\nSaving the cardfile will store "
                             "the replacements in place of the original bytes.")
                              .arg(fileName, count));
    }
}

void MainWindow::reportUnreadable(const QString &fileName, const QString &reason)
{
    dialogs().warning(this, tr("Zelk"), tr("Cannot read file %1:\n%2.").arg(fileName, reason));
}

bool MainWindow::saveCardfile(const QString &fileName, int format)
{
    QString error;
    Cardfile::Fingerprint written;
    {
        WaitCursor waitCursor;
        error = Cardfile::write(fileName, cardList, format, &written);
    }
    if (!error.isEmpty()) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return false;
    }

    QString formatName;
    if (format == FormatText) {
        formatName = QStringLiteral("txt");
    } else {
        formatName = format == FormatUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("ASCII");
        setCurrentFileName(fileName);
        fileOnDisk = written;
        importedVcard = false;
    }
    messageLabel->setText(QStringLiteral("Saved \"%1\" (%2 format)").arg(fileName, formatName));
    return true;
}

bool MainWindow::allCardsEncodable() const
{
    return LegacyEncoding::canEncodeAll(cardList);
}
