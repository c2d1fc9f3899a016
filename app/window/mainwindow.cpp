#include "app/window/mainwindow.h"

#include "app/dialogs/qtdialogs.h"
#include "app/parts/autochangeundo.h"
#include "app/parts/autosave.h"
#include "app/parts/cardcommands.h"
#include "app/parts/documents.h"
#include "app/parts/earlierversions.h"
#include "app/parts/filefollower.h"
#include "app/parts/notices.h"
#include "app/parts/printing.h"
#include "app/parts/recovery.h"
#include "app/parts/resolving.h"
#include "app/parts/saving.h"
#include "app/parts/search.h"
#include "app/view/cardlistview.h"
#include "app/view/cardview.h"
#include "app/view/editors.h"
#include "app/view/messagebar.h"
#include "app/view/statusfield.h"
#include "app/window/accessibility.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont verdana(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Verdana"), pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

MainWindow::MainWindow(Dialogs *dialogs)
    : MainWindow(dialogs, QApplication::arguments())
{
}

MainWindow::MainWindow(Dialogs *dialogs, const QStringList &arguments)
{
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_ownedDialogs = std::make_unique<QtDialogs>();
        m_dialogs = m_ownedDialogs.get();
    }

    buildEditor();
    m_actions.addMenus(menuBar());
    buildToolBars();
    buildStatusBar();
    // Before the parts listen: what the settings switch on is no news.
    applySettings();
    makeParts();
    statusBar()->addWidget(m_search->matchCountLabel(), 12);
    statusBar()->addPermanentWidget(m_recovery->warningLabel());
    connectParts();
    connectOutsideNews();
    applyPartSettings();
    describeForAccessibility(m_searchBox, m_findLabel, m_editor, m_view->list());
    connectEditorActions();

    setAcceptDrops(true);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.zelk"),
                                   QIcon(QStringLiteral(":/images/rolodex.png"))));

    if (!m_documents->openAtStart(arguments))
        m_cardCommands->help();
    refreshDeckState();

    // Connected only now, so that nothing start-up put into the editor marks
    // the deck modified.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &MainWindow::documentWasModified);
    connect(m_editor->document(), &QTextDocument::contentsChanged, m_recovery.get(),
            &Recovery::scheduleTyping);
    connect(m_editor->document(), &QTextDocument::contentsChanged, m_autoSave.get(),
            &AutoSave::typed);
    connect(m_editor->document(), &QTextDocument::contentsChanged, m_autoChangeUndo.get(),
            &AutoChangeUndo::typed);

    m_searchBox->setFocus(Qt::OtherFocusReason);
}

// The parts go before the deck and the widgets they show it in, as members
// declared after both; in the window's tree of objects too, they leave it
// as they go.
MainWindow::~MainWindow() = default;

void MainWindow::buildEditor()
{
    m_editor = new CardEditor;
    m_editor->setObjectName(QStringLiteral("cardEditor"));
    // Keep a search hit visible in full colour while the focus stays in the
    // search box.
    QPalette palette = m_editor->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     QBrush(palette.color(QPalette::Active, QPalette::Highlight)));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::white));
    m_editor->setPalette(palette);
}

// Each part stands on those made before it.
void MainWindow::makeParts()
{
    m_view = std::make_unique<CardView>(m_cursor, m_editor, m_cardLabel, m_messageLabel, this);
    setCentralWidget(cardWithMessageBar());
    m_autoChangeUndo = std::make_unique<AutoChangeUndo>(m_cursor, *m_view, this);
    m_notices = std::make_unique<Notices>(m_messageBar, *m_autoChangeUndo, *m_dialogs,
                                          m_messageLabel, this);
    m_recovery = std::make_unique<Recovery>(m_cursor, *m_view, *m_dialogs, this);
    m_follower = std::make_unique<FileFollower>(m_cursor, *m_view, *m_notices, *m_autoChangeUndo,
                                                m_messageLabel, this);
    m_saving = std::make_unique<Saving>(m_cursor, *m_view, *m_recovery, *m_follower, *m_dialogs,
                                        m_messageLabel, this);
    m_autoSave = std::make_unique<AutoSave>(m_cursor, *m_view, *m_saving, *m_follower,
                                            *m_notices, this);
    m_documents = std::make_unique<Documents>(m_cursor, *m_view, *m_recovery, *m_follower,
                                              *m_saving, *m_dialogs, m_messageLabel, this);
    m_search = std::make_unique<Search>(m_cursor, *m_view, m_searchBox, m_actions.wildcard,
                                        m_actions.filter, m_messageLabel, this);
    m_cardCommands = std::make_unique<CardCommands>(m_cursor, *m_view, *m_recovery, *m_dialogs,
                                                    m_messageLabel, this);
    m_resolving = std::make_unique<Resolving>(m_cursor, *m_view, *m_follower, *m_dialogs,
                                              m_messageLabel, this);
    m_notices->setResolveKeptTwice([this] { m_resolving->listDoubledCards(); });
    m_earlierVersions = std::make_unique<EarlierVersions>(m_cursor, *m_view, *m_follower,
                                                          *m_dialogs, m_messageLabel, this);
    m_printing = std::make_unique<Printing>(m_cursor, *m_view, *m_search, *m_dialogs, m_searchBox,
                                            m_messageLabel, this);
}

