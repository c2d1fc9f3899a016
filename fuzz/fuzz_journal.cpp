// Feeds arbitrary bytes to the recovery journal's reader, as a journal
// found at start-up could hold anything. The reader must never crash or
// replay half a journal; a journal it calls recoverable gives a deck whose
// every index is in range, so that restoring each deleted card and showing
// the card on display are safe; and it reads the same twice.

#include "core/journal.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_journal: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Journal::Contents contents = Journal::decode(bytes);
    using Status = Journal::Contents::Status;
    if (contents.status != Status::Recoverable) {
        require(!contents.errorString.isEmpty(), "a journal refused without a reason");
        require(contents.deck.isEmpty(), "a refused journal gave cards");
        return 0;
    }
    require(contents.changes >= 0, "a negative count of changes");
    require(contents.droppedBytes >= 0 && contents.droppedBytes <= qint64(size),
            "more bytes dropped than read");

    const Journal::Contents again = Journal::decode(bytes);
    require(again.deck.cards() == contents.deck.cards(), "two readings differ");

    Deck deck = contents.deck;
    require(deck.currentCard() >= -1 && deck.currentCard() < deck.size(),
            "the card on display is outside the deck");
    require(deck.newCardPosition() >= -1 && deck.newCardPosition() <= deck.size(),
            "a new card's place is outside the deck");
    while (deck.canRestoreCard()) {
        const int restored = deck.restoreDeletedCard();
        require(restored >= 0 && restored < deck.size(), "a card restored outside the deck");
    }
    return 0;
}
