// Feeds arbitrary bytes to the vCard import and checks what its header
// promises: the file decodes losslessly, splitting into contacts drops only
// white space, no empty card comes out, and a line that cannot be a
// property line is never lost. Time stays linear: libFuzzer's -timeout
// turns a slow input into a finding.

#include "core/format/cardfile.h"
#include "core/format/legacyencoding.h"
#include "core/format/vcard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Every property the converter knows is written with a colon.
constexpr char16_t PropertyColon = u':';
// A line that starts with a space continues the property line before it.
constexpr char16_t FoldIndent = u' ';
constexpr QByteArrayView Utf8ByteOrderMark("\xef\xbb\xbf");

void require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_vcard: %s\n", what);
    std::abort();
}

QString withoutSpace(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray withoutCr = bytes.toByteArray();
    withoutCr.replace("\r", "");

    bool isUtf8 = false;
    const QString text = Vcard::decodeVcardFile(bytes, &isUtf8);
    if (isUtf8) {
        const QByteArrayView expected = bytes.startsWith(Utf8ByteOrderMark)
                ? QByteArrayView(withoutCr).sliced(Utf8ByteOrderMark.size())
                : QByteArrayView(withoutCr);
        require(text.toUtf8() == expected, "UTF-8 text does not give the file's bytes back");
    } else {
        require(LegacyEncoding::encode(text) == withoutCr,
                "legacy text does not give the file's bytes back");
    }

    const QStringList records = Vcard::splitVcardRecords(text);
    require(withoutSpace(records.join(QString())) == withoutSpace(text),
            "splitting into contacts lost more than white space");
    require(std::none_of(records.begin(), records.end(),
                         [](const QString &record) { return isBlank(record); }),
            "a record of nothing but white space");

    bool importedAsUtf8 = !isUtf8;
    const QStringList cards = Vcard::importVcards(bytes, &importedAsUtf8);
    require(importedAsUtf8 == isUtf8, "the import and the decoder disagree on UTF-8");
    require(std::none_of(cards.begin(), cards.end(), [](const QString &card) { return card.isEmpty(); }),
            "the import gave an empty card");

    // A line with no colon that does not continue another line can never be
    // taken as a property: it must reach some card as it stands, but for the
    // card separators in it, which no card may hold.
    const QString allCards = cards.join(QChar(0));
    require(!allCards.contains(QChar(CardSeparator)), "a card holds the card separator");
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.isEmpty() || line.front() == FoldIndent || line.contains(PropertyColon) || isBlank(line))
            continue;
        QString kept = line.toString();
        Cardfile::replaceCardSeparators(kept);
        require(allCards.contains(kept), "a line the converter does not know was lost");
    }
    return 0;
}
