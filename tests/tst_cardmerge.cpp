// The card-level three-way merge: the table of what each side did to a card,
// insertions on both sides, edits beside deletions, the merge held against a
// plain reference on short decks, and properties that hold for random decks
// with random edits on both sides.

#include "core/sync/cardmerge.h"
#include "core/sync/conflictreport.h"
#include "mergereference.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Decks are written as letters, one card each; a card is its letter.
QStringList cards(const QString &letters)
{
    // Empty letters give a deck without cards, not a deck of one empty card; rows that need an
    // empty card write it out as a list.
    QStringList list;
    for (const QChar c : letters)
        list.append(QString(c));
    return list;
}

QString letters(const QStringList &deck)
{
    return deck.join(QString());
}

// A random edit of a deck: cards changed, deleted, inserted and moved.
QStringList edited(QStringList deck, QRandomGenerator &random, int edits, const QString &side)
{
    // The kinds 0 to 3 are edit, delete, insert and move. On an empty deck only an insertion does
    // anything, so fewer than the given number of edits may take effect.
    for (int e = 0; e < edits; ++e) {
        const int kind = random.bounded(4);
        const int at = deck.isEmpty() ? 0 : random.bounded(int(deck.size()));
        // Side, edit number and a random number together keep a new card from equalling one of the
        // base or of the other side, so a lost card can't hide behind an equal one.
        const QString fresh = QStringLiteral("%1 card %2 %3").arg(side).arg(e).arg(random.generate());
        if (kind == 0 && !deck.isEmpty())
            deck[at] = deck.at(at) + QStringLiteral(" edited by ") + side;
        else if (kind == 1 && !deck.isEmpty())
            deck.removeAt(at);
        else if (kind == 2)
            deck.insert(random.bounded(int(deck.size()) + 1), fresh);
        else if (!deck.isEmpty())
            deck.move(at, random.bounded(int(deck.size())));
    }
    return deck;
}

// The same cards in strings of their own, as a deck read from a file holds
// them, where an edited copy of a deck shares its unchanged cards.
QStringList readApart(const QStringList &deck)
{
    // Building from the characters and the length copies the text; assigning the QString would
    // only share its data with the original.
    QStringList copy;
    for (const QString &card : deck)
        copy.append(QString(card.constData(), card.size()));
    return copy;
}

// Cards of the decks held against the reference: two of the title a, b,
// "c b" alike with b and with c by their words, and c.
const QStringList Alphabet{QStringLiteral("a\n1"), QStringLiteral("a\n2"), QStringLiteral("b"),
                           QStringLiteral("c b"), QStringLiteral("c")};

// A card of the alphabet, a new one of the title a, or one like no other.
QString newCard(QRandomGenerator &random, int *fresh)
{
    // fresh is the caller's counter and only rises, so made-up cards do not repeat while it lives.
    // The first card of case 1 is "a\n3", just past the two of that title in the alphabet.
    switch (random.bounded(3)) {
    case 0:
        return Alphabet.at(random.bounded(int(Alphabet.size())));
    case 1:
        return QStringLiteral("a\n%1").arg(++*fresh + 2);
    default:
        return QStringLiteral("x%1").arg(++*fresh);
    }
}

// Up to three changes: a card replaced, a card inserted, a card deleted.
QStringList randomSide(QStringList deck, QRandomGenerator &random, int *fresh)
{
    // Draws 0 to 3 changes, so a side may also stay as it was. An empty deck takes an insertion
    // whatever the kind, as there is nothing to replace or delete.
    for (int e = random.bounded(4); e > 0; --e) {
        const int kind = random.bounded(3);
        const int at = deck.isEmpty() ? 0 : random.bounded(int(deck.size()));
        if (kind == 0 && !deck.isEmpty())
            deck[at] = newCard(random, fresh);
        else if (kind == 1 || deck.isEmpty())
            deck.insert(random.bounded(int(deck.size()) + 1), newCard(random, fresh));
        else
            deck.removeAt(at);
    }
    return deck;
}

