/*
 * Builds benchmark decks in memory from fixed text tables and constants. Address-book cards draw
 * on one seeded generator, passed by reference down to the helpers so that each draw moves on the
 * state the next one sees. The other decks use no random numbers. For the lineages, each save
 * edits one card, hashes the whole deck and records the version with its parents.
 */
#include "bench/generate.h"

#include <cstdint>
#include <random>

namespace BenchDeck {

// Text added to the tables below must contain neither string in any letter case, or searches meant
// to miss would hit.
const char MissingWord[] = "Quokkabern";
const char MissingPair[] = "xz";

namespace {

// Fixed, so that every run and every machine gets the same deck.
constexpr std::uint32_t Seed = 20240611;
constexpr int AdversarialLength = 1000000;

// A name as shown on the card and as spelt in an e-mail address.
struct Name
{
    const char16_t *shown;
    // Written out by hand because no single rule gives it: ü becomes ue in Jürgen, while Ö becomes
    // a bare o in Ömer. It stays ASCII, as card reads it as Latin-1.
    const char *plain;
};

const Name FirstNames[] = {
    {u"Zoë", "zoe"},
    {u"José", "jose"},
    {u"Łukasz", "lukasz"},
    {u"Ægir", "aegir"},
    {u"Søren", "soren"},
    {u"François", "francois"},
    {u"Björn", "bjorn"},
    {u"Chloé", "chloe"},
    {u"Jürgen", "juergen"},
    {u"Ana", "ana"},
    {u"Małgorzata", "malgorzata"},
    {u"Íñigo", "inigo"},
    {u"Margaret", "margaret"},
    {u"Thomas", "thomas"},
    {u"Ingrid", "ingrid"},
    {u"Dmitri", "dmitri"},
    {u"Agnès", "agnes"},
    {u"Siobhán", "siobhan"},
    {u"Henrik", "henrik"},
    {u"Emily", "emily"},
    {u"Renée", "renee"},
    {u"Ömer", "omer"},
    {u"Nuño", "nuno"},
    {u"Kateřina", "katerina"},
};

const Name LastNames[] = {
    {u"Müller", "mueller"},     {u"García", "garcia"},
    {u"Nowak", "nowak"},        {u"Ødegaard", "odegaard"},
    {u"Núñez", "nunez"},        {u"Kowalski", "kowalski"},
    {u"Dubois", "dubois"},      {u"Smith", "smith"},
    {u"O'Brien", "obrien"},     {u"Çelik", "celik"},
    {u"Dvořák", "dvorak"},      {u"Lindqvist", "lindqvist"},
    {u"Schröder", "schroeder"}, {u"Fernández", "fernandez"},
    {u"Brennan", "brennan"},    {u"Håkansson", "hakansson"},
    {u"Lefèvre", "lefevre"},    {u"Wójcik", "wojcik"},
    {u"Rossi", "rossi"},        {u"Papadopoulos", "papadopoulos"},
};

const char16_t *const Streets[] = {
    u"Hauptstraße",  u"Rue de la Paix", u"Calle Mayor", u"ulica Długa",
    u"Baker Street", u"Strandvejen",    u"Via Roma",    u"Kungsgatan",
    u"Avenue Foch",  u"Gartenweg",      u"Elm Road",    u"Rua Augusta",
};

const char16_t *const Cities[] = {
    u"80331 München",  u"75002 Paris",    u"28013 Madrid",    u"00-950 Warszawa",
    u"NW1 6XE London", u"2100 København", u"00184 Roma",      u"111 51 Stockholm",
    u"1010 Wien",      u"D02 Dublin",     u"1100-148 Lisboa", u"110 00 Praha",
};

const char *const Domains[] = {
    "example.org",
    "mail.example.com",
    "post.example.net",
    "web.example.de",
};

const char16_t *const Months[] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December",
};

const char16_t *const Notes[] = {
    u"Met at the spring fair; prefers calls after six.",
    u"Owes me the book on Gaudí — ask in June.",
    u"Allergic to nuts. Likes jazz and long walks.",
    u"Daughter Élodie starts school in September.",
    u"Gift idea: a good olive oil or a Kaffeemühle.",
    u"Works from home on Fridays.",
    u"New number since the move, old one is dead.",
    u"Send the photos from the lake weekend.",
    u"Plays cello in the orchestra; concerts in winter.",
    u"Keys for the allotment are with the neighbour.",
};

constexpr int MaxNoteLines = 3;
constexpr int FirstBirthYear = 1940;
constexpr int BirthYears = 65;
// Every month has this many days, so no draw gives a date such as 30 February.
constexpr int DaysInShortestMonth = 28;
constexpr int MaxHouseNumber = 180;

// N comes from the array itself, so a table can grow without a count to update, but a new size
// changes which entries the seed selects.
template <typename T, std::size_t N> const T &pick(std::mt19937 &random, const T (&items)[N])
{
    return items[random() % N];
}

QString digits(std::mt19937 &random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + int(random() % 10));
    return text;
}

