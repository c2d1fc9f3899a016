#ifndef ZELK_TESTS_SYNCWORLD_H
#define ZELK_TESTS_SYNCWORLD_H

// Machines that share one cardfile through a model of a sync program, for
// tests of how their versions meet. Each machine has its own folder, its
// own state folder and a window's deck on the file, which follows the file
// and its conflict copies by the one sync policy as the window does. The
// sync program, while the link is up, copies a version new on one machine
// to the others; where several machines changed the file since it last
// agreed, the one saved last wins and the others become conflict copies in
// every folder. The other files of the folder (conflict copies, each
// machine's lineage) go from the machine that has them to the others, and
// a copy removed on one machine goes from all.

#include "testfiles.h"

#include "core/format/cardfile.h"
#include "core/sync/conflictcopies.h"
#include "core/sync/syncplan.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

class SyncWorld;

class SyncMachine
{
public:
    SyncMachine(SyncWorld &world, int number, const QString &root);

    QString cardfile() const { return m_folder + QStringLiteral("/deck.zlk"); }
    const QString &folder() const { return m_folder; }
    Deck &deck() { return m_deck; }
    const Deck &deck() const { return m_deck; }
    int number() const { return m_number; }
    QString machineId() const { return QStringLiteral("%1").arg(m_number, 32, 10, QLatin1Char('0')); }
    qint64 lastSave() const { return m_lastSave; }
    // What the last meeting with another version did.
    QString lastMeeting() const { return m_lastMeeting; }
    int conflictsSeen() const { return m_conflictsSeen; }
    // Merges whose base stood for a common version whose cards this
    // machine never kept.
    int olderBases() const { return m_olderBases; }

    // This machine's state folder is the one in use.
    void enter() const { qputenv("XDG_STATE_HOME", m_state.toLocal8Bit()); }
    // This machine's own folder in its state folder.
    QString stateFolder() const { return m_state + QStringLiteral("/zelk"); }
    void open();
    void setCard(int index, const QString &text);
    void insertCard(int index, const QString &text);
    void deleteCard(int index);
    // As the window saves: a version that came in meanwhile is merged first.
    void save(CardFormat format = CardFormat::Utf8);
    void followFile(bool mustMerge = false);
    void takeConflictCopies();
    // Killed with unsaved changes, the window leaves its journal, which
    // gives the deck back as it was and meets the file as it is now.
    void kill();

private:
    SyncPlan::Recorder recorder() const;
    bool waitsForLineage(quint64 version);
    void noteMerge(const QString &what, SyncPlan::BaseRule base, const CardMerge::Report &report);

    SyncWorld &m_world;
    int m_number;
    QString m_folder;
    QString m_state;
    Deck m_deck;
    QStringList m_mergedCopies; // removed once the deck is saved
    qint64 m_lastSave = 0;
    QString m_lastMeeting;
    int m_conflictsSeen = 0;
    int m_olderBases = 0;
    QHash<quint64, int> m_lineageWaits;
};

class SyncWorld
{
public:
    SyncWorld(int machines, const QString &root, const QStringList &cards);

    SyncMachine &machine(int number) { return *m_machines.at(size_t(number - 1)); }
    int size() const { return int(m_machines.size()); }
    const std::vector<std::unique_ptr<SyncMachine>> &machines() const { return m_machines; }

    bool linkUp = true;
    // Whether a machine's lineage reaches the others before its cardfile;
    // when not, its new records come with every third sync only.
    bool lineageFirst = true;
    qint64 clockMs = 1'800'000'000'000;
    QStringList log;
    // How many meetings took their base by each rule (SyncPlan::BaseRule).
    int bases[5] = {};

    void sync();
    // Only each machine's lineage goes to the others.
    void syncLineage() { syncFolderFiles(QStringLiteral(".zelk"), true); }
    // A conflict copy of these bytes appears beside the machine's cardfile
    // alone, as another program would leave it.
    void placeCopy(SyncMachine &machine, const QByteArray &bytes)
    {
        write(machine.folder() + QLatin1Char('/') + copyName(), bytes);
    }
    // The link comes back, and each machine follows its file, takes its
    // conflict copies in and saves, until nothing changes any more.
    void settle();
    QStringList conflictCopies() const;

private:
    QString copyName();
    void syncCardfile();
    void syncFolderFiles(const QString &subfolder, bool ownerOnly, bool newOnly = false);
    void write(const QString &path, const QByteArray &bytes);

    std::vector<std::unique_ptr<SyncMachine>> m_machines;
    QByteArray m_synced;         // the cardfile as the sync program last agreed
    QSet<QString> m_knownCopies; // copies in every folder, by name
    int m_copiesMade = 0;
    int m_syncs = 0;
};