QString described(const QStringList &deck)
{
    // Line breaks inside cards are written as \n, so that a failure message keeps a deck on one
    // line and "a\n1" can be told from two cards.
    QStringList shown;
    for (const QString &card : deck)
        shown.append(QString(card).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    return QLatin1Char('[') + shown.join(QLatin1String(", ")) + QLatin1Char(']');
}

MergeReference::Outcome outcomeOf(const CardMerge::Result &result)
{
    // Brings the merge's result into the reference's own type, so that one comparison covers the
    // cards, the conflicts, the edits over deletions and the three counts.
    MergeReference::Outcome out;
    out.cards = result.cards;
    for (const CardMerge::Report::Conflict &c : result.report.conflicts)
        out.conflicts.append({c.first, c.count, c.ours});
    out.editsOverDeletions = result.report.editsOverDeletions;
    out.changed = result.report.changed;
    out.added = result.report.added;
    out.deleted = result.report.deleted;
    return out;
}

// Empty where the merge, in either order, gives an outcome the reference
// allows; else what it gave and what the reference allows.
QString disagreement(const QStringList &base, const QStringList &ours, const QStringList &theirs)
{
    // Stops at the first order that disagrees, so the message tells of one failure only; the
    // canonical one is marked as such.
    for (const CardMerge::Order order : {CardMerge::Order::OursFirst, CardMerge::Order::Canonical}) {
        const bool canonical = order == CardMerge::Order::Canonical;
        const MergeReference::Outcome got = outcomeOf(CardMerge::merge(base, ours, theirs, order));
        // The reference may allow several outcomes for the same decks; the merge passes if it
        // gives any one of them exactly, report included.
        const QList<MergeReference::Outcome> allowed = MergeReference::merges(base, ours, theirs, canonical);
        if (allowed.contains(got))
            continue;
        // The five strings go in with one call, so no text filled in is searched for place markers
        // among them; the two numbers then take %6 and %7.
        QString text = QStringLiteral("base %1, ours %2, theirs %3%4: merged %5 (%6 conflicts, "
                                      "%7 deleted), the reference allows")
                               .arg(described(base), described(ours), described(theirs),
                                    canonical ? QStringLiteral(", canonical") : QString(),
                                    described(got.cards))
                               .arg(got.conflicts.size())
                               .arg(got.deleted);
        for (const MergeReference::Outcome &out : allowed)
            text += QStringLiteral(" %1 (%2 conflicts, %3 deleted)")
                            .arg(described(out.cards))
                            .arg(out.conflicts.size())
                            .arg(out.deleted);
        return text;
    }
    return QString();
}

// Every deck of count cards over the first four cards of the alphabet.
QList<QStringList> decksOf(int count)
{
    // Starts from the one deck without cards, which is also the answer for count 0. Each round
    // puts every letter behind every deck so far, so there are 4 to the power of count: 1024 decks
    // for five cards.
    QList<QStringList> decks{QStringList()};
    for (int k = 0; k < count; ++k) {
        QList<QStringList> longer;
        for (const QStringList &deck : std::as_const(decks)) {
            // The fifth card of the alphabet is left out to keep the number of decks down; the
            // random decks draw on all five.
            for (int c = 0; c < 4; ++c)
                longer.append(deck + QStringList{Alphabet.at(c)});
        }
        decks = longer;
    }
    return decks;
}

// Properties that hold for any decks: either order, the same merge from
// either side in the canonical order, and nothing new of a side lost.
void checkProperties(const QStringList &base, const QStringList &ours, const QStringList &theirs)
{
    // A failing check returns from this function only, not from the test that called it. A caller
    // that goes on afterwards has to ask QTest::currentTestFailed().
    const QString what = QStringLiteral("base %1, ours %2, theirs %3")
                                 .arg(described(base), described(ours), described(theirs));
    // Where both sides hold the same deck, or one side is still the base, the merge has nothing to
    // decide and must give the changed deck card for card, order included.
    QVERIFY2(CardMerge::merge(base, ours, ours).cards == ours, qPrintable(what));
    QVERIFY2(CardMerge::merge(base, base, theirs).cards == theirs, qPrintable(what));
    QVERIFY2(CardMerge::merge(base, ours, base).cards == ours, qPrintable(what));
    // Swapping the sides must not change the deck in the canonical order, so two places that merge
    // the same versions, each calling its own "ours", end up with the same cards.
    const CardMerge::Result merged = CardMerge::merge(base, ours, theirs, CardMerge::Order::Canonical);
    const CardMerge::Result swapped = CardMerge::merge(base, theirs, ours, CardMerge::Order::Canonical);
    QVERIFY2(merged.cards == swapped.cards, qPrintable(what));
    QCOMPARE(merged.report.conflicts.size(), swapped.report.conflicts.size());
    // The size check above returns on a difference, so both lists can be read by the same index
    // here.
    for (int k = 0; k < merged.report.conflicts.size(); ++k) {
        const CardMerge::Report::Conflict &one = merged.report.conflicts.at(k);
        const CardMerge::Report::Conflict &other = swapped.report.conflicts.at(k);
        QCOMPARE(one.first, other.first);
        // The two versions stand at first and first + 1. Ours of one merge is theirs of the
        // swapped one, so the two indexes are different ones: with first at 1 they add up to 1 + 2
        // = 3.
        QCOMPARE(one.ours + other.ours, 2 * one.first + 1); // each side's own version
    }
    // Both decks are equal by now, so this checks that merging a deck with itself adds nothing and
    // moves nothing.
    QVERIFY2(CardMerge::mergeTwoWay(merged.cards, swapped.cards).cards == merged.cards, qPrintable(what));
    // Only cards the base lacks have to come out: a card of the base may be missing because a side
    // deleted or replaced it.
    const QSet<QString> inBase(base.cbegin(), base.cend());
    for (const QStringList *side : {&ours, &theirs}) {
        for (const QString &card : *side)
            QVERIFY2(inBase.contains(card) || merged.cards.contains(card), qPrintable(what));
    }
}

} // namespace

// Two kinds of tests share the helpers above: tables written by hand, one rule to a row, and decks
// drawn from a seeded generator, most of them held against MergeReference or a plain count. The
// seeds are fixed, so a failing row fails again on the next run. A new slot with a table needs its
// partner ending in _data declared here too.
class CardMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void theirDeletionsRefused_data();
    void theirDeletionsRefused();
    void conflictsAndEditsOverDeletionsAreReported_data();
    void conflictsAndEditsOverDeletionsAreReported();
    void randomEditsOnBothSides_data();
    void randomEditsOnBothSides();
    void editsBesideDeletions_data();
    void editsBesideDeletions();
    void canonicalOrder_data();
    void canonicalOrder();
    void likeness_data();
    void likeness();
    void pairingOfAGap_data();
    void pairingOfAGap();
    void largeGapsPairByTitleAlone();
    void agreesWithReferenceOnShortDecks_data();
    void agreesWithReferenceOnShortDecks();
    void agreesWithReferenceOnRandomDecks();
    void twoWay_data();
    void twoWay();
    void twoWayKeepsEachCardAsOftenAsEitherSide();
    void matchingSkipsRepeatedCards();
    void cardsMissingFromADeck_data();
    void cardsMissingFromADeck();
    void conflictReportNamesOurCards_data();
    void conflictReportNamesOurCards();
    void cardsMissingAsTheReferenceSays_data();
    void cardsMissingAsTheReferenceSays();
};

