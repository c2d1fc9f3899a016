#ifndef ZELK_CARDSOURCE_H
#define ZELK_CARDSOURCE_H

#include "core/cardfile.h"

#include <QString>

// The kinds of file whose cards a deck is read from, each by its own codec.
namespace CardSource {

enum class Kind {
    Cardfile,
    Vcard, // one card per contact
};

Cardfile::ReadResult read(const QString &path, Kind kind);

} // namespace CardSource

#endif
