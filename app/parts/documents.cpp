/*
 * Replaces the deck on display with a new, opened or recovered one, and merges the cards of
 * another file into it. Commands that replace the deck commit the view first, then ask about
 * unsaved changes, and stop if the user cancels. Files pass through load(), which may end early
 * with a recovered deck, an unreadable file or a cancelled question; it reads into a local deck,
 * so the one on display stays until the reading has succeeded. Replacements end in showDeck(),
 * which switches journal, deck, cursor, view and follower in a fixed order. Merging inserts into
 * the open deck instead and asks nothing about saving.
 */
#include "app/parts/documents.h"

#include "app/dialogs/dialogs.h"
#include "app/parts/filefollower.h"
#include "app/parts/fullpath.h"
#include "app/parts/recovery.h"
#include "app/parts/saving.h"
#include "app/parts/settings.h"
#include "app/parts/texts.h"
#include "app/view/cardview.h"
#include "app/view/elidedpath.h"
#include "app/view/waitcursor.h"
#include "core/base/regularfile.h"
#include "core/base/safewrite.h"
#include "core/document/deckcursor.h"
#include "core/sync/syncplan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>

#include <utility>


// The deck worked on is the cursor's own. The window becomes the QObject parent, so it deletes
// this object with itself.
Documents::Documents(DeckCursor &cursor, CardView &view, Recovery &recovery,
                     FileFollower &follower, Saving &saving, Dialogs &dialogs,
                     QLabel *messageLabel, QWidget *window)
    : QObject(window)
    , m_cursor(cursor)
    , m_deck(cursor.deck())
    , m_view(view)
    , m_recovery(recovery)
    , m_follower(follower)
    , m_saving(saving)
    , m_dialogs(dialogs)
    , m_messageLabel(messageLabel)
    , m_window(window)
{
}

// True means that the caller may replace the deck: it was unmodified, was saved into a cardfile,
// or its changes were given up. On false the caller must leave the deck alone.
bool Documents::askToSave()
{
    // An earlier Discard may not have led to a new deck, say because the file dialog was cancelled
    // afterwards. Its mark must not outlive that attempt, so each question starts without it.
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
        if (!m_saving.save())
            return false;
        if (m_deck.isModified()) {
            m_messageLabel->setText(tr("The deck was exported as text, not saved."));
            return false;
        }
        return true;
    case Answer::Discard:
        // Only the recovery part is told. The deck stays modified and on display, since the caller
        // may still give up before replacing it.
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
    // A second question, asked even for an unmodified deck. Cancel here keeps the deck, also after
    // a Discard in the first one.
    if (!m_dialogs.confirm(m_window, tr("Zelk"),
                           tr("This will create a new empty database.\nBe sure to hit "
                              "\"Save\" after you have entered some data."))) {
        m_messageLabel->setText(tr("New Database operation cancelled"));
        return;
    }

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
    // value(0) gives an empty string when there are no recent files, so the list needs no check.
    if (nearbyFile.isEmpty())
        nearbyFile = Settings::recentFiles().value(0);
    // With /home/a/cards.zlk as the nearby file the dialog starts in /home/a; with neither an open
    // nor a recent file the directory stays empty.
    const QString directory =
        nearbyFile.isEmpty() ? QString() : QFileInfo(nearbyFile).absolutePath();
    const QString fileName = m_dialogs.openFileName(m_window, QString(), directory, openFilters());
    if (!fileName.isEmpty())
        load(fileName);
}

// What Open and Merge Cardfile read: cardfiles and vCard files, together
// first.
QStringList Documents::openFilters()
{
    return {tr("Cardfiles and vCard files (*.zlk *.vcf)"), tr("Cardfiles (*.zlk)"),
            tr("vCard files (*.vcf)"), tr("All files (*)")};
}

void Documents::openRecentFile(const QString &fileName)
{
    m_view.commit();
    if (!askToSave())
        return;
    load(fileName);
}

// The name may be relative, as load() makes it absolute.
void Documents::openFile(const QString &fileName)
{
    m_view.commit();
    if (!askToSave())
        return;
    load(fileName);
}

