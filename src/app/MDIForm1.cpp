/*
 * The frame window's menus are built from a static table and its toolbar from a button list.
 * Buttons run menu items looked up by object name, so both reach one command. The four port items
 * and the four COM buttons are kept checked in step, and the chosen port is written to the
 * settings file. Load shows the splash under a busy pointer until the single-shot timer ends it,
 * then reads the settings and makes the options window; the channel window is made on first use.
 * Both windows read m_isClosing through callbacks, and closeEvent sets it before closing them.
 */
#include "MDIForm1.h"

#include "Pictures.h"
#include "codeplug/Codeplug.h"
#include "codeplug/FrmModel.h"
#include "codeplug/frmCHEdit.h"
#include "codeplug/frmOptions.h"
#include "datafile/FileCommands.h"
#include "frmAbout.h"
#include "frmSplash.h"
#include "settings/SettingsKeys.h"
#include "settings/StartupSettings.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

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

// One entry of the menu table. A hidden entry is still built and named, so lookups by name find
// it; a disabled one is shown greyed out.
struct MenuEntry {
    const char* name; // empty for a separator without a name
    const char* caption;
    QKeySequence shortcut;
    bool hidden = false;
    bool disabled = false;
};

struct Menu {
    const char* name;
    const char* caption;
    std::vector<MenuEntry> entries;
};

// createMenus compares an entry's caption with this pointer, not with its text, so a separator
// entry must use this constant and no other "-" literal.
constexpr const char* Separator = "-";