// Letter case carries meaning for the reader only: to the merge A and a are two different cards,
// and a counts as an edit of A because it stands in its place.
void CardMergeTest::rules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");

    // A stands between two cards nobody touched; a, b are its other versions.
    QTest::newRow("theirs edited") << "xAy" << "xAy" << "xay" << "xay";
    QTest::newRow("ours edited") << "xAy" << "xay" << "xAy" << "xay";
    QTest::newRow("both made the same edit: once") << "xAy" << "xay" << "xay" << "xay";
    QTest::newRow("both edited differently: both kept, ours first") << "xAy" << "xay" << "xby" << "xaby";
    // A deletion gives way to an edit in both directions, as otherwise text written on one side
    // would vanish without a trace in the merged deck.
    QTest::newRow("ours edited, theirs deleted: the edit outlives") << "xAy" << "xay" << "xy" << "xay";
    QTest::newRow("ours deleted, theirs edited: the edit outlives") << "xAy" << "xy" << "xay" << "xay";
    QTest::newRow("ours deleted, theirs kept") << "xAy" << "xy" << "xAy" << "xy";
    QTest::newRow("both deleted") << "xAy" << "xy" << "xy" << "xy";
    QTest::newRow("both inserted at the same place: ours, then theirs") << "xy" << "xXy" << "xYy" << "xXYy";
    QTest::newRow("both inserted the same card: once") << "xy" << "xXy" << "xXy" << "xXy";
    // Theirs put N in front and changed C, ours added e at the end. Indexes differ between all
    // three decks, so cards have to be matched by content, not by place.
    QTest::newRow("an insertion shifts nothing") << "ABCD" << "ABCDe" << "NABcD" << "NABcDe";
    // Ours moved D to the second place. X stands behind B in theirs, so it goes behind B in ours
    // as well, which gives ADBXC.
    QTest::newRow("theirs insertions follow the card they follow in theirs")
            << "ABCD" << "ADBC" << "ABXCD" << "ADBXC";
    QTest::newRow("edits of different cards both come in") << "ABCDE" << "aBCDE" << "ABCDe" << "aBCDe";
    // Two edits that touch each other, B by ours and A by theirs, must not melt into one conflict
    // over both cards; that would keep two versions of each.
    QTest::newRow("edits of neighbouring cards both come in, once each") << "ABC" << "AbC" << "aBC" << "abC";
    // A move counts as a deletion at the old place and an insertion at the new one. The edit d
    // outlives the deletion and stays behind C, while D stands where ours put it.
    QTest::newRow("a card moved on one side, edited on the other: both kept")
            << "ABCD" << "ADBC" << "ABCd" << "ADBCd";
    // With no base card to match, both decks are insertions at one place, so they follow one
    // another whole instead of mixing.
    QTest::newRow("empty base, two new decks") << "" << "AB" << "CD" << "ABCD";
    QTest::newRow("everything deleted on one side, nothing changed on the other") << "ABC" << "" << "ABC" << "";
}

void CardMergeTest::rules()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    const CardMerge::Result result = CardMerge::merge(cards(base), cards(ours), cards(theirs));
    QCOMPARE(letters(result.cards), merged);
}

// A version that may lack cards only because it never saw them: what it
// deleted stays, whatever else it did comes in.
void CardMergeTest::theirDeletionsRefused_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");
    // Cards with real words, since these rows depend on which cards count as alike: "Ann\nTel 2"
    // is an edit of "Ann" by its title, "Xi" is none of "Bob".
    const QStringList abc{"Ann", "Bob", "Cy"};
    QTest::newRow("a card theirs lacks stays") << abc << abc << QStringList{"Ann", "Cy"} << abc;
    QTest::newRow("and their new card comes in")
            << abc << abc << QStringList{"Ann", "Cy", "Dan"} << QStringList{"Ann", "Bob", "Cy", "Dan"};
    QTest::newRow("their edit of a card comes in")
            << abc << abc << QStringList{"Ann\nTel 2", "Cy"} << QStringList{"Ann\nTel 2", "Bob", "Cy"};
    // The refusal covers theirs alone; what ours deleted still goes, though theirs holds the card.
    QTest::newRow("our deletion still goes")
            << abc << QStringList{"Ann", "Cy"} << abc << QStringList{"Ann", "Cy"};
    QTest::newRow("our edit of what they lack stays")
            << abc << QStringList{"Ann", "Bob\nTel 2", "Cy"} << QStringList{"Ann", "Cy"}
            << QStringList{"Ann", "Bob\nTel 2", "Cy"};
    // In the same place an unlike card would otherwise pass for an edit of Bob and replace him.
    // Here that would be a deletion in disguise, so Bob stays and Xi follows him.
    QTest::newRow("a card they put in the place of another: both")
            << abc << abc << QStringList{"Ann", "Xi", "Cy"} << QStringList{"Ann", "Bob", "Xi", "Cy"};
}

void CardMergeTest::theirDeletionsRefused()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    const CardMerge::Result result = CardMerge::merge(
            base, ours, theirs, CardMerge::Order::OursFirst, CardMerge::TheirDeletions::Refused);
    QCOMPARE(result.cards, merged);
    // Zero in every row, also where ours deleted a card: the count covers only deletions taken
    // over from theirs.
    QCOMPARE(result.report.deleted, 0);
}

void CardMergeTest::conflictsAndEditsOverDeletionsAreReported_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QList<int>>("conflict");      // first card and count of each, flattened
    QTest::addColumn<QList<int>>("editsOverDeletions");
    QTest::addColumn<QList<int>>("counts");        // changed, added, deleted from theirs

    // Theirs made A into a, dropped C and added e, one of each kind. Ours is the base, so all
    // three come in and nothing conflicts.
    QTest::newRow("clean: theirs edited one, added one, deleted one")
            << "ABCD" << "ABCD" << "aBDe" << QList<int>{} << QList<int>{} << QList<int>{1, 1, 1};
    // The merged deck is xaby: the two versions start at card 1 and are 2 cards long. Theirs'
    // version still counts as one change.
    QTest::newRow("one card edited on both sides")
            << "xAy" << "xay" << "xby" << QList<int>{1, 2} << QList<int>{} << QList<int>{1, 0, 0};
    // The index is that of the surviving card in the merged deck xay. Nothing came in from theirs,
    // so all three counts are 0.
    QTest::newRow("ours edited what theirs deleted")
            << "xAy" << "xay" << "xy" << QList<int>{} << QList<int>{1} << QList<int>{0, 0, 0};
    // The same place as in the row above, but here the surviving text is theirs, so it counts as
    // one change that came in.
    QTest::newRow("theirs edited what ours deleted")
            << "xAy" << "xy" << "xay" << QList<int>{} << QList<int>{1} << QList<int>{1, 0, 0};
    QTest::newRow("insertions at the same place are no conflict")
            << "xy" << "xXy" << "xYy" << QList<int>{} << QList<int>{} << QList<int>{0, 1, 0};
}

