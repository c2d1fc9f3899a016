#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/legacyencoding.h"
#include "core/version.h"

#include <QFile>
#include <QLabel>

void MainWindow::help()
{
    commitCard();
    showHelpText();
}

void MainWindow::showHelpText()
{
    QFile file(QStringLiteral(":helpfile.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot read helpfile."));
        return;
    }
    const QString text = LegacyEncoding::decode(file.readAll());

    setEditorContent(EditorContent::Help, text);
    cardLabel->setText(QString());
    messageLabel->setText(tr("Help info. (Press Esc to continue)"));
}

void MainWindow::about()
{
    commitCard();

    QString text = tr("Zelk version %1\n"
                      "https://zelk.example.org\n"
                      "\n"
                      "Cardfile: %2\n%3 Cards, %4 bytes")
                       .arg(zelkVersion(), cardDeck.fileName(), QString::number(cardDeck.size()),
                            QString::number(cardDeck.characterCount()));
    if (cardDeck.format() != FormatNone)
        text += tr(" (%1 Format)").arg(Cardfile::formatName(cardDeck.format()));

    dialogs().about(this, tr("About Zelk"), text);
}