// The message bar stands above the card, and takes room only while it
// shows a message.
QWidget *MainWindow::cardWithMessageBar()
{
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_messageBar = new MessageBar(card);
    m_messageBar->setTabSuccessor(m_editor);
    column->addWidget(m_messageBar);
    column->addWidget(m_view->widget(), 1);
    return card;
}

void MainWindow::buildToolBars()
{
    m_fileBar = addToolBar(tr("File"));
    m_actions.addToFileBar(m_fileBar);

    m_findBar = addToolBar(tr("Find"));
    m_searchBox = new SearchBox(m_findBar);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_findLabel = new QLabel(tr("Find: "), this);
    auto *findSpacer = new QLabel(QStringLiteral("  "), this);
    m_findBar->addWidget(m_findLabel);
    m_findBar->addWidget(m_searchBox);
    m_findBar->addWidget(findSpacer);
    m_searchBox->setFont(verdana(9, true));

    // The label "Find: " carries no mnemonic: Alt+F opens the File menu.
    // Ctrl+F brings the focus back to the search box from anywhere instead.
    auto *findShortcut = new QShortcut(QKeySequence(tr("Ctrl+F")), this);
    findShortcut->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        m_searchBox->selectAll();
    });
}

void MainWindow::buildStatusBar()
{
    const QFont labelFont = verdana(8, false);
    const auto makeLabel = [this, &labelFont](const char *objectName, int stretch) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        // Messages quote search texts and file names, which are never markup.
        label->setTextFormat(Qt::PlainText);
        label->setIndent(1);
        label->setMargin(2);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFont(labelFont);
        statusBar()->addWidget(label, stretch);
        return label;
    };
    m_cardLabel = makeLabel("cardLabel", 12);
    nameStatusField(m_cardLabel, tr("Card number"), tr("What the card editor shows"));
    m_messageLabel = makeLabel("messageLabel", 100);
    nameStatusField(m_messageLabel, tr("Message"), tr("The outcome of the last command"));
    m_messageLabel->setText(tr("Ready"));
}

// What the editor's own commands do, and when Cut and Copy may.
void MainWindow::connectEditorActions()
{
    connect(m_actions.undo, &QAction::triggered, m_editor, &QTextEdit::undo);
    connect(m_actions.redo, &QAction::triggered, m_editor, &QTextEdit::redo);
    connect(m_actions.cut, &QAction::triggered, m_editor, &QTextEdit::cut);
    connect(m_actions.copy, &QAction::triggered, m_editor, &QTextEdit::copy);
    connect(m_actions.paste, &QAction::triggered, m_editor, &QTextEdit::paste);
    connect(m_actions.selectAll, &QAction::triggered, m_editor, &QTextEdit::selectAll);
    connect(m_editor, &QTextEdit::copyAvailable, m_actions.cut, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_actions.copy, &QAction::setEnabled);
}