// Calls load() without askToSave(), unlike the commands. Returns whether a recovered deck is shown
// or the deck has a file name at the end. The first argument is the program's name, so a list of
// one names no file.
bool Documents::openAtStart(const QStringList &arguments)
{
    // An untitled deck lost in a crash comes before any file.
    if (arguments.size() <= 1) {
        if (std::optional<Recovery::Recovered> recovered = m_recovery.offer(QString())) {
            showRecovered(*recovered);
            return true;
        }
    }

    QString triedFile;
    if (arguments.size() > 1) {
        // Kept in absolute form for the comparison below: "cards.zlk" given in /home/a must match
        // a recent /home/a/cards.zlk.
        triedFile = absolutePath(arguments.at(1));
        load(arguments.at(1));
    }

    // The most recent file may be the one just tried: it is not read, nor
    // asked about, a second time.
    if (m_deck.fileName().isEmpty()) {
        // The name is still empty when no file was given, or when the one given could not be read
        // or its question was cancelled; the most recent file is then the fallback.
        const QStringList recentFiles = Settings::recentFiles();
        if (!recentFiles.isEmpty() && absolutePath(recentFiles.first()) != triedFile)
            load(recentFiles.first());
    }
    return !m_deck.fileName().isEmpty();
}

void Documents::load(const QString &fileName)
{
    // The second call gets the absolute name, so that the steps below, from the backup to the
    // recent files, work with one form of it.
    if (isRelativePath(fileName)) {
        load(absolutePath(fileName));
        return;
    }
    // Must come before the file is read: restoring the backup changes the very file that the steps
    // below open.
    offerInterruptedSave(fileName);
    // A recovered deck is shown in place of the file, which is then neither probed nor read, so
    // this works for an unreadable file too.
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

    const std::optional<Deck::Source> source = askHowToOpen(fileName);
    if (!source) {
        m_messageLabel->setText(QString());
        return;
    }
    // On failure only this local deck is lost; readReporting() has already told the user why.
    Deck opened;
    const Deck::OpenResult result = readReporting(fileName, *source, &opened);
    if (!result.ok)
        return;

    showDeck(opened);
    // The format is read from m_deck, so this must follow showDeck(). Name and format go in by one
    // arg() call, so a "%2" in the file name is not taken for a place marker.
    const QString openedText = *source == Deck::Source::Vcard
            ? tr("Imported Vcard file \"%1\"").arg(fileName)
            : tr("Opened \"%1\" (%2 Format)").arg(fileName, Cardfile::formatName(m_deck.format()));
    // Set before the copies are offered, because the label is read back afterwards: on true its
    // text then is joined to this one.
    m_messageLabel->setText(openedText);
    // What the copies bring is said after the opening.
    if (m_follower.offerConflictCopies())
        m_messageLabel->setText(bothMessages(openedText, m_messageLabel->text()));

    if (result.invalidBytes > 0)
        warnAboutInvalidBytes(fileName, result.invalidBytes);
}

// A vCard file is imported, or opened as a cardfile, as the user says; no
// value when the user cancelled.
std::optional<Deck::Source> Documents::askHowToOpen(const QString &fileName)
{
    // Decided by the name alone, before the content is read; other files open as cardfiles without
    // a question.
    if (CardSource::kindByName(fileName) != CardSource::Kind::Vcard)
        return Deck::Source::Cardfile;
    enum class Answer { Import, OpenAsCardfile, Cancel };
    switch (m_dialogs.choose(m_window, tr("Zelk"),
                             tr("This appears to be a VCard (.vcf) file.\nDo you want to "
                                "import it as an Zelk (.zlk) file?"),
                             Answer::Import, Answer::OpenAsCardfile, Answer::Cancel)) {
    case Answer::Import:
        return Deck::Source::Vcard;
    case Answer::OpenAsCardfile:
        return Deck::Source::Cardfile;
    case Answer::Cancel:
        break;
    }
    return std::nullopt;
}

void Documents::warnAboutInvalidBytes(const QString &fileName, qsizetype invalidBytes)
{
    // The macros only mark the two texts for translation; countedText() chooses between them. The
    // file name goes in last, so a "%n" within it is not taken for the count.
    m_dialogs.warning(m_window, tr("Zelk"),
                      countedText(invalidBytes,
                                  QT_TRANSLATE_NOOP("Documents",
                                                    "The file %1 is not valid UTF-8: 1 byte could "
                                                    "not be read and was replaced by the "
                                                    "character \uFFFD.\nSaving the cardfile will "
                                                    "store the replacement in place of the "
                                                    "original byte."),
                                  QT_TRANSLATE_N_NOOP("Documents",
                                                      "The file %1 is not valid UTF-8: %n bytes "
                                                      "could not be read and were replaced by the "
                                                      "character \uFFFD.\nSaving the cardfile "
                                                      "will store the replacements in place of "
                                                      "the original bytes."))
                              .arg(elidedPath(fileName)));
}