void CardMergeTest::conflictsAndEditsOverDeletionsAreReported()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QList<int>, conflict);
    QFETCH(QList<int>, editsOverDeletions);
    QFETCH(QList<int>, counts);
    const CardMerge::Report report = CardMerge::merge(cards(base), cards(ours), cards(theirs)).report;
    QList<int> conflicts;
    for (const CardMerge::Report::Conflict &c : report.conflicts)
        conflicts << c.first << c.count;
    QCOMPARE(conflicts, conflict);
    // An edit kept over a deletion leaves the report clean; only conflicts, where a card is now
    // held twice, make it unclean.
    QCOMPARE(report.isClean(), conflict.isEmpty());
    QCOMPARE(report.editsOverDeletions, editsOverDeletions);
    // The extra parentheses keep the macro from reading the commas inside the braces as separate
    // arguments.
    QCOMPARE((QList<int>{report.changed, report.added, report.deleted}), counts);
}

void CardMergeTest::editsBesideDeletions_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<QList<int>>("conflict"); // first card, count and ours of each, flattened
    QTest::addColumn<int>("deleted");

    // "D" and "D theirs" share one word, Dice 2/3, so they pair and C is the card that went.
    // Pairing by place would take "D theirs" for an edit of C. The conflict starts at card 2, ours
    // first.
    QTest::newRow("theirs deleted C and edited D, ours edited D: D in conflict, C gone")
            << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "C", "D ours"}
            << QStringList{"A", "B", "D theirs"} << QStringList{"A", "B", "D ours", "D theirs"}
            << QList<int>{2, 2, 2} << 1;
    // The decks come out the same, but C was deleted by ours, so nothing counts as deleted from
    // theirs.
    QTest::newRow("the same with ours and theirs the other way round")
            << QStringList{"A", "B", "C", "D"} << QStringList{"A", "B", "D ours"}
            << QStringList{"A", "B", "C", "D theirs"} << QStringList{"A", "B", "D ours", "D theirs"}
            << QList<int>{2, 2, 2} << 0;
    // Theirs holds one card where the base has two. The shared title Ann ties it to the second, so
    // Bob is deleted and the two edits of Ann meet as a conflict at card 0.
    QTest::newRow("a card of the same title follows its edit past a deletion")
            << QStringList{"Bob", "Ann\nTel 1"} << QStringList{"Bob", "Ann\nTel 2"}
            << QStringList{"Ann\nTel 3"} << QStringList{"Ann\nTel 2", "Ann\nTel 3"}
            << QList<int>{0, 2, 0} << 1;
    // Cy stands where Ann stood, but Ann's title is found one card further on. Cy is thus an
    // insertion, and it pushes the conflict from card 1 to card 2.
    QTest::newRow("a card inserted in front of an edit is no edit of it")
            << QStringList{"x", "Ann\nTel 1", "y"} << QStringList{"x", "Ann\nTel 2", "y"}
            << QStringList{"x", "Cy", "Ann\nTel 3", "y"}
            << QStringList{"x", "Cy", "Ann\nTel 2", "Ann\nTel 3", "y"} << QList<int>{2, 2, 2} << 0;
    // The titles differ, yet the words are the same ones in another order. That pairs the two
    // cards, so Bob is the one deleted, not Ann.
    QTest::newRow("alike by words where the title changed")
            << QStringList{"x", "Ann Lee\n12 Main St", "Bob", "y"}
            << QStringList{"x", "Ann Lee\n12 Main St", "Bob", "y"}
            << QStringList{"x", "Lee Ann\n12 Main St", "y"} << QStringList{"x", "Lee Ann\n12 Main St", "y"}
            << QList<int>{} << 1;
    // Old and New have nothing in common, but once the Ann cards are paired, one card is left in
    // front of them on each side. These two pair as an edit, so nothing counts as deleted.
    QTest::newRow("left over beside an alike pair: an edit that rewrote a card entirely")
            << QStringList{"x", "Old", "Ann\nTel 1", "y"} << QStringList{"x", "Old", "Ann\nTel 1", "y"}
            << QStringList{"x", "New", "Ann\nTel 3", "y"} << QStringList{"x", "New", "Ann\nTel 3", "y"}
            << QList<int>{} << 0;
    // Ours dropped A and theirs dropped B, so both neighbours go. Only B's deletion came from
    // theirs, hence the count of 1.
    QTest::newRow("both deleted one neighbour each and edited the card between")
            << QStringList{"A", "Ann\n1", "B"} << QStringList{"Ann\n2", "B"}
            << QStringList{"A", "Ann\n3"} << QStringList{"Ann\n2", "Ann\n3"} << QList<int>{0, 2, 0} << 1;
}

void CardMergeTest::editsBesideDeletions()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    QFETCH(QList<int>, conflict);
    QFETCH(int, deleted);
    const CardMerge::Result result = CardMerge::merge(base, ours, theirs);
    QCOMPARE(result.cards, merged);
    QList<int> conflicts;
    for (const CardMerge::Report::Conflict &c : result.report.conflicts)
        conflicts << c.first << c.count << c.ours;
    QCOMPARE(conflicts, conflict);
    QCOMPARE(result.report.deleted, deleted);
}