void MainWindow::connectParts()
{
    connect(m_actions.exit, &QAction::triggered, this, &MainWindow::close);
    connect(m_actions.undoAutomatic, &QAction::triggered, m_autoChangeUndo.get(),
            &AutoChangeUndo::undo);
    connect(m_actions.font, &QAction::triggered, this, &MainWindow::selectFont);
    connect(m_actions.newCardfile, &QAction::triggered, m_documents.get(), &Documents::newFile);
    connect(m_actions.open, &QAction::triggered, m_documents.get(), &Documents::open);
    connect(m_actions.save, &QAction::triggered, m_saving.get(), &Saving::save);
    connect(m_actions.saveAs, &QAction::triggered, m_saving.get(), &Saving::saveAs);
    connect(m_actions.mergeCardfile, &QAction::triggered, m_documents.get(), &Documents::mergeCardfile);
    // Back in the window, the user may have changed the file elsewhere.
    connect(qApp, &QGuiApplication::applicationStateChanged, m_follower.get(),
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_follower->windowActivated();
                else
                    m_autoSave->saveUnlessBusy();
            });
    for (QAction *recentFileAction : m_actions.recentFiles) {
        connect(recentFileAction, &QAction::triggered, this, [this, recentFileAction] {
            m_documents->openRecentFile(recentFileAction->data().toString());
        });
    }
    connect(m_documents.get(), &Documents::deckStateChanged, this, &MainWindow::refreshDeckState);
    connect(m_follower.get(), &FileFollower::deckStateChanged, this, &MainWindow::refreshDeckState);
    connect(m_saving.get(), &Saving::deckStateChanged, this, &MainWindow::refreshDeckState);
    connect(m_actions.newCard, &QAction::triggered, m_cardCommands.get(), &CardCommands::newCard);
    connect(m_actions.deleteCard, &QAction::triggered, m_cardCommands.get(),
            &CardCommands::deleteCard);
    connect(m_actions.restoreCard, &QAction::triggered, m_cardCommands.get(),
            &CardCommands::restoreCard);
    connect(m_actions.help, &QAction::triggered, m_cardCommands.get(), &CardCommands::help);
    connect(m_actions.about, &QAction::triggered, m_cardCommands.get(), &CardCommands::about);
    const auto refreshEditState = [this] {
        showModifiedMark();
        m_actions.restoreCard->setEnabled(m_deck.canRestoreCard());
    };
    connect(m_cardCommands.get(), &CardCommands::deckStateChanged, this, refreshEditState);
    connect(m_resolving.get(), &Resolving::deckStateChanged, this, refreshEditState);
    connect(m_earlierVersions.get(), &EarlierVersions::deckStateChanged, this, refreshEditState);
    connect(m_actions.earlierVersions, &QAction::triggered, m_earlierVersions.get(),
            &EarlierVersions::showVersions);
    connect(m_actions.listDoubledCards, &QAction::triggered, m_resolving.get(),
            &Resolving::listDoubledCards);
    connect(m_follower.get(), &FileFollower::cardsKeptTwice, m_resolving.get(),
            &Resolving::noteKeptTwice);
    connect(m_actions.print, &QAction::triggered, m_printing.get(), &Printing::print);
    connect(m_actions.exportPdf, &QAction::triggered, m_printing.get(), &Printing::exportPdf);
    connect(m_actions.filter, &QAction::triggered, m_search.get(), &Search::filterSwitched);
    connect(m_actions.listCards, &QAction::triggered, m_search.get(), &Search::listAllCards);

    connect(m_searchBox, &SearchBox::keyPressed, this, &MainWindow::searchKeyPressed);
    connect(m_editor, &CardEditor::keyPressed, this, &MainWindow::keyPressed);
    connect(m_editor, &CardEditor::cardSeparatorsReplaced, m_view.get(),
            &CardView::reportReplacedSeparators);
    connect(m_view->list(), &CardListView::keyPressed, this, &MainWindow::keyPressed);
    connect(m_view->list(), &CardListView::picked, m_search.get(), &Search::pickListedCard);
    // The highlights cover only what can be seen, so they follow the view.
    connect(m_editor->document(), &QTextDocument::contentsChanged, m_search.get(),
            &Search::refreshHighlights);
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, m_search.get(),
            &Search::refreshHighlights);
    connect(m_editor->verticalScrollBar(), &QScrollBar::rangeChanged, m_search.get(),
            &Search::refreshHighlights);
}

const QList<int> *MainWindow::listedCards() const
{
    return m_view->content() == CardView::Content::CardList ? &m_view->listModel()->cards()
                                                             : nullptr;
}

bool MainWindow::isFiltering() const
{
    return m_search->isFiltering();
}

void MainWindow::showDeck(const Deck &deck)
{
    m_documents->showDeck(deck);
}

void MainWindow::reportUnreadable(const QString &fileName, const QString &reason)
{
    m_documents->reportUnreadable(fileName, reason);
}

bool MainWindow::resolveDoubledCard(int first, int second)
{
    return m_resolving->resolvePair(first, second);
}

