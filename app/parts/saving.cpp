/*
 * Writes the deck to a cardfile or text file, first settling what the write could destroy: another
 * program's changes and characters the format lacks. save() and saveAs() settle these with
 * questions, saveWithoutAsking() turns them into failures, and the routes meet in writeFile(),
 * which writes and then updates recovery, recent files and follower. SafeWrite::Options travel
 * from the check of the file on disk to the write, so that a file changed in between is noticed
 * and not overwritten. m_mergeMessage outlives failed attempts, so that the message of the save
 * that succeeds can still mention the merge.
 */
#include "app/parts/saving.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/filefollower.h"
#include "app/parts/fullpath.h"
#include "app/parts/recovery.h"
#include "app/parts/settings.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "app/view/elidedpath.h"
#include "app/view/waitcursor.h"
#include "core/document/deckcursor.h"
#include "core/sync/syncplan.h"

#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

// Shown by saveAs() while the deck has no format yet. The macro merely marks the text for
// translation; tr() looks it up at the point of use, so the context "Saving" has to stay the
// class's name.
const char FormatExplanation[] = QT_TRANSLATE_NOOP(
    "Saving",
    "Two Zelk file formats are available: ASCII and UTF-8. The new UTF-8 file format is "
    "preferred.\r\n\r\nUTF-8 is able to handle all symbols and characters in all writing "
    "systems. Characters will not get confused when shared across different computer systems "
    "(e.g. Windows and Android). However, Zelk UTF-8 format is not supported by versions of "
    "Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series. Zelk ASCII format is "
    "supported by all versions of Zelk but it is limited to a locale dependent set of 256 "
    "characters. If you are only using English without any fancy symbols (e.g. currency "
    "symbols or fancy quotes) both formats are identical. Most Western European languages "
    "also work reasonably well in both formats.\r\n\r\nIf you don't need compatibility with "
    "old versions of Zelk (and why should you?) then use the new Zelk UTF-8 format. You can "
    "select which format you want with the 'Save as type' dropdown box in the following "
    "'Save As' dialog.");

// Asked when an ASCII deck is given the UTF-8 format in the Save As dialog. Choosing UTF-8 in the
// question about lost characters goes straight to the write, without this text.
const char AsciiToUtf8Warning[] = QT_TRANSLATE_NOOP(
    "Saving",
    "This operation will convert the cardfile from the local default encoding to UTF-8. No "
    "information will be lost but the resulting file format will not be compatible with "
    "versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series.\r\n\r\n"
    "If you use Zelk Android, make sure it is up to date (version 2.4.7 or later) and you "
    "will not have a problem.");

// The choices of the Save As dialog, by the format each one saves in.
struct SaveFilter
{
    SaveFormat format;
    // Untranslated source text: saveAs() passes it through tr() when it builds the dialog's list.
    const char *text;
};
constexpr SaveFilter AsciiFilter{SaveFormat::Ascii,
                                 QT_TRANSLATE_NOOP("Saving", "Zelk ASCII format (*.zlk)")};
constexpr SaveFilter Utf8Filter{SaveFormat::Utf8,
                                QT_TRANSLATE_NOOP("Saving", "Zelk UTF-8 format (*.zlk)")};
constexpr SaveFilter TextFilter{SaveFormat::Text,
                                QT_TRANSLATE_NOOP("Saving", "Text file (*.txt)")};

} // namespace

