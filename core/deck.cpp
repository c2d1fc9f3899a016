#include "core/deck.h"

#include "core/vcard.h"


Deck::Deck(QStringList cards)
    : m_cards(std::move(cards))
    , m_currentCard(m_cards.isEmpty() ? -1 : 0)
{
}

qsizetype Deck::characterCount() const
{
    qsizetype characters = 0;
    for (const QString &card : m_cards)
        characters += card.size();
    return characters;
}

Deck::Stored Deck::storeText(const QString &text)
{
    if (m_currentCard >= size())
        return Stored::Nothing;
    if (m_currentCard >= 0) {
        m_cards[m_currentCard] = text;
        return Stored::Updated;
    }
    if (m_newCardPos < 0 || m_newCardPos > size()) {
        m_cards.append(text);
        m_currentCard = size() - 1;
    } else {
        m_cards.insert(m_newCardPos, text);
        m_currentCard = m_newCardPos;
    }
    return Stored::Inserted;
}

void Deck::beginNewCard()
{
    m_matchPos = -1;
    // Behind the card on display, or at the front when none is.
    m_newCardPos = m_currentCard + 1;
    m_currentCard = -1;
}

bool Deck::deleteCurrentCard()
{
    if (!hasCurrentCard())
        return false;
    m_cards.removeAt(m_currentCard);
    m_modified = true;
    m_matchPos = -1;
    if (m_cards.isEmpty())
        m_currentCard = -1;
    else if (m_currentCard >= size())
        m_currentCard = size() - 1;
    return true;
}

void Deck::showCard(int index)
{
    m_currentCard = index;
    m_matchPos = -1;
}

int Deck::step(bool backward)
{
    if (m_cards.isEmpty())
        return -1;
    showCard(DeckSearch::step(size(), m_currentCard, backward));
    return m_currentCard;
}

DeckSearch::Result Deck::enter(const QString &pattern, bool wildcard, bool backward)
{
    const DeckSearch::Result result =
            DeckSearch::enter(m_cards, m_currentCard, m_matchPos, pattern, wildcard, backward);
    switch (result.outcome) {
    case DeckSearch::Outcome::Hit:
        m_currentCard = result.card;
        m_matchPos = result.position;
        break;
    case DeckSearch::Outcome::Stepped:
        showCard(result.card);
        break;
    case DeckSearch::Outcome::NotFound:
    case DeckSearch::Outcome::OverLength:
    case DeckSearch::Outcome::EmptyDeck:
        break;
    }
    return result;
}

QList<int> Deck::matching(const QString &pattern, bool wildcard, bool *overLength) const
{
    return DeckSearch::matching(m_cards, pattern, wildcard, overLength);
}

Deck::OpenResult Deck::open(const QString &path, Source source)
{
    return take(source == Source::Vcard ? Vcard::importVcardFile(path) : Cardfile::read(path),
                path, source);
}

Deck::OpenResult Deck::open(QIODevice *device, const QString &path, Source source)
{
    return take(source == Source::Vcard ? Vcard::importVcardFile(device) : Cardfile::read(device),
                path, source);
}

Deck::OpenResult Deck::take(Cardfile::ReadResult &&read, const QString &path, Source source)
{
    if (!read.ok)
        return OpenResult{false, read.errorString, 0};

    m_cards = std::move(read.cards);
    m_currentCard = m_cards.isEmpty() ? -1 : 0;
    m_newCardPos = -1;
    m_matchPos = -1;
    m_modified = false;
    m_fileName = path;
    m_format = read.format;
    m_fileOnDisk = read.fingerprint;
    m_fromVcard = source == Source::Vcard;
    return OpenResult{true, QString(), read.invalidBytes};
}

bool Deck::needsFileName() const
{
    return m_fileName.isEmpty() || m_format == FormatNone || m_fromVcard;
}

bool Deck::changedOnDisk() const
{
    if (!m_fileOnDisk.exists)
        return false;
    const Cardfile::Fingerprint now = Cardfile::fingerprint(m_fileName);
    return now.exists && now != m_fileOnDisk;
}

Cardfile::Loss Deck::lossIn(CardFormat format) const
{
    return Cardfile::lossIn(m_cards, format);
}

QString Deck::save(const QString &path, CardFormat format)
{
    Cardfile::Fingerprint written;
    const QString error = Cardfile::write(path, m_cards, format, &written);
    if (!error.isEmpty() || format == FormatText)
        return error;
    m_fileName = path;
    m_format = format;
    m_fileOnDisk = written;
    m_fromVcard = false;
    m_modified = false;
    return QString();
}