void MainWindow::setTypingJournalDelay(int milliseconds)
{
    m_recovery->setTypingDelay(milliseconds);
}

void MainWindow::setAutoSaveDelay(int milliseconds)
{
    m_autoSave->setDelay(milliseconds);
}

// What came from outside, what can be taken back of it, and what saves by
// itself.
void MainWindow::connectOutsideNews()
{
    connect(m_autoChangeUndo.get(), &AutoChangeUndo::changed, this,
            &MainWindow::followAutoChangeUndo);
    connect(m_autoChangeUndo.get(), &AutoChangeUndo::deckStateChanged, this,
            &MainWindow::refreshDeckState);
    connect(m_saving.get(), &Saving::deckStateChanged, m_autoChangeUndo.get(),
            &AutoChangeUndo::forget);
    connect(m_saving.get(), &Saving::deckStateChanged, m_autoSave.get(), &AutoSave::deckSaved);
    connect(m_autoSave.get(), &AutoSave::keepingChanged, this, &MainWindow::showModifiedMark);
    connect(m_actions.messagesInBar, &QAction::toggled, this, [this](bool on) {
        Settings::setMessagesInBar(on);
        m_notices->setInBar(on);
    });
    connect(m_actions.mergeCertainCopies, &QAction::toggled, this, [this](bool on) {
        Settings::setMergeCertainCopies(on);
        m_follower->setMergeCertainCopies(on);
    });
    connect(m_actions.saveAutomatically, &QAction::toggled, this, [this](bool on) {
        Settings::setSaveAutomatically(on);
        m_autoSave->setOn(on);
        showModifiedMark();
    });
}

// The parts follow what the settings switched on.
void MainWindow::applyPartSettings()
{
    m_notices->setInBar(m_actions.messagesInBar->isChecked());
    m_follower->setMergeCertainCopies(m_actions.mergeCertainCopies->isChecked());
    m_autoSave->setOn(m_actions.saveAutomatically->isChecked());
}

void MainWindow::followAutoChangeUndo()
{
    m_actions.undoAutomatic->setText(AutoChangeUndo::commandText(m_autoChangeUndo->kind()));
    m_actions.undoAutomatic->setEnabled(m_autoChangeUndo->canUndo());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_view->commit();
    m_autoSave->saveNow();
    if (m_documents->askToSave()) {
        m_recovery->closeJournalOfDeck();
        storeSettings();
        event->accept();
    } else {
        event->ignore();
    }
}

// Save Automatically saves as the focus leaves the window.
void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_autoSave->saveUnlessBusy();
}

void MainWindow::showEvent(QShowEvent *event)
{
    event->accept();
    m_searchBox->setFocus(Qt::OtherFocusReason);
    m_searchBox->selectAll();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const bool merge = event->modifiers().testFlag(Qt::ControlModifier);
    // Once the drop is done: the program that the files came from need not
    // wait while Zelk asks its questions.
    QTimer::singleShot(0, m_documents.get(), [this, files, merge] {
        if (merge) {
            // Each comes in behind the card on display: the last first, so
            // that the cards stand in the order of the files.
            for (auto file = files.crbegin(); file != files.crend(); ++file)
                m_documents->mergeFile(*file);
        } else {
            // One window holds one deck: the first file.
            m_documents->openFile(files.first());
        }
    });
}

void MainWindow::applySettings()
{
    const QRect geometry = Settings::windowGeometry();
    resize(geometry.size());
    move(geometry.topLeft());
    m_editor->setFont(Settings::cardFont());
    m_actions.wildcard->setChecked(Settings::wildcards());
    m_actions.filter->setChecked(Settings::filterAsYouType());
    m_actions.messagesInBar->setChecked(Settings::messagesInBar());
    m_actions.mergeCertainCopies->setChecked(Settings::mergeCertainCopies());
    m_actions.saveAutomatically->setChecked(Settings::saveAutomatically());
}

void MainWindow::storeSettings()
{
    Settings::setWindowGeometry(pos(), size());
    Settings::setWildcards(m_actions.wildcard->isChecked());
    Settings::setFilterAsYouType(m_actions.filter->isChecked());
}