// The window becomes the QObject parent and so deletes this object. The other arguments are kept
// as references or plain pointers and are not owned, so they must stay alive as long as saving can
// be called.
Saving::Saving(DeckCursor &cursor, CardView &view, Recovery &recovery, FileFollower &follower,
               Dialogs &dialogs, QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_recovery(recovery)
    , m_follower(follower)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

// Each round checks the file on disk, asks what is needed and tries the write; a round goes again
// only if the file changed between its check and its write.
bool Saving::save()
{
    // Lives until save() returns, so the pause spans the questions, the retries and a Save As
    // entered from here.
    const FileFollower::Pause paused = m_follower.pause();
    // Comes before anything reads the deck, so that the file check, the loss count and the write
    // work on the same cards.
    m_view.commit();
    // writeFile() clears this only after a successful save. A merge followed by a cancelled save
    // leaves its text behind, which would otherwise turn up in the message of this save.
    m_mergeMessage.clear();
    if (m_deck.needsFileName())
        return saveAs();
    // Another program may change the file again between the question and
    // the write: the write then notices, and the question comes anew.
    constexpr int MostAttempts = 5;
    // The loop has no condition of its own and ends by the returns inside. With five attempts, a
    // file that changed meanwhile sends rounds 1 to 4 back to the check, and round 5 ends in the
    // warning.
    for (int attempt = 1;; ++attempt) {
        // Fresh in each round: what an earlier round allowed to be replaced is no longer what is
        // on disk.
        SafeWrite::Options options;
        switch (askBeforeReplacingFileOnDisk(&options)) {
        case OverwriteChoice::Merged:
        case OverwriteChoice::Overwrite:
            break;
        case OverwriteChoice::SaveElsewhere:
            return saveAs();
        case OverwriteChoice::Cancel:
            m_messageLabel->setText(tr("Save operation cancelled"));
            return false;
        }
        // The loss question comes after a merge, so it also counts characters that the merge
        // brought in. A repeated round asks it again if there is still a loss.
        const Written written = saveKeepingWhatUserChose(
                m_deck.fileName(), saveFormatOf(m_deck.format()), tr("Save operation cancelled"),
                options);
        // Success, a cancelled loss question and an ordinary write error leave at the first
        // attempt. The last two have already told the user, so the warning below is for a file
        // that keeps changing.
        if (written != Written::FileChangedMeanwhile || attempt == MostAttempts) {
            if (written == Written::FileChangedMeanwhile)
                m_dialogs.warning(m_window, tr("Zelk"),
                                  tr("Cannot write file %1:\n%2.")
                                          .arg(elidedPath(m_deck.fileName()),
                                               tr("another program keeps changing it")));
            return written == Written::Saved;
        }
    }
}

// Another program may have changed or replaced the cardfile since Zelk read
// or wrote it; overwriting that silently would lose its changes. *options
// then say what the save is to replace: exactly what the user was told of.
Saving::OverwriteChoice Saving::askBeforeReplacingFileOnDisk(SafeWrite::Options *options)
{
    // Checked once, so that the state asked about and the options for the write describe the same
    // moment.
    const Deck::FileCheck check = m_deck.checkFileOnDisk();
    *options = check.replacingWhatWasSeen;
    switch (check.state) {
    // With no file on disk there is nothing seen to hold the write to, so the options go back to
    // their defaults.
    case Deck::FileCheck::State::NotOnDisk:
        *options = SafeWrite::Options();
        return OverwriteChoice::Overwrite;
    // No question is needed, but the options of the check stay in force for the write.
    case Deck::FileCheck::State::Unchanged:
    case Deck::FileCheck::State::Gone:
        return OverwriteChoice::Overwrite;
    case Deck::FileCheck::State::Replaced:
        return askAboutReplacedFile(check);
    case Deck::FileCheck::State::Unreadable:
        return askAboutUnmergeableFile(check.reason);
    case Deck::FileCheck::State::Changed:
        break;
    }
    // Gets the options too, because reading the file moves them on to the version actually read.
    return askAboutChangedFile(options);
}

// Reads the version that another program wrote. One with the same cards,
// or an empty placeholder, needs no merge and is taken at once; a new
// version is left in *fromDisk, and *newVersion says so.
Status Saving::readChangedFile(SafeWrite::Options *options, Deck *fromDisk, bool *newVersion)
{
    *newVersion = false;
    Deck::OpenResult read;
    {
        // The block ends the wait cursor together with the read, before a caller opens a question.
        WaitCursor waitCursor;
        read = m_deck.readFileOnDisk(fromDisk);
    }
    // Here and in the next test the options stay as the check set them. If the user then chooses
    // to overwrite, the write is still held to the state that was checked.
    if (!read.ok)
        return Status::failure(read.errorString);
    // A file caught in the middle of a write may mix old and new content, so it counts as
    // unreadable and is not merged. The reason is a fragment in lower case because callers put it
    // after a colon.
    if (read.changedWhileRead)
        return Status::failure(tr("it is being written"));
    // The file may have changed once more between check and read. If the check saw version A and
    // the read got B, the save may now replace B, and a later version C makes the write report a
    // change.
    options->replacing = fromDisk->fileOnDisk().stamp;
    // Receives this deck by pointer and the version read beside it, and sorts the arrival into
    // those that need a merge and those that do not.
    switch (SyncPlan::settleArrival(&m_deck, *fromDisk)) {
    case SyncPlan::Arrival::SameCards:
    case SyncPlan::Arrival::EmptyPlaceholder:
        // Nothing to merge: the cards are written again.
        break;
    case SyncPlan::Arrival::NewVersion:
        *newVersion = true;
        break;
    }
    return Status();
}

// Asks only about a version that read completely and really differs; a failed read goes to the
// question without a Merge button, and a version with nothing to merge is overwritten unasked.
Saving::OverwriteChoice Saving::askAboutChangedFile(SafeWrite::Options *options)
{
    Deck fromDisk;
    bool newVersion = false;
    if (const Status read = readChangedFile(options, &fromDisk, &newVersion); read.failed())
        return askAboutUnmergeableFile(read.reason());
    if (!newVersion)
        return OverwriteChoice::Overwrite;
    // In the order of the buttons below, since the dialog returns an index: 0 is Merge, 1
    // Overwrite, 2 Save As. Change both lists together.
    const OverwriteChoice answers[] = {OverwriteChoice::Merged, OverwriteChoice::Overwrite,
                                       OverwriteChoice::SaveElsewhere};
    const int chosen = m_dialogs.askChoice(
            m_window, tr("Zelk"),
            tr("The file %1 has been changed by another program since Zelk read or saved it.\n"
               "Do you want to merge its changes into the cards shown here?\n\n"
               "Merge takes in the changes of both and saves, Overwrite replaces the file with "
               "the cards shown here, Save As saves them under another name.")
                    .arg(elidedPath(m_deck.fileName())),
            {tr("&Merge"), tr("&Overwrite"), tr("Save &As...")});
    // An index outside the list, such as -1, counts as Cancel, so that no unexpected answer can
    // overwrite the file.
    const OverwriteChoice answer = chosen >= 0 && chosen < int(std::size(answers))
            ? answers[chosen]
            : OverwriteChoice::Cancel;
    if (answer == OverwriteChoice::Merged) {
        // The merge goes into the deck now, before the write, and stays there even if the save is
        // cancelled afterwards. The label has to be read directly after it, before another message
        // takes its place.
        m_follower.takeVersion(fromDisk, true);
        // Said again with the save's own message.
        m_mergeMessage = m_messageLabel->text();
    }
    return answer;
}

// What took the cardfile's place was not put there by a sync program, which
// writes plain files: nothing is written there unless the user says so.
Saving::OverwriteChoice Saving::askAboutReplacedFile(const Deck::FileCheck &check)
{
    const QString file = elidedPath(m_deck.fileName());
    QString text;
    switch (check.replacement) {
    case Deck::FileCheck::Replacement::SymbolicLink:
        text = tr("The cardfile %1 has been replaced by a symbolic link to %2.")
                       .arg(file, elidedPath(QFileInfo(m_deck.fileName()).symLinkTarget()));
        break;
    case Deck::FileCheck::Replacement::Fifo:
        text = tr("The cardfile %1 has been replaced by a named pipe (FIFO).").arg(file);
        break;
    case Deck::FileCheck::Replacement::Directory:
        text = tr("The cardfile %1 has been replaced by a folder.").arg(file);
        break;
    case Deck::FileCheck::Replacement::Device:
        text = tr("The cardfile %1 has been replaced by something that is not a file.").arg(file);
        break;
    case Deck::FileCheck::Replacement::OtherOwner:
    case Deck::FileCheck::Replacement::None:
        text = tr("The cardfile %1 has been replaced by a file of another user.").arg(file);
        break;
    }
    // Saving elsewhere comes first: Return writes nothing there.
    const OverwriteChoice answers[] = {OverwriteChoice::SaveElsewhere, OverwriteChoice::Overwrite};
    // The buttons follow the order of the answers above, as the index returned picks from that
    // list.
    const int chosen = m_dialogs.askChoice(
            m_window, tr("Zelk"),
            text + QLatin1Char('\n')
                    + tr("Zelk has not read it. Do you want to replace it with the cards shown "
                         "here?\n\nReplace puts the cardfile back in its place, Save As saves "
                         "the cards under another name."),
            {tr("Save &As..."), tr("&Replace")});
    // Index 0 saves elsewhere and 1 replaces; anything else cancels and leaves what is on disk
    // alone.
    return chosen >= 0 && chosen < int(std::size(answers)) ? answers[chosen]
                                                          : OverwriteChoice::Cancel;
}

// A file that changed and cannot be read cannot be merged either: it is
// overwritten only when the user says so, by its name.
Saving::OverwriteChoice Saving::askAboutUnmergeableFile(const QString &reason)
{
    const OverwriteChoice answers[] = {OverwriteChoice::SaveElsewhere, OverwriteChoice::Overwrite};
    // There is no Merge button, because there is no complete version to merge. The path and the
    // reason go in with a single arg() call, so that a "%2" within a file name is not taken for a
    // placeholder.
    const int chosen = m_dialogs.askChoice(
            m_window, tr("Zelk"),
            tr("The file %1 has been changed by another program since Zelk read or saved it, "
               "and its changes cannot be merged: %2.\nDo you want to replace it with the cards "
               "shown here?\n\nOverwrite replaces the file and whatever it now holds, Save As "
               "saves the cards under another name.")
                    .arg(elidedPath(m_deck.fileName()), reason),
            {tr("Save &As..."), tr("&Overwrite %1").arg(QFileInfo(m_deck.fileName()).fileName())});
    return chosen >= 0 && chosen < int(std::size(answers)) ? answers[chosen]
                                                          : OverwriteChoice::Cancel;
}

// Characters that the format cannot store would be written as "?": the user
// may accept that, keep every character by saving in UTF-8, or stop.
Saving::LossChoice Saving::askAboutLoss(SaveFormat format)
{
    // Counted on the deck as it is now; without a loss the caller goes on with no question at all.
    const Cardfile::Loss loss = m_deck.lossIn(format);
    if (loss.isEmpty())
        return LossChoice::Accept;

    // A text file has no UTF-8 alternative here, which decides both the wording and the buttons
    // further down.
    const bool text = format == SaveFormat::Text;
    const QString target = text ? tr("text file") : tr("ASCII format");
    // Cards are counted from 0 in the deck but from 1 for the user: index 4 is shown as card 5.
    const QString firstCard = QString::number(loss.firstCard + 1);
    const QString title = cardTitle(m_deck.cards().at(loss.firstCard)).toString();
    // Three wordings: one character, several in one card, several in several cards. With 3
    // characters in 2 cards, the first at index 4, the text says 3 characters, 2 cards and card 5.
    // The %n is filled in with the count, while %1 and %2 are left for arg().
    const QString where = loss.characters == 1
            ? tr("1 character cannot be stored in the %1. It is in card %2, \"%3\".")
                      .arg(target, firstCard, title)
            : tr("%n characters cannot be stored in the %1.", nullptr, int(loss.characters))
                              .arg(target)
                    + QLatin1Char(' ')
                    + countedText(loss.cards,
                                  QT_TRANSLATE_NOOP("Documents",
                                                    "All of them are in card %1, \"%2\"."),
                                  QT_TRANSLATE_N_NOOP("Documents",
                                                      "They are in %n cards; the first is card "
                                                      "%1, \"%2\"."))
                              .arg(firstCard, title);

    // Two answers are enough: write the question marks or stop.
    if (text) {
        return m_dialogs.confirm(m_window, tr("Zelk"),
                                 where + QLatin1Char('\n')
                                         + tr("Each of them will be written as \"?\"."))
                ? LossChoice::Accept
                : LossChoice::Cancel;
    }
    // The three choices stand for Yes, No and Cancel in that order, which the text of the question
    // relies on.
    return m_dialogs.choose(
            m_window, tr("Zelk"),
            where + QLatin1Char('\n') + tr("Do you want to save in the ASCII format anyway?\n\n"
                                           "Yes writes each of them as \"?\", No saves the "
                                           "cardfile in the UTF-8 format instead."),
            LossChoice::Accept, LossChoice::SaveUtf8, LossChoice::Cancel);
}

// Saves in the format, or in UTF-8 when the user would rather keep every
// character; cancelledMessage tells that the user stopped the command.
Saving::Written Saving::saveKeepingWhatUserChose(const QString &fileName, SaveFormat format,
                                                       const QString &cancelledMessage,
                                                       const SafeWrite::Options &options)
{
    // write() reports its own errors, so its result is returned directly; only Cancel reaches the
    // message at the end.
    switch (askAboutLoss(format)) {
    case LossChoice::Accept:
        return write(fileName, format, options);
    case LossChoice::SaveUtf8:
        return write(fileName, SaveFormat::Utf8, options);
    case LossChoice::Cancel:
        break;
    }
    m_messageLabel->setText(cancelledMessage);
    return Written::NotSaved;
}

// Proposes a name, lets the user choose file and format, and then settles the conversion or the
// loss before writing. False covers a closed dialog, a refused question and a failed write alike.
bool Saving::saveAs()
{
    m_view.commit();
    // Holds a full proposed path including the file name, not just a folder; it stays empty for a
    // deck without a file name.
    QString directory;
    // Tested first, since such a deck has a file name as well, and the other branch would propose
    // the contacts file itself.
    if (m_deck.cameFromVcard()) {
        // Proposes the contacts file's name as a cardfile beside it.
        const QFileInfo vcardFile(m_deck.fileName());
        // completeBaseName() drops just the last suffix: "friends.2.vcf" is proposed as
        // "friends.2.zlk".
        directory = vcardFile.absolutePath() + QLatin1Char('/') + vcardFile.completeBaseName()
                + QStringLiteral(".zlk");
    } else if (!m_deck.fileName().isEmpty()) {
        // The current name, so that a new name is a small edit of it.
        directory = QFileInfo(m_deck.fileName()).absoluteFilePath();
    }

    if (m_deck.format() == CardFormat::None)
        m_dialogs.message(m_window, QMessageBox::Information, tr("Zelk"), tr(FormatExplanation),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);

    // The deck's own format comes first, UTF-8 for a new deck.
    const SaveFilter filters[] = {
            m_deck.format() == CardFormat::Ascii ? AsciiFilter : Utf8Filter,
            m_deck.format() == CardFormat::Ascii ? Utf8Filter : AsciiFilter,
            TextFilter,
    };
    // Keeps the order of the filters, because the dialog's choice comes back as an index into
    // them.
    QStringList filterTexts;
    for (const SaveFilter &filter : filters)
        filterTexts.append(tr(filter.text));
    int selected = 0;
    const QString fileName = m_dialogs.saveFileName(m_window, directory, filterTexts, &selected);
    if (fileName.isEmpty())
        return false;
    // An index out of range is brought to the nearest filter: -1 gives the first, the deck's own
    // format, and 3 the last, the text file.
    const SaveFormat format = filters[std::clamp(selected, 0, int(std::size(filters)) - 1)].format;

    // UTF-8 can store the characters of the deck, so the loss question is skipped; the ASCII and
    // text formats go through it below.
    if (format == SaveFormat::Utf8) {
        // Only a deck that is ASCII now is converted by this choice; a new deck or a UTF-8 one is
        // written without the warning.
        if (m_deck.format() == CardFormat::Ascii
            && !m_dialogs.confirm(m_window, tr("Zelk"), tr(AsciiToUtf8Warning))) {
            m_messageLabel->setText(tr("Save As operation cancelled"));
            return false;
        }
        return write(fileName, SaveFormat::Utf8) == Written::Saved;
    }
    return saveKeepingWhatUserChose(fileName, format, tr("Save As operation cancelled"))
            == Written::Saved;
}

// Puts the box around writeFile(): errors are shown to the user and reduced to a result that the
// callers can branch on.
Saving::Written Saving::write(const QString &fileName, SaveFormat format,
                              const SafeWrite::Options &options)
{
    const Status written = writeFile(fileName, format, options);
    // Tested before failed(), so that this case returns without a box and save() can try again.
    if (written.fileChangedMeanwhile())
        return Written::FileChangedMeanwhile;
    if (written.failed()) {
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("Cannot write file %1:\n%2.").arg(elidedPath(fileName), written.reason()));
        return Written::NotSaved;
    }
    return Written::Saved;
}