void CardMergeTest::canonicalOrder_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QList<int>>("conflictOurs"); // ours of each conflict

    // The side whose deck sorts first leads: "xa..." before "xb...".
    QTest::newRow("ours leads a conflict") << "xAy" << "xay" << "xby" << "xaby" << QList<int>{1};
    // Theirs sorts first and leads, so a stands at 1 and ours, b, at 2. The conflict still begins
    // at card 1; only its index of ours tells which version is whose.
    QTest::newRow("theirs leads a conflict") << "xAy" << "xby" << "xay" << "xaby" << QList<int>{2};
    QTest::newRow("theirs leads insertions at one place") << "xy" << "xYy" << "xXy" << "xXYy" << QList<int>{};
    QTest::newRow("ours leads insertions at one place") << "xy" << "xXy" << "xYy" << "xXYy" << QList<int>{};
    // The order decides only where both sides put something in one place. With ours unchanged
    // there is nothing to put in order.
    QTest::newRow("only theirs changed: as in the other order")
            << "xAy" << "xAy" << "xay" << "xay" << QList<int>{};
}

void CardMergeTest::canonicalOrder()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QList<int>, conflictOurs);
    const CardMerge::Result result =
            CardMerge::merge(cards(base), cards(ours), cards(theirs), CardMerge::Order::Canonical);
    QCOMPARE(letters(result.cards), merged);
    QList<int> oursAt;
    for (const CardMerge::Report::Conflict &c : result.report.conflicts)
        oursAt << c.ours;
    QCOMPARE(oursAt, conflictOurs);
}

void CardMergeTest::likeness_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("alike");
    // The title is the first line, and an equal title is enough, however much the rest differs.
    QTest::newRow("the same title") << "Ann\nTel 1" << "Ann\nMobile 2" << true;
    QTest::newRow("titles differ in letter case, no word shared") << "ann\n1" << "Ann\n2" << false;
    // Two empty first lines are equal, but must not count as a shared title, or all cards that
    // begin with a line break would be alike.
    QTest::newRow("empty titles are no title") << "\nx y" << "\nz w" << false;
    QTest::newRow("words the same in another order") << "Lee Ann\n12 Main St" << "Ann Lee\n12 Main St" << true;
    // Dice is twice the shared words over the words of both cards: here 2 * 1 / (2 + 2) = 1/2, and
    // exactly half is still alike. The next row, 2 * 1 / (2 + 3), falls short.
    QTest::newRow("half the words shared: Dice 1/2") << "p q" << "p r" << true;
    QTest::newRow("a third shared: Dice 2/5") << "p q" << "p r s" << false;
    // Each word of one card can match only one of the other. One p is shared here, 2/4; in the
    // next row it is again one p, against 4 + 2 words, 2/6.
    QTest::newRow("repeats count: Dice 2/4") << "p p" << "p q" << true;
    QTest::newRow("repeats count: Dice 2/6") << "p p p q" << "p r" << false;
    // The words are Tel, 555, 123 and a city on both sides, of which three are shared: 6/8. Split
    // at spaces alone, none would be equal.
    QTest::newRow("punctuation parts words") << "Tel: 555-123, Berlin" << "Tel 555 123 Paris" << true;
    // No word on either side would make the measure 0/0; such cards are not alike unless their
    // titles are equal.
    QTest::newRow("cards without words") << "--" << "++" << false;
    // Each of these letters takes two QChars. If the halves were not read as letters, only x and y
    // would remain as words, and the cards would share nothing.
    QTest::newRow("letters beyond the first plane")
            << QStringLiteral("\U0001D400\U0001D401 x") << QStringLiteral("\U0001D400\U0001D401 y")
            << true;
}

// The merge's likeness against the reference's, and against the table.
void CardMergeTest::likeness()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, alike);
    QCOMPARE(CardMerge::cardsAlike(a, b), alike);
    // Likeness must not depend on which card comes first, or swapped sides could pair their cards
    // differently and the canonical order would give two decks.
    QCOMPARE(CardMerge::cardsAlike(b, a), alike);
    QCOMPARE(MergeReference::alike(a, b), alike);
}

void CardMergeTest::pairingOfAGap_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// The pairs of a gap, on random gaps of up to eight cards a side, are the
// reference's: no two crossing, the most alike ones, the rest one for one.
void CardMergeTest::pairingOfAGap()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    int fresh = 0;
    for (int round = 0; round < 500; ++round) {
        // One equal card leads both decks, so the gap begins at 1. Mixing up an index within the
        // gap with an index into the deck then shows as a wrong pair.
        QStringList base{QStringLiteral("kept")};
        QStringList side{QStringLiteral("kept")};
        // Draws 1 to 8 cards: the upper bound itself is left out, as is the end of the ranges
        // passed below.
        for (int k = random.bounded(1, 9); k > 0; --k)
            base.append(newCard(random, &fresh));
        for (int k = random.bounded(1, 9); k > 0; --k)
            side.append(newCard(random, &fresh));
        const int baseTo = int(base.size());
        const int sideTo = int(side.size());
        QList<std::pair<int, int>> pairs;
        for (const CardMerge::CardPair &pair : CardMerge::pairDroppedCards(base, 1, baseTo, side, 1, sideTo))
            pairs.append({pair.base, pair.side});
        QVERIFY2(pairs == MergeReference::gapPairs(base, 1, baseTo, side, 1, sideTo),
                 qPrintable(described(base) + QLatin1Char(' ') + described(side)));
    }
}