// Built once, on first call, and shared by every frame. Each entry name becomes an object name
// that createMenus and Tlb1_ButtonClick later look up with findChild, so a name there must match
// its entry here character for character.
const std::vector<Menu>& menuTable() {
    static const std::vector<Menu> menus = {
        {"MDIFile",
         "&File",
         {{"MDIFileNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N)},
          {"MDIFielOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
          {"MDIFielSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"MDIFielDiv1", Separator, {}, true},
          {"MDIFielPrint", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), true},
          {"MDIFileDiv2", Separator, {}},
          {"MDIFileExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"MDIModel", "&Model", {{"MDIModelInf", "&Model Information", {}}}},
        {"MDIEdit",
         "&Edit",
         {{"MDIEditCH", "&Channel Information", QKeySequence(Qt::Key_F5)},
          {"MDIFileDiv3", Separator, {}},
          {"MDIEditOPT", "&Optional Features", QKeySequence(Qt::Key_F6)},
          {"MDIEditKEY", "&Key Assignment", QKeySequence(Qt::CTRL | Qt::Key_K), true},
          {"MDIFileDiv4", Separator, {}, true},
          {"MDIEditMes", "&Embedded Message", {}, true}}},
        {"MDIPro",
         "&Program",
         {{"MDIProRead", "&Read Data from Radio", QKeySequence(Qt::CTRL | Qt::Key_R)},
          {"MDIProWrite", "&Write Data to Radio", QKeySequence(Qt::CTRL | Qt::Key_W)}}},
        {"MDITools",
         "&Tool",
         {{"MDIToolsInf", "&Radio Information", QKeySequence(Qt::Key_F8), true},
          {"MDIFileDiv5", Separator, {}, true},
          {"MDIToolsCom", "&Communication Port", {}},
          {"MDIFileDiv6", Separator, {}, true},
          {"MDIProTest", "&Test Mode...", {}, false, true}}},
        {"MDIHelp",
         "&Help",
         {{"MDIHelpTop", "Help Topics...", {}},
          {"MDIFileDiv7", Separator, {}},
          {"MDIHelpAbout", "&About...", {}}}},
    };
    return menus;
}

// Indexed by port minus one: index 0 is COM1, so the item for port p is at p - 1.
const char* const PortItemNames[] = {"mnuCOM1item", "mnuCOM2item", "mnuCOM3item", "mnuCOM4item"};
const char* const PortItemCaptions[] = {"&COM1", "C&OM2", "CO&M3", "COM&4"};

} // namespace

// FileCommands gets two callbacks. One hides the channel window's editors. The other sets the band
// and the caption. The timer is single-shot because it only ends the splash.
MDIForm1::MDIForm1(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_settings(settingsPath), m_codeplug(new Codeplug(this)) {
    setObjectName(QStringLiteral("MDIForm1"));
    m_files = new FileCommands(
        this, m_settings, *m_codeplug,
        {[this] {
             // m_channels stays null until channelWindow() first runs, so this callback can come
             // before any channel window exists.
             if (m_channels)
                 m_channels->hideEditors();
         },
         [this](const QString& band, CaptionStyle style) { setBand(band, style); }});
    setWindowIcon(Pictures::programIcon());
    setCentralWidget(new Background(this));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
    createMenus();
    createToolbar();
    resize(900, 640);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MDIForm1::Timer1_Timer);
}

// Load sets the wait cursor and Timer1_Timer restores it. A frame destroyed before the timer fired
// would leave the override on the whole application, so it is undone here.
MDIForm1::~MDIForm1() {
    if (m_busyPointer)
        QApplication::restoreOverrideCursor();
}

// Each table entry becomes an action named after the entry, and the commands are then connected by
// name. The MDIToolsCom entry becomes a submenu of four checkable port items, and m_portItems
// records them for checkedPort, selectPort and READ_INIFILES.
void MDIForm1::createMenus() {
    for (const Menu& menu : menuTable()) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(menu.caption));
        m->setObjectName(QLatin1String(menu.name));
        for (const MenuEntry& entry : menu.entries) {
            QAction* action = nullptr;
            // Pointer equality with Separator. Any other caption, even one reading "-", becomes an
            // ordinary item.
            if (entry.caption == Separator) {
                action = m->addSeparator();
            } else if (QLatin1String(entry.name) == QLatin1String("MDIToolsCom")) {
                QMenu* ports = m->addMenu(QString::fromLatin1(entry.caption));
                ports->setObjectName(QLatin1String(entry.name));
                action = ports->menuAction();
                // Each item captures its index and selects port i + 1. The item at index 0 selects
                // port 1.
                for (int i = 0; i < PortCount; ++i) {
                    QAction* item = ports->addAction(QString::fromLatin1(PortItemCaptions[i]));
                    item->setObjectName(QLatin1String(PortItemNames[i]));
                    item->setCheckable(true);
                    connect(item, &QAction::triggered, this, [this, i] { selectPort(i + 1); });
                    m_portItems[i] = item;
                }
            } else {
                action = m->addAction(QString::fromLatin1(entry.caption));
                action->setShortcut(entry.shortcut);
            }
            // For the port entry this names the submenu's own action, which carries the same name
            // as the submenu.
            action->setObjectName(QLatin1String(entry.name));
            action->setVisible(!entry.hidden);
            action->setEnabled(!entry.disabled);
        }
    }

    // findChild searches every child of the frame by object name, so each name passed below must
    // match a table entry exactly.
    const auto on = [this](const char* name, auto* receiver, auto slot) {
        connect(findChild<QAction*>(QLatin1String(name)), &QAction::triggered, receiver, slot);
    };
    on("MDIFileNew", m_files, &FileCommands::New);
    on("MDIFielOpen", m_files, &FileCommands::Open);
    on("MDIFielSave", m_files, &FileCommands::Save);
    on("MDIFileExit", this, &MDIForm1::close);
    on("MDIModelInf", this, &MDIForm1::showModel);
    on("MDIEditCH", this, &MDIForm1::showChannelWindow);
    on("MDIEditOPT", this, &MDIForm1::showOptionsWindow);
    on("MDIHelpAbout", this, &MDIForm1::showAbout);
}

// Buttons are added in list order, with separators before Read, COM1 and HelpTool. Each is named
// "Tlb1_" plus its key, and the key is stored in the action's data. Any toolbar action's trigger
// hands that key to Tlb1_ButtonClick. Only the four COM buttons are checkable, and they have no
// icon.
void MDIForm1::createToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Tlb1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStyle* s = style();
    struct Button {
        QString key;
        QString text;
        QIcon icon;
        bool checkable;
    };
    const Button buttons[] = {
        {QStringLiteral("New"), QStringLiteral("New"), s->standardIcon(QStyle::SP_FileIcon), false},
        {QStringLiteral("Open"), QStringLiteral("Open"),
         s->standardIcon(QStyle::SP_DialogOpenButton), false},
        {QStringLiteral("Save"), QStringLiteral("Save"),
         s->standardIcon(QStyle::SP_DialogSaveButton), false},
        {QStringLiteral("Read"), QStringLiteral("Read"), s->standardIcon(QStyle::SP_ArrowDown),
         false},
        {QStringLiteral("Write"), QStringLiteral("Write"), s->standardIcon(QStyle::SP_ArrowUp),
         false},
        {QStringLiteral("COM1"), QStringLiteral("COM1"), {}, true},
        {QStringLiteral("COM2"), QStringLiteral("COM2"), {}, true},
        {QStringLiteral("COM3"), QStringLiteral("COM3"), {}, true},
        {QStringLiteral("COM4"), QStringLiteral("COM4"), {}, true},
        {QStringLiteral("HelpTool"), QStringLiteral("Help"),
         s->standardIcon(QStyle::SP_DialogHelpButton), false},
    };
    for (const Button& b : buttons) {
        if (b.key == QLatin1String("Read") || b.key == QLatin1String("COM1") ||
            b.key == QLatin1String("HelpTool"))
            m_toolbar->addSeparator();
        QAction* action = m_toolbar->addAction(b.icon, b.text);
        action->setObjectName(QStringLiteral("Tlb1_") + b.key);
        // Tlb1_ButtonClick dispatches on this key, not on the visible text, so the text can change
        // without breaking the command.
        action->setData(b.key);
        action->setCheckable(b.checkable);
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Tlb1_ButtonClick(action->data().toString()); });
}

