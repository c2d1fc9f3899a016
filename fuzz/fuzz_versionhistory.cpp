// Feeds arbitrary bytes to the reader of the version history file, once as
// a whole file and once as the payload of a file with the right length and
// checksum, so that the fuzzer gets past the checksum to the counts and
// lengths. A history read never holds more than the file's limits allow,
// encodes to the very bytes it was read from, and reads back the same; its
// card sets always decode, and again after a round of their own. The
// lineage questions on it end and agree with a plain reading of the saves:
// every version grew from itself; a version grew from another when a chain
// of saves leads there; the common base of two versions, one of which grew
// from the other, is the older one's cards when they are kept; otherwise
// the kept version nearest to both of those they grew from, or, when one
// of them is unknown here, the kept version furthest back in the other's
// past; and the base does not depend on the order of the two.

#include "core/base/fingerprint.h"
#include "core/sync/versionhistory.h"
#include "core/sync/versionhistoryfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace {

using VersionHistoryFile::CardSet;
using VersionHistoryFile::History;
using VersionHistoryFile::Lineage;
using VersionHistoryFile::Save;

const QByteArray Header = QByteArrayLiteral("ZELK-VERSIONS 1\n");
// Versions asked about for each history, from the first and the last it
// names and the one halfway, so that the pairs stay few however many saves
// it holds.
constexpr int AskedFromEachEnd = 3;

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_versionhistory: %s\n", what);
    std::abort();
}

void putLittleEndian(QByteArray &bytes, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A file around the payload, with its length and XXH64 as the reader wants.
QByteArray sealed(QByteArrayView payload)
{
    FingerprintBuilder checksum;
    checksum.addData(payload);
    QByteArray file = Header;
    putLittleEndian(file, quint64(payload.size()));
    putLittleEndian(file, checksum.result().contentHash);
    file.append(payload);
    return file;
}

bool sameHistory(const History &a, const History &b)
{
    if (a.saves.size() != b.saves.size() || a.cardSets.size() != b.cardSets.size())
        return false;
    for (qsizetype i = 0; i < a.saves.size(); ++i) {
        if (a.saves[i].written != b.saves[i].written || a.saves[i].madeFrom != b.saves[i].madeFrom)
            return false;
    }
    for (qsizetype i = 0; i < a.cardSets.size(); ++i) {
        if (a.cardSets[i].hash != b.cardSets[i].hash || a.cardSets[i].encoded != b.cardSets[i].encoded)
            return false;
    }
    return true;
}

// The saves read plainly: for a version, each version a chain of saves
// leads back to, with the fewest saves on the way, found by relaxing every
// save until nothing shortens. The newest save first, so that a chain of
// saves takes one round.
std::map<quint64, int> pastOf(const History &history, quint64 version)
{
    std::map<quint64, int> depth{{version, 0}};
    for (bool changed = true; changed;) {
        changed = false;
        for (auto save = history.saves.crbegin(); save != history.saves.crend(); ++save) {
            const auto from = depth.find(save->written);
            if (from == depth.end())
                continue;
            const int through = from->second + 1;
            const auto to = depth.find(save->madeFrom);
            if (to == depth.end() || through < to->second) {
                depth[save->madeFrom] = through;
                changed = true;
            }
        }
    }
    return depth;
}

bool isWritten(const History &history, quint64 version)
{
    return std::any_of(history.saves.begin(), history.saves.end(),
                       [&](const Save &save) { return save.written == version; });
}

// The cards kept of the version, the latest if there are several.
std::optional<QStringList> keptCardsOf(const History &history, quint64 version)
{
    for (auto it = history.cardSets.crbegin(); it != history.cardSets.crend(); ++it) {
        if (it->hash == version)
            return VersionHistoryFile::decodeCards(it->encoded);
    }
    return std::nullopt;
}

bool isSomeKeptSetOf(const History &history, const Lineage::Base &base)
{
    return std::any_of(history.cardSets.begin(), history.cardSets.end(), [&](const CardSet &set) {
        return set.hash == base.version && VersionHistoryFile::decodeCards(set.encoded) == base.cards;
    });
}

bool sameBase(const std::optional<Lineage::Base> &a, const std::optional<Lineage::Base> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->version == b->version && a->cards == b->cards));
}

// The versions to ask about: some that the history names, and one that it
// does not.
QList<quint64> askedVersions(const History &history)
{
    QList<quint64> named;
    std::set<quint64> seen;
    const auto add = [&](quint64 version) {
        if (seen.insert(version).second)
            named.append(version);
    };
    for (const Save &save : history.saves) {
        add(save.written);
        add(save.madeFrom);
    }
    for (const CardSet &set : history.cardSets)
        add(set.hash);
    QList<quint64> asked = named.size() <= 2 * AskedFromEachEnd + 1
            ? named
            : named.first(AskedFromEachEnd) + named.sliced(named.size() / 2, 1) + named.last(AskedFromEachEnd);
    quint64 unknown = 0;
    while (seen.count(unknown))
        ++unknown;
    asked.append(unknown);
    return asked;
}