// A gap too large for the likeness search pairs cards by title alone, in
// order; cards alike by their words alone are then taken one for one. The
// reference, which knows no bound, pairs them by their words: the two
// differ here by design.
void CardMergeTest::largeGapsPairByTitleAlone()
{
    // Both decks have 65 cards, so the gap measures 65 * 65 = 4225. The static_assert stops the
    // build if the limit is ever raised past that, as the test would then check nothing of the
    // bound.
    constexpr int Cards = 65;
    static_assert(qint64(Cards) * Cards > CardMerge::LargestLikenessGap);
    QStringList base{QStringLiteral("p q r")};
    QStringList side;
    for (int k = 1; k < Cards; ++k) {
        base.append(QStringLiteral("dropped%1").arg(k));
        side.append(QStringLiteral("new%1").arg(k));
    }
    side.append(QStringLiteral("r q p"));
    // The only title found on both sides, at 40 in the base and at 10 in the other deck, so the
    // one pair that can be made by title.
    base[40] = QStringLiteral("Ann\nTel 1");
    side[10] = QStringLiteral("Ann\nTel 2");
    const QList<CardMerge::CardPair> pairs = CardMerge::pairDroppedCards(base, 0, Cards, side, 0, Cards);
    QVERIFY(pairs.contains({40, 10}));
    // "p q r" and "r q p" have all their words in common, at opposite ends of the gap. Only the
    // likeness search could pair them, so their pair being absent shows it was not run.
    QVERIFY(!pairs.contains({0, Cards - 1}));
    // In front of {40, 10} there are 40 cards against 10, which gives 10 pairs; behind it 24
    // against 54, which gives 24. With the pair itself that makes 35.
    QCOMPARE(pairs.size(), 10 + 1 + (Cards - 41)); // one for one in front of the pair, and after it
    // Both indexes must rise from pair to pair: pairs may neither cross nor share a card.
    for (int k = 1; k < pairs.size(); ++k)
        QVERIFY(pairs.at(k - 1).base < pairs.at(k).base && pairs.at(k - 1).side < pairs.at(k).side);
    QVERIFY(MergeReference::gapPairs(base, 0, Cards, side, 0, Cards).contains({0, Cards - 1}));
}

void CardMergeTest::agreesWithReferenceOnShortDecks_data()
{
    QTest::addColumn<int>("cardCount");
    for (int count = 0; count <= 5; ++count)
        QTest::addRow("every base of %d cards", count) << count;
}

