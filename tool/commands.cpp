#include "tool/commands.h"

#include "core/base/safewrite.h"
#include "core/document/deck.h"
#include "core/document/deckcursor.h"
#include "core/format/cardfile.h"
#include "core/sync/cardmerge.h"
#include "core/sync/conflictreport.h"
#include "core/sync/syncplan.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// zelk-tool speaks English only: scripts read what it says, which must
// mean the same on every machine. (The reasons that come from the library
// are English too, as the tool loads no catalogue.)
QString english(const char *text)
{
    return QString::fromUtf8(text);
}

// Takes the length from the view, so a NUL byte inside the data does not end the output early. The
// flush after each write puts the data out before a message that follows on standard error.
void writeOut(QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The line is encoded as UTF-8 whatever the locale is, unlike printMessage, which uses the local
// encoding because a person reads it at a terminal.
void printLine(const QString &line)
{
    writeOut((line + QLatin1Char('\n')).toUtf8());
}

// One JSON document, on one line. QJsonDocument escapes the control
// characters, quotes and backslashes of card text and writes the rest as
// UTF-8. JSON allows U+2028 and U+2029 raw, but JavaScript before ES2019
// and line-oriented tools take them for line ends: they are escaped too, so
// that every line end in the output is the document's own. (A card never
// holds an unpaired surrogate: the UTF-8 reader makes U+FFFD of one.)
void printJson(const QJsonDocument &document)
{
    QByteArray json = document.toJson(QJsonDocument::Compact);
    // The search is for the three UTF-8 bytes of U+2028. They cannot match across two other
    // characters, since a lead byte such as E2 never occurs inside a sequence, and in a JSON
    // document they can only stand within a string, where the escape means the same character.
    json.replace("\xe2\x80\xa8", "\\u2028");
    json.replace("\xe2\x80\xa9", "\\u2029");
    json += '\n';
    writeOut(json);
}

void printMessage(const QString &message)
{
    // The message is passed as an argument and not as the format, so a percent sign in a file name
    // or a pattern is printed as it stands.
    std::fprintf(stderr, "zelk-tool: %s\n", message.toLocal8Bit().constData());
}

// Why a command failed, in one line, and the exit code that says so.
struct Failure
{
    QString message;
    // A Failure built from a message alone gets this status. A command that ran but found nothing,
    // or that merged with conflicts, has to give its own status as the second value.
    int exitCode = ExitFailure;
};

class CommandLine
{
public:
    // The arguments after the command name. runTool has checked their number against the command's
    // row, which is why the commands call at() up to their minimum without a test; an optional
    // argument beyond it needs a look at size() first.
    const QStringList positional;
    // Refers to the parser that lives in runTool, so a CommandLine must not be kept after the
    // command returns.
    const QCommandLineParser &parser;
};

using CommandResult = std::optional<Failure>;

void warnAboutInvalidBytes(const QString &path, qsizetype invalidBytes)
{
    if (invalidBytes > 0) {
        printMessage(invalidBytes == 1
                             ? english("warning: %1 holds 1 byte that is not valid UTF-8; it "
                                       "reads as U+FFFD")
                                       .arg(path)
                             : english("warning: %1 holds %2 bytes that are not valid UTF-8; they "
                                       "read as U+FFFD")
                                       .arg(path, QString::number(invalidBytes)));
    }
}

// A save that rewrote the file in place and was cut short left its previous
// content in the state folder; the window offers it back, and a script must
// at least hear of it.
void warnAboutInterruptedSave(const QString &path)
{
    const QString backup = SafeWrite::leftoverBackup(path);
    if (!backup.isEmpty()) {
        printMessage(english("warning: a save of %1 was interrupted and the file may be incomplete; "
                        "the cardfile as it was before that save is kept in %2")
                             .arg(path, backup));
    }
}

// The deck of a file, opened as the window opens it.
std::optional<Deck> openDeck(const QString &path, Failure *failure,
                             Deck::Source source = Deck::Source::Cardfile)
{
    Deck deck;
    const Deck::OpenResult opened = deck.open(path, source);
    if (!opened.ok) {
        // Only the message is set here. The exit code stays as the caller's Failure has it, which
        // is ExitFailure by default, and that is how openDeckToSearch's callers tell an unreadable
        // file from an empty deck.
        failure->message = english("cannot read %1: %2").arg(path, opened.errorString);
        return std::nullopt;
    }
    // Only a cardfile is asked about a leftover backup; a vCard source is merely read for import.
    // Both warnings come after a successful open, so an unreadable file yields the one failure
    // message and nothing else.
    if (source == Deck::Source::Cardfile)
        warnAboutInterruptedSave(path);
    warnAboutInvalidBytes(path, opened.invalidBytes);
    return deck;
}

// Names of the options, for the option table and the commands.
constexpr char LossyOption[] = "lossy";
constexpr char JsonOption[] = "json";

bool wantsJson(const CommandLine &line)
{
    return line.parser.isSet(QLatin1String(JsonOption));
}

// Gives "1 card" for one and the plural for any other number, 0 included: "0 cards", "2 cards".
QString counted(qsizetype count, const QString &singular, const QString &plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

// A conversion that would write "?" for some characters is refused unless
// the user asked for it: a script must not lose text without knowing.
CommandResult refuseLoss(const Deck &deck, SaveFormat format, const CommandLine &line)
{
    const Cardfile::Loss loss = deck.lossIn(format);
    // With --lossy the loss is accepted without a word here, and the encoding that follows writes
    // the question marks.
    if (!loss.isEmpty() && !line.parser.isSet(QLatin1String(LossyOption))) {
        // firstCard counts from 0 and the message from 1: a loss of 3 characters in 1 card with
        // firstCard 4 reads "3 characters in 1 card ... (the first in card 5)". A format other
        // than Text is called the ASCII format, so a further format that can lose characters would
        // need a name of its own here.
        return Failure{english("%1 in %2 cannot be stored in %3 (the first in card %4); "
                          "nothing was written (--lossy writes them as ?)")
                               .arg(counted(loss.characters, english("character"), english("characters")),
                                    counted(loss.cards, english("card"), english("cards")),
                                    format == SaveFormat::Text ? english("the text export")
                                                               : english("the ASCII format"),
                                    QString::number(loss.firstCard + 1))};
    }
    return std::nullopt;
}

CommandResult saveDeck(Deck &deck, const QString &path, SaveFormat format,
                       const CommandLine &line)
{
    // A CommandResult tests true when it holds a Failure, so this branch is the refusal and an
    // empty result means go on. The test comes before the write, so a refused conversion leaves an
    // existing file at path as it was.
    if (CommandResult refused = refuseLoss(deck, format, line))
        return refused;
    // The text export has its own method because it is not a cardfile format; the other formats
    // are translated by cardFormatOf for save().
    const Status saved = format == SaveFormat::Text
            ? deck.exportText(path)
            : deck.save(path, cardFormatOf(format));
    if (saved.ok())
        return std::nullopt;
    return Failure{english("cannot write %1: %2").arg(path, saved.reason())};
}

// find and list report a deck without cards rather than search nothing:
// the window stays silent there, but a script needs to know.
std::optional<Deck> openDeckToSearch(const QString &path, Failure *failure)
{
    std::optional<Deck> deck = openDeck(path, failure);
    // The status ExitNotFound marks an empty deck apart from a file that could not be read.
    // runFind and runList look at it to decide whether --json prints an empty list.
    if (deck && deck->isEmpty()) {
        *failure = Failure{english("%1 holds no cards").arg(path), ExitNotFound};
        return std::nullopt;
    }
    return deck;
}

CommandResult runInfo(const CommandLine &line)
{
    // Only counted, never kept: a large deck costs no more memory than a small one.
    qsizetype cards = 0;
    qsizetype characters = 0;
    // Called by the reader for a card at a time; the card is measured and then dropped, so no list
    // of cards builds up.
    const auto countCard = [&](QString &&card) {
        ++cards;
        // size() counts UTF-16 units, so a character beyond U+FFFF, such as most emoji, adds 2 to
        // the total.
        characters += card.size();
    };
    const QString path = line.positional.at(0);
    // The counts mean something only when the read succeeds: on failure the function returns
    // before printing them, even if some cards were already counted.
    const Cardfile::ReadResult read = Cardfile::read(path, countCard);
    if (!read.ok)
        return Failure{english("cannot read %1: %2").arg(path, read.errorString)};
    warnAboutInterruptedSave(path);
    warnAboutInvalidBytes(path, read.invalidBytes);
    if (wantsJson(line)) {
        // The object also carries invalidBytes, which the plain lines below leave to the warning
        // on standard error.
        printJson(QJsonDocument(QJsonObject{
                {QStringLiteral("format"), Cardfile::formatName(read.format)},
                {QStringLiteral("cards"), qint64(cards)},
                {QStringLiteral("characters"), qint64(characters)},
                {QStringLiteral("invalidBytes"), qint64(read.invalidBytes)},
        }));
        return std::nullopt;
    }
    printLine(QStringLiteral("format: %1").arg(Cardfile::formatName(read.format)));
    printLine(QStringLiteral("cards: %1").arg(cards));
    printLine(QStringLiteral("characters: %1").arg(characters));
    return std::nullopt;
}

CommandResult runExport(const CommandLine &line)
{
    Failure failure;
    std::optional<Deck> deck = openDeck(line.positional.at(0), &failure);
    if (!deck)
        return failure;
    // "-" names standard output, as it does for most tools.
    if (line.positional.size() > 1 && line.positional.at(1) != QLatin1String("-"))
        return saveDeck(*deck, line.positional.at(1), SaveFormat::Text, line);
    // Output to a file is checked inside saveDeck; standard output bypasses it, so the same check
    // is made here, before the first byte goes out.
    if (CommandResult refused = refuseLoss(*deck, SaveFormat::Text, line))
        return refused;
#ifdef Q_OS_WIN
    // The export already carries the platform's line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // In text mode Windows would put a \r before each \n, turning a line end of \r\n into \r\r\n,
    // so the stream has to be in binary mode before this write.
    writeOut(Cardfile::encode(deck->cards(), SaveFormat::Text));
    return std::nullopt;
}

// The merged deck goes out in OURS's format, as git expects of a merge
// driver; only where that format would lose characters that THEIRS brought
// in does it go out in UTF-8 instead, and says so.
CommandResult runMerge(const CommandLine &line)
{
    Failure failure;
    std::optional<Deck> decks[3];
    for (int k = 0; k < 3; ++k) {
        decks[k] = openDeck(line.positional.at(k), &failure);
        if (!decks[k])
            return failure;
    }
    const CardMerge::Result merged =
            SyncPlan::meetWithBase(decks[0]->cards(), decks[1]->cards(), decks[2]->cards());
    Deck result(merged.cards);
    SaveFormat format = saveFormatOf(decks[1]->format());
    if (format == SaveFormat::Ascii && !result.lossIn(format).isEmpty()) {
        printMessage(english("warning: the merged cards hold characters that the ASCII format cannot "
                        "store; the result is written in the UTF-8 format"));
        format = SaveFormat::Utf8;
    } else if (format == SaveFormat::Ascii && !Cardfile::asciiReadsBack(result.cards())) {
        printMessage(english("warning: the first merged card begins with the marker of the UTF-8 "
                             "format and would be lost in the ASCII format; the result is written "
                             "in the UTF-8 format"));
        format = SaveFormat::Utf8;
    }
    const QString out = line.parser.value(QStringLiteral("o"));
    if (out.isEmpty() || out == QLatin1String("-")) {
        // Standard output is checked as a file is before it is written.
        const QString tooLarge = Cardfile::tooLargeToSave(result.cards(), format);
        if (!tooLarge.isEmpty())
            return Failure{english("cannot write the merged cards: %1").arg(tooLarge)};
        writeOut(Cardfile::encode(result.cards(), format));
    } else if (CommandResult refused = saveDeck(result, out, format, line)) {
        return refused;
    }
    if (merged.report.isClean())
        return std::nullopt;
    // Every one of them, for the script or the person who resolves them.
    const ConflictReport::Listing conflicts = ConflictReport::of(merged);
    for (const QString &card : conflicts.cards)
        printMessage(english("conflict: %1").arg(card));
    return Failure{conflicts.summary, ExitConflicts};
    return std::nullopt;
}

// Names must match exactly, in lower case. An unknown name and the empty value of a missing --to
// both give nullopt, which the callers turn into their own messages.
std::optional<SaveFormat> formatNamed(const QString &name)
{
    if (name == QLatin1String("utf8"))
        return SaveFormat::Utf8;
    if (name == QLatin1String("ascii"))
        return SaveFormat::Ascii;
    if (name == QLatin1String("text"))
        return SaveFormat::Text;
    return std::nullopt;
}

CommandResult runConvert(const CommandLine &line)
{
    // Checked before the file is opened, so a wrong --to is reported even if IN cannot be read.
    const std::optional<SaveFormat> format = formatNamed(line.parser.value(QStringLiteral("to")));
    if (!format)
        return Failure{english("convert needs --to utf8, --to ascii or --to text")};
    Failure failure;
    std::optional<Deck> deck = openDeck(line.positional.at(0), &failure);
    if (!deck)
        return failure;
    return saveDeck(*deck, line.positional.at(1), *format, line);
}

CommandResult runImportVcard(const CommandLine &line)
{
    Failure failure;
    std::optional<Deck> deck = openDeck(line.positional.at(0), &failure, Deck::Source::Vcard);
    if (!deck)
        return failure;
    // Without --to, the format the window records for the imported deck.
    SaveFormat format = saveFormatOf(deck->format());
    // Here a missing --to is allowed, unlike in convert, so isSet() is asked first; otherwise the
    // empty value would be taken for a wrong name.
    if (line.parser.isSet(QStringLiteral("to"))) {
        const std::optional<SaveFormat> chosen =
                formatNamed(line.parser.value(QStringLiteral("to")));
        // formatNamed also knows "text", but this command writes a cardfile, so the text export is
        // turned down along with unknown names.
        if (!chosen || *chosen == SaveFormat::Text)
            return Failure{english("import-vcard takes --to utf8 or --to ascii")};
        format = *chosen;
    }
    return saveDeck(*deck, line.positional.at(1), format, line);
}

// Names of the search options, for the option table and the commands.
constexpr char WildcardOption[] = "wildcard";
constexpr char BackwardOption[] = "backward";
constexpr char CountOption[] = "count";

// How many times find presses Enter when --count is not given.
constexpr int DefaultPresses = 1;

CommandResult runFind(const CommandLine &line)
{
    int presses = DefaultPresses;
    if (line.parser.isSet(QLatin1String(CountOption))) {
        const QString count = line.parser.value(QLatin1String(CountOption));
        bool isNumber = false;
        presses = count.toInt(&isNumber);
        // isNumber is false for text such as "abc" and for a number too large for an int; 0 and
        // negative numbers parse but fail the second test.
        if (!isNumber || presses < 1)
            return Failure{english("--count needs a positive whole number, not '%1'").arg(count)};
    }
    const QString pattern = line.positional.at(0);
    const QString path = line.positional.at(1);
    const bool wildcard = line.parser.isSet(QLatin1String(WildcardOption));
    const bool backward = line.parser.isSet(QLatin1String(BackwardOption));
    const bool json = wantsJson(line);
    QJsonArray hits;
    Failure failure;
    std::optional<Deck> deck = openDeckToSearch(path, &failure);
    if (!deck) {
        // With --json an empty deck still yields a valid document, the empty list. A file that
        // cannot be read prints nothing on standard output, so a script can tell the two apart
        // there as well as by the status.
        if (json && failure.exitCode == ExitNotFound)
            printJson(QJsonDocument(hits));
        return failure;
    }

    // Card 1 on display and no hit in it yet, as after opening in the window.
    DeckCursor cursor(*deck);
    // The presses share one cursor, so each search goes on from where the one before it left off.
    for (int press = 0; press < presses; ++press) {
        const DeckSearch::Result result = cursor.findNext(pattern, wildcard, backward);
        const bool stepped = result.outcome == DeckSearch::Outcome::Stepped;
        // A press that moves to no card ends the command with ExitNotFound, even if earlier
        // presses had hits. Those hits are not lost: the plain lines are already printed, and the
        // JSON list is printed here with what it holds so far.
        if (!result.movesToCard()) {
            if (json)
                printJson(QJsonDocument(hits));
            return Failure{DeckSearch::enterMissMessage(result, pattern, wildcard, backward),
                           ExitNotFound};
        }
        // A step moves to a card without matching text in it, so position and length are reported
        // as 0 and the JSON match, mid(0, 0), is empty.
        const qsizetype position = stepped ? 0 : result.position;
        const qsizetype length = stepped ? 0 : result.length;
        if (json) {
            // Cards count from 1 in the output but positions from 0. A hit in the card at index 2,
            // at position 5 with length 3, gives card 3, position 5, length 3, and match holds
            // units 5 to 7 of the text.
            hits.append(QJsonObject{
                    {QStringLiteral("card"), result.card + 1},
                    {QStringLiteral("position"), qint64(position)},
                    {QStringLiteral("length"), qint64(length)},
                    {QStringLiteral("match"), deck->cards().at(result.card).mid(position, length)},
            });
        } else {
            printLine(QStringLiteral("%1 %2 %3").arg(result.card + 1).arg(position).arg(length));
        }
    }
    // The list is printed once, after the last press, because the output has to be a single JSON
    // document; the plain form prints as it goes.
    if (json)
        printJson(QJsonDocument(hits));
    return std::nullopt;
}

CommandResult runList(const CommandLine &line)
{
    // The optional argument comes first: with one argument it is the file, with two they are
    // PATTERN and FILE. The file is therefore always the last, and a missing pattern is passed on
    // as an empty string.
    const bool hasPattern = line.positional.size() > 1;
    const QString pattern = hasPattern ? line.positional.at(0) : QString();
    const QString path = line.positional.constLast();
    const bool json = wantsJson(line);
    Failure failure;
    const std::optional<Deck> deck = openDeckToSearch(path, &failure);
    if (!deck) {
        if (json && failure.exitCode == ExitNotFound)
            printJson(QJsonDocument(QJsonArray()));
        return failure;
    }

    // Filled in by the search and used only to word the message when nothing is listed.
    bool overLength = false;
    const QList<int> listed = DeckSearch::matching(
            deck->cards(), pattern, line.parser.isSet(QLatin1String(WildcardOption)), &overLength);
    // Printed before the test for an empty result, so that a search without matches still puts out
    // [] and then ends with ExitNotFound.
    if (json) {
        QJsonArray cards;
        for (int card : listed) {
            const QString &text = deck->cards().at(card);
            cards.append(QJsonObject{
                    {QStringLiteral("card"), card + 1},
                    {QStringLiteral("title"), cardTitle(text).toString()},
                    {QStringLiteral("text"), text},
            });
        }
        printJson(QJsonDocument(cards));
    }
    if (listed.isEmpty())
        return Failure{DeckSearch::listMissMessage(pattern, overLength), ExitNotFound};
    if (json)
        return std::nullopt;
    // One write for the whole listing: a deck may hold a hundred thousand cards.
    QString listing;
    for (int card : listed) {
        listing += QString::number(card + 1);
        listing += u'\t';
        listing += cardTitle(deck->cards().at(card));
        listing += u'\n';
    }
    writeOut(listing.toUtf8());
    return std::nullopt;
}

// The options a command accepts; any other given option is a usage error.
enum CommandOption : unsigned {
    NoOptions = 0,
    // Each option has a bit of its own, so that a command's row can join several with | and
    // runTool can test one with &. A new option takes the next free bit.
    TargetFormat = 1U << 0,
    Wildcard = 1U << 1,
    Backward = 1U << 2,
    PressCount = 1U << 3,
    Lossy = 1U << 4,
    Json = 1U << 5,
    Output = 1U << 6,
};

struct ToolOption
{
    CommandOption flag;
    const char *name;
    const char *valueName; // nullptr: a switch without a value
    const char *description;
};

// Read twice by runTool: to register the options with the parser, and to reject those a command
// does not take. A new option needs a row here and its flag in the row of each command that
// accepts it. The names "to" and "o" are spelled out again where the commands read them and must
// stay the same there.
const ToolOption Options[] = {
    {TargetFormat, "to", "format", "Format to convert to: utf8, ascii or text."},
    {Wildcard, WildcardOption, nullptr,
     "Match PATTERN as a wildcard pattern (? * [set]), as with Use Wildcards on."},
    {Backward, BackwardOption, nullptr,
     "Search backwards, as Shift+Enter does: always plain text, even with --wildcard."},
    {PressCount, CountOption, "N", "Press Enter N times (default 1)."},
    {Lossy, LossyOption, nullptr,
     "Write characters that the target format cannot store as ? instead of refusing."},
    {Json, JsonOption, nullptr,
     "Print one JSON document: an object for info, a list of objects for find and list."},
    {Output, "o", "file", "Write the result to FILE instead of standard output."},
};

// One row of the command table. The argument limits leave out the command name itself, and they
// are what lets the run function index its arguments without checking. The texts serve the help
// and the usage message.
struct Command
{
    const char *name;
    const char *arguments;
    const char *summary;
    int minArguments;
    int maxArguments;
    unsigned options; // CommandOption flags
    CommandResult (*run)(const CommandLine &line);
};

// The help lists the commands in this order. A summary may hold line breaks, which helpText
// indents, so continuation lines carry no leading spaces here.
const Command Commands[] = {
    {"info", "[--json] FILE", "Print the format, the number of cards and of characters.", 1, 1,
     Json, runInfo},
    {"export", "[--lossy] FILE [OUT]",
     "Write the text export to OUT, or to standard output (without OUT, or for -).", 1, 2,
     Lossy, runExport},
    {"convert", "[--lossy] --to utf8|ascii|text IN OUT", "Rewrite IN as OUT in another format.", 2, 2,
     TargetFormat | Lossy, runConvert},
    {"find", "[--wildcard] [--backward] [--count N] [--json] PATTERN FILE",
     "Search as Enter in the search box does, from card 1, N times. Prints each hit\n"
     "as CARD POSITION LENGTH (positions and lengths in UTF-16 units); an empty\n"
     "PATTERN steps to the next card, printed as CARD 0 0.",
     2, 2, Wildcard | Backward | PressCount | Json, runFind},
    {"list", "[--wildcard] [--json] [PATTERN] FILE",
     "List the cards that hold PATTERN (all cards without one) as the card list\n"
     "does: CARD, a tab and the title (the first line, at most 60 characters).",
     1, 2, Wildcard | Json, runList},
    {"import-vcard", "[--to utf8|ascii] [--lossy] IN OUT",
     "Import the contacts of the vCard file IN into the cardfile OUT, one card per\n"
     "contact, as opening IN in the window and saving does. Without --to, OUT is\n"
     "UTF-8 when IN is, ASCII otherwise.",
     2, 2, TargetFormat | Lossy, runImportVcard},
    {"merge", "[-o OUT] BASE OURS THEIRS",
     "Merge card by card the changes that OURS and THEIRS made to BASE, as a git merge\n"
     "driver does, and write the result in OURS's format to OUT or standard output.\n"
     "A card that both sides changed is kept twice, both versions side by side; the\n"
     "exit status is then 1, and each such place is named on standard error.",
     3, 3, Output, runMerge},
};

// The match is exact and case-sensitive. The result points into the static table, so nobody has to
// free it; nullptr means there is no such command.
const Command *findCommand(const QString &name)
{
    for (const Command &command : Commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    // Qt names the program by the path it was started with.
    const QString startedAs = QCoreApplication::arguments().constFirst();
    // Only the first occurrence is replaced, the one in the usage line at the top, so that the
    // help reads the same wherever the tool is installed.
    text.replace(text.indexOf(startedAs), startedAs.size(), QCoreApplication::applicationName());
    text += QLatin1Char('\n') + english("Commands:") + QLatin1Char('\n');
    const QString summaryIndent = QStringLiteral("      ");
    for (const Command &command : Commands) {
        // Each further line of a summary gets the same six spaces that the format below puts
        // before the first, so the block lines up under the command.
        const QString summary = english(command.summary).replace(u'\n', u'\n' + summaryIndent);
        text += QStringLiteral("  %1 %2\n%3%4\n")
                        .arg(QLatin1String(command.name), QLatin1String(command.arguments),
                             summaryIndent, summary);
    }
    text += QLatin1Char('\n')
            + english("Put -- before a PATTERN that begins with -.\n"
                 "Exit status: 0 done; 1 find or list found nothing (the window's message,\n"
                 "or \"FILE holds no cards\", on standard error; with --json an empty list),\n"
                 "or merge kept a card twice;\n"
                 "2 usage error or a file that cannot be read or written.\n");
    return text;
}

// Returns the status so that runTool can report and leave in one statement. It is the same status
// as for a file that cannot be read or written.
int usageError(const QString &message)
{
    printMessage(message + QLatin1Char(' ') + english("(see zelk-tool --help)"));
    return ExitFailure;
}

} // namespace

// The first entry of arguments has to be the program name, as QCommandLineParser skips it when
// parsing.
int runTool(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(english("Reads, exports, converts and searches Zelk cardfiles."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // An option without a value name is registered with an empty one, which makes it a switch for
    // the parser; the others expect a value.
    for (const ToolOption &option : Options) {
        parser.addOption(QCommandLineOption(QLatin1String(option.name), english(option.description),
                                            option.valueName ? english(option.valueName) : QString()));
    }
    parser.addPositionalArgument(QStringLiteral("command"), english("One of the commands below."));
    parser.addPositionalArgument(QStringLiteral("arguments"), english("The command's arguments."),
                                 QStringLiteral("[arguments...]"));

    // parse() only reports errors, whereas process() would print and end the program itself. That
    // is why the error, --help and --version are handled by hand below.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version come before the test for a command, so both work without one, and when a
    // command is given as well it does not run.
    if (parser.isSet(helpOption)) {
        writeOut(helpText(parser).toUtf8());
        return ExitSuccess;
    }
    if (parser.isSet(versionOption)) {
        printLine(QCoreApplication::applicationName() + QLatin1Char(' ')
                  + QCoreApplication::applicationVersion());
        return ExitSuccess;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(english("no command given"));
    // Taking the name off leaves the command's own arguments, which is what the limits in the
    // table count.
    const QString name = positional.takeFirst();
    const Command *command = findCommand(name);
    if (!command)
        return usageError(english("unknown command '%1'").arg(name));
    if (positional.size() < command->minArguments || positional.size() > command->maxArguments)
        return usageError(english("usage: zelk-tool %1 %2").arg(name, QLatin1String(command->arguments)));
    for (const ToolOption &option : Options) {
        // The parser knows the options of all commands together, so it lets find's options through
        // for list too. For list the flags are Wildcard | Json, 2 + 32 = 34; --count has the bit
        // 8, and 34 & 8 is 0, so the answer is "list takes no --count".
        if (parser.isSet(QLatin1String(option.name)) && !(command->options & option.flag))
            return usageError(english("%1 takes no --%2").arg(name, QLatin1String(option.name)));
    }

    // An empty result means success, so the message and the status below come from the command
    // only when it failed or found nothing.
    const CommandResult failure = command->run(CommandLine{positional, parser});
    if (failure) {
        printMessage(failure->message);
        return failure->exitCode;
    }
    return ExitSuccess;
}
