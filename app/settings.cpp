#include "app/mainwindow.h"

#include "app/dialogs.h"
#include "app/editors.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <climits>

namespace {

const QString OrganizationName = QStringLiteral("Zelk Project");
const QString ApplicationName = QStringLiteral("Zelk");

const QString PosKey = QStringLiteral("pos");
const QString SizeKey = QStringLiteral("size");
const QString FontFamilyKey = QStringLiteral("fontFamily");
const QString FontSizeKey = QStringLiteral("fontSize");
const QString FontBoldKey = QStringLiteral("fontBold");
const QString FontItalicKey = QStringLiteral("fontItalic");
const QString WildcardsKey = QStringLiteral("wildcards");
const QString RecentFileListKey = QStringLiteral("recentFileList");
const QString FilterAsYouTypeKey = QStringLiteral("filterAsYouType");

// Stored font sizes from 72 points up are not trusted at start-up.
constexpr int LargestRestoredFontSize = 71;
// QFont weights as the settings describe them.
constexpr int NormalWeight = 50;
constexpr int BoldWeight = 75;

QFont defaultCardFont()
{
    return QFont(QStringLiteral("Courier New"), 10, QFont::Normal, false);
}

// The weight of a font on the classic 0..99 scale that the settings use.
int legacyWeight(const QFont &font)
{
    // Qt 6 weights run from 100 to 900; 400 is normal and 700 bold.
    const int weight = font.weight();
    if (weight <= QFont::Normal)
        return NormalWeight * weight / QFont::Normal;
    return NormalWeight + (BoldWeight - NormalWeight) * (weight - QFont::Normal)
        / (QFont::Bold - QFont::Normal);
}

// True only for a stored true: a damaged value counts as the default, false.
bool storedFlag(const QSettings &settings, const QString &key)
{
    return settings.value(key).toString() == QLatin1String("true");
}

// No file can be reached by a longer path, and one longer than this would
// only keep the boxes that show it busy.
constexpr qsizetype LongestPath = PATH_MAX;

// The recent-files list as stored, less what cannot be a path.
QStringList recentFilesIn(const QSettings &settings)
{
    QStringList files = settings.value(RecentFileListKey).toStringList();
    files.removeIf([](const QString &file) { return file.size() > LongestPath; });
    return files;
}

// The window's frame placed wholly on the screen that holds its stored
// position (else the primary screen), shrunk to that screen when larger: a
// damaged or foreign setting must not make the window unreachable or huge.
QRect onScreen(const QPoint &position, QSize size)
{
    const QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(position, size);
    const QRect available = screen->availableGeometry();
    size = size.boundedTo(available.size());
    const int x = std::clamp(position.x(), available.left(), available.right() - size.width() + 1);
    const int y = std::clamp(position.y(), available.top(), available.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

// Every access opens the store anew and closes it at the end of the scope,
// which commits what was written.
class ZelkSettings : public QSettings
{
public:
    ZelkSettings()
        : QSettings(OrganizationName, ApplicationName)
    {
    }
};

} // namespace

void MainWindow::loadSettings()
{
    ZelkSettings settings;
    // A value of another kind, or a size with no area, is as good as missing.
    const QVariant storedPosition = settings.value(PosKey);
    const QPoint position = storedPosition.typeId() == QMetaType::QPoint ? storedPosition.toPoint()
                                                                        : QPoint(200, 200);
    const QVariant storedSize = settings.value(SizeKey);
    QSize size = storedSize.typeId() == QMetaType::QSize ? storedSize.toSize() : QSize();
    if (size.isEmpty())
        size = QSize(400, 400);
    const QRect geometry = onScreen(position, size);
    resize(geometry.size());
    move(geometry.topLeft());

    const QString family = settings.value(FontFamilyKey).toString();
    const int pointSize = settings.value(FontSizeKey).toInt();
    const bool bold = storedFlag(settings, FontBoldKey);
    const bool italic = storedFlag(settings, FontItalicKey);

    QFont font = defaultCardFont();
    if (!family.isEmpty() && pointSize >= 1 && pointSize <= LargestRestoredFontSize) {
        font.setFamily(family);
        font.setPointSize(pointSize);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setItalic(italic);
    }
    font.setStyleHint(QFont::TypeWriter);
    textEdit->setFont(font);

    wildcardAction->setChecked(storedFlag(settings, WildcardsKey));
    filterAction->setChecked(storedFlag(settings, FilterAsYouTypeKey));
}

void MainWindow::storeSettings()
{
    ZelkSettings settings;
    settings.setValue(PosKey, pos());
    settings.setValue(SizeKey, size());
    settings.setValue(WildcardsKey, wildcardAction->isChecked());
    settings.setValue(FilterAsYouTypeKey, filterAction->isChecked());
}

void MainWindow::selectFont()
{
    commitCard();
    const std::optional<QFont> chosen = dialogs().font(this, defaultCardFont());
    if (!chosen)
        return;

    const QFont &font = *chosen;
    textEdit->setFont(font);
    const bool bold = legacyWeight(font) > NormalWeight;
    const bool italic = font.style() != QFont::StyleNormal;
    // Whole sentences, as a language may not add "bold" at the end. A font's
    // family name may hold "%": both values go in by one arg(), which reads
    // no place markers in what it inserts.
    const char *sentence = bold ? (italic ? QT_TR_NOOP("Changed font to %1 %2 point bold italic")
                                          : QT_TR_NOOP("Changed font to %1 %2 point bold"))
                                : (italic ? QT_TR_NOOP("Changed font to %1 %2 point italic")
                                          : QT_TR_NOOP("Changed font to %1 %2 point"));
    messageLabel->setText(
        tr(sentence).arg(font.family(), QString::number(font.pointSize())));

    ZelkSettings settings;
    settings.setValue(FontFamilyKey, font.family());
    settings.setValue(FontSizeKey, font.pointSize());
    settings.setValue(FontBoldKey, bold);
    settings.setValue(FontItalicKey, italic);
}

// The window title and the recent-files list follow the deck's file.
void MainWindow::showFileName()
{
    const QString fileName = cardDeck.fileName();
    QString shownName = QStringLiteral("untitled.txt");
    if (!fileName.isEmpty()) {
        shownName = fileNameOnly(fileName);
        rememberRecentFile(fileName);
    }
    refreshRecentMenu();

    // Qt reads "[*]" anywhere in a title as the modified mark, and "[*][*]"
    // as a plain "[*]": a file name that holds one keeps it.
    shownName.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(tr("%1 - %2[*]").arg(tr("Zelk"), shownName));
    textEdit->document()->setModified(false);
}

void MainWindow::rememberRecentFile(const QString &fileName)
{
    ZelkSettings settings;
    QStringList files = recentFilesIn(settings);
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > RecentFileCount)
        files.removeLast();
    settings.setValue(RecentFileListKey, files);
}

QStringList MainWindow::storedRecentFiles()
{
    ZelkSettings settings;
    return recentFilesIn(settings);
}

void MainWindow::refreshRecentMenu()
{
    const QStringList files = storedRecentFiles();
    const int shown = std::min<int>(files.size(), RecentFileCount);
    for (int i = 0; i < shown; ++i) {
        QAction *entry = recentFileActions[i];
        // An "&" of the file name is shown, not taken as the entry's mnemonic.
        QString shownName = fileNameOnly(files.at(i));
        shownName.replace(QLatin1Char('&'), QLatin1String("&&"));
        entry->setText(tr("&%1 %2").arg(i + 1).arg(shownName));
        entry->setData(files.at(i));
        entry->setVisible(true);
    }
    for (int i = shown; i < RecentFileCount; ++i)
        recentFileActions[i]->setVisible(false);
    recentSeparator->setVisible(shown > 0);
}

QString MainWindow::fileNameOnly(const QString &fullFileName)
{
    return QFileInfo(fullFileName).fileName();
}