QString card(std::mt19937 &random)
{
    const Name &first = pick(random, FirstNames);
    const Name &last = pick(random, LastNames);
    QString text = QString::fromUtf16(first.shown) + u' ' + QString::fromUtf16(last.shown) + u'\n';
    text += QString::fromUtf16(pick(random, Streets)) + u' '
        + QString::number(1 + random() % MaxHouseNumber) + u'\n';
    text += QString::fromUtf16(pick(random, Cities)) + u'\n';
    text += QStringLiteral("Tel. +%1 %2 %3 %4\n")
                .arg(digits(random, 2), digits(random, 3), digits(random, 3), digits(random, 4));
    text += QStringLiteral("%1.%2@%3\n")
                .arg(QLatin1String(first.plain), QLatin1String(last.plain),
                     QLatin1String(pick(random, Domains)));
    text += QStringLiteral("Birthday: %1 %2 %3\n")
                .arg(1 + random() % DaysInShortestMonth)
                .arg(QString::fromUtf16(pick(random, Months)))
                .arg(FirstBirthYear + random() % BirthYears);
    const int noteLines = 1 + int(random() % MaxNoteLines);
    for (int i = 0; i < noteLines; ++i)
        text += QString::fromUtf16(pick(random, Notes)) + u'\n';
    return text;
}

} // namespace

QStringList cards(int count)
{
    // Seeded anew on each call, so a shorter deck is the beginning of a longer one: cards(10)
    // equals the first ten of cards(1000).
    std::mt19937 random(Seed);
    QStringList deck;
    deck.reserve(count);
    for (int i = 0; i < count; ++i)
        deck.append(card(random));
    return deck;
}

QStringList smallCards(int count)
{
    QStringList deck;
    deck.reserve(count);
    // Card numbers start at 1 and never repeat, while note numbers wrap: i = 977 gives card 978
    // the number 0.
    for (int i = 0; i < count; ++i)
        deck.append(QStringLiteral("Card %1\nA small note, number %2").arg(i + 1).arg(i % 977));
    return deck;
}

QStringList adversarialCards()
{
    return {QString(AdversarialLength, u'a') + u'b'};
}

CrossedLineages crossedLineages(int perMachine)
{
    CrossedLineages lineages;
    QStringList deck;
    for (int n = 0; n < LineageCards; ++n)
        deck.append(QStringLiteral("Card %1\nsaved by nobody yet").arg(n));
    QStringList latestCards[2] = {deck, deck};
    for (int save = 0; save < perMachine; ++save) {
        // Both tips are copied before either machine saves. Without this, machine 1 would merge
        // the version machine 0 made in this very step, and the merges would not cross.
        const VersionRef before[2] = {lineages.tips[0], lineages.tips[1]};
        for (int machine = 0; machine < 2; ++machine) {
            QStringList &cards = latestCards[machine];
            // Saves go round the cards: save 53 rewrites card 3. The machine and save numbers in
            // the text make each version's content differ.
            cards[save % LineageCards] = QStringLiteral("Card %1\nsaved by machine %2 at %3")
                                                 .arg(save % LineageCards).arg(machine).arg(save);
            // The explicit seed 0 keeps the hash independent of QHash's per-process seed. The
            // second value rises with each record: save 16 gives 32 for machine 0 and 33 for
            // machine 1.
            const VersionRef version{qHash(cards.join(QLatin1Char('\f')), 0), 2 * qint64(save) + machine};
            VersionRecord record{version, {}};
            if (save > 0)
                record.parents.append(before[machine]);
            // First true at save 16. The machine's own previous version stays the first parent and
            // the other's becomes the second; the other's card texts are not taken over.
            if (save > 0 && save % MergeEvery == 0)
                record.parents.append(before[1 - machine]);
            lineages.records.append(record);
            lineages.cards.insert(version.hash, cards);
            lineages.tips[machine] = version;
        }
    }
    return lineages;
}

} // namespace BenchDeck
