/*
 * Holds the search's case tables and its block scan against plain references built here. A helper
 * rebuilds from the case forms alone which characters share one; that grouping is compared with
 * the keys over the whole BMP, and with Qt's case folding beyond it. Row-driven tests then pin
 * single classes of like units and the keys of surrogate halves, and the last test runs the scan
 * over generated texts beside a simple loop. The tests share no state, so their order does not
 * matter.
 */
#include "core/search/casefold.h"
#include "core/search/unitscan.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

using CaseFold::UnitKeys;

// Lets a test row carry a pointer to one of the key tables, since QTest stores and fetches column
// values by their metatype.
Q_DECLARE_METATYPE(const UnitKeys *)

namespace {

// For every code point c of [first, last) that has a case form other than
// itself, or is one, the code points that share a form with c, c included.
// Every other code point shares forms with itself alone.
std::map<char32_t, std::set<char32_t>> sharedFormGroups(char32_t first, char32_t last)
{
    std::map<char32_t, std::set<char32_t>> havingForm;
    for (char32_t c = first; c < last; ++c) {
        const CaseFold::Forms forms(c);
        // A character is among its own forms, so a single form means it has no case. It gets no
        // entry, and callers must read a missing entry as a group of one.
        if (forms.end() - forms.begin() == 1)
            continue;
        for (char32_t form : forms) {
            havingForm[form].insert(c);
            // The form joins even when it lies outside [first, last). That is how the callers
            // notice a form that crosses the border of the BMP.
            havingForm[form].insert(form);
        }
    }
    // This joins only direct sharing and does not close it transitively. If a shared a form with
    // b, and b with c, but a not with c, the sets would differ ({a, b} against {a, b, c}), and no
    // single key could stand for them; the comparison with the keys would then fail.
    std::map<char32_t, std::set<char32_t>> groups;
    for (const auto &[form, having] : havingForm) {
        for (char32_t c : having)
            groups[c].insert(having.begin(), having.end());
    }
    return groups;
}

QString units(const std::vector<char16_t> &list)
{
    // QChar has the size and layout of char16_t, and the length is given, so the units are copied
    // as they are, lone surrogates included.
    return QString(reinterpret_cast<const QChar *>(list.data()), qsizetype(list.size()));
}

} // namespace

class TestCaseFold : public QObject
{
    Q_OBJECT

private slots:
    void formsOfACharacter();
    void sharingAFormGroupsTheBmpIntoClasses();
    void beyondTheBmpSharingAFormIsFolding();
    void alike_data();
    void alike();
    void keysOfSurrogates_data();
    void keysOfSurrogates();
    void scanFindsTheFirstAndLastPlace();
};

void TestCaseFold::formsOfACharacter()
{
    // The order counts here: the character itself, then its upper case, then the lower case of
    // that. Final sigma shows why three are needed: U+03C2 goes up to U+03A3, which comes down to
    // U+03C3, not back to U+03C2.
    const CaseFold::Forms sigma(U'\u03c2');
    QCOMPARE(std::vector<char32_t>(sigma.begin(), sigma.end()),
             (std::vector<char32_t> { U'\u03c2', U'\u03a3', U'\u03c3' }));
    const CaseFold::Forms digit(U'7');
    QCOMPARE(std::vector<char32_t>(digit.begin(), digit.end()), std::vector<char32_t> { U'7' });
}