// Finds a COM button by the name createToolbar gave it, for example port 3 gives "Tlb1_COM3". A
// port outside 1..4 finds nothing and gives null.
QAction* MDIForm1::portButton(int port) const {
    return m_toolbar->findChild<QAction*>(QStringLiteral("Tlb1_COM") + QString::number(port));
}

// The file and radio keys trigger the matching menu item, so a button and its item run the same
// connected command. A COM key selects the port directly. For example, "COM2" matches no branch of
// the chain and then selectPort(2) in the loop. A checkable COM button has already toggled itself
// when this runs, and selectPort sets every check again, so clicking the checked port leaves it
// checked. HelpTool matches nothing and does nothing.
void MDIForm1::Tlb1_ButtonClick(const QString& key) {
    const auto run = [this](const char* itemName) {
        findChild<QAction*>(QLatin1String(itemName))->trigger();
    };
    if (key == QLatin1String("New"))
        run("MDIFileNew");
    else if (key == QLatin1String("Open"))
        run("MDIFielOpen");
    else if (key == QLatin1String("Save"))
        run("MDIFielSave");
    else if (key == QLatin1String("Read"))
        run("MDIProRead");
    else if (key == QLatin1String("Write"))
        run("MDIProWrite");
    for (int port = 1; port <= PortCount; ++port) {
        if (key == QStringLiteral("COM") + QString::number(port))
            selectPort(port);
    }
}

// Reads only the menu items; selectPort and READ_INIFILES keep the buttons matching them. The
// lowest checked port is the one returned.
int MDIForm1::checkedPort() const {
    for (int i = 0; i < PortCount; ++i) {
        if (m_portItems[i]->isChecked())
            return i + 1;
    }
    return 0;
}

// Checks only `port` in the menu and on the toolbar. A port outside 1..4, such as 0, unchecks
// every port and writes nothing. A valid port is saved as its digit, for example "3", under the
// option section's Com key.
void MDIForm1::selectPort(int port) {
    for (int i = 1; i <= PortCount; ++i) {
        m_portItems[i - 1]->setChecked(i == port);
        portButton(i)->setChecked(i == port);
    }
    if (port >= 1 && port <= PortCount)
        m_settings.WriteIni(SettingsKeys::OptionSection, SettingsKeys::Com, QString::number(port));
}

// The stored text is what the channel window's band callback returns, so it must be set before the
// caption that shows it.
void MDIForm1::setBand(const QString& bandText, CaptionStyle style) {
    m_bandText = bandText;
    setWindowTitle(frameCaption(m_bandText, style));
}

