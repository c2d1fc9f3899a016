#ifndef ZELK_LATERFREE_H
#define ZELK_LATERFREE_H

#include <QStringList>

// Freeing a million cards takes tens of milliseconds, which a window would
// spend before it shows the deck that takes their place: a large list that
// nothing else shares goes to a thread of its own to be freed. Its strings'
// counts are atomic, so cards it still shares with another list are safe.
namespace LaterFree {

// The list is empty afterwards.
void cards(QStringList &&list);

} // namespace LaterFree

#endif