void TestCaseFold::sharingAFormGroupsTheBmpIntoClasses()
{
    // A wildcard literal matches the characters that share a case form with
    // it; its search compares keys instead, which is only the same when the
    // relation falls apart into classes and no form leaves the BMP.
    const UnitKeys &keys = CaseFold::sharedForms();
    const auto groups = sharedFormGroups(0, CaseFold::UnitCount);
    // The same grouping seen from the keys: all units with one key are gathered in one set.
    std::map<char16_t, std::set<char32_t>> byKey;
    for (char32_t c = 0; c < char32_t(CaseFold::UnitCount); ++c)
        byKey[keys.key(char16_t(c))].insert(c);
    // Each form was entered as a member of its own set, so it is also a key of groups; looking at
    // the keys covers all forms.
    for (const auto &group : groups)
        QVERIFY2(group.first < char32_t(CaseFold::UnitCount), "a case form leaves the BMP");
    for (char32_t c = 0; c < char32_t(CaseFold::UnitCount); ++c) {
        const auto found = groups.find(c);
        const std::set<char32_t> group = found == groups.end() ? std::set<char32_t> { c } : found->second;
        // Both sides must be the same set, so a key that joins too many units fails as well as one
        // that joins too few. For i both must give I, i and the dotless i.
        if (group != byKey[keys.key(char16_t(c))])
            QFAIL(qPrintable(QStringLiteral("U+%1 shares forms unlike its key").arg(uint(c), 4, 16)));
    }
}

void TestCaseFold::beyondTheBmpSharingAFormIsFolding()
{
    // 0x110000 is one past the last Unicode code point, so the range holds all characters written
    // as surrogate pairs.
    const auto groups = sharedFormGroups(CaseFold::UnitCount, 0x110000);
    for (const auto &[c, group] : groups) {
        QVERIFY2(c >= char32_t(CaseFold::UnitCount), "a case form enters the BMP");
        for (char32_t other : group) {
            if (QChar::toCaseFolded(other) != QChar::toCaseFolded(c))
                QFAIL(qPrintable(QStringLiteral("U+%1 and U+%2 share a form but fold apart")
                                         .arg(uint(c), 0, 16).arg(uint(other), 0, 16)));
        }
    }
    // Deseret has case: the data is not empty.
    QVERIFY(groups.at(U'\U00010400').count(U'\U00010428'));
}

void TestCaseFold::alike_data()
{
    QTest::addColumn<const UnitKeys *>("keys");
    QTest::addColumn<QChar>("unit");
    // Written in ascending order of code units, because the test sorts what it finds: K is U+004B,
    // k is U+006B, the Kelvin sign U+212A.
    QTest::addColumn<QString>("expected");

    const UnitKeys *folding = &CaseFold::folding();
    const UnitKeys *shared = &CaseFold::sharedForms();
    QTest::newRow("k folds with the Kelvin sign") << folding << QChar(u'k') << QStringLiteral("Kk\u212a");
    QTest::newRow("i folds without the dotless i") << folding << QChar(u'I') << QStringLiteral("Ii");
    QTest::newRow("i shares a form with the dotless i")
            << shared << QChar(u'i') << QStringLiteral("Ii\u0131");
    QTest::newRow("sigma") << shared << QChar(u'\u03c2') << QStringLiteral("\u03a3\u03c2\u03c3");
    QTest::newRow("a digit stands alone") << folding << QChar(u'7') << QStringLiteral("7");
    QTest::newRow("a surrogate stands alone") << shared << QChar(0xd83d) << QString(QChar(0xd83d));
}

void TestCaseFold::alike()
{
    QFETCH(const UnitKeys *, keys);
    QFETCH(QChar, unit);
    QFETCH(QString, expected);

    const TextScan::UnitClass units = keys->alike(unit.unicode());
    QVERIFY(units.scannable());
    QString found;
    // Only the first count entries belong to the class.
    for (int i = 0; i < units.count; ++i)
        found += QChar(units.units[i]);
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void TestCaseFold::keysOfSurrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");

    const QString high(QChar(0xd801));
    const QString low(QChar(0xdc00));
    // U+10400 is D801 DC00 in UTF-16 and folds to U+10428, which is D801 DC28: the key of the
    // first half stays and that of the second changes.
    QTest::newRow("a pair is keyed as its character")
            << QStringLiteral("A\U00010400") << QStringLiteral("a\U00010428");
    // These are the two halves of U+10400 in the wrong order. Were they taken for a pair, DC00
    // would get the key DC28.
    QTest::newRow("lone surrogates are their own keys") << low + high << low + high;
    QTest::newRow("halves that do not face each other") << low + "x" + high << low + "x" + high;
}

