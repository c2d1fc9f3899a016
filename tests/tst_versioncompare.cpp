// Which cards an earlier version holds that the deck does not: equal texts
// are one card, equal titles a changed card, the rest added or missing.

#include "core/sync/versioncompare.h"

#include <QRandomGenerator>
#include <QTest>

using VersionCompare::Difference;

namespace {

// Cards written as "title/body" pairs apart by '|'; "/" alone is a card
// with an empty title.
QStringList cardsOf(const QString &written)
{
    QStringList cards;
    // split() turns an empty string into one empty part, which would be a deck of one empty card
    // instead of no cards.
    if (written.isEmpty())
        return cards;
    for (const QString &card : written.split(u'|'))
        cards.append(QString(card).replace(u'/', u'\n'));
    return cards;
}

// "+v" added, "~v:d" changed, "-d" missing, apart by spaces.
QString written(const QList<Difference> &differences)
{
    // The text keeps the order of the list, so comparing the strings checks the order of the
    // differences as well.
    QStringList parts;
    for (const Difference &difference : differences) {
        switch (difference.kind) {
        case Difference::Kind::Added:
            parts.append(QStringLiteral("+%1").arg(difference.versionCard));
            break;
        case Difference::Kind::Changed:
            parts.append(QStringLiteral("~%1:%2").arg(difference.versionCard).arg(difference.deckCard));
            break;
        case Difference::Kind::Missing:
            parts.append(QStringLiteral("-%1").arg(difference.deckCard));
            break;
        }
    }
    return parts.join(u' ');
}

QString titleOf(const QString &card)
{
    // Without a line break the whole card is the title, so "a" and "a/more" have the same title.
    return card.section(u'\n', 0, 0);
}

// The rule as it reads, one card after the other.
QList<Difference> reference(const QStringList &version, const QStringList &deck)
{
    // Marks deck cards already paired, so that one deck card answers for one version card even
    // when texts repeat.
    QList<bool> taken(deck.size(), false);
    QList<int> leftOver;
    for (int v = 0; v < version.size(); ++v) {
        int same = -1;
        // First pass: the first free deck card of equal text is taken. All of the version's cards
        // go through it before titles are looked at, or a/2 in a/2|a/1 would grab the a/1 that its
        // equal needs.
        for (int d = 0; d < deck.size() && same < 0; ++d) {
            if (!taken.at(d) && deck.at(d) == version.at(v))
                same = d;
        }
        if (same < 0)
            leftOver.append(v);
        else
            taken[same] = true;
    }
    QList<bool> sameText = taken;
    QList<Difference> differences;
    for (int v : leftOver) {
        int changed = -1;
        const QString title = titleOf(version.at(v));
        // Second pass, over what is left. An empty title skips the loop, so such a card ends up
        // added.
        for (int d = 0; d < deck.size() && changed < 0 && !title.isEmpty(); ++d) {
            if (!taken.at(d) && !sameText.at(d) && titleOf(deck.at(d)) == title)
                changed = d;
        }
        if (changed >= 0)
            taken[changed] = true;
        // For an added card changed is still -1 and fills the deck side of the difference. Since
        // leftOver rises, added and changed cards come mixed in version order, ahead of the
        // missing ones.
        differences.append({changed < 0 ? Difference::Kind::Added : Difference::Kind::Changed, v,
                            changed});
    }
    for (int d = 0; d < deck.size(); ++d) {
        if (!taken.at(d))
            differences.append({Difference::Kind::Missing, -1, d});
    }
    return differences;
}

QStringList randomCards(QRandomGenerator &random)
{
    static const QStringList titles{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                    QString()};
    static const QStringList bodies{QStringLiteral("x"), QStringLiteral("y"), QString()};
    QStringList cards;
    // Zero to six cards from four titles and three bodies: so few that equal texts, shared titles
    // and empty decks turn up often.
    const int count = random.bounded(7);
    for (int i = 0; i < count; ++i) {
        const QString body = bodies.at(random.bounded(int(bodies.size())));
        const QString title = titles.at(random.bounded(int(titles.size())));
        // An empty body adds no line break, so titles alone occur, and with an empty title a
        // wholly empty card.
        cards.append(body.isEmpty() ? title : title + u'\n' + body);
    }
    return cards;
}

} // namespace

class TestVersionCompare : public QObject
{
    Q_OBJECT

private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("deck");
        QTest::addColumn<QString>("differences");

        QTest::newRow("both empty") << "" << "" << "";
        QTest::newRow("the same cards") << "a/1|b/2" << "a/1|b/2" << "";
        QTest::newRow("the same cards in another order") << "a/1|b/2" << "b/2|a/1" << "";
        QTest::newRow("all added to an empty deck") << "a/1|b/2" << "" << "+0 +1";
        QTest::newRow("all missing from an empty version") << "" << "a/1|b/2" << "-0 -1";
        QTest::newRow("one changed") << "a/1|b/2" << "a/1|b/3" << "~1:1";
        QTest::newRow("changed where it moved") << "a/1|b/2" << "b/3|a/1" << "~1:0";
        QTest::newRow("added and missing by other titles") << "a/1|b/2" << "a/1|c/2"
                                                          << "+1 -1";
        // Traced: a/1 equals deck card 2, b/2 pairs with b/9 at 1, d/4 finds no title and is
        // added, and c/3 at 0 is left over as missing.
        QTest::newRow("changed before added, then missing")
                << "a/1|b/2|d/4" << "c/3|b/9|a/1" << "~1:1 +2 -0";
        QTest::newRow("a card held twice in the version")
                << "a/1|a/1" << "a/1" << "+1"; // the deck's one card stands for the first
        QTest::newRow("a card held twice in the deck") << "a/1" << "a/1|a/1" << "-1";
        QTest::newRow("titles pair in the order of both")
                << "a/1|a/2" << "a/3|a/4" << "~0:0 ~1:1";
        // a/1 takes deck card 0 by its text, so a/2 is left with a/3, giving ~0:1.
        QTest::newRow("equal text is taken before an equal title")
                << "a/2|a/1" << "a/1|a/3" << "~0:1";
        QTest::newRow("more of a title in the version") << "a/1|a/2|a/3" << "a/4"
                                                       << "~0:0 +1 +2";
        QTest::newRow("empty titles never pair") << "/1" << "/2" << "+0 -0";
        QTest::newRow("a title alone against a title with text")
                << "a" << "a/more" << "~0:0";
        QTest::newRow("letter case counts") << "A/1" << "a/1" << "+0 -0";
    }

    void compare()
    {
        QFETCH(QString, version);
        QFETCH(QString, deck);
        QFETCH(QString, differences);
        QCOMPARE(written(VersionCompare::compare(cardsOf(version), cardsOf(deck))), differences);
    }

    void compareHoldsToTheRuleOnRandomDecks()
    {
        // The fixed seed gives the same decks on each run, so a round that fails can be repeated.
        QRandomGenerator random(20270102);
        for (int round = 0; round < 5000; ++round) {
            const QStringList version = randomCards(random);
            const QStringList deck = randomCards(random);
            const QList<Difference> got = VersionCompare::compare(version, deck);
            if (got != reference(version, deck)) {
                // QFAIL returns from the test, so the first differing pair of decks is the one
                // reported.
                QFAIL(qPrintable(QStringLiteral("version %1, deck %2: %3, not %4")
                                         .arg(version.join(u'|'), deck.join(u'|'), written(got),
                                              written(reference(version, deck)))));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestVersionCompare)
#include "tst_versioncompare.moc"