void checkBase(const History &history, const Lineage &lineage, quint64 a, quint64 b,
               const std::map<quint64, int> &pastA, const std::map<quint64, int> &pastB)
{
    const std::optional<Lineage::Base> base = lineage.commonBase(a, b);
    // One grew from the other: the older one's cards, if kept. When each
    // grew from the other (a save went back to an earlier version), either.
    const bool aGrewFromB = pastA.count(b) > 0;
    const bool bGrewFromA = pastB.count(a) > 0;
    if (aGrewFromB || bGrewFromA) {
        const auto isOlders = [&](quint64 older) {
            const std::optional<QStringList> kept = keptCardsOf(history, older);
            return base ? kept && base->version == older && base->cards == *kept : !kept;
        };
        require((aGrewFromB && isOlders(b)) || (bGrewFromA && isOlders(a)),
                "the base of a version and one it grew from is not the older one's kept cards");
        return;
    }

    require(sameBase(base, lineage.commonBase(b, a)), "the base depends on the order of the versions");
    std::optional<int> nearest;
    bool anyCommon = false;
    for (const auto &[version, depthA] : pastA) {
        const auto inB = pastB.find(version);
        if (inB == pastB.end())
            continue;
        anyCommon = true;
        if (keptCardsOf(history, version))
            nearest = std::min(nearest.value_or(depthA + inB->second), depthA + inB->second);
    }
    if (anyCommon) {
        require(base.has_value() == nearest.has_value(),
                "a base where no common version is kept, or none where one is");
        if (base) {
            require(pastA.count(base->version) && pastB.count(base->version),
                    "the base is not a version both grew from");
            require(pastA.at(base->version) + pastB.at(base->version) == *nearest,
                    "the base is not the nearest kept version both grew from");
            require(base->cards == *keptCardsOf(history, base->version), "the base is not its version's kept cards");
        }
        return;
    }

    const bool knownA = isWritten(history, a);
    const bool knownB = isWritten(history, b);
    require(knownA == lineage.isKnown(a) && knownB == lineage.isKnown(b), "a version known that no save wrote");
    if (knownA == knownB) {
        require(!base, "a base for two versions that share no past");
        return;
    }
    const std::map<quint64, int> &past = knownA ? pastA : pastB;
    std::optional<int> furthest;
    for (const CardSet &set : history.cardSets) {
        const auto found = past.find(set.hash);
        if (found != past.end() && found->second > 0)
            furthest = std::max(furthest.value_or(0), found->second);
    }
    require(base.has_value() == furthest.has_value(),
            "a base beside an unknown version where nothing of the known one's past is kept, or none where it is");
    if (base) {
        require(past.count(base->version) && past.at(base->version) == *furthest,
                "the base beside an unknown version is not the kept version furthest back");
        require(isSomeKeptSetOf(history, *base), "the base is not a kept card set");
    }
}

void checkLineage(const History &history)
{
    const Lineage lineage(history);
    const QList<quint64> asked = askedVersions(history);
    std::map<quint64, std::map<quint64, int>> pasts;
    for (const quint64 version : asked)
        pasts[version] = pastOf(history, version);
    for (const quint64 a : asked) {
        require(lineage.grewFrom(a, a), "a version did not grow from itself");
        for (const quint64 b : asked) {
            require(lineage.grewFrom(a, b) == (pasts[a].count(b) > 0),
                    "grewFrom disagrees with the chains of saves");
            checkBase(history, lineage, a, b, pasts[a], pasts[b]);
        }
    }
}

void checkFile(QByteArrayView file)
{
    const std::optional<History> history = VersionHistoryFile::decode(file);
    if (!history)
        return;
    require(file.size() <= VersionHistoryFile::LargestFile, "a history larger than the largest file");
    require(history->saves.size() <= VersionHistory::KeptVersions, "more saves than are kept");
    require(history->cardSets.size() <= VersionHistory::KeptCardSets, "more card sets than are kept");

    const QByteArray encoded = VersionHistoryFile::encode(*history);
    require(encoded == file, "a history does not encode to the bytes it was read from");
    const std::optional<History> again = VersionHistoryFile::decode(encoded);
    require(again && sameHistory(*again, *history), "an encoded history reads back otherwise");

    for (const CardSet &set : history->cardSets) {
        const QStringList cards = VersionHistoryFile::decodeCards(set.encoded);
        require(cards.size() <= set.encoded.size() / 4, "more cards than the card set has room for");
        require(VersionHistoryFile::decodeCards(VersionHistoryFile::encodeCards(cards)) == cards,
                "a card set does not survive a round of its own");
    }
    checkLineage(*history);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    checkFile(sealed(bytes));
    return 0;
}
