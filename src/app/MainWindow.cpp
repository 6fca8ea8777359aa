/*
 * The frame window over a Session. Its menus come from a table built in createMenus and its
 * toolbar from ToolButtons. The commands go to FileCommands, CsvCommands, ClipboardCommands and
 * RadioCommands. Toolbar buttons trigger the menu action their row names, looked up in m_items, so
 * a button and its item share one command. Port state reaches showPort and showPortDevices from
 * RadioCommands' signals, and a timer rechecks the device node. closeEvent goes through keepOrAsk,
 * which keeps a modified plan or asks, before the closing flag is set and the child windows close.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/FrameCaption.h"
#include "app/Pictures.h"
#include "app/SplashScreen.h"
#include "base/OwnFolders.h"
#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "codeplug/gui/ChannelWindow.h"
#include "codeplug/gui/ModelWindow.h"
#include "codeplug/gui/OptionsWindow.h"
#include "datafile/Autosave.h"
#include "datafile/DataFile.h"
#include "datafile/ReadBackup.h"
#include "datafile/UnsavedPlan.h"
#include "datafile/gui/ClipboardCommands.h"
#include "datafile/gui/CsvCommands.h"
#include "datafile/gui/DataFileMessages.h"
#include "datafile/gui/FileCommands.h"
#include "radio/gui/FleetWindow.h"
#include "radio/gui/RadioCommands.h"
#include "ui/ElidedLabel.h"
#include "ui/ModalRun.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The frame's client area: a plain background picture.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole client area on each repaint with a vertical gradient, lighter blue at the
    // top and darker blue at the bottom.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(58, 86, 120));
        gradient.setColorAt(1, QColor(22, 36, 56));
        p.fillRect(rect(), gradient);
    }
};

// The channel window's first place in the frame's work area, in twips.
constexpr int ChannelWindowLeft = 600;
constexpr int ChannelWindowTop = 700;

using CommandFunction = std::function<void()>;

// A PortMenu item becomes the Communication Port submenu with the port items and Choose Device; a
// Separator item becomes a plain menu separator.
enum class ItemKind { Command, Separator, PortMenu };
// A Hidden item is still built, named and entered in m_items, so lookups by name still find it.
enum class ItemState { Shown, Hidden, Disabled };

// A menu item with the command it runs; an item without a command does nothing.
struct MenuItem {
    // Becomes the action's object name and its key in m_items, by which toolbar rows and
    // followHistory find it.
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    CommandFunction command;
    ItemState state = ItemState::Shown;
    ItemKind kind = ItemKind::Command;
};

struct Menu {
    const char* name;
    const char* caption;
    std::vector<MenuItem> items;
};

// The "-" caption is never shown: createMenus goes by the Separator kind, not by the text.
MenuItem separator(const char* name, ItemState state = ItemState::Shown) {
    return {name, "-", {}, {}, state, ItemKind::Separator};
}

// Indexed by port minus one, like m_portItems. These object names are also the keys toolbar rows
// use to reach the port items.
const char* const PortItemNames[] = {"mnuCOM1item", QT_TRANSLATE_NOOP("MainWindow", "mnuCOM2item"),
                                     "mnuCOM3item", "mnuCOM4item"};
const char* const PortItemCaptions[] = {
    QT_TRANSLATE_NOOP("MainWindow", "&COM1"), QT_TRANSLATE_NOOP("MainWindow", "C&OM2"),
    QT_TRANSLATE_NOOP("MainWindow", "CO&M3"), QT_TRANSLATE_NOOP("MainWindow", "COM&4")};
static_assert(std::size(PortItemNames) == PortCount && std::size(PortItemCaptions) == PortCount,
              "one menu item per port");

// A toolbar button: its key, its text, and the menu item whose command it runs (none for a
// button that does nothing).
struct ToolButton {
    const char* key;
    const char* text;
    QStyle::StandardPixmap icon;
    // Must name an item present in m_items, or createToolbar stops the program. A row that names a
    // port item also gets a checkable button.
    const char* menuItem;
    bool separatorBefore = false;
};

// A marker for a text-only button: createToolbar gives it an empty QIcon instead of asking the
// style.
constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;

// The list order is the toolbar order. separatorBefore starts a group at Read, COM1 and HelpTool.
const ToolButton ToolButtons[] = {
    {"New", QT_TRANSLATE_NOOP("MainWindow", "New"), QStyle::SP_FileIcon, "MDIFileNew"},
    {"Open", QT_TRANSLATE_NOOP("MainWindow", "Open"), QStyle::SP_DialogOpenButton, "MDIFielOpen"},
    {"Save", QT_TRANSLATE_NOOP("MainWindow", "Save"), QStyle::SP_DialogSaveButton, "MDIFielSave"},
    {"Read", QT_TRANSLATE_NOOP("MainWindow", "Read"), QStyle::SP_ArrowDown, "MDIProRead", true},
    {"Write", QT_TRANSLATE_NOOP("MainWindow", "Write"), QStyle::SP_ArrowUp, "MDIProWrite"},
    {"COM1", QT_TRANSLATE_NOOP("MainWindow", "COM1"), NoIcon, "mnuCOM1item", true},
    {"COM2", QT_TRANSLATE_NOOP("MainWindow", "COM2"), NoIcon, "mnuCOM2item"},
    {"COM3", QT_TRANSLATE_NOOP("MainWindow", "COM3"), NoIcon, "mnuCOM3item"},
    {"COM4", QT_TRANSLATE_NOOP("MainWindow", "COM4"), NoIcon, "mnuCOM4item"},
    {"HelpTool", QT_TRANSLATE_NOOP("MainWindow", "Help"), QStyle::SP_DialogHelpButton, nullptr,
     true},
};

} // namespace

// The four command objects are made with this window as their parent before the body runs, because
// createMenus captures their pointers. createMenus must come before createToolbar and
// followHistory, which both look up items it puts in m_items.
MainWindow::MainWindow(Session& session, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_files(new FileCommands(this, session, m_closing)),
      m_csv(new CsvCommands(this, session)), m_clipboard(new ClipboardCommands(this, session)),
      m_radio(new RadioCommands(this, session)) {
    setObjectName(QStringLiteral("MDIForm1"));
    // Every window of the program, this one first, opens inside the screen.
    new ScreenFit(this);
    setWindowIcon(Pictures::programIcon());
    setCentralWidget(new Background(this));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
    // Stretch 1 gives the port note the status bar's free room. The notes added later are
    // permanent widgets on the right.
    m_portNote = new ElidedLabel(status);
    m_portNote->setObjectName(QStringLiteral("PortNote"));
    status->addWidget(m_portNote, 1);
    createMenus();
    createToolbar();
    followHistory();
    resize(900, 640);

    // A band change from any source redraws the caption.
    connect(&m_session, &Session::bandChanged, this, &MainWindow::showCaption);
    connect(&m_session, &Session::settingsNotSaved, this, &MainWindow::showSettingsProblem);
    connect(&m_session, &Session::planRead, this, &MainWindow::backUpRead);
    connect(m_radio, &RadioCommands::portChanged, this, &MainWindow::showPort);
    connect(m_radio, &RadioCommands::deviceChanged, this, &MainWindow::showPortDevices);
#ifndef QT_NO_SESSIONMANAGER
    // The desktop ends the session (a logout): what is not saved is kept first, asking nothing.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { keepWithoutAsking(); });
#endif
    // A problem the session already holds is shown at once; the connection above covers only later
    // ones.
    if (!m_session.settingsProblem().isEmpty())
        showSettingsProblem(m_session.settingsProblem());
    // Said once: nothing is kept in an own folder another user may write.
    if (const QString shared = OwnFolders::sharedFolderProblem(); !shared.isEmpty())
        statusNote(m_folderNote, "FolderNote")->setText(shared);
    // The note stays while saving automatically keeps failing, and the next successful write hides
    // it.
    connect(&m_files->autosave(), &Autosave::failed, this, [this](const QString& reason) {
        statusNote(m_autosaveNote, "AutosaveNote")
            ->setText(tr("The plan is not being kept automatically: %1").arg(reason));
    });
    connect(&m_files->autosave(), &Autosave::written, this, [this] {
        if (m_autosaveNote)
            m_autosaveNote->hide();
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::onSplashTimer);

    // A cable plugged in or pulled shows in the status bar: a look at the device node every
    // interval, and the device list (which costs more) only when something changed.
    m_portWatch = new QTimer(this);
    m_portWatch->setObjectName(QStringLiteral("TmrPortWatch"));
    m_portWatch->setInterval(PortWatchInterval);
    // A tick with false redraws the note only when the port, device or presence has changed since
    // the last note.
    connect(m_portWatch, &QTimer::timeout, this, [this] { showPortNote(false); });

    m_unsavedNoteTimer = new QTimer(this);
    m_unsavedNoteTimer->setObjectName(QStringLiteral("TmrUnsavedNote"));
    m_unsavedNoteTimer->setSingleShot(true);
    m_unsavedNoteTimer->setInterval(UnsavedNoteTime);
    connect(m_unsavedNoteTimer, &QTimer::timeout, this, &MainWindow::hideUnsavedNote);
    // Opening the kept plan by another route, such as the recover command, ends the last-session
    // note's offer as well.
    connect(m_files, &FileCommands::unsavedPlanOpened, this, [this](const QString& path) {
        if (path == m_keptPath)
            hideUnsavedNote();
    });
}

// load sets the wait cursor and onSplashTimer restores it. A window destroyed first would leave
// the override on the whole application.
MainWindow::~MainWindow() {
    if (m_busyPointer)
        QApplication::restoreOverrideCursor();
}

Codeplug& MainWindow::codeplug() { return m_session.codeplug(); }

bool MainWindow::isClosing() const { return m_closing.isClosing(); }

void MainWindow::createMenus() {
    // Copies of the command pointers let the lambdas below capture them by value instead of
    // capturing this.
    const auto files = m_files;
    const auto csv = m_csv;
    const auto radio = m_radio;
    const auto clipboard = m_clipboard;
    // A command on the rows of the channel window, while it is shown.
    const auto withChannels = [this](std::function<void(ChannelWindow&)> command) {
        return [this, command] {
            if (m_channels && m_channels->isVisible())
                command(*m_channels);
        };
    };
    // A command that takes or replaces the whole plan: a cell still being edited lands in the
    // plan before the command asks anything.
    Codeplug& plan = m_session.codeplug();
    // settle puts a cell's pending edit into the plan before the command runs, so a New or Save
    // sees the typed text.
    const auto withPlan = [&plan](CommandFunction command) {
        return [&plan, command] {
            plan.settle();
            command();
        };
    };
    // A read or write of the radio: the plan is in its recovery file first, should the
    // program not survive the operation. A failed write holds nothing up.
    const auto beforeRadio = [files](CommandFunction command) {
        return [files, command] {
            (void)files->autosave().saveNow();
            command();
        };
    };
    // A local table, used once to build the menus. Its captions are only marked for translation
    // here and are translated by tr while building.
    const std::vector<Menu> menus = {
        {"MDIFile",
         QT_TRANSLATE_NOOP("MainWindow", "&File"),
         {{"MDIFileNew", QT_TRANSLATE_NOOP("MainWindow", "&New"),
           QKeySequence(Qt::CTRL | Qt::Key_N), withPlan([files] { files->newPlan(); })},
          {"MDIFielOpen", QT_TRANSLATE_NOOP("MainWindow", "&Open..."),
           QKeySequence(Qt::CTRL | Qt::Key_O), withPlan([files] { files->open(); })},
          {"MDIFielSave", QT_TRANSLATE_NOOP("MainWindow", "&Save"),
           QKeySequence(Qt::CTRL | Qt::Key_S), withPlan([files] { files->save(); })},
          {"MDIFileRecover",
           QT_TRANSLATE_NOOP("MainWindow", "&Recover Unsaved Plan..."),
           {},
           withPlan([files] { files->recover(); })},
          {"MDIFileImportCsv",
           QT_TRANSLATE_NOOP("MainWindow", "&Import CSV..."),
           {},
           withPlan([csv] { csv->importList(); })},
          {"MDIFileExportCsv",
           QT_TRANSLATE_NOOP("MainWindow", "&Export CSV..."),
           {},
           withPlan([csv] { csv->exportList(); })},
          separator("MDIFielDiv1", ItemState::Hidden),
          {"MDIFielPrint",
           QT_TRANSLATE_NOOP("MainWindow", "&Print"),
           QKeySequence(Qt::CTRL | Qt::Key_P),
           {},
           ItemState::Hidden},
          separator("MDIFileDiv2"),
          {"MDIFileExit", QT_TRANSLATE_NOOP("MainWindow", "E&xit"),
           QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }}}},
        {"MDIModel",
         QT_TRANSLATE_NOOP("MainWindow", "&Model"),
         {{"MDIModelInf",
           QT_TRANSLATE_NOOP("MainWindow", "&Model Information"),
           {},
           [this] { showModel(); }}}},
        {"MDIEdit",
         QT_TRANSLATE_NOOP("MainWindow", "&Edit"),
         {{"MDIEditUndo", QT_TRANSLATE_NOOP("MainWindow", "&Undo"),
           QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); }},
          {"MDIEditRedo", QT_TRANSLATE_NOOP("MainWindow", "&Redo"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); }},
          separator("MDIEditDiv0"),
          {"MDIEditCut", QT_TRANSLATE_NOOP("MainWindow", "Cu&t"),
           QKeySequence(Qt::CTRL | Qt::Key_X),
           withChannels([clipboard](ChannelWindow& window) { clipboard->cut(window); })},
          {"MDIEditCopy", QT_TRANSLATE_NOOP("MainWindow", "C&opy"),
           QKeySequence(Qt::CTRL | Qt::Key_C),
           withChannels([clipboard](ChannelWindow& window) { clipboard->copy(window); })},
          {"MDIEditPaste", QT_TRANSLATE_NOOP("MainWindow", "&Paste"),
           QKeySequence(Qt::CTRL | Qt::Key_V),
           withChannels([clipboard](ChannelWindow& window) { clipboard->paste(window); })},
          separator("MDIEditDiv1"),
          {"MDIEditCH", QT_TRANSLATE_NOOP("MainWindow", "&Channel Information"),
           QKeySequence(Qt::Key_F5), [this] { showChannelWindow(); }},
          separator("MDIFileDiv3"),
          {"MDIEditOPT", QT_TRANSLATE_NOOP("MainWindow", "&Optional Features"),
           QKeySequence(Qt::Key_F6), [this] { showOptionsWindow(); }},
          {"MDIEditKEY",
           QT_TRANSLATE_NOOP("MainWindow", "&Key Assignment"),
           QKeySequence(Qt::CTRL | Qt::Key_K),
           {},
           ItemState::Hidden},
          separator("MDIFileDiv4", ItemState::Hidden),
          {"MDIEditMes",
           QT_TRANSLATE_NOOP("MainWindow", "&Embedded Message"),
           {},
           {},
           ItemState::Hidden}}},
        {"MDIPro",
         QT_TRANSLATE_NOOP("MainWindow", "&Program"),
         {{"MDIProRead", QT_TRANSLATE_NOOP("MainWindow", "&Read Data from Radio"),
           QKeySequence(Qt::CTRL | Qt::Key_R), beforeRadio([radio] { radio->read(); })},
          {"MDIProWrite", QT_TRANSLATE_NOOP("MainWindow", "&Write Data to Radio"),
           QKeySequence(Qt::CTRL | Qt::Key_W), beforeRadio([radio] { radio->write(); })},
          {"MDIProFleet", QT_TRANSLATE_NOOP("MainWindow", "&Several Radios..."),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), withPlan([this] { showFleet(); })}}},
        {"MDITools",
         QT_TRANSLATE_NOOP("MainWindow", "&Tool"),
         {{"MDIToolsInf",
           QT_TRANSLATE_NOOP("MainWindow", "&Radio Information"),
           QKeySequence(Qt::Key_F8),
           {},
           ItemState::Hidden},
          separator("MDIFileDiv5", ItemState::Hidden),
          {"MDIToolsCom",
           QT_TRANSLATE_NOOP("MainWindow", "&Communication Port"),
           {},
           {},
           ItemState::Shown,
           ItemKind::PortMenu},
          separator("MDIFileDiv6", ItemState::Hidden),
          {"MDIProTest",
           QT_TRANSLATE_NOOP("MainWindow", "&Test Mode..."),
           {},
           [radio] { radio->testMode(); },
           ItemState::Disabled}}},
        {"MDIHelp",
         QT_TRANSLATE_NOOP("MainWindow", "&Help"),
         {{"MDIHelpTop", QT_TRANSLATE_NOOP("MainWindow", "Help Topics..."), {}, {}},
          separator("MDIFileDiv7"),
          {"MDIHelpAbout",
           QT_TRANSLATE_NOOP("MainWindow", "&About..."),
           {},
           [this] { showAbout(); }}}},
    };

    for (const Menu& menu : menus) {
        // tr looks up the captions that QT_TRANSLATE_NOOP marked, in the MainWindow context.
        QMenu* m = menuBar()->addMenu(tr(menu.caption));
        m->setObjectName(QLatin1String(menu.name));
        for (const MenuItem& item : menu.items) {
            QAction* action = nullptr;
            switch (item.kind) {
            case ItemKind::Separator:
                action = m->addSeparator();
                break;
            case ItemKind::PortMenu: {
                QMenu* ports = m->addMenu(tr(item.caption));
                ports->setObjectName(QLatin1String(item.name));
                action = ports->menuAction();
                for (int i = 0; i < PortCount; ++i) {
                    QAction* port = ports->addAction(tr(PortItemCaptions[i]));
                    port->setObjectName(QLatin1String(PortItemNames[i]));
                    port->setCheckable(true);
                    // With m_radio as context, these connections end if RadioCommands is
                    // destroyed.
                    connect(port, &QAction::triggered, m_radio, [this, i] { selectPort(i + 1); });
                    m_portItems[i] = port;
                    m_items.insert(port->objectName(), port);
                }
                // Choose Device follows the ports after a separator. showPort enables it only
                // while a port is chosen.
                ports->addSeparator()->setObjectName(QStringLiteral("mnuDeviceDiv"));
                m_deviceItem = ports->addAction(tr("Choose &Device..."));
                m_deviceItem->setObjectName(QStringLiteral("mnuDeviceItem"));
                connect(m_deviceItem, &QAction::triggered, m_radio, &RadioCommands::chooseDevice);
                m_items.insert(m_deviceItem->objectName(), m_deviceItem);
                break;
            }
            case ItemKind::Command:
                action = m->addAction(tr(item.caption));
                action->setShortcut(item.shortcut);
                // The shortcuts work in every window of the program; an open cell editor
                // still gets the keys it uses itself first.
                action->setShortcutContext(Qt::ApplicationShortcut);
                // An item with an empty command gets no connection, so triggering it does nothing.
                if (item.command)
                    connect(action, &QAction::triggered, this, item.command);
                break;
            }
            // For PortMenu this names the submenu's own action, so m_items holds it under
            // MDIToolsCom too.
            action->setObjectName(QLatin1String(item.name));
            action->setVisible(item.state != ItemState::Hidden);
            action->setEnabled(item.state != ItemState::Disabled);
            m_items.insert(action->objectName(), action);
        }
    }
}

// Buttons are added in ToolButtons order. Each is named "Tlb1_" plus its key and stores the key in
// its data. A button with a menu item maps its key to that action in m_buttonTargets. HelpTool has
// no menu item and stays without a target.
void MainWindow::createToolbar() {
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Tlb1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolButton& b : ToolButtons) {
        if (b.separatorBefore)
            m_toolbar->addSeparator();
        const QString key = QLatin1String(b.key);
        const QIcon icon = b.icon == NoIcon ? QIcon() : style()->standardIcon(b.icon);
        QAction* button = m_toolbar->addAction(icon, tr(b.text));
        button->setObjectName(QStringLiteral("Tlb1_") + key);
        button->setData(key);
        if (!b.menuItem)
            continue;
        QAction* target = m_items.value(QLatin1String(b.menuItem));
        // A row naming a missing item is a table mistake, so qFatal ends the program at start-up
        // instead of leaving a button that does nothing.
        if (!target)
            qFatal("Toolbar button %s runs the menu item %s, which does not exist", b.key,
                   b.menuItem);
        m_buttonTargets.insert(key, target);
        // The target's index among the port items, or PortCount when it is none. For example,
        // COM3's target is m_portItems[2], so m_portButtons[2] is its button; Save's target gives
        // PortCount and is skipped.
        const int port = int(std::find(std::begin(m_portItems), std::end(m_portItems), target) -
                             std::begin(m_portItems));
        if (port < PortCount) {
            button->setCheckable(true);
            m_portButtons[port] = button;
        }
    }
    // Every toolbar action reports here, including HelpTool. The key stored in its data picks the
    // target.
    connect(m_toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* action) { onToolbarButton(action->data().toString()); });
}

// A key with no target, such as HelpTool, finds null and does nothing. Otherwise triggering the
// menu action runs the same command as the menu.
void MainWindow::onToolbarButton(const QString& key) {
    if (QAction* target = m_buttonTargets.value(key))
        target->trigger();
}

// The port comes from RadioCommands, not from the check marks, which showPort only mirrors.
int MainWindow::checkedPort() const { return m_radio->port(); }

void MainWindow::selectPort(int port) { m_radio->selectPort(port); }

// Port 0 checks nothing and disables Choose Device. The note is redrawn in every case, even when
// nothing else changed.
void MainWindow::showPort(int port) {
    for (int i = 0; i < PortCount; ++i) {
        m_portItems[i]->setChecked(i + 1 == port);
        m_portButtons[i]->setChecked(i + 1 == port);
    }
    m_deviceItem->setEnabled(port != 0);
    showPortNote(true);
}

void MainWindow::setSerialDevices(SerialDeviceSource devices) {
    m_radio->setDevices(std::move(devices));
    showPortNote(true);
}

// Each port's item and button show that port's device as a status tip. The note is redrawn because
// the chosen port's device may be among them.
void MainWindow::showPortDevices() {
    for (int i = 0; i < PortCount; ++i) {
        const QString device = m_radio->deviceOf(i + 1);
        m_portItems[i]->setStatusTip(device);
        m_portButtons[i]->setStatusTip(device);
    }
    showPortNote(true);
}

// Builds the current state: the port, and for a chosen port its device and whether the device node
// is there. With always false, an unchanged state returns early, which keeps the timer ticks
// cheap. The device list is asked for only when the device is present and a source is set;
// otherwise portDeviceNote gets an empty list.
void MainWindow::showPortNote(bool always) {
    PortNoteState now;
    now.port = checkedPort();
    if (now.port != 0) {
        now.device = m_radio->deviceOf(now.port);
        now.present = devicePresent(now.device);
    }
    if (!always && now == m_portNoteState)
        return;
    m_portNoteState = now;
    // With no port chosen the note is cleared, and the next tick compares against this state.
    if (now.port == 0) {
        m_portNote->setText(QString());
        return;
    }
    const SerialDeviceSource& devices = m_radio->devices();
    m_portNote->setText(portDeviceNote(now.port, now.device,
                                       now.present && devices ? devices() : QList<SerialDevice>()));
}

void MainWindow::showCaption() {
    setWindowTitle(frameCaption(m_session.bandText(), m_session.bandSource()));
}

// The note is made on first use as a permanent widget on the right. `note` is a reference, so the
// member keeps it for later calls. The note is shown on every call, because a call can follow an
// earlier hide.
ElidedLabel* MainWindow::statusNote(ElidedLabel*& note, const char* name) {
    if (!note) {
        note = new ElidedLabel(statusBar());
        note->setObjectName(QLatin1String(name));
        statusBar()->addPermanentWidget(note);
    }
    note->show();
    return note;
}

void MainWindow::showSettingsProblem(const QString& note) {
    statusNote(m_settingsNote, "SettingsNote")->setText(note);
}

// Runs on each planRead. A success hides an earlier failure note; a failure shows where the backup
// was going and why it failed.
void MainWindow::backUpRead() {
    QString path;
    QString error;
    // A failed backup never fails the read; the status bar says so until one works again.
    if (ReadBackup::save(m_session.settings(), m_session.codeplug(), QDateTime::currentDateTime(),
                         &path, &error)) {
        if (m_backupNote)
            m_backupNote->hide();
        return;
    }
    statusNote(m_backupNote, "BackupNote")
        ->setText(tr("The read was not backed up to %1: %2").arg(path, error));
}

// Redo gets both Ctrl+Shift+Z and Ctrl+Y in place of the table's single shortcut. The status bar's
// Modified label follows the plan.
void MainWindow::followHistory() {
    PlanHistory& history = m_session.history();
    QAction* undoItem = m_items.value(QStringLiteral("MDIEditUndo"));
    QAction* redoItem = m_items.value(QStringLiteral("MDIEditRedo"));
    redoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_modifiedNote = new QLabel(tr("Modified"), statusBar());
    m_modifiedNote->setObjectName(QStringLiteral("ModifiedNote"));
    statusBar()->addPermanentWidget(m_modifiedNote);
    // Joins the verb and the step, so a step "Paste" gives "&Undo Paste" and an empty step gives
    // just "&Undo". The item is enabled only when the history can take that step.
    const auto show = [this, undoItem, redoItem] {
        const PlanHistory& plan = m_session.history();
        const auto text = [](const QString& verb, const QString& step) {
            return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
        };
        undoItem->setText(text(tr("&Undo"), plan.undoText()));
        undoItem->setEnabled(plan.canUndo());
        redoItem->setText(text(tr("&Redo"), plan.redoText()));
        redoItem->setEnabled(plan.canRedo());
        m_modifiedNote->setVisible(plan.isModified());
    };
    // Both signals are needed: a save changes the clean state without moving the index, and
    // Modified must follow it.
    connect(&history.stack(), &QUndoStack::indexChanged, this, show);
    connect(&history.stack(), &QUndoStack::cleanChanged, this, show);
    // Called once here, because the signals fire only on later changes.
    show();
}

bool MainWindow::cellEditorOpen() const { return m_channels && m_channels->isEditing(); }

void MainWindow::undo() {
    // An open cell editor has its own undo; the plan's steps wait until it is closed.
    if (!cellEditorOpen())
        m_session.history().undo();
}

void MainWindow::redo() {
    if (!cellEditorOpen())
        m_session.history().redo();
}

// NotNeeded is returned when the plan matches its file or this generation is already kept, so a
// logout followed by a close writes it only once. The generation is recorded only after a
// successful keep.
MainWindow::Keeping MainWindow::keepUnsavedPlan(QString* path, QString* error) {
    // Text still being typed in a cell lands first, without a warning box: a box now could
    // hold up a logout or a SIGTERM.
    m_session.codeplug().settle(Prompting::Suppressed);
    const PlanHistory& history = m_session.history();
    if (!history.isModified() || m_keptGeneration == history.generation())
        return Keeping::NotNeeded;
    if (!UnsavedPlan::keep(m_session.settings(), m_session.codeplug(), QDateTime::currentDateTime(),
                           path, error))
        return Keeping::NotKept;
    m_keptGeneration = history.generation();
    return Keeping::Kept;
}

void MainWindow::keepWithoutAsking() {
    QString path;
    QString error;
    // Kept or NotNeeded both leave the plan safe or unchanged, so the recovery file is no longer
    // needed and is discarded.
    if (keepUnsavedPlan(&path, &error) != Keeping::NotKept) {
        m_files->autosave().discard();
        return;
    }
    // Nobody to ask: the next start says why, and offers the recovery file, which stays.
    const quint64 generation = m_session.history().generation();
    // The not-kept note is written once per generation. keepOrAsk then sees m_notedGeneration
    // match and asks nothing.
    if (m_notedGeneration != generation) {
        (void)UnsavedPlan::noteNotKept(m_session.settings(), path, error);
        m_notedGeneration = generation;
    }
}

// Returns whether closing may go on.
bool MainWindow::keepOrAsk() {
    // A logout has already noted this state as not kept; the ending that follows asks nothing.
    if (m_unattended || m_notedGeneration == m_session.history().generation()) {
        keepWithoutAsking();
        return true;
    }
    QString path;
    QString error;
    if (keepUnsavedPlan(&path, &error) != Keeping::NotKept) {
        m_files->autosave().discard();
        return true;
    }
    for (;;) {
        // The loop repeats only after a Save that failed or was cancelled. Discard drops the
        // recovery file and closes. Any other answer, such as Cancel, returns false, so closeEvent
        // ignores the close.
        switch (showMessage(this, DataFileMessages::planNotKept(path, error))) {
        case QMessageBox::Save:
            // A save that fails or is cancelled comes back to the question.
            if (m_files->save())
                return true;
            break;
        case QMessageBox::Discard:
            m_files->autosave().discard();
            return true;
        default:
            return false;
        }
    }
}

// The flag makes keepOrAsk take the no-questions path for this close and for any later one.
void MainWindow::endUnattended() {
    m_unattended = true;
    close();
}

void MainWindow::offerRecoveredPlans() { m_files->offerRecovered(); }

// Outcome None shows nothing. Any other outcome shows the note and starts its timer. Only Kept
// also gets the Open button for last.path. The button settles the current plan before opening the
// kept one, and the result of openUnsaved is dropped.
void MainWindow::showLastSession() {
    const UnsavedPlan::LastSession last = UnsavedPlan::takeLastSession(m_session.settings());
    if (last.outcome == UnsavedPlan::LastSession::Outcome::None)
        return;
    statusNote(m_unsavedNote, "UnsavedNote")->setText(last.text());
    // The note gives the port note its room back after a minute.
    m_unsavedNoteTimer->start();
    if (last.outcome != UnsavedPlan::LastSession::Outcome::Kept)
        return;
    // The kept plan opens from the note.
    m_keptPath = last.path;
    if (!m_unsavedOpen) {
        m_unsavedOpen = new QToolButton(statusBar());
        m_unsavedOpen->setObjectName(QStringLiteral("UnsavedOpen"));
        m_unsavedOpen->setText(tr("Open"));
        m_unsavedOpen->setAutoRaise(true);
        statusBar()->addPermanentWidget(m_unsavedOpen);
        connect(m_unsavedOpen, &QToolButton::clicked, this, [this] {
            m_session.codeplug().settle();
            (void)m_files->openUnsaved(m_keptPath);
        });
    }
    m_unsavedOpen->show();
}

// Clearing m_keptPath stops later unsavedPlanOpened paths from matching the ended offer.
void MainWindow::hideUnsavedNote() {
    m_unsavedNoteTimer->stop();
    if (m_unsavedNote)
        m_unsavedNote->hide();
    if (m_unsavedOpen)
        m_unsavedOpen->hide();
    m_keptPath.clear();
}

// The timer starts before the splash is shown, so splashTime counts from here. A local event loop
// waits for the splash's finished signal. After it come the settings, the last-session note,
// clearing the closing flag, and the options window, made hidden.
void MainWindow::load(std::chrono::milliseconds splashTime) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyPointer = true;
    m_timer->start(splashTime);
    m_splash = new SplashScreen(this);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // Wait for the splash modally; the timer may already end it while it is being shown.
    QEventLoop wait;
    connect(m_splash, &QDialog::finished, &wait, &QEventLoop::quit);
    m_splash->show();
    // A splash that already finished sent its finished signal before the loop ran, and exec would
    // then never return. The QPointer is null once it is deleted, and isVisible catches one that
    // is closed but not yet deleted.
    if (m_splash && m_splash->isVisible())
        wait.exec();

    loadSettings();
    showLastSession();
    m_closing.setClosing(false);
    m_options = new OptionsWindow(m_session, m_closing, this);
}

// m_busyPointer makes sure the cursor override is popped only once. Closing the splash sends
// finished, which ends load's wait.
void MainWindow::onSplashTimer() {
    m_timer->stop();
    if (m_busyPointer) {
        QApplication::restoreOverrideCursor();
        m_busyPointer = false;
    }
    if (m_splash)
        m_splash->close();
}

// A failed read is noted, but the values in `loaded` are used anyway. The port watch starts only
// now, after a port is shown. The band comes from the program, so it takes the QELTA70 caption.
void MainWindow::loadSettings() {
    SettingsFile& settings = m_session.settings();
    StartupSettings loaded;
    QString error;
    if (!::readStartupSettings(settings, &loaded, &error))
        m_session.noteSettingsProblem(error);
    m_radio->showPort(loaded.port);
    showPortDevices();
    m_portWatch->start();
    m_session.setBand(loaded.bandText, BandSource::Program);
}

// Made once, at 600 by 700 twips into the work area, and reused after that, so later moves by the
// user last.
ChannelWindow* MainWindow::channelWindow() {
    if (!m_channels) {
        m_channels = new ChannelWindow(m_session, m_closing, this);
        m_channels->move(workAreaPoint(ChannelWindowLeft, ChannelWindowTop));
    }
    return m_channels;
}

// Twips are measured from the central widget's top-left corner, not the frame's, and converted to
// global screen coordinates for move().
QPoint MainWindow::workAreaPoint(int twipsRight, int twipsDown) const {
    return centralWidget()->mapToGlobal(
        QPoint(twipsToPixelsX(*this, twipsRight), twipsToPixelsY(*this, twipsDown)));
}

void MainWindow::showChannelWindow() {
    ChannelWindow* window = channelWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

// Does nothing until load has made the options window.
void MainWindow::showOptionsWindow() {
    if (!m_options)
        return;
    // Placed once, 500 twips left of and above the channel window's first place; after that it
    // stays where the user puts it.
    if (!m_optionsPlaced) {
        // Its size is settled first: a window that still resizes while it is being shown
        // would have its client area, not its frame, put at the place.
        m_options->adjustSize();
        // With the channel window's 600 by 700 twips, this is 100 twips right and 200 twips down
        // into the work area.
        m_options->move(workAreaPoint(ChannelWindowLeft, ChannelWindowTop) -
                        QPoint(twipsToPixelsX(*this, 500), twipsToPixelsY(*this, 500)));
        m_optionsPlaced = true;
    }
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

// The fleet window is made once and reused. It gets the radio's device source and a function that
// writes each read to a data file.
void MainWindow::showFleet() {
    if (!m_fleet) {
        // A read's plan file is saved here, where data files are known.
        const auto saveRead = [](const QString& path, const ReadOperation::Result& read,
                                 QString* error) {
            DataFile::Contents contents;
            // A read that reports no band text gets the default band in its file.
            contents.bandText = read.bandText.value_or(SettingsKeys::DefaultBandText);
            contents.channels = read.plan.channels;
            contents.features = read.plan.features;
            return DataFile::write(path, contents, error);
        };
        m_fleet = new FleetWindow(m_session, m_radio->devices(), saveRead, this);
    }
    m_fleet->show();
    m_fleet->raise();
    m_fleet->activateWindow();
}

void MainWindow::showModel() {
    ModelWindow dialog(m_session, this);
    execModal(dialog);
}

void MainWindow::showAbout() {
    AboutBox about(this);
    execModal(about);
}

// Returning after ignore leaves every window open and the closing flag unset. Otherwise the flag
// is set before the channel and options windows close, so their closing callbacks see the frame
// ending.
void MainWindow::closeEvent(QCloseEvent* event) {
    // A plan that differs from its file is kept in the unsaved folder. Exit asks only when it
    // cannot be kept; a signal never asks.
    if (!keepOrAsk()) {
        event->ignore();
        return;
    }
    m_closing.setClosing(true);
    if (m_channels)
        m_channels->close();
    if (m_options)
        m_options->close();
    event->accept();
}