// Every base of up to five cards, each with sides changed at random (cards
// replaced, inserted, deleted) three times over.
void CardMergeTest::agreesWithReferenceOnShortDecks()
{
    QFETCH(int, cardCount);
    // Each row seeds its own generator, so it gives the same decks whether it runs alone or with
    // the others.
    QRandomGenerator random(quint32(cardCount) + 1);
    int fresh = 0;
    for (const QStringList &base : decksOf(cardCount)) {
        for (int round = 0; round < 3; ++round) {
            const QStringList ours = randomSide(base, random, &fresh);
            const QStringList theirs = randomSide(base, random, &fresh);
            const QString wrong = disagreement(base, ours, theirs);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            checkProperties(base, ours, theirs);
            // checkProperties returns on a failure without ending this loop; going on would bury
            // the first failure under later ones.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Longer decks over the whole alphabet, with more changes on each side.
void CardMergeTest::agreesWithReferenceOnRandomDecks()
{
    QRandomGenerator random(29);
    int fresh = 0;
    for (int round = 0; round < 400; ++round) {
        QStringList base;
        // 6 to 9 cards drawn from an alphabet of five, so each base holds at least one card twice.
        // Two rounds of randomSide then make up to six changes a side.
        for (int k = random.bounded(6, 10); k > 0; --k)
            base.append(Alphabet.at(random.bounded(int(Alphabet.size()))));
        const QStringList ours = randomSide(randomSide(base, random, &fresh), random, &fresh);
        const QStringList theirs = randomSide(randomSide(base, random, &fresh), random, &fresh);
        const QString wrong = disagreement(base, ours, theirs);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        checkProperties(base, ours, theirs);
        if (QTest::currentTestFailed())
            return;
    }
}

void CardMergeTest::randomEditsOnBothSides_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("cardCount");
    QTest::addColumn<int>("edits");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed << int(seed % 5 == 0 ? 400 : 3 + seed % 20)
                                       << int(1 + seed % 7);
}

// Every card of ours and of theirs that the base does not hold comes out;
// a side that changed nothing gives way to the other; a second run gives the
// same deck, and so do sides that share no string with the base.
void CardMergeTest::randomEditsOnBothSides()
{
    QFETCH(quint32, seed);
    QFETCH(int, cardCount);
    QFETCH(int, edits);
    QRandomGenerator random(seed);
    QStringList base;
    // Every 17th card is "card 0" again, from index 16 on. Decks of 16 cards or fewer therefore
    // have no repeats, while one of 400 has 23.
    for (int i = 0; i < cardCount; ++i)
        base.append(QStringLiteral("card %1").arg(i % 17 == 16 ? 0 : i)); // a few repeated
    // Both sides draw from the one generator, so swapping these two lines would change the decks
    // of every seed.
    const QStringList ours = edited(base, random, edits, QStringLiteral("ours"));
    const QStringList theirs = edited(base, random, edits, QStringLiteral("theirs"));

    const CardMerge::Result result = CardMerge::merge(base, ours, theirs);
    const QSet<QString> inBase(base.cbegin(), base.cend());
    const QSet<QString> merged(result.cards.cbegin(), result.cards.cend());
    for (const QStringList *side : {&ours, &theirs}) {
        for (const QString &card : *side) {
            // A card of the base may rightly be gone, deleted or edited by the other side; only a
            // card that is new on a side has to come out.
            if (!inBase.contains(card))
                QVERIFY2(merged.contains(card), qPrintable(card));
        }
    }
    // Run again with the same strings, which would show a result that depends on something other
    // than the decks, such as the order of a hash.
    QCOMPARE(CardMerge::merge(base, ours, theirs).cards, result.cards);
    // The copies of base and ours share no data with each other or with theirs. Cards must be
    // equal by their text alone, so the deck and the report may not change.
    const CardMerge::Result apart = CardMerge::merge(readApart(base), readApart(ours), theirs);
    QCOMPARE(apart.cards, result.cards);
    QCOMPARE(apart.report.conflicts.size(), result.report.conflicts.size());
    QCOMPARE(apart.report.editsOverDeletions, result.report.editsOverDeletions);
    checkProperties(base, ours, theirs);
}

void CardMergeTest::twoWay_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::newRow("the same deck") << "ABC" << "ABC" << "ABC";
    // Without a base, a card only one side holds can't be told from a deletion on the other, so it
    // is always kept. X comes in behind B, its neighbour in theirs.
    QTest::newRow("a card only theirs follows its neighbour") << "ABC" << "ABXC" << "ABXC";
    QTest::newRow("a card only ours stays") << "ABXC" << "ABC" << "ABXC";
    // Nor can an edit be told from two separate cards: both versions stay, and nothing is reported
    // as a change.
    QTest::newRow("edited on one side: both versions") << "AbC" << "ABC" << "AbBC";
    // Each card is held once by both, so none is added, and the order of ours stands.
    QTest::newRow("moved on the other side: once") << "ABC" << "CAB" << "ABC";
    QTest::newRow("theirs' first card goes in front") << "BC" << "ABC" << "ABC";
    QTest::newRow("a card theirs holds twice comes twice") << "A" << "AXX" << "AXX";
    QTest::newRow("a card ours holds twice stays twice") << "AA" << "A" << "AA";
    QTest::newRow("held twice by both: twice") << "AXBX" << "XAXB" << "AXBX";
    // Ours has one X and theirs three, so two more come in, and B with them: added is 3.
    QTest::newRow("held once by ours, three times by theirs: three times") << "XA" << "XAXBX" << "XAXBX";
    // Ours' one X answers to theirs' first, though that one stands in front of A. The extra copy
    // is the last X, so it goes behind B.
    QTest::newRow("theirs' extra copies are its last ones") << "AXB" << "XABX" << "AXBX";
}

void CardMergeTest::twoWay()
{
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    const CardMerge::Result result = CardMerge::mergeTwoWay(cards(ours), cards(theirs));
    QCOMPARE(letters(result.cards), merged);
    // Cards here are single letters, so the difference in length is the number of cards that came
    // in.
    QCOMPARE(result.report.added, int(merged.size() - ours.size()));
}

// On random decks over a few letters: each letter as often as the side
// holding it more often has it, ours in its order, and the same cards from
// either side in the canonical order.
void CardMergeTest::twoWayKeepsEachCardAsOftenAsEitherSide()
{
    QRandomGenerator random(2);
    const auto randomDeck = [&] {
        QString deck;
        // Up to eight letters out of four: repeats are common, and empty decks occur too.
        for (int k = random.bounded(9); k > 0; --k)
            deck += QChar(u'A' + random.bounded(4));
        return deck;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString ours = randomDeck();
        const QString theirs = randomDeck();
        const CardMerge::Result result = CardMerge::mergeTwoWay(cards(ours), cards(theirs));
        const QString merged = letters(result.cards);
        const QString what = ours + QLatin1Char('+') + theirs + QLatin1String(" gave ") + merged;
        for (const QChar letter : QStringLiteral("ABCD"))
            QVERIFY2(merged.count(letter) == std::max(ours.count(letter), theirs.count(letter)),
                     qPrintable(what));
        // Walks through the merged deck looking for ours' letters in turn, each search starting
        // behind the last hit: for AB in AXB it finds 0, then 2. indexOf gives -1 when a letter is
        // out of order, and the check reads that value before it is raised.
        qsizetype at = 0;
        for (const QChar letter : ours) {
            at = merged.indexOf(letter, at);
            QVERIFY2(at++ >= 0, qPrintable(what));
        }
        QCOMPARE(result.report.added, int(merged.size() - ours.size()));
        const CardMerge::Result canonical =
                CardMerge::mergeTwoWay(cards(ours), cards(theirs), CardMerge::Order::Canonical);
        const CardMerge::Result swapped =
                CardMerge::mergeTwoWay(cards(theirs), cards(ours), CardMerge::Order::Canonical);
        QVERIFY2(canonical.cards == swapped.cards, qPrintable(what));
        // Theirs may lead in this order, yet added is still counted from ours, not from the
        // leading side.
        QCOMPARE(canonical.report.added, int(canonical.cards.size() - ours.size()));
    }
}

// Two unique cards in swapped order between repeated ones: the match is a
// longest common run (three cards), in order on both sides.
void CardMergeTest::matchingSkipsRepeatedCards()
{
    // The result has an entry for each card of the first deck: the index of its partner in the
    // second, or a negative number for none.
    const QList<int> match = CardMerge::matchCards(cards(QStringLiteral("xAxBx")), cards(QStringLiteral("xBxAx")));
    int matched = 0;
    int last = -1;
    for (int j : match) {
        if (j < 0)
            continue;
        ++matched;
        // Strictly rising partners mean that no two pairs cross and no card of the second deck is
        // used twice.
        QVERIFY(j > last);
        last = j;
    }
    // A and B cross, so only one of them can be matched. With an x on either side of it, or with
    // the three x alone, three cards is the most there is.
    QCOMPARE(matched, 3);
}

void CardMergeTest::cardsMissingFromADeck_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("alreadyHeld");

    QTest::newRow("a card only the other holds") << cards("AB") << cards("ABC") << cards("C") << 2;
    QTest::newRow("the same cards in another order: nothing") << cards("ABC") << cards("CBA") << cards("") << 3;
    QTest::newRow("an empty deck: all, in the other's order") << cards("") << cards("CAB") << cards("CAB") << 0;
    QTest::newRow("an empty other: nothing") << cards("AB") << cards("") << cards("") << 0;
    // B is missing three times over but comes once, in front of C, where it was first seen. Only A
    // counts as held.
    QTest::newRow("repeated in the other, absent from the deck: once, at its first place")
            << cards("A") << cards("BABCB") << cards("BC") << 1;
    // Held cards are counted for each time the other deck has them, while missing ones are listed
    // once, so the two numbers need not add up to the other deck's size.
    QTest::newRow("repeated in the other and held: each held") << cards("A") << cards("AA") << cards("") << 2;
    // Repeats in the deck itself do not count: the one A of the other deck is held once, though
    // the deck has two.
    QTest::newRow("repeated in the deck") << cards("AAB") << cards("CA") << cards("C") << 1;
    // Cards are compared as exact text. Of the five only "Bob" is held; a trailing space or
    // another line end makes a different card.
    QTest::newRow("letter case, spacing and line ends count")
            << QStringList{"Anna\n555-123", "Bob"}
            << QStringList{"anna\n555-123", "Bob ", "Anna\n555-123\n", "Bob", "Anna\r\n555-123"}
            << QStringList{"anna\n555-123", "Bob ", "Anna\n555-123\n", "Anna\r\n555-123"} << 1;
    QTest::newRow("an empty card is a card like any other")
            << cards("A") << QStringList{"", "A", ""} << QStringList{""} << 1;
}

