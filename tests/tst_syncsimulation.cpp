// Machines that share one cardfile through a sync program (syncworld.h),
// played as users would: they type into cards, add and delete cards, save
// now and then, leave typing unsaved, get killed and recover, while the
// link between them comes and goes. The test knows the true history of
// every word typed, so it holds the end result against what an ideal merge
// with the true base keeps: no word lost, no card doubled unless two
// machines changed it concurrently, no deleted card brought back, and
// every machine's file the same once the link has settled.

#include "syncworld.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// A card is its title and the words typed into it: "c7\nw3 w12".
struct CardText
{
    QString title;
    QSet<int> words;
};

CardText parseCard(const QString &card)
{
    CardText text;
    const qsizetype end = card.indexOf(QLatin1Char('\n'));
    text.title = card.left(end);
    if (end < 0)
        return text;
    const QStringList words = card.mid(end + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        text.words.insert(word.mid(1).toInt());
    return text;
}

// What truly happened to one card.
struct CardTruth
{
    struct Word
    {
        int machine = 0;
        QSet<int> past; // the words of the card where it was typed
    };
    QHash<int, Word> words;
    QList<QSet<int>> deletions; // the words each deletion saw

    // The words no deletion saw: an ideal merge keeps each of them.
    QSet<int> wordsToKeep() const
    {
        QSet<int> keep;
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            const bool seen = std::any_of(deletions.cbegin(), deletions.cend(),
                                          [&](const QSet<int> &d) { return d.contains(it.key()); });
            if (!seen)
                keep.insert(it.key());
        }
        return keep;
    }
    bool isDeleted() const { return !deletions.isEmpty() && wordsToKeep().isEmpty(); }
    // Two machines typed into it, each not knowing the other's word: an
    // ideal merge keeps both versions.
    bool changedConcurrently() const
    {
        for (auto a = words.cbegin(); a != words.cend(); ++a) {
            for (auto b = words.cbegin(); b != words.cend(); ++b) {
                if (a.value().machine != b.value().machine && !b.value().past.contains(a.key())
                    && !a.value().past.contains(b.key()))
                    return true;
            }
        }
        return false;
    }
};

// The users of the machines, and what truly became of each card.
class Users
{
public:
    explicit Users(quint32 seed) : m_random(seed) {}

    // The cards every machine starts from.
    QStringList firstCards()
    {
        QStringList cards;
        for (int i = 0; i < 3; ++i)
            cards.append(newCard(0));
        return cards;
    }
    void meet(SyncWorld *world) { m_world = world; }

    void act(SyncMachine &m)
    {
        const int action = m_random.bounded(100);
        if (action < 30)
            typeWord(m);
        else if (action < 38)
            m.insertCard(m.deck().size(), newCard(m.number()));
        else if (action < 44)
            deleteCard(m);
        else if (action < 64)
            m.save();
        else if (action < 78)
            m.followFile();
        else if (action < 86)
            m.takeConflictCopies();
        else if (action < 90)
            m.kill();
        else
            toggleLink();
    }

    int bounded(int n) { return m_random.bounded(n); }
    void toggleLink()
    {
        m_world->linkUp = !m_world->linkUp;
        m_world->log.append(m_world->linkUp ? QStringLiteral("link up") : QStringLiteral("link down"));
    }

    // Where the ideal merge and the machines part: a card or a word lost,
    // a card kept twice that the ideal keeps once, a deleted card back, or
    // the files unequal. A merge from older versions than the true base (its
    // cards kept nowhere here, as when one machine took a conflict copy in
    // and trashed it before the others saw it; or a version met before its
    // lineage) may keep a card twice or bring a deleted one back, which
    // *excused counts instead, as may a merge that knows no base at all and
    // keeps every card of either side; none loses a card.
    QStringList problems(bool olderBases, int *excused) const;

private:
    QString newCard(int machine)
    {
        const QString title = QStringLiteral("c%1").arg(m_nextCard++);
        const int word = m_nextWord++;
        m_truth[title].words.insert(word, CardTruth::Word{machine, {}});
        if (m_world)
            m_world->log.append(QStringLiteral("%1 adds %2").arg(machine).arg(title));
        return title + QStringLiteral("\nw%1").arg(word);
    }

    // A card whose title stands once in the deck, or -1: a user types into
    // a card kept twice only after choosing one version, which these do not.
    int pickCard(const Deck &deck)
    {
        QHash<QString, int> count;
        for (const QString &card : deck.cards())
            ++count[parseCard(card).title];
        QList<int> single;
        for (int i = 0; i < deck.size(); ++i) {
            if (count.value(parseCard(deck.cards().at(i)).title) == 1)
                single.append(i);
        }
        return single.isEmpty() ? -1 : single.at(m_random.bounded(int(single.size())));
    }

    void typeWord(SyncMachine &m)
    {
        const int index = pickCard(m.deck());
        if (index < 0)
            return;
        const QString card = m.deck().cards().at(index);
        const CardText text = parseCard(card);
        const int word = m_nextWord++;
        m_truth[text.title].words.insert(word, CardTruth::Word{m.number(), text.words});
        m.setCard(index, card + QStringLiteral(" w%1").arg(word));
        m_world->log.append(QStringLiteral("%1 types w%2 into %3").arg(m.number()).arg(word).arg(text.title));
    }

