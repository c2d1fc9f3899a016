#include "core/document/laterfree.h"

#include <QThreadPool>

#include <utility>

namespace {

// Smaller lists are freed on the spot: a thread would cost more.
constexpr qsizetype SmallestFreedLater = 100000;

QThreadPool &pool()
{
    // One thread: freeing is bound by memory, and the order keeps the
    // pages of the newest deck warm.
    static QThreadPool *const threads = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *threads;
}

} // namespace

namespace LaterFree {

void cards(QStringList &&list)
{
    QStringList gone = std::move(list);
    list = QStringList();
    if (gone.size() < SmallestFreedLater || !gone.isDetached())
        return;
    pool().start([gone = std::move(gone)]() mutable { gone = QStringList(); });
}

} // namespace LaterFree