// The timer starts before the splash is shown, so splashTime counts from here. A local event loop
// ends on the splash's finished signal, which makes this modal without blocking the timer. After
// the splash, the settings are read, then m_isClosing is cleared, then the options window is made
// hidden with a callback on that flag.
void MDIForm1::Load(std::chrono::milliseconds splashTime) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyPointer = true;
    m_timer->start(splashTime);
    m_splash = new frmSplash(this);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // Wait for the splash modally; the timer may already end it while it is being shown.
    QEventLoop wait;
    connect(m_splash, &QDialog::finished, &wait, &QEventLoop::quit);
    m_splash->show();
    // A splash that has already finished sent its finished signal before the loop ran, and exec
    // would then wait for a quit that never comes. The QPointer is null once the splash is
    // deleted, and isVisible catches one that is closed but not yet deleted.
    if (m_splash && m_splash->isVisible())
        wait.exec();

    READ_INIFILES();
    m_isClosing = false;
    m_options = new frmOptions(
        *m_codeplug, [this] { return m_isClosing; }, this);
}

// m_busyPointer makes sure the cursor override is popped only once, whether the destructor or this
// runs first. Closing the splash sends finished, which ends Load's wait.
void MDIForm1::Timer1_Timer() {
    m_timer->stop();
    if (m_busyPointer) {
        QApplication::restoreOverrideCursor();
        m_busyPointer = false;
    }
    if (m_splash)
        m_splash->close();
}

// The port checks are set as in selectPort but are not written back to the settings. Each port's
// item and button get that port's device path as a status tip. The band from the settings is shown
// in the Radio caption style.
void MDIForm1::READ_INIFILES() {
    const StartupSettings loaded = ::READ_INIFILES(m_settings);
    for (int i = 1; i <= PortCount; ++i) {
        m_portItems[i - 1]->setChecked(i == loaded.port);
        portButton(i)->setChecked(i == loaded.port);
        const QString device = portDevicePath(m_settings, i);
        m_portItems[i - 1]->setStatusTip(device);
        portButton(i)->setStatusTip(device);
    }
    setBand(loaded.bandText, CaptionStyle::Radio);
}

// Made once and then reused. The band text and the closing flag are passed as callbacks, so the
// window always reads the frame's current values.
frmCHEdit* MDIForm1::channelWindow() {
    if (!m_channels) {
        m_channels = new frmCHEdit(
            *m_codeplug, [this] { return m_bandText; }, [this] { return m_isClosing; }, this);
        placeBesideFrame(m_channels, 600, 700);
    }
    return m_channels;
}

// The offsets are added to the frame's position and converted with the frame's own twips-to-pixels
// scale.
void MDIForm1::placeBesideFrame(QWidget* window, int twipsRight, int twipsDown) {
    window->move(pos() +
                 QPoint(twipsToPixelsX(*this, twipsRight), twipsToPixelsY(*this, twipsDown)));
}

void MDIForm1::showChannelWindow() {
    frmCHEdit* window = channelWindow();
    window->show();
    window->raise();
    window->activateWindow();
}

// Does nothing until Load has made the options window.
void MDIForm1::showOptionsWindow() {
    if (!m_options)
        return;
    // The options window sits 500 twips left of and above the channel window.
    if (!m_options->isVisible())
        placeBesideFrame(m_options, 600 - 500, 700 - 500);
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

// The model dialog is modal. Afterwards the band is read back from the settings only if the dialog
// reports a change, and it is shown in the Radio style.
void MDIForm1::showModel() {
    FrmModel dialog(m_settings, *m_codeplug, this);
    dialog.exec();
    if (dialog.bandChanged())
        setBand(selectedBandText(m_settings), CaptionStyle::Radio);
}

void MDIForm1::showAbout() {
    frmAbout about(this);
    about.exec();
}

// The flag is set first, so the child windows' closing callbacks already see the frame ending
// while they close. The event is always accepted.
void MDIForm1::closeEvent(QCloseEvent* event) {
    m_isClosing = true;
    if (m_channels)
        m_channels->close();
    if (m_options)
        m_options->close();
    event->accept();
}