// A save that rewrote the file in place and was cut short left the file's
// previous content behind; the file itself may be part old, part new.
void Documents::offerInterruptedSave(const QString &fileName)
{
    // The backup is looked for only if the recovery part accepts the state folder. Whatever the
    // answer, and even if restoring fails, load() goes on with the file as it then is.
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
    // The backup is left alone, so the next load() of this file finds it and asks again.
    case Answer::AskAgain:
        return;
    }
    if (done.failed())
        m_dialogs.warning(m_window, tr("Zelk"),
                          tr("Cannot restore file %1:\n%2.").arg(elidedPath(fileName), done.reason()));
}

void Documents::showRecovered(const Recovery::Recovered &recovered)
{
    // showDeck() is handed over to run within resume(), and with the recovered place, not the
    // first card.
    m_recovery.resume(recovered, [&] { showDeck(recovered.deck, recovered.place); });
    m_messageLabel->setText(recovered.message);
}

void Documents::showDeck(const Deck &deck)
{
    // A deck with cards opens on its first card, place {0, -1}; an empty one has no card to stand
    // on and gets {-1, -1}.
    showDeck(deck, DeckCursor::Place{deck.isEmpty() ? -1 : 0, -1});
}

void Documents::showDeck(const Deck &deck, const DeckCursor::Place &place)
{
    // The journal of the deck that gives way is closed before the new deck
    // is there to be journaled.
    m_recovery.closeJournalOfDeck();
    // What the view remembers as shown belongs to the old deck, so it is dropped before the
    // content changes.
    m_view.forgetShownCard();
    m_deck.replaceDocument(deck);
    // The place counts in the new deck's cards, so it is set only once they are there.
    m_cursor.setPlace(place);
    if (!m_deck.fileName().isEmpty())
        Settings::rememberRecentFile(m_deck.fileName());
    m_view.showDeck();
    m_follower.deckShown();
    // Emitted last, so that slots find the deck, cursor and view already switched.
    emit deckStateChanged();
}

Deck::OpenResult Documents::readReporting(const QString &fileName, Deck::Source source, Deck *deck)
{
    Deck::OpenResult result;
    {
        // The inner block ends the wait cursor before a warning box can open and wait for the
        // user.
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

// ---- Merge Cardfile

void Documents::mergeCardfile()
{
    // Held until the return, so it spans the dialog and the merge. mergeFile() takes a pause of
    // its own, as it can also be called by itself; the two then overlap.
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    const QString folder = m_deck.fileName().isEmpty()
            ? QString()
            : QFileInfo(m_deck.fileName()).absolutePath();
    const QString fileName =
            m_dialogs.openFileName(m_window, tr("Merge Cardfile"), folder, openFilters());
    if (!fileName.isEmpty())
        mergeFile(fileName);
}

void Documents::mergeFile(const QString &fileName)
{
    const FileFollower::Pause paused = m_follower.pause();
    m_view.commit();
    // Unlike load(), this does not ask how to read a vCard file: the name decides.
    const Deck::Source source = CardSource::kindByName(fileName);
    Deck other;
    if (!readReporting(fileName, source, &other).ok)
        return;
    const CardMerge::MissingCards missing = CardMerge::cardsMissingFrom(m_deck.cards(), other.cards());
    if (!missing.cards.isEmpty()) {
        // In their order, behind the card on display (or where a new card
        // would enter), which stays on display, as does a card list.
        const DeckCursor::Place place = m_cursor.place();
        // With the card at index 3 on display the new ones go in from index 4; with no current
        // card they go to the end. A card being composed overrides both with its own position.
        int at = m_cursor.hasCurrentCard() ? place.card + 1 : m_deck.size();
        if (m_cursor.composingNewCard())
            at = place.newCardPos;
        m_deck.insertCards(at, missing.cards);
        emit deckStateChanged();
    }
    // Also reached when nothing was missing: the deck is then untouched and no signal goes out,
    // but the user still gets the count.
    QString message = countedText(missing.cards.size(),
                                  QT_TRANSLATE_NOOP("Documents", "1 card added."),
                                  QT_TRANSLATE_N_NOOP("Documents", "%n cards added."));
    if (missing.alreadyHeld > 0)
        message += QLatin1Char(' ')
                + countedText(missing.alreadyHeld,
                              QT_TRANSLATE_NOOP("Documents", "1 card was already in the deck."),
                              QT_TRANSLATE_N_NOOP("Documents",
                                                  "%n cards were already in the deck."));
    m_messageLabel->setText(message);
}
