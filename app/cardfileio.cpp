#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"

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

    Deck::Source source = Deck::Source::Cardfile;
    if (QFileInfo(fileName).suffix() == QLatin1String("vcf")) {
        switch (dialogs().askYesNoCancel(
            this, tr("Zelk"),
            tr("This appears to be a VCard (.vcf) file.\nDo you want to import it as an Zelk "
               "(.zlk) file?"))) {
        case QMessageBox::Yes:
            source = Deck::Source::Vcard;
            break;
        case QMessageBox::No:
            break;
        default:
            messageLabel->clear();
            return;
        }
    }

    Deck opened;
    Deck::OpenResult result;
    {
        WaitCursor waitCursor;
        result = opened.open(&file, fileName, source);
    }
    if (!result.ok) {
        reportUnreadable(fileName, result.errorString);
        return;
    }

    showDeck(opened);
    if (source == Deck::Source::Vcard) {
        messageLabel->setText(QStringLiteral("Imported Vcard file \"%1\"").arg(fileName));
    } else {
        messageLabel->setText(QStringLiteral("Opened \"%1\" (%2 Format)")
                                  .arg(fileName, Cardfile::formatName(cardDeck.format())));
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

void MainWindow::showDeck(const Deck &deck)
{
    cardDeck = deck;
    cardInEditor = -1;
    showFileName();
    if (cardDeck.hasCurrentCard()) {
        showCard(0);
    } else {
        // Nothing to show: clear the editor of whatever the previous file
        // left there, and let typing start the first card.
        setEditorContent(EditorContent::Nothing, QString());
        cardLabel->clear();
    }
    refreshModifiedMark();
    deckChanged();
}

void MainWindow::reportUnreadable(const QString &fileName, const QString &reason)
{
    dialogs().warning(this, tr("Zelk"), tr("Cannot read file %1:\n%2.").arg(fileName, reason));
}

bool MainWindow::saveCardfile(const QString &fileName, CardFormat format)
{
    QString error;
    {
        WaitCursor waitCursor;
        error = cardDeck.save(fileName, format);
    }
    if (!error.isEmpty()) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot write file %1:\n%2.").arg(fileName, error));
        return false;
    }

    if (format != FormatText) {
        showFileName();
        refreshModifiedMark();
    }
    messageLabel->setText(QStringLiteral("Saved \"%1\" (%2 format)")
                              .arg(fileName, format == FormatText ? QStringLiteral("txt")
                                                                  : Cardfile::formatName(format)));
    return true;
}
