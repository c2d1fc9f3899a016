#include "core/sync/localhistory.h"

#include "core/base/statefolder.h"
#include "core/sync/localhistorydisk.h"
#include "core/sync/localhistoryfile.h"

#include <QSet>

#include <algorithm>

namespace {

using namespace LocalHistory;

QString indexPath(const QString &folder)
{
    return folder + QLatin1String("/index");
}

// A card set is named by its version's hash in 16 hex digits.
QString cardSetName(quint64 hash)
{
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

bool isCardSetName(const QString &name)
{
    return name.size() == 16 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                       || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString cardSetPath(const QString &folder, quint64 hash)
{
    return folder + QLatin1Char('/') + cardSetName(hash);
}

// The payload's length of the version's card set file, when the file may
// be used and is as long as its header says.
std::optional<qint64> cardSetLength(const QString &folder, quint64 hash)
{
    qint64 size = 0;
    const std::optional<QByteArray> head =
            LocalHistoryDisk::readHead(cardSetPath(folder, hash), LocalHistoryFile::cardSetHeaderSize(), &size);
    const std::optional<qint64> length = head ? LocalHistoryFile::cardSetPayloadLength(*head) : std::nullopt;
    if (!length || *length != size - LocalHistoryFile::cardSetHeaderSize())
        return std::nullopt;
    return length;
}

// The newest entry of the version whose cards are kept.
const Entry *keptEntryOf(const QList<Entry> &entries, quint64 hash)
{
    const auto newest = std::find_if(entries.crbegin(), entries.crend(), [&](const Entry &entry) {
        return entry.hasCards && entry.record.version.hash == hash;
    });
    return newest == entries.crend() ? nullptr : &*newest;
}

void dropCardsOf(QList<Entry> &entries, const QSet<quint64> &hashes)
{
    for (Entry &entry : entries) {
        if (hashes.contains(entry.record.version.hash))
            entry.hasCards = false;
    }
}

// The index as it stands, with its cards only where their files are there
// and within bounds; nothing for a damaged or foreign index.
QList<Entry> loadEntries(const QString &folder, const Limits &limits)
{
    const std::optional<QByteArray> bytes =
            LocalHistoryDisk::read(indexPath(folder), LocalHistoryFile::largestIndex(limits.keptEntries));
    std::optional<QList<Entry>> entries =
            bytes ? LocalHistoryFile::decodeIndex(*bytes, limits.keptEntries) : std::nullopt;
    if (!entries)
        return {};
    QSet<quint64> missing;
    QSet<quint64> checked;
    for (const Entry &entry : std::as_const(*entries)) {
        const quint64 hash = entry.record.version.hash;
        if (!entry.hasCards || checked.contains(hash))
            continue;
        checked.insert(hash);
        const std::optional<qint64> length = cardSetLength(folder, hash);
        if (!length || *length > limits.largestKeptCards)
            missing.insert(hash);
    }
    dropCardsOf(*entries, missing);
    return std::move(*entries);
}

// Keeps the cards of the newest versions within the bounds, dropping the
// oldest first, and at most so many entries.
void prune(QList<Entry> &entries, const QString &folder, const Limits &limits)
{
    if (entries.size() > limits.keptEntries)
        entries.remove(0, entries.size() - limits.keptEntries);
    QSet<quint64> seen;
    QSet<quint64> dropped;
    int kept = 0;
    qint64 total = 0;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const quint64 hash = it->record.version.hash;
        if (!it->hasCards || seen.contains(hash))
            continue;
        seen.insert(hash);
        const qint64 length = cardSetLength(folder, hash).value_or(limits.largestKeptCards + 1);
        if (dropped.isEmpty() && kept < limits.keptCardSets && total + length <= limits.largestKeptCards) {
            ++kept;
            total += length;
        } else {
            dropped.insert(hash);
        }
    }
    dropCardsOf(entries, dropped);
}

// Removes the card sets that no entry names: those just dropped, and those
// a write cut off before its index named them.
void removeUnnamed(const QString &folder, const QList<Entry> &entries)
{
    QSet<QString> named;
    for (const Entry &entry : entries) {
        if (entry.hasCards)
            named.insert(cardSetName(entry.record.version.hash));
    }
    for (const QString &name : LocalHistoryDisk::names(folder)) {
        if (isCardSetName(name) && !named.contains(name))
            LocalHistoryDisk::remove(folder + QLatin1Char('/') + name);
    }
    LocalHistoryDisk::removeStaleTemporaries(folder);
}

// Writes the cards of the version when they fit the bound; *kept says
// whether they were written.
Status writeCards(const QString &folder, quint64 hash, const QStringList &cards, qint64 largest,
                  bool *kept)
{
    *kept = false;
    // Sized before a byte is encoded, so that a deck past the bound costs
    // no more than a look at its strings' lengths.
    const std::optional<qint64> size = LocalHistoryFile::cardSetSize(cards, largest);
    if (!size)
        return Status();
    const Status written =
            LocalHistoryDisk::write(cardSetPath(folder, hash), LocalHistoryFile::encodeCardSet(cards, *size));
    *kept = written.ok();
    return written;
}

// Appends the entry, in place of one of the same record: with the cards
// kept for its version already, or else with the given ones, written now.
Status addEntry(QList<Entry> &entries, const QString &folder, const Entry &entry, const QStringList *cards,
                qint64 largest)
{
    Entry added = entry;
    added.record.parents = added.record.parents.first(
            std::min<qsizetype>(added.record.parents.size(), LocalHistoryFile::MostParents));
    // Looked up before the entry it replaces goes, which may be the one
    // that named the cards.
    const quint64 hash = added.record.version.hash;
    const Entry *kept = keptEntryOf(entries, hash);
    added.hasCards = kept != nullptr;
    if (kept)
        added.cardCount = kept->cardCount;
    else if (cards)
        added.cardCount = cards->size();
    entries.removeIf([&](const Entry &old) {
        return old.record.version == added.record.version && old.record.parents == added.record.parents;
    });
    Status cardsWritten;
    if (cards && !added.hasCards)
        cardsWritten = writeCards(folder, hash, *cards, largest, &added.hasCards);
    // The same bytes seen before are the same cards.
    for (Entry &old : entries)
        old.hasCards = old.hasCards || (added.hasCards && old.record.version.hash == hash);
    entries.append(added);
    return cardsWritten;
}

// The single file in which the history was kept before it had a folder.
void removeFirstHistoryFile(const QString &cardfile)
{
    LocalHistoryDisk::remove(StateFolder::path() + QLatin1String("/versions-")
                             + StateFolder::cardfileKey(cardfile));
}

} // namespace

namespace LocalHistory {

History History::load(const QString &cardfile, const Limits &limits)
{
    History history;
    history.m_limits = limits;
    if (!StateFolder::distrustReason().isEmpty())
        return history;
    const QString folder = LocalHistoryDisk::folderOf(cardfile);
    if (!LocalHistoryDisk::distrust(folder).isEmpty())
        return history;
    history.m_folder = folder;
    history.m_entries = loadEntries(folder, limits);
    return history;
}

QList<VersionRecord> History::records() const
{
    QList<VersionRecord> records;
    records.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        records.append(entry.record);
    return records;
}

std::optional<QStringList> History::cards(quint64 hash) const
{
    const Entry *newest = keptEntryOf(m_entries, hash);
    if (!newest)
        return std::nullopt;
    const qint64 largest = m_limits.largestKeptCards;
    const std::optional<QByteArray> bytes =
            LocalHistoryDisk::read(cardSetPath(m_folder, hash), LocalHistoryFile::cardSetHeaderSize() + largest);
    std::optional<QStringList> cards = bytes ? LocalHistoryFile::decodeCardSet(*bytes, largest) : std::nullopt;
    if (!cards || cards->size() != newest->cardCount)
        return std::nullopt;
    return cards;
}

bool History::hasCards(quint64 hash) const
{
    return keptEntryOf(m_entries, hash) != nullptr;
}

Status record(const QString &cardfile, const Entry &entry, const QStringList *cards, const Limits &limits)
{
    if (Status made = StateFolder::make(); made.failed())
        return made;
    removeFirstHistoryFile(cardfile);
    const QString folder = LocalHistoryDisk::folderOf(cardfile);
    if (Status made = LocalHistoryDisk::make(folder); made.failed())
        return made;

    QList<Entry> entries = loadEntries(folder, limits);
    const Status cardsWritten = addEntry(entries, folder, entry, cards, limits.largestKeptCards);
    prune(entries, folder, limits);
    if (Status written = LocalHistoryDisk::write(indexPath(folder), LocalHistoryFile::encodeIndex(entries));
        written.failed())
        return written;
    removeUnnamed(folder, entries);
    return cardsWritten;
}

} // namespace LocalHistory