    void deleteCard(SyncMachine &m)
    {
        const int index = pickCard(m.deck());
        if (index < 0 || m.deck().size() < 3)
            return;
        const CardText text = parseCard(m.deck().cards().at(index));
        m_truth[text.title].deletions.append(text.words);
        m.deleteCard(index);
        m_world->log.append(QStringLiteral("%1 deletes %2").arg(m.number()).arg(text.title));
    }

    SyncWorld *m_world = nullptr;
    QRandomGenerator m_random;
    std::map<QString, CardTruth> m_truth;
    int m_nextWord = 1;
    int m_nextCard = 1;
};

QStringList Users::problems(bool olderBases, int *excused) const
{
    QStringList found;
    const auto &machines = m_world->machines();
    const QByteArray first = readBytes(machines.front()->cardfile());
    for (const auto &machine : machines) {
        if (readBytes(machine->cardfile()) != first)
            found.append(QStringLiteral("machine %1's file differs").arg(machine->number()));
        if (machine->deck().isModified())
            found.append(QStringLiteral("machine %1 has unsaved changes").arg(machine->number()));
    }
    const Cardfile::ReadResult read = Cardfile::read(machines.front()->cardfile());
    QHash<QString, int> times;
    QHash<QString, QSet<int>> words;
    for (const QString &card : read.cards) {
        const CardText text = parseCard(card);
        ++times[text.title];
        words[text.title] += text.words;
    }
    for (const auto &[title, card] : m_truth) {
        const int n = times.value(title);
        if (card.isDeleted()) {
            if (n > 0 && olderBases)
                ++*excused;
            else if (n > 0)
                found.append(QStringLiteral("%1 came back").arg(title));
            continue;
        }
        const QSet<int> lost = card.wordsToKeep() - words.value(title);
        if (n == 0)
            found.append(QStringLiteral("%1 was lost").arg(title));
        else if (!lost.isEmpty())
            found.append(QStringLiteral("%1 lost %2 words").arg(title).arg(lost.size()));
        if (n > 1 && !card.changedConcurrently() && olderBases)
            ++*excused;
        else if (n > 1 && !card.changedConcurrently())
            found.append(QStringLiteral("%1 stands %2 times").arg(title).arg(n));
    }
    if (!m_world->conflictCopies().isEmpty())
        found.append(QStringLiteral("copies left: %1").arg(m_world->conflictCopies().join(' ')));
    return found;
}

} // namespace

class SyncSimulationTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_stateHome = qgetenv("XDG_STATE_HOME"); }
    void cleanup() { qputenv("XDG_STATE_HOME", m_stateHome); }
    void machinesAgreeWithTheIdealMerge_data();
    void machinesAgreeWithTheIdealMerge();

private:
    QByteArray m_stateHome;
};

void SyncSimulationTest::machinesAgreeWithTheIdealMerge_data()
{
    QTest::addColumn<int>("machines");
    QTest::addColumn<int>("scenarios");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("lineageLate"); // each machine's lineage comes every third sync
    QTest::newRow("two machines") << 2 << 120 << 40 << false;
    QTest::newRow("three machines") << 3 << 60 << 40 << false;
    QTest::newRow("two machines, the lineage late") << 2 << 120 << 40 << true;
    QTest::newRow("three machines, the lineage late") << 3 << 60 << 40 << true;
}

void SyncSimulationTest::machinesAgreeWithTheIdealMerge()
{
    QFETCH(int, machines);
    QFETCH(int, scenarios);
    QFETCH(int, rounds);
    QFETCH(bool, lineageLate);
    int bases[5] = {};
    int olderScenarios = 0;
    int excused = 0;
    for (int scenario = 0; scenario < scenarios; ++scenario) {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        Users users(quint32(scenario * 7919 + machines));
        SyncWorld world(machines, root.path(), users.firstCards());
        world.lineageFirst = !lineageLate;
        users.meet(&world);
        for (int round = 0; round < rounds; ++round) {
            users.act(world.machine(1 + users.bounded(machines)));
            world.sync();
        }
        world.settle();
        const bool olderBases =
                std::any_of(world.machines().cbegin(), world.machines().cend(),
                            [](const auto &m) { return m->olderBases() > 0; })
                || world.bases[int(SyncPlan::BaseRule::OldestPossible)] > 0
                || world.bases[int(SyncPlan::BaseRule::None)] > 0;
        olderScenarios += olderBases ? 1 : 0;
        for (int rule = 0; rule < 5; ++rule)
            bases[rule] += world.bases[rule];
        const QStringList problems = users.problems(olderBases, &excused);
        if (!problems.isEmpty()) {
            qWarning().noquote() << "scenario" << scenario << ":\n  " + world.log.join("\n  ");
            QFAIL(qPrintable(problems.join(QStringLiteral("; "))));
        }
    }
    qInfo("%d scenarios of %d rounds: bases from the lineage %d, from older kept versions %d, "
          "last agreed %d, oldest possible %d, none %d; in %d scenarios with older bases, %d "
          "cards twice or back",
          scenarios, rounds, bases[0], bases[1], bases[2], bases[3], bases[4], olderScenarios,
          excused);
    // With the lineage in time, it names every version: no merge is left to guess.
    if (!lineageLate)
        QCOMPARE(bases[2] + bases[3] + bases[4], 0);
}

QTEST_GUILESS_MAIN(SyncSimulationTest)
#include "tst_syncsimulation.moc"