void TestCaseFold::keysOfSurrogates()
{
    QFETCH(QString, text);
    std::vector<char16_t> keys;
    // The whole text goes in with the place, as the key of a surrogate half depends on its
    // neighbour.
    for (qsizetype i = 0; i < text.size(); ++i)
        keys.push_back(CaseFold::keyAt(QStringView(text).utf16(), text.size(), i, CaseFold::folding()));
    QTEST(units(keys), "keys");
}

// The vectorised scan against a unit-by-unit one, for every length of text
// around its block size and every place of one or two hits, with one class
// and with two (the second read one unit further on).
void TestCaseFold::scanFindsTheFirstAndLastPlace()
{
    // A letter and its other case, the same with the Kelvin sign, one unit.
    TextScan::UnitClass casePair;
    casePair.units[0] = u'k';
    casePair.units[1] = u'K';
    casePair.count = 2;
    TextScan::UnitClass withKelvin = casePair;
    withKelvin.units[2] = u'\u212a';
    withKelvin.count = 3;
    TextScan::UnitClass second;
    second.units[0] = u'x';
    second.count = 1;

    // A null second class means that only the first one is looked for.
    const std::pair<const TextScan::UnitClass *, const TextScan::UnitClass *> classes[] = {
        {&casePair, nullptr}, {&casePair, &second}, {&withKelvin, nullptr}, {&withKelvin, &second},
    };
    for (const auto &[firstClass, secondClass] : classes) {
        const TextScan::UnitClass &first = *firstClass;
        // With two classes this reads the unit at p + 1, so the text must go on past the last
        // place tried.
        const auto holds = [&](const std::u16string &text, qsizetype p) {
            return first.contains(text[size_t(p)])
                    && (!secondClass || secondClass->contains(text[size_t(p + 1)]));
        };
        for (qsizetype length = 0; length <= 40; ++length) {
            // -1 stands for no hit, and a may equal b, so the loops cover none, one and two hits.
            // Length 0 still makes one pass, without a hit.
            for (qsizetype a = -1; a < length; ++a) {
                for (qsizetype b = a; b < length; ++b) {
                    // A hit just past the range, which no scan may report.
                    std::u16string text(size_t(length + 2), u'.');
                    text[size_t(length)] = u'k';
                    text[size_t(length + 1)] = u'x';
                    for (qsizetype hit : {a, b}) {
                        if (hit >= 0) {
                            // The place picks which unit of the class is written, so all of them
                            // occur: with three alike, place 5 gets units[2], the Kelvin sign.
                            text[size_t(hit)] = first.units[size_t(hit % first.count)];
                            // When b is a + 1, the unit written for b replaces this x, and with
                            // two classes a is then no hit. The expected places are therefore read
                            // from the finished text by holds, not taken from a and b.
                            text[size_t(hit + 1)] = u'x';
                        }
                    }
                    // Starting at 3 leaves hits before the range that must not be reported, and
                    // for lengths up to 3 the range is empty and both scans must give -1. Places
                    // count from the start of the text, not from begin.
                    for (qsizetype begin : {qsizetype(0), qsizetype(3)}) {
                        qsizetype firstHit = -1;
                        qsizetype lastHit = -1;
                        for (qsizetype p = begin; p < length; ++p) {
                            if (holds(text, p)) {
                                lastHit = p;
                                if (firstHit < 0)
                                    firstHit = p;
                            }
                        }
                        const auto where = [&] {
                            return QByteArray::number(first.count) + " units alike, "
                                    + QByteArray::number(length) + " units, hits at "
                                    + QByteArray::number(a) + " and " + QByteArray::number(b)
                                    + " from " + QByteArray::number(begin);
                        };
                        QVERIFY2(TextScan::findForward(text.data(), begin, length, first,
                                                       secondClass) == firstHit,
                                 where().constData());
                        QVERIFY2(TextScan::findBackward(text.data(), begin, length, first,
                                                        secondClass) == lastHit,
                                 where().constData());
                    }
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestCaseFold)
#include "tst_casefold.moc"
