/*
 * Carries out the document commands on the deck that the cursor holds. A user command that gives
 * up the current deck commits the view and passes askToSave() first, then ends in showDeck(),
 * directly or through load(), where the new deck takes its place. Saving runs from save() or
 * saveAs() through the questions about the file on disk and about characters the format cannot
 * store, down to write(), whose result tells save() whether to ask again. Merging adds cards to
 * the deck in place. View, recovery and follower share the same deck, so the order in which they
 * hear of a change matters.
 */
#include "app/documents.h"

#include "app/cardview.h"
#include "app/dialogs.h"
#include "app/elidedpath.h"
#include "app/filefollower.h"
#include "app/recovery.h"
#include "app/settings.h"
#include "app/texts.h"
#include "app/waitcursor.h"
#include "core/deckcursor.h"
#include "core/regularfile.h"
#include "core/safewrite.h"
#include "core/syncplan.h"
#include "core/versionhistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>

#include <utility>

namespace {

// The macro only marks the text for translation; saveAs() translates it with tr() when it is
// shown. The context "Documents" has to stay equal to the class name, or tr() would not find the
// translation.
const char FormatExplanation[] = QT_TRANSLATE_NOOP(
    "Documents",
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

const char AsciiToUtf8Warning[] = QT_TRANSLATE_NOOP(
    "Documents",
    "This operation will convert the cardfile from the local default encoding to UTF-8. No "
    "information will be lost but the resulting file format will not be compatible with "
    "versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series.\r\n\r\n"
    "If you use Zelk Android, make sure it is up to date (version 2.4.7 or later) and you "
    "will not have a problem.");

// The choices of the Save As dialog, by the format each one saves in.
struct SaveFilter
{
    // The format goes with the filter's position in the list, not with the file name: both
    // cardfile formats use the pattern *.zlk, so the extension cannot tell them apart.
    SaveFormat format;
    const char *text;
};
constexpr SaveFilter AsciiFilter{SaveFormat::Ascii,
                                 QT_TRANSLATE_NOOP("Documents", "Zelk ASCII format (*.zlk)")};
constexpr SaveFilter Utf8Filter{SaveFormat::Utf8,
                                QT_TRANSLATE_NOOP("Documents", "Zelk UTF-8 format (*.zlk)")};
constexpr SaveFilter TextFilter{SaveFormat::Text,
                                QT_TRANSLATE_NOOP("Documents", "Text file (*.txt)")};

// A path kept as given would name another file, or none, once the program
// runs in another folder: the current file, the recent files and About hold
// full paths only.
bool isRelativePath(const QString &fileName)
{
    // An empty name does not count as relative, so load() and write(), which call themselves again
    // for a relative path, never do so for an empty one.
    return !fileName.isEmpty() && QFileInfo(fileName).isRelative();
}

// Works on the text of the path and needs no existing file: in the folder /home/u/b, "../a/x.zlk"
// becomes "/home/u/a/x.zlk". Without the cleaning, two spellings of one file would compare as
// different in openAtStart().
QString absolutePath(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

// The references and the label are kept, not owned, and have to outlive this object. The window is
// its QObject parent and deletes it. m_deck is the cursor's own deck, so a change made through
// either is seen by both.
Documents::Documents(DeckCursor &cursor, CardView &view, Recovery &recovery,
                     FileFollower &follower, Dialogs &dialogs, QLabel *messageLabel,
                     QWidget *window)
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

// Goes by the deck's modified state alone, so callers commit the view before they ask. True means
// the caller may drop the deck: nothing was unsaved, the changes were saved, or the user gave them
// up.
bool Documents::askToSave()
{
    // Clears the mark that an earlier Discard left, so that each question starts afresh and only
    // the Discard answer below sets it again.
    m_recovery.setChangesDiscarded(false);
    if (!m_deck.isModified())
        return true;
    enum class Answer { Save, Discard, Cancel };
    switch (m_dialogs.choose(m_window, tr("Zelk"),
                             tr("The document has been modified.\nDo you want to save your "
                                "changes?"),
                             Answer::Save, Answer::Discard, Answer::Cancel)) {
    case Answer::Save:
        // Only a cardfile keeps the changes: a text export cannot be read
        // back as cards, so after one the deck still counts as unsaved.
        if (!save())
            return false;
        // save() may have led through saveAs() to a text export, which returns true as well. The
        // modified state is what tells such an export from a real save.
        if (m_deck.isModified()) {
            m_messageLabel->setText(tr("The deck was exported as text, not saved."));
            return false;
        }
        return true;
    case Answer::Discard:
        m_recovery.setChangesDiscarded(true);
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void Documents::newFile()
{
    m_view.commit();
    // Cancel, or a save that did not happen, must not lead on to a box
    // whose Ok would drop the unsaved cards.
    if (!askToSave()) {
        m_messageLabel->setText(tr("New Database operation cancelled"));
        return;
    }
    if (!m_dialogs.confirm(m_window, tr("Zelk"),
                           tr("This will create a new empty database.\nBe sure to hit "
                              "\"Save\" after you have entered some data."))) {
        m_messageLabel->setText(tr("New Database operation cancelled"));
        return;
    }

    // An empty Deck has no file name, so showDeck() adds nothing to the recent files and a later
    // save is not bound to the old file.
    showDeck(Deck());
    m_messageLabel->setText(tr("New Database"));
}

void Documents::open()
{
    m_view.commit();
    if (!askToSave())
        return;
    // The user most likely keeps cardfiles together: start where the open
    // one lies, else where the last one did.
    QString nearbyFile = m_deck.fileName();
    // value(0) gives an empty string when there are no recent files, where first() would need a
    // list that is not empty. The dialog then gets an empty start folder.
    if (nearbyFile.isEmpty())
        nearbyFile = Settings::recentFiles().value(0);
    const QString directory =
        nearbyFile.isEmpty() ? QString() : QFileInfo(nearbyFile).absolutePath();
    const QString fileName = m_dialogs.openFileName(m_window, directory);
    // A cancelled file dialog gives an empty name, and the current deck stays as it is.
    if (!fileName.isEmpty())
        load(fileName);
}

void Documents::openRecentFile(const QString &fileName)
{
    m_view.commit();
    if (!askToSave())
        return;
    load(fileName);
}

void Documents::openFile(const QString &fileName)
{
    m_view.commit();
    if (!askToSave())
        return;
    load(fileName);
}

// Tries in turn a recovered untitled deck, the file named in the arguments and the most recent
// file, stopping at the first that gives the deck a file name. It skips askToSave(), since it is
// meant for the start, before the user has a deck to lose.
bool Documents::openAtStart(const QStringList &arguments)
{
    // An untitled deck lost in a crash comes before any file.
    if (arguments.size() <= 1) {
        // The empty name asks for a deck that had no file. With a file argument this is skipped,
        // and load() asks recovery about that file instead.
        if (std::optional<Recovery::Recovered> recovered = m_recovery.offer(QString())) {
            showRecovered(*recovered);
            return true;
        }
    }

    QString triedFile;
    if (arguments.size() > 1) {
        // Kept as a full path because the recent file is compared in that form. Started in /home/u
        // with "x.zlk", this holds "/home/u/x.zlk"; if that file fails to load and is also the
        // most recent one, the test below does not load it again.
        triedFile = absolutePath(arguments.at(1));
        load(arguments.at(1));
    }

    // The most recent file may be the one just tried: it is not read, nor
    // asked about, a second time.
    if (m_deck.fileName().isEmpty()) {
        const QStringList recentFiles = Settings::recentFiles();
        if (!recentFiles.isEmpty() && absolutePath(recentFiles.first()) != triedFile)
            load(recentFiles.first());
    }
    // load() returns nothing, so success is read from the deck: a failed or cancelled load leaves
    // the file name empty.
    return !m_deck.fileName().isEmpty();
}

// Puts the file's deck on display, or leaves the current deck alone when the file cannot be read
// or the user cancels. Callers have to settle unsaved changes first, as nothing here asks about
// them.
void Documents::load(const QString &fileName)
{
    if (isRelativePath(fileName)) {
        // Runs at most once more, because the path handed on is absolute. Everything below,
        // including the recovery lookup and the recent files, then sees the full path.
        load(absolutePath(fileName));
        return;
    }
    // Has to come before the file is read: restoring the backup changes the very content that is
    // opened below.
    offerInterruptedSave(fileName);
    // A recovered deck takes the place of the file's content, so the file is not read at all in
    // this case.
    if (std::optional<Recovery::Recovered> recovered = m_recovery.offer(fileName)) {
        showRecovered(*recovered);
        return;
    }

    // Whatever cannot be read is reported before any question about it.
    QFile probe(fileName);
    if (const Status readable = RegularFile::open(probe, QIODevice::ReadOnly); readable.failed()) {
        reportUnreadable(fileName, readable.reason());
        return;
    }
    probe.close();

    enum class Answer { Import, OpenAsCardfile, Cancel };
    // A file with any suffix but "vcf" is opened as a cardfile without a question. The user may
    // also pick that for a "vcf" file, since the suffix does not prove what the file holds.
    Answer answer = Answer::OpenAsCardfile;
    if (QFileInfo(fileName).suffix() == QLatin1String("vcf")) {
        answer = m_dialogs.choose(m_window, tr("Zelk"),
                                  tr("This appears to be a VCard (.vcf) file.\nDo you want to "
                                     "import it as an Zelk (.zlk) file?"),
                                  Answer::Import, Answer::OpenAsCardfile, Answer::Cancel);
    }
    if (answer == Answer::Cancel) {
        m_messageLabel->setText(QString());
        return;
    }
    const Deck::Source source =
            answer == Answer::Import ? Deck::Source::Vcard : Deck::Source::Cardfile;

    // Read into a deck of its own, so that a failed read leaves the deck on display untouched.
    // Only showDeck() below replaces it.
    Deck opened;
    const Deck::OpenResult result = readReporting(fileName, source, &opened);
    if (!result.ok)
        return;

    showDeck(opened);
    if (source == Deck::Source::Vcard) {
        m_messageLabel->setText(tr("Imported Vcard file \"%1\"").arg(fileName));
    } else {
        m_messageLabel->setText(tr("Opened \"%1\" (%2 Format)")
                                        .arg(fileName, Cardfile::formatName(m_deck.format())));
    }
    // What the copies bring is said over the opening.
    m_follower.offerConflictCopies();

    // Told after the deck is shown, since the cards are usable. The count picks the wording: 1
    // gives "1 byte", 3 goes through the plural form of tr().
    if (result.invalidBytes > 0) {
        const QString count = result.invalidBytes == 1
            ? tr("1 byte")
            : tr("%n bytes", nullptr, int(result.invalidBytes));
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("The file %1 is not valid UTF-8: %2 could not be read and were "
                             "replaced by the character \uFFFD.\nSaving the cardfile will store "
                             "the replacements in place of the original bytes.")
                              .arg(elidedPath(fileName), count));
    }
}

// A save that rewrote the file in place and was cut short left the file's
// previous content behind; the file itself may be part old, part new.
void Documents::offerInterruptedSave(const QString &fileName)
{
    // Asks only when the state folder is trusted and a backup of this file was left behind;
    // otherwise load() goes straight on.
    if (!m_recovery.stateFolderIsTrusted() || SafeWrite::leftoverBackup(fileName).isEmpty())
        return;
    enum class Answer { Restore, Discard, AskAgain };
    Status done;
    switch (m_dialogs.choose(
            m_window, tr("Zelk"),
            tr("A save of %1 was interrupted, and the file may be incomplete. Zelk kept the "
               "cardfile as it was before that save.\nDo you want to go back to that version?\n\n"
               "Yes restores it, No keeps the file as it is now and forgets the earlier version, "
               "Cancel asks again next time.")
                    .arg(elidedPath(fileName)),
            Answer::Restore, Answer::Discard, Answer::AskAgain)) {
    case Answer::Restore:
        done = SafeWrite::restoreBackup(fileName);
        break;
    case Answer::Discard:
        done = SafeWrite::discardBackup(fileName);
        break;
    case Answer::AskAgain:
        // Touches neither file nor backup, so the backup is found again and the question returns
        // at the next load of this file.
        return;
    }
    // A failure is told but does not stop load(), which goes on with the file as it then is.
    if (done.failed())
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("Cannot restore file %1:\n%2.").arg(elidedPath(fileName), done.reason()));
}

void Documents::showRecovered(const Recovery::Recovered &recovered)
{
    // The deck is shown from inside resume(), so that Recovery can do its own steps around the
    // change of deck. The lambda holds recovered and this by reference or pointer, so it may run
    // only before resume() returns and must not be kept.
    m_recovery.resume(recovered, [&] { showDeck(recovered.deck, recovered.place); });
    m_messageLabel->setText(recovered.message);
}

void Documents::showDeck(const Deck &deck)
{
    // A deck with cards starts at card 0, an empty one at -1, which stands for no card. The second
    // -1 says that no new card is being composed.
    showDeck(deck, DeckCursor::Place{deck.isEmpty() ? -1 : 0, -1});
}

void Documents::showDeck(const Deck &deck, const DeckCursor::Place &place)
{
    // The journal of the deck that gives way is closed before the new deck
    // is there to be journaled.
    m_recovery.deckGivesWay();
    // The view lets go of its card before the deck is replaced, and the cursor is set only after
    // it, since a place counts in the cards of the new deck. The view, the follower and the signal
    // come last, when deck and place agree.
    m_view.forgetShownCard();
    m_deck.replaceDocument(deck);
    m_cursor.setPlace(place);
    if (!m_deck.fileName().isEmpty())
        Settings::rememberRecentFile(m_deck.fileName());
    m_view.showDeck();
    m_follower.deckShown();
    emit deckStateChanged();
}

Deck::OpenResult Documents::readReporting(const QString &fileName, Deck::Source source, Deck *deck)
{
    Deck::OpenResult result;
    {
        // The inner scope ends the wait cursor before reportUnreadable() opens a box; otherwise
        // the user would answer it under a busy cursor.
        WaitCursor waitCursor;
        result = deck->open(fileName, source);
    }
    if (!result.ok)
        reportUnreadable(fileName, result.errorString);
    return result;
}

void Documents::reportUnreadable(const QString &fileName, const QString &reason)
{
    m_dialogs.warning(m_window, tr("Zelk"),
                      tr("Cannot read file %1:\n%2.").arg(elidedPath(fileName), reason));
}

// True means that something was written, which may be a text export chosen in saveAs();
// askToSave() therefore looks at the modified state as well.
bool Documents::save()
{
    // Lives until the method returns, so the follower stays paused through the questions, each
    // attempt and a detour into saveAs().
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    if (m_deck.needsFileName())
        return saveAs();
    // Another program may change the file again between the question and
    // the write: the write then notices, and the question comes anew.
    constexpr int MostAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        // Fresh in each round, because the options describe the file as one check saw it. Reusing
        // them after the file changed again would describe a version that is gone.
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
        const Written written = saveKeepingWhatUserChose(
                m_deck.fileName(), saveFormatOf(m_deck.format()), tr("Save operation cancelled"),
                options);
        // Only a file that changed meanwhile leads to another round; a save, a failure or a
        // cancelled loss question ends the loop at once. Attempts 1 to 4 ask again, the fifth
        // gives up with a warning and returns false.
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
Documents::OverwriteChoice Documents::askBeforeReplacingFileOnDisk(SafeWrite::Options *options)
{
    const Deck::FileCheck check = m_deck.checkFileOnDisk();
    *options = check.replacingWhatWasSeen;
    switch (check.state) {
    // The options go back to their defaults here, as there is no earlier state of a file on disk
    // to hold the save to.
    case Deck::FileCheck::State::NotOnDisk:
        *options = SafeWrite::Options();
        return OverwriteChoice::Overwrite;
    case Deck::FileCheck::State::Unchanged:
    // Neither case holds another program's content that could be lost, so no question is asked.
    // The options keep what the check saw, for the write to compare with.
    case Deck::FileCheck::State::Gone:
        return OverwriteChoice::Overwrite;
    case Deck::FileCheck::State::Replaced:
        return askAboutReplacedFile(check);
    case Deck::FileCheck::State::Unreadable:
        return askAboutUnmergeableFile(check.reason);
    case Deck::FileCheck::State::Changed:
        break;
    }
    return askAboutChangedFile(options);
}

Documents::OverwriteChoice Documents::askAboutChangedFile(SafeWrite::Options *options)
{
    Deck fromDisk;
    Deck::OpenResult read;
    {
        WaitCursor waitCursor;
        read = m_deck.readFileOnDisk(&fromDisk);
    }
    if (!read.ok)
        return askAboutUnmergeableFile(read.errorString);
    // A file caught halfway through a write could lack cards, and merging it would take that for
    // deletions or changes. The text becomes the reason shown in the question.
    if (read.changedWhileRead)
        return askAboutUnmergeableFile(tr("it is being written"));
    // Names the version read just now, not the one seen by the earlier check, since the file may
    // have changed between the two. It is set before the switch so that each way to a save
    // replaces exactly the version that was compared.
    options->replacing = fromDisk.fileOnDisk().stamp;
    switch (SyncPlan::arrivalOf(m_deck, fromDisk)) {
    // The cards agree, so there is nothing to ask. The deck only takes over the record of the
    // file, which then counts as the version it knows.
    case SyncPlan::Arrival::SameCards:
        m_deck.adoptFileOnDisk(fromDisk.fileOnDisk());
        return OverwriteChoice::Overwrite;
    case SyncPlan::Arrival::EmptyPlaceholder:
        // Nothing to merge: the cards are written again.
        m_deck.keepCardsOverEmptyVersion(fromDisk);
        return OverwriteChoice::Overwrite;
    case SyncPlan::Arrival::NewVersion:
        break;
    }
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
    // The answers stand in the order of the buttons, so both lists have to change together. An
    // index outside them, such as -1, counts as Cancel.
    const OverwriteChoice answer = chosen >= 0 && chosen < int(std::size(answers))
            ? answers[chosen]
            : OverwriteChoice::Cancel;
    // The merge happens before the save, so that write() stores the cards of both sides. If the
    // user then stops at the loss question, nothing here takes the merge back.
    if (answer == OverwriteChoice::Merged)
        m_follower.takeVersion(fromDisk, true);
    return answer;
}

// What took the cardfile's place was not put there by a sync program, which
// writes plain files: nothing is written there unless the user says so.
Documents::OverwriteChoice Documents::askAboutReplacedFile(const Deck::FileCheck &check)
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
    // None shares the wording for another user's file, so that text is set whichever value
    // arrives.
    case Deck::FileCheck::Replacement::OtherOwner:
    case Deck::FileCheck::Replacement::None:
        text = tr("The cardfile %1 has been replaced by a file of another user.").arg(file);
        break;
    }
    // Saving elsewhere comes first: Return writes nothing there.
    const OverwriteChoice answers[] = {OverwriteChoice::SaveElsewhere, OverwriteChoice::Overwrite};
    const int chosen = m_dialogs.askChoice(
            m_window, tr("Zelk"),
            text + QLatin1Char('\n')
                    + tr("Zelk has not read it. Do you want to replace it with the cards shown "
                         "here?\n\nReplace puts the cardfile back in its place, Save As saves "
                         "the cards under another name."),
            {tr("Save &As..."), tr("&Replace")});
    return chosen >= 0 && chosen < int(std::size(answers)) ? answers[chosen]
                                                          : OverwriteChoice::Cancel;
}

// A file that changed and cannot be read cannot be merged either: it is
// overwritten only when the user says so, by its name.
Documents::OverwriteChoice Documents::askAboutUnmergeableFile(const QString &reason)
{
    // Saving elsewhere stands first, as in askAboutReplacedFile(), so that the first button leaves
    // the file on disk alone. The order has to match the button texts below.
    const OverwriteChoice answers[] = {OverwriteChoice::SaveElsewhere, OverwriteChoice::Overwrite};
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
Documents::LossChoice Documents::askAboutLoss(SaveFormat format)
{
    // Asks nothing when the format can store every character, so saveKeepingWhatUserChose() may
    // call it for any format.
    const Cardfile::Loss loss = m_deck.lossIn(format);
    if (loss.isEmpty())
        return LossChoice::Accept;

    const QString characters = loss.characters == 1
            ? tr("1 character")
            : tr("%n characters", nullptr, int(loss.characters));
    const QString cards = cardCountText(loss.cards);
    const bool text = format == SaveFormat::Text;
    // firstCard counts from 0 while the user counts from 1: an index of 4 is told as card 5. It is
    // a valid index here because the loss is not empty.
    const QString where = tr("%1 in %2 cannot be stored in the %3. The first is in card %4, "
                             "\"%5\".")
            .arg(characters, cards, text ? tr("text file") : tr("ASCII format"),
                 QString::number(loss.firstCard + 1),
                 cardTitle(m_deck.cards().at(loss.firstCard)).toString());

    // A text export has no UTF-8 cardfile to fall back on, so the user can only accept the loss or
    // stop. SaveUtf8 comes from the ASCII question alone.
    if (text) {
        return m_dialogs.confirm(m_window, tr("Zelk"),
                                 where + QLatin1Char('\n')
                                         + tr("Each of them will be written as \"?\"."))
                ? LossChoice::Accept
                : LossChoice::Cancel;
    }
    return m_dialogs.choose(
            m_window, tr("Zelk"),
            where + QLatin1Char('\n') + tr("Do you want to save in the ASCII format anyway?\n\n"
                                           "Yes writes each of them as \"?\", No saves the "
                                           "cardfile in the UTF-8 format instead."),
            LossChoice::Accept, LossChoice::SaveUtf8, LossChoice::Cancel);
}

// Saves in the format, or in UTF-8 when the user would rather keep every
// character; cancelledMessage tells that the user stopped the command.
Documents::Written Documents::saveKeepingWhatUserChose(const QString &fileName, SaveFormat format,
                                                       const QString &cancelledMessage,
                                                       const SafeWrite::Options &options)
{
    switch (askAboutLoss(format)) {
    case LossChoice::Accept:
        return write(fileName, format, options);
    case LossChoice::SaveUtf8:
        return write(fileName, SaveFormat::Utf8, options);
    case LossChoice::Cancel:
        break;
    }
    // Set only when the user stopped; after a failed write, write() has already told the reason.
    m_messageLabel->setText(cancelledMessage);
    return Written::NotSaved;
}

bool Documents::saveAs()
{
    m_view.commit();
    QString directory;
    // A deck from a vCard file still carries that file's name. Proposing it unchanged would invite
    // the user to save a cardfile over the contacts.
    if (m_deck.cameFromVcard()) {
        // Proposes the contacts file's name as a cardfile beside it.
        const QFileInfo vcardFile(m_deck.fileName());
        // Only the last suffix is dropped: "/home/u/team.old.vcf" gives "/home/u/team.old.zlk".
        directory = vcardFile.absolutePath() + QLatin1Char('/') + vcardFile.completeBaseName()
                + QStringLiteral(".zlk");
    } else if (!m_deck.fileName().isEmpty()) {
        // The current name, so that a new name is a small edit of it.
        directory = QFileInfo(m_deck.fileName()).absoluteFilePath();
    }

    // Shown for a deck that has no format yet, and before the file dialog, because the text speaks
    // of the dialog that follows.
    if (m_deck.format() == CardFormat::None)
        m_dialogs.message(m_window, QMessageBox::Information, tr("Zelk"), tr(FormatExplanation),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);

    // The deck's own format comes first, UTF-8 for a new deck.
    const SaveFilter filters[] = {
            m_deck.format() == CardFormat::Ascii ? AsciiFilter : Utf8Filter,
            m_deck.format() == CardFormat::Ascii ? Utf8Filter : AsciiFilter,
            TextFilter,
    };
    // Built from the same array that is indexed below, so texts and formats keep one order. For an
    // ASCII deck, index 0 is ASCII and 1 is UTF-8; for other decks it is the reverse, and 2 is
    // text for both.
    QStringList filterTexts;
    for (const SaveFilter &filter : filters)
        filterTexts.append(tr(filter.text));
    int selected = 0;
    const QString fileName = m_dialogs.saveFileName(m_window, directory, filterTexts, &selected);
    if (fileName.isEmpty())
        return false;
    // The clamp keeps the index within 0 to 2 whatever the dialog reports; -1 would pick the
    // deck's own or default format.
    const SaveFormat format = filters[std::clamp(selected, 0, int(std::size(filters)) - 1)].format;

    // UTF-8 skips the loss question and goes straight to write(). Only an ASCII deck gets the
    // warning, as only then does the save change the format of existing cards.
    if (format == SaveFormat::Utf8) {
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

Documents::Written Documents::write(const QString &fileName, SaveFormat format,
                                    const SafeWrite::Options &options)
{
    if (isRelativePath(fileName))
        return write(absolutePath(fileName), format, options);
    const bool text = format == SaveFormat::Text;
    // The version this save is made from, for merging a conflict copy later.
    const Fingerprint madeFrom = m_deck.fileOnDisk();
    // Taken before the save, since the deck's record of the file afterwards describes the new
    // version. Both are needed below to tell the history which version led to which.
    const QStringList madeFromCards = m_deck.cardsOnDisk();
    Status written;
    {
        WaitCursor waitCursor;
        written = text ? m_deck.exportText(fileName)
                       : m_deck.save(fileName, cardFormatOf(format), options);
    }
    // No box here: save() answers this result with a new question, and warns only when its
    // attempts run out.
    if (written.fileChangedMeanwhile())
        return Written::FileChangedMeanwhile;
    if (written.failed()) {
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("Cannot write file %1:\n%2.").arg(elidedPath(fileName), written.reason()));
        return Written::NotSaved;
    }

    // A text export skips all this: the deck keeps its file and its unsaved changes, so its
    // recovery data has to stay as well.
    if (!text) {
        m_recovery.discard();
        Settings::rememberRecentFile(fileName);
        // A first save has no earlier version on disk to record. The new hash is read from the
        // deck after the save, the old one from the copy taken before it.
        if (madeFrom.exists && m_recovery.stateFolderIsTrusted()) {
            // Only a later merge of a conflict copy would miss it: it then
            // merges two ways, keeping every card of both.
            (void)VersionHistory::remember(fileName, m_deck.fileOnDisk().contentHash,
                                           madeFrom.contentHash, madeFromCards);
        }
        m_follower.deckSaved(fileName);
        emit deckStateChanged();
    }
    m_messageLabel->setText(
            tr("Saved \"%1\" (%2 format)")
                    .arg(fileName, text ? QStringLiteral("txt")
                                        : Cardfile::formatName(m_deck.format())));
    // Comes after the successful save, because the copies may go only once their cards are in the
    // cardfile. An export to text does not count as that.
    if (!text)
        m_follower.trashCopiesSavedInto(fileName);
    return Written::Saved;
}

// ---- Merge Cardfile

void Documents::mergeCardfile()
{
    // mergeFile() takes a pause of its own while this one is held, so pauses have to nest.
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    const QString folder = m_deck.fileName().isEmpty()
            ? QString()
            : QFileInfo(m_deck.fileName()).absolutePath();
    const QString fileName = m_dialogs.openFileName(m_window, folder);
    if (!fileName.isEmpty())
        mergeFile(fileName);
}

void Documents::mergeFile(const QString &fileName)
{
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    // Chosen by the suffix without a question, unlike in load().
    const Deck::Source source = QFileInfo(fileName).suffix() == QLatin1String("vcf")
            ? Deck::Source::Vcard
            : Deck::Source::Cardfile;
    Deck other;
    if (!readReporting(fileName, source, &other).ok)
        return;
    // When nothing is missing, the deck is not touched and no signal is sent, so it does not
    // become modified; the message still reports the cards already held.
    const CardMerge::MissingCards missing = CardMerge::cardsMissingFrom(m_deck.cards(), other.cards());
    if (!missing.cards.isEmpty()) {
        // In their order, behind the card on display (or where a new card
        // would enter), which stays on display.
        const DeckCursor::Place place = m_cursor.place();
        // With card 3 on display, two missing cards go in at 4 and 5, so index 3 still names the
        // same card. Without a current card they go to the end, which is 0 in an empty deck.
        int at = m_cursor.hasCurrentCard() ? place.card + 1 : m_deck.size();
        // A card being composed decides the position over the current card. Its own position stays
        // the same, so it would enter just before the merged cards.
        if (m_cursor.composingNewCard())
            at = place.newCardPos;
        QStringList cards = m_deck.cards();
        for (qsizetype i = 0; i < missing.cards.size(); ++i)
            cards.insert(at + i, missing.cards.at(i));
        m_deck.takeMergedCards(std::move(cards));
        // The saved place is still right, as the cards were inserted behind it. It is put back
        // before the view draws the current card again.
        m_cursor.setPlace(place);
        m_view.forgetShownCard();
        m_view.showCurrentCard();
        emit deckStateChanged();
    }
    m_messageLabel->setText(tr("%1 added, %2 already in the deck.")
                                    .arg(cardCountText(missing.cards.size()),
                                         QString::number(missing.alreadyHeld)));
}