inline SyncMachine::SyncMachine(SyncWorld &world, int number, const QString &root)
    : m_world(world)
    , m_number(number)
    , m_folder(root + QStringLiteral("/machine%1/folder").arg(number))
    , m_state(root + QStringLiteral("/machine%1/state").arg(number))
{
    QDir().mkpath(m_folder);
    QDir().mkpath(m_state);
    QFile::setPermissions(m_state, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline SyncPlan::Recorder SyncMachine::recorder() const
{
    return SyncPlan::Recorder{machineId(), ++m_world.clockMs};
}

inline void SyncMachine::open()
{
    enter();
    m_deck = Deck();
    if (!m_deck.open(cardfile(), Deck::Source::Cardfile).ok)
        qFatal("machine %d cannot open its cardfile", m_number);
    m_mergedCopies.clear();
}

inline void SyncMachine::setCard(int index, const QString &text)
{
    m_deck.markModified();
    m_deck.updateCard(index, text);
}

inline void SyncMachine::insertCard(int index, const QString &text)
{
    m_deck.markModified();
    m_deck.insertCard(index, text);
}

inline void SyncMachine::deleteCard(int index)
{
    m_deck.markModified();
    m_deck.deleteCard(index);
}

inline void SyncMachine::save(CardFormat format)
{
    enter();
    if (!m_deck.isModified())
        return;
    followFile(true);
    const Status saved =
            SyncPlan::save(&m_deck, cardfile(), format, SafeWrite::Options(), recorder());
    if (saved.failed())
        qFatal("machine %d cannot save: %s", m_number, qPrintable(saved.reason()));
    m_lastSave = m_world.clockMs;
    for (const QString &copy : std::exchange(m_mergedCopies, {}))
        QFile::remove(copy);
    m_world.log.append(QStringLiteral("%1 saves").arg(m_number));
}

// As the window does: a version that no lineage names, while other
// machines keep one, is looked at again a few times before it is taken.
inline bool SyncMachine::waitsForLineage(quint64 version)
{
    if (!SyncPlan::awaitsLineage(KnownVersions::of(m_deck), version))
        return false;
    return m_lineageWaits[version]++ < SyncPlan::MostLineageWaits;
}

inline void SyncMachine::noteMerge(const QString &what, SyncPlan::BaseRule base,
                                   const CardMerge::Report &report)
{
    static const char *const rules[] = {"lineage", "older kept", "last agreed", "oldest possible",
                                        "none"};
    m_olderBases += base == SyncPlan::BaseRule::OlderKept ? 1 : 0;
    ++m_world.bases[int(base)];
    m_lastMeeting = QStringLiteral("%1, base %2").arg(what, QLatin1String(rules[int(base)]));
    m_conflictsSeen += int(report.conflicts.size());
    m_world.log.append(QStringLiteral("%1 %2%3")
                               .arg(m_number)
                               .arg(m_lastMeeting)
                               .arg(report.isClean() ? QString() : QStringLiteral(", a conflict")));
}

inline void SyncMachine::followFile(bool mustMerge)
{
    enter();
    Deck fromDisk;
    if (!m_deck.readFileOnDisk(&fromDisk).ok)
        return;
    if (SyncPlan::settleArrival(&m_deck, fromDisk) != SyncPlan::Arrival::NewVersion)
        return;
    if (!mustMerge && waitsForLineage(fromDisk.fileOnDisk().contentHash))
        return;
    const SyncPlan::NewVersion meeting =
            SyncPlan::takeNewVersion(&m_deck, fromDisk, mustMerge || m_deck.isModified(),
                                     recorder());
    noteMerge(meeting.reload ? QStringLiteral("reloads") : QStringLiteral("merges the file"),
              meeting.base, meeting.merged.report);
}

inline void SyncMachine::takeConflictCopies()
{
    enter();
    for (const ConflictCopies::Copy &copy : ConflictCopies::find(cardfile())) {
        if (m_mergedCopies.contains(copy.path))
            continue;
        Cardfile::ReadResult read;
        if (ConflictCopies::examine(copy, &read).failed())
            continue;
        const KnownVersions known = KnownVersions::of(m_deck);
        const quint64 version = read.fingerprint.contentHash;
        if (waitsForLineage(version))
            continue;
        if (SyncPlan::holdsVersion(known, version)) {
            if (m_deck.isModified())
                m_mergedCopies.append(copy.path);
            else
                QFile::remove(copy.path);
            m_lastMeeting = QStringLiteral("holds the copy");
            m_world.log.append(QStringLiteral("%1 holds %2").arg(m_number).arg(copy.path.section('/', -1)));
            continue;
        }
        const SyncPlan::CopyMeeting meeting =
                SyncPlan::takeConflictCopy(&m_deck, known, read.cards, version, recorder());
        m_mergedCopies.append(copy.path);
        noteMerge(QStringLiteral("merges a copy"), meeting.base, meeting.merged.report);
    }
}

inline void SyncMachine::kill()
{
    enter();
    m_world.log.append(QStringLiteral("%1 is killed").arg(m_number));
    if (!m_deck.isModified())
        return open();
    Deck recovered = Deck::fromSnapshot(m_deck.snapshot());
    bool knowsCardsOnDisk = true;
    DeckCursor::Place place;
    const SyncPlan::RecoveryMerge merge =
            SyncPlan::meetFileAfterRecovery(cardfile(), &recovered, &knowsCardsOnDisk, &place,
                                            recorder());
    if (merge.merged)
        m_conflictsSeen += int(merge.report.conflicts.size());
    m_deck = recovered;
    m_mergedCopies.clear();
}

inline SyncWorld::SyncWorld(int count, const QString &root, const QStringList &cards)
{
    for (int i = 0; i < count; ++i)
        m_machines.push_back(std::make_unique<SyncMachine>(*this, i + 1, root));
    m_synced = Cardfile::encode(cards, SaveFormat::Utf8);
    for (const auto &machine : m_machines) {
        write(machine->cardfile(), m_synced);
        machine->open();
    }
}

inline void SyncWorld::write(const QString &path, const QByteArray &bytes)
{
    // As sync programs do: a temporary file renamed over the old one.
    const QString temporary = path + QStringLiteral(".syncing");
    writeBytes(temporary, bytes);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(path);
        QFile::rename(temporary, path);
    }
}

inline void SyncWorld::sync()
{
    if (!linkUp)
        return;
    // A machine's lineage file, once made, is on the others; with the
    // lineage late, what later records it gets comes every third sync.
    syncFolderFiles(QStringLiteral(".zelk"), true, !lineageFirst);
    syncCardfile();
    syncFolderFiles(QString(), false);
    if (!lineageFirst && ++m_syncs % 3 == 0)
        syncFolderFiles(QStringLiteral(".zelk"), true);
}

inline void SyncWorld::settle()
{
    linkUp = true;
    lineageFirst = true;
    for (int round = 0; round < 8; ++round) {
        for (const auto &machine : m_machines) {
            machine->followFile();
            machine->takeConflictCopies();
            machine->save();
            sync();
        }
    }
}

inline QStringList SyncWorld::conflictCopies() const
{
    QStringList copies(m_knownCopies.cbegin(), m_knownCopies.cend());
    copies.sort();
    return copies;
}

inline QString SyncWorld::copyName()
{
    const int n = ++m_copiesMade;
    return QStringLiteral("deck.sync-conflict-20270102-%1%2%3-MACHINE.zlk")
            .arg(n / 3600 % 24, 2, 10, QLatin1Char('0'))
            .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(n % 60, 2, 10, QLatin1Char('0'));
}

inline void SyncWorld::syncCardfile()
{
    QByteArray winner;
    qint64 winnerSaved = -1;
    QList<QByteArray> losers;
    for (const auto &machine : m_machines) {
        const QByteArray bytes = readBytes(machine->cardfile());
        if (bytes == m_synced || bytes == winner || losers.contains(bytes))
            continue;
        if (machine->lastSave() > winnerSaved) {
            if (!winner.isEmpty())
                losers.append(winner);
            winner = bytes;
            winnerSaved = machine->lastSave();
        } else {
            losers.append(bytes);
        }
    }
    if (winnerSaved < 0)
        return;
    for (const QByteArray &loser : std::as_const(losers)) {
        const QString name = copyName();
        for (const auto &machine : m_machines)
            write(machine->folder() + QLatin1Char('/') + name, loser);
        m_knownCopies.insert(name);
        log.append(QStringLiteral("sync makes %1").arg(name));
    }
    m_synced = winner;
    for (const auto &machine : m_machines) {
        if (readBytes(machine->cardfile()) != winner)
            write(machine->cardfile(), winner);
    }
}

inline void SyncWorld::syncFolderFiles(const QString &subfolder, bool ownerOnly, bool newOnly)
{
    QHash<QString, QByteArray> found;
    QSet<QString> removed;
    for (const auto &machine : m_machines) {
        const QDir dir(machine->folder() + QLatin1Char('/') + subfolder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            if (name == QLatin1String("deck.zlk") || name.endsWith(QLatin1String(".syncing")))
                continue;
            const bool own = name.endsWith(machine->machineId() + QStringLiteral(".lineage"));
            if (!ownerOnly || own)
                found.insert(name, readBytes(dir.filePath(name)));
        }
        if (!ownerOnly) {
            for (const QString &name : std::as_const(m_knownCopies)) {
                if (!names.contains(name))
                    removed.insert(name);
            }
        }
    }
    for (const QString &name : std::as_const(removed)) {
        m_knownCopies.remove(name);
        found.remove(name);
        for (const auto &machine : m_machines)
            QFile::remove(machine->folder() + QLatin1Char('/') + name);
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!ownerOnly)
            m_knownCopies.insert(it.key());
        for (const auto &machine : m_machines) {
            const QString dir = machine->folder() + QLatin1Char('/') + subfolder;
            QDir().mkpath(dir);
            const QString path = dir + QLatin1Char('/') + it.key();
            if (newOnly ? !QFile::exists(path) : readBytes(path) != it.value())
                write(path, it.value());
        }
    }
}

#endif
