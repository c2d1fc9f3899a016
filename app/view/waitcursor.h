#ifndef ZELK_WAITCURSOR_H
#define ZELK_WAITCURSOR_H

#include <QApplication>

// Shows the wait cursor for as long as it lives, on every path out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

#endif
