#include "app/parts/settings.h"

#include <QGuiApplication>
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
const QString MessagesInBarKey = QStringLiteral("messagesInBar");
const QString MergeCertainCopiesKey = QStringLiteral("mergeCertainCopies");
const QString SaveAutomaticallyKey = QStringLiteral("saveAutomatically");

const QPoint DefaultPosition(200, 200);
const QSize DefaultSize(400, 400);
// Stored font sizes from 72 points up are not trusted at start-up.
constexpr int LargestRestoredFontSize = 71;
// QFont weights as the settings describe them.
constexpr int NormalWeight = 50;
constexpr int BoldWeight = 75;

// No file can be reached by a longer path, and one longer than this would
// only keep the boxes that show it busy.
constexpr qsizetype LongestPath = PATH_MAX;

class Store : public QSettings
{
public:
    Store()
        : QSettings(OrganizationName, ApplicationName)
    {
    }
};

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
bool storedFlag(const QString &key)
{
    return Store().value(key).toString() == QLatin1String("true");
}

void store(const QString &key, const QVariant &value)
{
    Store().setValue(key, value);
}

// The recent-files list as stored, less what cannot be a path.
QStringList recentFilesIn(const QSettings &settings)
{
    QStringList files = settings.value(RecentFileListKey).toStringList();
    files.removeIf([](const QString &file) { return file.size() > LongestPath; });
    return files;
}

// A damaged or foreign setting must not make the window unreachable or huge.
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

} // namespace

QRect Settings::windowGeometry()
{
    Store settings;
    // A value of another kind, or a size with no area, is as good as missing.
    const QVariant storedPosition = settings.value(PosKey);
    const QPoint position = storedPosition.typeId() == QMetaType::QPoint ? storedPosition.toPoint()
                                                                        : DefaultPosition;
    const QVariant storedSize = settings.value(SizeKey);
    QSize size = storedSize.typeId() == QMetaType::QSize ? storedSize.toSize() : QSize();
    if (size.isEmpty())
        size = DefaultSize;
    return onScreen(position, size);
}

void Settings::setWindowGeometry(const QPoint &position, const QSize &size)
{
    Store settings;
    settings.setValue(PosKey, position);
    settings.setValue(SizeKey, size);
}

QFont Settings::defaultCardFont()
{
    return QFont(QStringLiteral("Courier New"), 10, QFont::Normal, false);
}

QFont Settings::cardFont()
{
    const Store settings;
    const QString family = settings.value(FontFamilyKey).toString();
    const int pointSize = settings.value(FontSizeKey).toInt();
    QFont font = defaultCardFont();
    if (!family.isEmpty() && pointSize >= 1 && pointSize <= LargestRestoredFontSize) {
        font.setFamily(family);
        font.setPointSize(pointSize);
        font.setWeight(storedFlag(FontBoldKey) ? QFont::Bold : QFont::Normal);
        font.setItalic(storedFlag(FontItalicKey));
    }
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

bool Settings::isStoredBold(const QFont &font)
{
    return legacyWeight(font) > NormalWeight;
}

void Settings::setCardFont(const QFont &font)
{
    Store settings;
    settings.setValue(FontFamilyKey, font.family());
    settings.setValue(FontSizeKey, font.pointSize());
    settings.setValue(FontBoldKey, isStoredBold(font));
    settings.setValue(FontItalicKey, font.style() != QFont::StyleNormal);
}

bool Settings::wildcards()
{
    return storedFlag(WildcardsKey);
}

void Settings::setWildcards(bool on)
{
    store(WildcardsKey, on);
}

bool Settings::filterAsYouType()
{
    return storedFlag(FilterAsYouTypeKey);
}

void Settings::setFilterAsYouType(bool on)
{
    store(FilterAsYouTypeKey, on);
}

bool Settings::messagesInBar()
{
    return storedFlag(MessagesInBarKey);
}

void Settings::setMessagesInBar(bool on)
{
    store(MessagesInBarKey, on);
}

bool Settings::mergeCertainCopies()
{
    return storedFlag(MergeCertainCopiesKey);
}

void Settings::setMergeCertainCopies(bool on)
{
    store(MergeCertainCopiesKey, on);
}

bool Settings::saveAutomatically()
{
    return storedFlag(SaveAutomaticallyKey);
}

void Settings::setSaveAutomatically(bool on)
{
    store(SaveAutomaticallyKey, on);
}

QStringList Settings::recentFiles()
{
    return recentFilesIn(Store());
}

void Settings::rememberRecentFile(const QString &fileName)
{
    Store settings;
    QStringList files = recentFilesIn(settings);
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > RecentFileCount)
        files.removeLast();
    settings.setValue(RecentFileListKey, files);
}
