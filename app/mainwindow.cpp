#include "app/mainwindow.h"

#include "app/cardlistview.h"
#include "app/dialogs.h"
#include "app/editors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QPalette>
#include <QShowEvent>
#include <QTextDocument>

// QApplication::arguments() needs the application object, so that must exist before the window.
MainWindow::MainWindow(Dialogs *dialogs)
    : MainWindow(dialogs, QApplication::arguments())
{
}

MainWindow::MainWindow(Dialogs *dialogs, const QStringList &arguments)
{
    if (dialogs) {
        dialogSeam = dialogs;
    } else {
        ownedDialogs = std::make_unique<QtDialogs>();
        dialogSeam = ownedDialogs.get();
    }

    textEdit = new CardEditor;
    textEdit->setObjectName(QStringLiteral("cardEditor"));
    buildCardList();

    // Keep a search hit visible in full colour while the focus stays in the
    // search box.
    QPalette palette = textEdit->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     QBrush(palette.color(QPalette::Active, QPalette::Highlight)));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::white));
    textEdit->setPalette(palette);

    buildActions();
    buildPrintActions();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    buildMatchCount();
    describeForAccessibility();
    addKeyboardShortcuts();
    buildFilter();
    loadSettings();
    startJournal();

    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.zelk"), QIcon(QStringLiteral(":/images/rolodex.png"))));

    openStartupCardfile(arguments);

    // Connected only now, so that nothing start-up put into the editor marks
    // the deck modified.
    connect(textEdit->document(), &QTextDocument::modificationChanged, this,
            &MainWindow::documentWasModified);
    connect(searchEdit, &SearchBox::keyPressed, this, &MainWindow::searchKeyPressed);
    connect(textEdit, &CardEditor::keyPressed, this, &MainWindow::keyPressed);
    connect(textEdit, &CardEditor::cardSeparatorsReplaced, this,
            &MainWindow::reportReplacedSeparators);
    connect(textEdit->document(), &QTextDocument::contentsChanged, this,
            &MainWindow::scheduleTypingJournal);
    connect(cardListView, &CardListView::keyPressed, this, &MainWindow::keyPressed);
    connect(cardListView, &CardListView::picked, this, &MainWindow::pickListedCard);
    connect(searchEdit, &QLineEdit::textChanged, this, &MainWindow::searchTextChanged);
    connect(wildcardAction, &QAction::toggled, this, &MainWindow::wildcardToggled);
    // The highlights cover only what can be seen, so they follow the view.
    connect(textEdit->document(), &QTextDocument::contentsChanged, this,
            &MainWindow::refreshHighlights);
    connect(textEdit->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MainWindow::refreshHighlights);
    connect(textEdit->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &MainWindow::refreshHighlights);

    searchEdit->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow()
{
    // Its search would only hold up the window's end.
    cancelFiltering();
}

void MainWindow::openStartupCardfile(const QStringList &arguments)
{
    // An untitled deck lost in a crash comes before any file.
    if (arguments.size() <= 1 && offerRecovery(QString()))
        return;

    const auto fullPath = [](const QString &fileName) {
        return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    };
    QString triedFile;
    if (arguments.size() > 1) {
        triedFile = fullPath(arguments.at(1));
        loadCardfile(arguments.at(1));
    }

    // The most recent file may be the one just tried: it is not read, nor
    // asked about, a second time.
    if (cardDeck.fileName().isEmpty()) {
        const QStringList recentFiles = storedRecentFiles();
        if (!recentFiles.isEmpty() && fullPath(recentFiles.first()) != triedFile)
            loadCardfile(recentFiles.first());
    }

    if (cardDeck.fileName().isEmpty()) {
        showHelpText();
        showFileName();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    event->accept();
    searchEdit->setFocus(Qt::OtherFocusReason);
    searchEdit->selectAll();
}
