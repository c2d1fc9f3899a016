#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/legacyencoding.h"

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

    endCardListing();
    fillEditor(text);
    helpShown = true;
    helpInEditor = true;
    cardLabel->setText(QString());
    messageLabel->setText(QStringLiteral("Help info. (Press Esc to continue)"));
}

void MainWindow::about()
{
    commitCard();

    qsizetype characters = 0;
    for (const QString &card : std::as_const(cardList))
        characters += card.size();

    QString text = QStringLiteral("Zelk version " ZELK_VERSION "\n"
                                  "https://zelk.example.org\n"
                                  "\n"
                                  "Cardfile: %1\n%2 Cards, %3 bytes")
                       .arg(currentFileName, QString::number(cardList.size()),
                            QString::number(characters));
    if (fileFormat == FormatUtf8)
        text += QStringLiteral(" (UTF-8 Format)");
    else if (fileFormat == FormatAscii)
        text += QStringLiteral(" (ASCII Format)");

    dialogs().about(this, QStringLiteral("About Zelk"), text);
}
