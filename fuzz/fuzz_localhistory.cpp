// Feeds arbitrary bytes to the readers of the local history's two files,
// the index and a card set, each once as a whole file and once as the
// payload of a file with the right header, length and checksum, so that
// the fuzzer gets past the checksum to the counts and lengths. An index
// read never holds more entries than it may, nor a record more parents,
// and encodes to the very bytes it was read from; a card set read holds no
// more cards than its bytes have room for, its header gives its payload's
// length, and its cards survive a round of their own, sized within three
// times the limit they were read under.

#include "core/sync/localhistory.h"
#include "core/sync/localhistoryfile.h"
#include "sealedbytes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Small enough that the fuzzer reaches the bounds.
constexpr int KeptEntries = 8;
constexpr qint64 LargestCards = 4096;

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_localhistory: %s\n", what);
    std::abort();
}

void checkIndex(QByteArrayView file)
{
    const std::optional<QList<LocalHistory::Entry>> entries = LocalHistoryFile::decodeIndex(file, KeptEntries);
    if (!entries)
        return;
    require(file.size() <= LocalHistoryFile::largestIndex(KeptEntries), "an index larger than the largest");
    require(entries->size() <= KeptEntries, "more entries than are kept");
    for (const LocalHistory::Entry &entry : *entries) {
        require(entry.record.parents.size() <= LocalHistoryFile::MostParents, "more parents than a record holds");
        require(entry.cardCount >= 0, "a negative card count");
    }
    require(LocalHistoryFile::encodeIndex(*entries) == file, "an index does not encode to the bytes it was read from");
}

void checkCardSet(QByteArrayView file)
{
    const std::optional<QStringList> cards = LocalHistoryFile::decodeCardSet(file, LargestCards);
    if (!cards)
        return;
    const qsizetype headerSize = LocalHistoryFile::cardSetHeaderSize();
    require(file.size() <= headerSize + LargestCards, "a card set larger than the limit");
    require(LocalHistoryFile::cardSetPayloadLength(file.first(headerSize)) == file.size() - headerSize,
            "a card set's header does not give its payload's length");
    require(cards->size() <= (file.size() - headerSize) / 4, "more cards than the card set has room for");
    // Invalid UTF-8 reads as U+FFFD, which may take more bytes than it
    // replaced: the cards may no longer fit the limit they were read under.
    const std::optional<qint64> size = LocalHistoryFile::cardSetSize(*cards, 3 * LargestCards);
    require(size.has_value(), "the cards of a card set do not fit three times its limit");
    const QByteArray again = LocalHistoryFile::encodeCardSet(*cards, *size);
    require(again.size() <= *size, "a card set larger than its size");
    require(LocalHistoryFile::decodeCardSet(again, 3 * LargestCards) == cards,
            "a card set does not survive a round of its own");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkIndex(bytes);
    checkIndex(sealedFile("ZELK-HISTORY 1\n", bytes.toByteArray()));
    checkCardSet(bytes);
    checkCardSet(sealedFile("ZELK-CARDS 1\n", bytes.toByteArray()));
    return 0;
}
