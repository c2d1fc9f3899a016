#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"
#include "core/legacyencoding.h"
#include "core/version.h"

#include <QFile>
#include <QLabel>
#include <QLocale>

namespace {

// The help text in the window's language: the language whose catalogue the
// translator picks for the locale (the first of the locale's languages that
// has one) decides, and its help file, resources/helpfile_LANGUAGE.txt,
// where there is one. Translated help files are UTF-8. Empty: the English
// original.
QString translatedHelpFile(const QLocale &locale)
{
    for (QString language : locale.uiLanguages()) {
        language.replace(u'-', u'_');
        // fr_CA takes the catalogue and help of fr where it has none of its own.
        for (;;) {
            if (QFile::exists(QStringLiteral(":/i18n/zelk_%1.qm").arg(language))) {
                const QString help = QStringLiteral(":/helpfile_%1.txt").arg(language);
                return QFile::exists(help) ? help : QString();
            }
            const qsizetype cut = language.lastIndexOf(u'_');
            if (cut < 0)
                break;
            language.truncate(cut);
        }
    }
    return QString();
}

} // namespace

void MainWindow::help()
{
    commitCard();
    showHelpText();
}

void MainWindow::showHelpText()
{
    const QString translated = translatedHelpFile(QLocale());
    QFile file(translated.isEmpty() ? QStringLiteral(":helpfile.txt") : translated);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dialogs().warning(this, tr("Zelk"), tr("Cannot read helpfile."));
        return;
    }
    // The English original is plain ASCII, read as the system's 8-bit text.
    const QString text = translated.isEmpty() ? LegacyEncoding::decode(file.readAll())
                                              : QString::fromUtf8(file.readAll());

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