// Does the write itself and the bookkeeping after it. It opens no box, which lets
// saveWithoutAsking() use it directly.
Status Saving::writeFile(const QString &fileName, SaveFormat format,
                         const SafeWrite::Options &options)
{
    // Calls itself once with the absolute path, so that the recent files, the follower and the
    // message get a name that does not depend on the current folder.
    if (isRelativePath(fileName))
        return writeFile(absolutePath(fileName), format, options);
    const bool text = format == SaveFormat::Text;
    Status written;
    {
        WaitCursor waitCursor;
        // The options apply to cardfiles; a text export takes none.
        written = text ? m_deck.exportText(fileName)
                       : SyncPlan::save(&m_deck, fileName, cardFormatOf(format), options);
    }
    // Nothing below happens after a failure: the recovery data stays, and so does the merge
    // message, for a retry by save() to show.
    if (written.failed())
        return written;

    // A text file is a mere export: the deck still belongs to its cardfile, so recovery data,
    // recent files and follower are left as they are.
    if (!text) {
        // Must follow the successful write, since until then the recovery data may hold the only
        // stored copy of the changes.
        m_recovery.discard();
        Settings::rememberRecentFile(fileName);
        m_follower.deckSaved(fileName);
        emit deckStateChanged();
    }
    const QString saved = tr("Saved \"%1\" (%2 format)")
                                  .arg(fileName, text ? QStringLiteral("txt")
                                                      : Cardfile::formatName(m_deck.format()));
    // Setting the label replaces its text, so a merge reported earlier in this save has to be
    // repeated together with the new message.
    m_messageLabel->setText(m_mergeMessage.isEmpty() ? saved : bothMessages(m_mergeMessage, saved));
    m_mergeMessage.clear();
    // Comes last, when the cards are known to be in the cardfile.
    if (!text)
        m_follower.trashCopiesSavedInto(fileName);
    return Status();
}