void MainWindow::selectFont()
{
    m_view->commit();
    const std::optional<QFont> chosen = dialogs().font(this, Settings::defaultCardFont());
    if (!chosen)
        return;

    const QFont &font = *chosen;
    m_editor->setFont(font);
    Settings::setCardFont(font);
    const bool bold = Settings::isStoredBold(font);
    const bool italic = font.style() != QFont::StyleNormal;
    // Whole sentences, as a language may not add "bold" at the end. A font's
    // family name may hold "%": both values go in by one arg(), which reads
    // no place markers in what it inserts.
    const char *sentence = bold ? (italic ? QT_TR_NOOP("Changed font to %1 %2 point bold italic")
                                          : QT_TR_NOOP("Changed font to %1 %2 point bold"))
                                : (italic ? QT_TR_NOOP("Changed font to %1 %2 point italic")
                                          : QT_TR_NOOP("Changed font to %1 %2 point"));
    m_messageLabel->setText(tr(sentence).arg(font.family(), QString::number(font.pointSize())));
}

void MainWindow::refreshDeckState()
{
    const QString fileName = m_deck.fileName();
    QString shownName = fileName.isEmpty() ? QStringLiteral("untitled.txt")
                                           : QFileInfo(fileName).fileName();
    refreshRecentMenu();
    // Qt reads "[*]" anywhere in a title as the modified mark, and "[*][*]"
    // as a plain "[*]": a file name that holds one keeps it.
    shownName.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(tr("%1 - %2[*]").arg(tr("Zelk"), shownName));
    m_editor->document()->setModified(false);
    showModifiedMark();
    m_actions.restoreCard->setEnabled(m_deck.canRestoreCard());
    m_actions.earlierVersions->setEnabled(!fileName.isEmpty());
}

void MainWindow::refreshRecentMenu()
{
    const QStringList files = Settings::recentFiles();
    const int shown = std::min<int>(files.size(), Settings::RecentFileCount);
    for (int i = 0; i < shown; ++i) {
        QAction *entry = m_actions.recentFiles[i];
        // An "&" of the file name is shown, not taken as the entry's mnemonic.
        QString shownName = QFileInfo(files.at(i)).fileName();
        shownName.replace(QLatin1Char('&'), QLatin1String("&&"));
        entry->setText(tr("&%1 %2").arg(i + 1).arg(shownName));
        entry->setData(files.at(i));
        entry->setVisible(true);
    }
    for (int i = shown; i < Settings::RecentFileCount; ++i)
        m_actions.recentFiles[i]->setVisible(false);
    m_actions.recentSeparator->setVisible(shown > 0);
}

void MainWindow::documentWasModified(bool changed)
{
    const bool typed = changed && !m_view->isFilling();
    if (typed && m_view->holdsCardText())
        m_deck.markModified();
    showModifiedMark();
}

void MainWindow::showModifiedMark()
{
    setWindowModified(m_deck.isModified() && !m_autoSave->keepsDeckSaved());
}

void MainWindow::searchKeyPressed(int key, int modifiers)
{
    if (key == Qt::Key_Down) {
        m_search->moveIntoList();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        keyPressed(key);
        return;
    }
    // Qt flags a key of the keypad, and one typed with the keyboard's group
    // switch, as if they were further modifiers: keypad Enter is Return all
    // the same, under the same modifiers.
    modifiers &= ~int(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    m_view->runAfterCommit([&] {
        // The modifiers count as a whole: Shift with Ctrl is a plain forward search.
        if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
            m_search->listMatchingCards(m_searchBox->text());
        else if (modifiers == Qt::ShiftModifier)
            m_search->findNext(true);
        else
            m_search->enter();
    });
}

void MainWindow::keyPressed(int key)
{
    m_view->runAfterCommit([&] {
        switch (key) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            if (m_cursor.step(key == Qt::Key_PageUp) >= 0)
                m_view->showCurrentCard();
            break;
        case Qt::Key_Escape:
            returnToCard();
            break;
        default:
            break;
        }
    });
}

void MainWindow::returnToCard()
{
    m_view->commit();
    // Nothing was typed into the new card: back to the card on display before.
    if (m_view->content() == CardView::Content::NewCard && m_cursor.returnFromNewCard()) {
        m_view->showCurrentCard();
        return;
    }
    if (m_view->content() == CardView::Content::Help && !m_cursor.hasCurrentCard()) {
        // No card to return to, as at the first start: leaving the help
        // still has to show, so the editor is emptied for the card that was
        // being composed, or for the first card of an empty deck.
        m_view->showEmpty(!m_deck.isEmpty());
        m_messageLabel->setText(QString());
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_view->showCurrentCard();
}
