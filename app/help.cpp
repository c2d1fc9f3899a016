#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "app/translations.h"
#include "core/version.h"

#include <QFile>
#include <QLabel>
#include <QLocale>

void MainWindow::help()
{
    commitCard();
    showHelpText();
}

void MainWindow::showHelpText()
{
    QFile file(helpFilePath(QLocale()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot read helpfile."));
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());

    setEditorContent(EditorContent::Help, text);
    cardLabel->setText(QString());
    messageLabel->setText(tr("Help info. (Press Esc to continue)"));
}

void MainWindow::about()
{
    commitCard();

    // The card count is %n, so that a translation can word it for the number
    // (the English says "Cards" for any). The file name may hold "%": it goes
    // in by the one arg() after it, which reads no place markers in it.
    QString text = tr("Zelk version %1\n"
                      "https://zelk.example.org\n"
                      "\n"
                      "Cardfile: %2\n%n Cards, %3 bytes",
                      nullptr, cardDeck.size())
                       .arg(zelkVersion(), cardDeck.fileName(),
                            QString::number(cardDeck.characterCount()));
    if (cardDeck.format() != CardFormat::None)
        text += tr(" (%1 Format)").arg(Cardfile::formatName(cardDeck.format()));

    dialogs().about(this, tr("About Zelk"), text);
}