// Takes the same steps as save(), but the first one that would need an answer returns its reason.
// There is no retry either: a file that changes before the write is reported as a failure.
Status Saving::saveWithoutAsking()
{
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    if (m_deck.needsFileName())
        return Status::failure(tr("the deck has no cardfile to be saved into yet"));
    const SaveFormat format = saveFormatOf(m_deck.format());
    // Checked before the file on disk, so that a refusal for this reason comes before any merge
    // into the deck.
    if (const Cardfile::Loss loss = m_deck.lossIn(format); !loss.isEmpty()) {
        return Status::failure(tr("the ASCII format lacks %n of its characters, which only Save "
                                  "can write as \"?\" or keep in the UTF-8 format",
                                  nullptr, int(loss.characters)));
    }
    SafeWrite::Options options;
    if (const Status ready = readyWithoutAsking(&options); ready.failed())
        return ready;
    // Goes past write(), whose warning box must not appear here.
    return writeFile(m_deck.fileName(), format, options);
}

// What Save would ask about before it replaces the file on disk, without
// the questions: what needs one stops the save.
Status Saving::readyWithoutAsking(SafeWrite::Options *options)
{
    // Handles the same states as askBeforeReplacingFileOnDisk(); a state added to one needs a
    // decision in the other.
    const Deck::FileCheck check = m_deck.checkFileOnDisk();
    *options = check.replacingWhatWasSeen;
    switch (check.state) {
    case Deck::FileCheck::State::NotOnDisk:
        *options = SafeWrite::Options();
        return Status();
    case Deck::FileCheck::State::Unchanged:
    case Deck::FileCheck::State::Gone:
        return Status();
    case Deck::FileCheck::State::Replaced:
        return Status::failure(tr("something that is not a cardfile took the cardfile's place"));
    case Deck::FileCheck::State::Unreadable:
        return Status::failure(check.reason);
    case Deck::FileCheck::State::Changed:
        break;
    }
    return takeChangedFileWithoutAsking(options);
}

// A version that another program wrote is merged first, as the file
// follower would merge it, but only where no card changed on both sides.
Status Saving::takeChangedFileWithoutAsking(SafeWrite::Options *options)
{
    Deck fromDisk;
    bool newVersion = false;
    // Both cases return the same status: a failure stops the save, while success without a new
    // version lets it go ahead with nothing to merge.
    if (const Status read = readChangedFile(options, &fromDisk, &newVersion);
        read.failed() || !newVersion)
        return read;
    // Works out the merge first and looks only at whether its report is clean. With a card changed
    // on both sides the function returns before takeVersion(), and the decision is left to Save.
    if (!SyncPlan::meetNewVersion(KnownVersions::of(m_deck), m_deck, fromDisk, true)
                 .merged.report.isClean())
        return Status::failure(tr("another program changed the cardfile, and cards changed on "
                                  "both sides need Save's question"));
    // The deck now holds both sides' changes, and the options name the version read, so the write
    // that follows replaces exactly what was merged.
    m_follower.takeVersion(fromDisk, true);
    return Status();
}