void CardMergeTest::cardsMissingFromADeck()
{
    QFETCH(QStringList, deck);
    QFETCH(QStringList, other);
    QFETCH(QStringList, missing);
    QFETCH(int, alreadyHeld);
    const CardMerge::MissingCards result = CardMerge::cardsMissingFrom(deck, other);
    QCOMPARE(result.cards, missing);
    QCOMPARE(result.alreadyHeld, alreadyHeld);
}

void CardMergeTest::conflictReportNamesOurCards_data()
{
    QTest::addColumn<int>("conflicts");  // each of ours at 3k, theirs right after it
    QTest::addColumn<int>("mostListed");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("more");
    QTest::newRow("one") << 1 << 10 << 1 << QString();
    QTest::newRow("as many as are listed") << 3 << 3 << 3 << QString();
    QTest::newRow("one beyond") << 4 << 3 << 3 << QStringLiteral("and 1 more");
    QTest::newRow("many beyond") << 12 << 10 << 10 << QStringLiteral("and 2 more");
    // A limit of -1 means no limit, so all twelve are listed and the closing line stays empty.
    QTest::newRow("every one, as zelk-tool lists them") << 12 << -1 << 12 << QString();
}

// The window's boxes and zelk-tool name the same cards in the same words:
// ours of each pair, by its number and title.
void CardMergeTest::conflictReportNamesOurCards()
{
    QFETCH(int, conflicts);
    QFETCH(int, mostListed);
    QFETCH(int, listed);
    QFETCH(QString, more);
    CardMerge::Result merged;
    for (int k = 0; k < conflicts; ++k) {
        // The second line must not turn up in the listing, which names a card by its title, the
        // first line, alone.
        merged.cards << QStringLiteral("Before %1").arg(k) << QStringLiteral("Ours %1\nmore").arg(k)
                     << QStringLiteral("Theirs %1").arg(k);
        // Each round adds three cards, so ours of pair k is at 3k + 1, first of the two. For k = 1
        // that is index 4 of the deck.
        merged.report.conflicts.append({3 * k + 1, 2, 3 * k + 1});
    }
    const ConflictReport::Listing listing = ConflictReport::of(merged, mostListed);
    QCOMPARE(listing.summary,
             conflicts == 1
                     ? QStringLiteral("1 card was changed on both sides and is now kept twice, one "
                                      "version right after the other, so that no text is lost.")
                     : QStringLiteral("%1 cards were changed on both sides and are now kept twice, "
                                      "one version right after the other, so that no text is lost.")
                               .arg(conflicts));
    QCOMPARE(listing.cards.size(), listed);
    // Cards are numbered from 1 for the reader, so index 3k + 1 is shown as 3k + 2: the pair k = 1
    // reads Card 5 "Ours 1".
    for (int k = 0; k < listed; ++k)
        QCOMPARE(listing.cards.at(k), QStringLiteral("Card %1 \"Ours %2\"").arg(3 * k + 2).arg(k));
    QCOMPARE(listing.more, more);
    // The text is the summary, the listed cards and the closing line, one to a line. With nothing
    // left over it must not end in an empty line.
    QCOMPARE(listing.text(), (QStringList{listing.summary} + listing.cards
                              + (more.isEmpty() ? QStringList() : QStringList{more}))
                                     .join(QLatin1Char('\n')));
}

void CardMergeTest::cardsMissingAsTheReferenceSays_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 200; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Against the plain way: a table of every card of the deck.
void CardMergeTest::cardsMissingAsTheReferenceSays()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Short texts of few letters, so that equal cards and equal lengths
    // with other texts are common; now and then a card past any length
    // that is marked.
    const auto someCards = [&random] {
        QStringList cards;
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i) {
            QString card;
            // About one card in ten has 1048576 or 1048577 letters, the rest 0 to 3. The long ones
            // are made of a alone, so two of them are either equal or differ only by the last
            // letter.
            const int length = random.bounded(10) == 0 ? (1 << 20) + random.bounded(2) : random.bounded(4);
            for (int k = 0; k < length; ++k)
                card += QChar(u'a' + (length > 4 ? 0 : random.bounded(2)));
            cards.append(card);
        }
        return cards;
    };
    const QStringList deck = someCards();
    const QStringList other = someCards();
    const QSet<QString> held(deck.cbegin(), deck.cend());
    QStringList missing;
    int alreadyHeld = 0;
    // The plain count the result is held against: each occurrence of a held card counts, a missing
    // one is taken at its first place only.
    for (const QString &card : other) {
        if (held.contains(card))
            ++alreadyHeld;
        else if (!missing.contains(card))
            missing.append(card);
    }
    const CardMerge::MissingCards result = CardMerge::cardsMissingFrom(deck, other);
    QCOMPARE(result.cards, missing);
    QCOMPARE(result.alreadyHeld, alreadyHeld);
}

// These tests need no window, so a QCoreApplication is enough. The moc file is included below
// because the class with Q_OBJECT is declared in this source, not in a header.
QTEST_GUILESS_MAIN(CardMergeTest)
#include "tst_cardmerge.moc"
