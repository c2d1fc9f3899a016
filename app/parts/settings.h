#ifndef ZELK_SETTINGS_H
#define ZELK_SETTINGS_H

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

// What the window keeps between runs, each key with its type and default
// here and nowhere else. Every call opens the store anew and closes it
// before it returns, which commits what was written; a damaged or foreign
// value reads as its default.
class Settings
{
public:
    // Cardfiles remembered in the File menu.
    static constexpr int RecentFileCount = 5;

    // The window's frame, wholly on the screen that holds its stored
    // position (else the primary screen) and no larger than that screen.
    static QRect windowGeometry();
    static void setWindowGeometry(const QPoint &position, const QSize &size);

    // The font of the cards; a stored size from 72 points up is not trusted.
    static QFont cardFont();
    static void setCardFont(const QFont &font);
    static QFont defaultCardFont();
    // Whether a font is stored as bold: the settings keep the classic weights.
    static bool isStoredBold(const QFont &font);

    static bool wildcards();
    static void setWildcards(bool on);
    static bool filterAsYouType();
    static void setFilterAsYouType(bool on);
    // What comes from outside the window is shown in the message bar, not
    // in boxes that take the keyboard.
    static bool messagesInBar();
    static void setMessagesInBar(bool on);
    // Conflict copies whose merge is certain are merged without a question.
    static bool mergeCertainCopies();
    static void setMergeCertainCopies(bool on);
    // The deck is saved into its cardfile a few seconds after each change.
    static bool saveAutomatically();
    static void setSaveAutomatically(bool on);

    // The cardfiles opened last, the latest first.
    static QStringList recentFiles();
    static void rememberRecentFile(const QString &fileName);
};

#endif
