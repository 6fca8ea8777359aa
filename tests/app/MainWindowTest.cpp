/*
 * Checks the main window end to end. Each test brings up the frame with start(), or with create()
 * and load(), against the settings file at temp or settingsPath. It then drives the frame through
 * named actions, toolbar keys and child windows. It asserts on the caption, checked ports,
 * status-bar notes, stored settings bytes and window geometry. The settings cases cover a first
 * start, a port surviving a restart, an unknown port, and unreadable, unwritable and damaged
 * files, each of which must leave exactly one note and a working program. Table-driven tests pin
 * menu and toolbar names, captions, shortcuts and visibility, and the rest check window placement,
 * hide-on-close, Exit, the splash, the busy pointer and the About box.
 */
#include "AsUser.h"
#include "FrameFixture.h"
#include "PlanText.h"
#include "base/SettingsFile.h"
#include "base/StartupSettings.h"
#include "codeplug/ChannelTableModel.h"
#include "codeplug/Codeplug.h"
#include "codeplug/gui/ChannelWindow.h"
#include "codeplug/gui/OptionsWindow.h"
#include "ui/ElidedLabel.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <QToolBar>
#include <sys/stat.h>

namespace {

// The class body is empty, so it only names the suite; frame, temp, prompts, settingsPath and the
// helpers all come from FrameFixture.
class MainWindowTest : public FrameFixture {};

// With no settings file yet, start() must create one holding COM=1 under Option, check port 1 in
// both the menu and the toolbar, and put the default band in the caption; the options window
// already exists but is hidden.
TEST_F(MainWindowTest, FirstStartCreatesDefaultsAndShowsBandInCaption) {
    start();
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
    EXPECT_TRUE(temp.exists());
    SettingsFile settings(temp.path());
    EXPECT_EQ(settings.value("Option", "COM"), "1");
    EXPECT_TRUE(action("mnuCOM1item")->isChecked());
    EXPECT_TRUE(action("Tlb1_COM1")->isChecked());
    EXPECT_FALSE(frame->isClosing());
    ASSERT_NE(frame->optionsWindow(), nullptr);
    EXPECT_FALSE(frame->optionsWindow()->isVisible());
}

TEST_F(MainWindowTest, PortChosenFromToolbarIsCheckedStoredAndRemembered) {
    start();
    // "COM3" is the same string key that the toolbar action carries in its data, as
    // ToolbarButtonsInOrder lists.
    frame->onToolbarButton("COM3");
    // Exactly one port stays checked: for port 3 both the menu item and the button must be true,
    // and for ports 1, 2 and 4 both must be false.
    for (int port = 1; port <= PortCount; ++port) {
        const QByteArray item = "mnuCOM" + QByteArray::number(port) + "item";
        const QByteArray button = "Tlb1_COM" + QByteArray::number(port);
        EXPECT_EQ(action(item.constData())->isChecked(), port == 3) << port;
        EXPECT_EQ(action(button.constData())->isChecked(), port == 3) << port;
    }
    EXPECT_EQ(SettingsFile(temp.path()).value("Option", "COM"), "3");

    // The second start() rebuilds the frame from the same file, so the stored "3" must come back
    // as the checked port and button.
    start();
    EXPECT_EQ(frame->checkedPort(), 3);
    EXPECT_TRUE(action("Tlb1_COM3")->isChecked());
}

TEST_F(MainWindowTest, PortMenuItemMovesTheToolbarButtonToo) {
    start();
    // A menu item must move the toolbar's check as well, leaving the former button Tlb1_COM1
    // unchecked.
    action("mnuCOM4item")->trigger();
    EXPECT_EQ(frame->checkedPort(), 4);
    EXPECT_TRUE(action("Tlb1_COM4")->isChecked());
    EXPECT_FALSE(action("Tlb1_COM1")->isChecked());
    // Choosing the checked port again keeps it checked.
    action("Tlb1_COM4")->trigger();
    EXPECT_TRUE(action("mnuCOM4item")->isChecked());
    EXPECT_TRUE(action("Tlb1_COM4")->isChecked());
}

TEST_F(MainWindowTest, UnknownStoredPortChecksNone) {
    // COM=5 lies outside the four ports, so nothing is checked and checkedPort() gives 0; the band
    // line in the same file is still read, as the caption shows.
    temp.write("[Option]\r\nCOM=5\r\n[0]\r\nlistlast=0\r\nBAND0=136-174MHz\r\n");
    start();
    EXPECT_EQ(frame->checkedPort(), 0);
    for (const char* name : {"Tlb1_COM1", "Tlb1_COM2", "Tlb1_COM3", "Tlb1_COM4"})
        EXPECT_FALSE(action(name)->isChecked()) << name;
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [136-174MHz]");
}

TEST_F(MainWindowTest, UnusableSettingsAreNotedOnceAndTheProgramWorksOn) {
    // A "folder" that is a plain file (so even root can neither read nor write in it), and a
    // link to a pipe, which must not hang start-up: neither is taken for an empty file.
    temp.write("not a folder");
    // mkfifo returns 0 on success; the link then points at the pipe, and the final check shows
    // that start-up left that link in place.
    const QString fifo = temp.dir() + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = temp.dir() + "/linked.ini";
    ASSERT_TRUE(QFile::link(fifo, link));
    // Each path is tried in turn: one whose folder is the plain file and so cannot exist, then the
    // link to the pipe. settingsPath must be set before start() for the frame to use it.
    for (const QString& path : {temp.path() + "/QELTA70.ini", link}) {
        SCOPED_TRACE(path.toStdString());
        settingsPath = path;
        start();
        EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
        const auto notes = [&] {
            return frame->statusBar()->findChildren<QLabel*>("SettingsNote");
        };
        // Exactly one note, fixed at its start and its end; the middle part, the reason given for
        // the failure, is not compared.
        ASSERT_EQ(notes().size(), 1);
        const QString note = notes().first()->text();
        EXPECT_TRUE(note.startsWith("Settings cannot be read: " + path + ": "))
            << note.toStdString();
        EXPECT_TRUE(note.endsWith("; they are not being saved")) << note.toStdString();
        EXPECT_TRUE(notes().first()->isVisible());

        // A port change would normally be stored. Here it must not add a second note, change the
        // first one or raise any message box.
        action("mnuCOM3item")->trigger();
        EXPECT_EQ(frame->checkedPort(), 3);
        EXPECT_EQ(notes().size(), 1);
        EXPECT_EQ(notes().first()->text(), note);
        EXPECT_TRUE(prompts.messages().isEmpty());
    }
    // The link still targets the pipe, so nothing was written or renamed at the link's path.
    EXPECT_EQ(QFile::symLinkTarget(link), fifo);
}

TEST_F(MainWindowTest, ALongNoteIsCutToTheStatusBarAndNeverWidensTheWindow) {
    start();
    // The sizes from a normal start are the yardstick that the start with the long note must
    // match.
    const QSize usualMinimum = frame->minimumSizeHint();
    const QSize usualSize = frame->size();

    // Settings that cannot be stored under a long path give a long note.
    temp.write("not a folder");
    settingsPath = temp.path() + "/" + QString(300, 'x') + "/QELTA70.ini";
    start();
    auto* note = frame->statusBar()->findChild<ElidedLabel*>("SettingsNote");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    // This guards the test itself: the full note really is wider than the window, so elision has
    // to happen.
    EXPECT_GT(note->fontMetrics().horizontalAdvance(note->text()), frame->width());
    EXPECT_EQ(frame->minimumSizeHint(), usualMinimum);
    EXPECT_EQ(frame->size(), usualSize);
    // The full text stays reachable as the tooltip, while the label shows only a cut version.
    EXPECT_EQ(note->toolTip(), note->text());
    const QString shown = note->shownText();
    // QChar 0x2026 is the horizontal ellipsis. The shown text is a prefix of the full text plus
    // that one character, and it fits the label's contents rect.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(note->text().startsWith(shown.chopped(1)));
    EXPECT_LE(note->fontMetrics().horizontalAdvance(shown), note->contentsRect().width());
    EXPECT_LE(note->geometry().right(), frame->statusBar()->rect().right());
}

TEST_F(MainWindowTest, AFolderThatRefusesTheSettingsFileIsNotedOnce) {
    // The temp folder is opened to others (0755), and a subfolder is made readable and enterable
    // but writable by no one. Creating the settings file there then fails for any user but root.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.dir()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(temp.dir()).mkdir("read-only"));
    ASSERT_TRUE(
        QFile::setPermissions(temp.dir() + "/read-only", QFile::ReadOwner | QFile::ExeOwner |
                                                             QFile::ReadOther | QFile::ExeOther));
    settingsPath = temp.dir() + "/read-only/QELTA70.ini";
    // The guard comes before an AsUser is made, so machines that cannot switch users skip rather
    // than fail.
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to act as another user";
    const AsUser nobody; // root could write the folder
    ASSERT_TRUE(nobody.switched());
    // Here the file is missing rather than unreadable, so the note reads "not being saved" with
    // the reason Permission denied; a port change must neither add a note nor ask anything.
    start();
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
    const auto notes = [&] { return frame->statusBar()->findChildren<QLabel*>("SettingsNote"); };
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(notes().first()->text(),
              "Settings are not being saved: " + settingsPath + ": Permission denied");
    action("mnuCOM3item")->trigger();
    EXPECT_EQ(notes().size(), 1);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// The program's folder belongs to the user, the settings file to root and only root may read
// it. Started by the user, the program goes on with the defaults, says once why, and leaves
// the file as root left it for the whole run.
TEST_F(MainWindowTest, SettingsTheUserCannotReadAreNotedOnceAndNeverWritten) {
    if (!AsUser::canSwitch())
        GTEST_SKIP() << "needs root to act as another user";
    // This is root's file: a port path, COM=2, extra keys, a band and a comment line. Its exact
    // bytes must survive the run.
    const QByteArray roots = "[Ports]\r\nCOM1=/dev/ttyS4\r\n[Option]\r\nCOM=2\r\nMODEL=7\r\n"
                             "option=1\r\n[0]\r\nlistcount=4\r\nlistlast=4\r\n"
                             "BAND4=350-390MHz\r\n; kept by hand\r\n";
    temp.write(roots);
    // 0600 keeps the file to its owner, root, and 0755 lets the user list the folder; give() hands
    // the folder itself to the user, as the test's header comment describes.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.dir()).constData(), 0755), 0);
    ASSERT_TRUE(AsUser::give(temp.dir()));
    {
        const AsUser nobody;
        ASSERT_TRUE(nobody.switched());
        start();
        EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
        // The defaults apply: port 1 although the file says COM=2, and the default band although
        // the file names 350-390MHz.
        EXPECT_EQ(frame->checkedPort(), 1);
        const auto notes = [&] {
            return frame->statusBar()->findChildren<QLabel*>("SettingsNote");
        };
        ASSERT_EQ(notes().size(), 1);
        EXPECT_EQ(notes().first()->text(), "Settings cannot be read: " + temp.path() +
                                               ": Permission denied; they are not being saved");
        action("mnuCOM3item")->trigger();
        EXPECT_EQ(frame->checkedPort(), 3);
        ASSERT_EQ(notes().size(), 1);
        EXPECT_TRUE(notes().first()->text().startsWith("Settings cannot be read: "));
        EXPECT_TRUE(prompts.messages().isEmpty());
        frame->close();
        frame.reset();
    }
    // After the run the bytes are still root's, the owner is still uid 0, and the folder holds
    // only this file, so no temporary or replacement file was left beside it.
    EXPECT_EQ(temp.bytes(), roots);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(temp.path()).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(QDir(temp.dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"QELTA70.ini"});
}

TEST_F(MainWindowTest, DamagedSettingsNeverStopStartUp) {
    // The four files are: empty, a non-numeric port, a non-numeric listlast, and stray bytes. The
    // explicit length 10 keeps the bytes after the leading zero byte, which a plain C string would
    // drop.
    const QByteArray files[] = {
        "",
        "[Option]\r\nCOM=x\r\n",
        "[Option]\r\nCOM=2\r\n[0]\r\nlistlast=banana\r\n",
        QByteArray("\x00\xff\xfe[[[==\x01", 10),
    };
    for (const QByteArray& file : files) {
        temp.write(file);
        start();
        // Only the caption's start is checked, because the band it shows depends on what each file
        // yields; the hex dump names the failing file.
        EXPECT_TRUE(frame->windowTitle().startsWith("QELTA70   [")) << file.toHex().constData();
        EXPECT_FALSE(frame->isClosing());
    }
}

// COM1 has no Ports entry and shows a default device path, while COM2 shows the path written for
// it.
TEST_F(MainWindowTest, PortItemsShowTheirDevicePath) {
    temp.write("[Option]\r\nCOM=1\r\n[Ports]\r\nCOM2=/tmp/sim-radio\r\n");
    start();
    EXPECT_EQ(action("mnuCOM1item")->statusTip(), "/dev/ttyUSB0");
    EXPECT_EQ(action("mnuCOM2item")->statusTip(), "/tmp/sim-radio");
}

// Each row gives an action's object name (spelled as the program spells it), its caption, its
// shortcut, and whether it is visible and enabled.
TEST_F(MainWindowTest, MenusMatchTheirTable) {
    start();
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool visible;
        bool enabled;
    } items[] = {
        {"MDIFileNew", "&New", QKeySequence("Ctrl+N"), true, true},
        {"MDIFielOpen", "&Open...", QKeySequence("Ctrl+O"), true, true},
        {"MDIFielSave", "&Save", QKeySequence("Ctrl+S"), true, true},
        {"MDIFileRecover", "&Recover Unsaved Plan...", {}, true, true},
        {"MDIFielPrint", "&Print", QKeySequence("Ctrl+P"), false, true},
        {"MDIFileExit", "E&xit", QKeySequence("Ctrl+Q"), true, true},
        {"MDIModelInf", "&Model Information", {}, true, true},
        {"MDIEditCH", "&Channel Information", QKeySequence("F5"), true, true},
        {"MDIEditOPT", "&Optional Features", QKeySequence("F6"), true, true},
        {"MDIEditKEY", "&Key Assignment", QKeySequence("Ctrl+K"), false, true},
        {"MDIEditMes", "&Embedded Message", {}, false, true},
        {"MDIProRead", "&Read Data from Radio", QKeySequence("Ctrl+R"), true, true},
        {"MDIProWrite", "&Write Data to Radio", QKeySequence("Ctrl+W"), true, true},
        {"MDIToolsInf", "&Radio Information", QKeySequence("F8"), false, true},
        {"MDIToolsCom", "&Communication Port", {}, true, true},
        {"mnuCOM1item", "&COM1", {}, true, true},
        {"mnuCOM2item", "C&OM2", {}, true, true},
        {"mnuCOM3item", "CO&M3", {}, true, true},
        {"mnuCOM4item", "COM&4", {}, true, true},
        {"MDIProTest", "&Test Mode...", {}, true, false},
        {"MDIHelpTop", "Help Topics...", {}, true, true},
        {"MDIHelpAbout", "&About...", {}, true, true},
    };
    for (const auto& item : items) {
        QAction* a = action(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(a->isVisible(), item.visible) << item.name;
        if (item.visible) { // Qt reports every hidden action as disabled
            EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
        }
    }
    // Separators are actions too. They are found by object name and must report isSeparator with
    // the listed visibility.
    const struct {
        const char* name;
        bool visible;
    } separators[] = {{"MDIFielDiv1", false}, {"MDIFileDiv2", true},  {"MDIFileDiv3", true},
                      {"MDIFileDiv4", false}, {"MDIFileDiv5", false}, {"MDIFileDiv6", false},
                      {"MDIFileDiv7", true}};
    for (const auto& s : separators) {
        QAction* a = action(s.name);
        ASSERT_NE(a, nullptr) << s.name;
        EXPECT_TRUE(a->isSeparator()) << s.name;
        EXPECT_EQ(a->isVisible(), s.visible) << s.name;
    }
    // The captions of the top-level menus, in the menu bar's order.
    QStringList menuTitles;
    for (QAction* a : frame->menuBar()->actions())
        menuTitles << a->text();
    EXPECT_EQ(menuTitles, QStringList({"&File", "&Model", "&Edit", "&Program", "&Tool", "&Help"}));
}

TEST_F(MainWindowTest, ToolbarButtonsInOrder) {
    start();
    QStringList keys;
    // Separators carry no key and are skipped. Each button's key is its data string, and the help
    // button is the only one captioned Help.
    for (QAction* a : frame->findChild<QToolBar*>("Tlb1")->actions()) {
        if (!a->isSeparator())
            keys << a->data().toString();
    }
    EXPECT_EQ(keys, QStringList({"New", "Open", "Save", "Read", "Write", "COM1", "COM2", "COM3",
                                 "COM4", "HelpTool"}));
    EXPECT_EQ(action("Tlb1_HelpTool")->text(), "Help");
}

TEST_F(MainWindowTest, HelpTopicsAndHelpButtonDoNothing) {
    start();
    // The settings bytes and the window count are taken before the clicks; equal values afterwards
    // show that nothing was written and nothing opened.
    const QByteArray before = temp.bytes();
    const int windowsBefore = QApplication::topLevelWidgets().size();
    action("MDIHelpTop")->trigger();
    action("Tlb1_HelpTool")->trigger();
    frame->onToolbarButton("helptool");
    frame->onToolbarButton("com2"); // keys compare case-sensitively
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(frame->checkedPort(), 1);
    EXPECT_EQ(temp.bytes(), before);
}

TEST_F(MainWindowTest, ChannelInformationShowsEightyRowsSixteenAtATime) {
    start();
    action("MDIEditCH")->trigger();
    ChannelWindow* window = frame->findChild<ChannelWindow*>("frmCHEdit");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Channel Information");
    auto* grid = window->findChild<QTableView*>("MSFlexGrid1");
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    // 80 channels in 7 columns. Row headers are two digits, 01 to 80, and the column titles keep
    // their padding spaces.
    ASSERT_EQ(model->rowCount(), 80);
    ASSERT_EQ(model->columnCount(), 7);
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "01");
    EXPECT_EQ(model->headerData(79, Qt::Vertical).toString(), "80");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), " RX Frequency ");
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), "  Option  ");
    EXPECT_EQ(window->findChild<QLabel*>("CornerHeader")->text(), "No.");
    // The viewport is exactly VisibleRows times the first row's height, so no partial row shows.
    const int rowHeight = grid->verticalHeader()->sectionSize(0);
    EXPECT_EQ(grid->viewport()->height(), ChannelWindow::VisibleRows * rowHeight);
}

// Every window opens inside the available area of the screen: the frame, whose usual size is
// larger than the test screen, and the windows it opens, also when the frame has been moved
// to where their usual places would be off the screen.
TEST_F(MainWindowTest, EveryWindowOpensInsideTheScreen) {
    // Two runs: in one the frame stays where it opened, in the other it is moved so its top-left
    // corner is 150 by 100 pixels in from the screen's bottom-right corner.
    const struct {
        const char* frameAt;
        QPoint offset; // from the screen's bottom-right corner; none: where it opened
    } placements[] = {{"as opened", {}}, {"at the bottom right", {-150, -100}}};
    const char* const modeless[] = {"MDIEditCH", "MDIEditOPT"};
    const char* const modal[] = {"MDIModelInf", "MDIHelpAbout"};
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.frameAt);
        start();
        const QRect screen = frame->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame->frameGeometry()))
            << frame->frameGeometry() << " on " << screen;
        // A null offset marks the first run, which keeps the frame where it opened.
        if (!placement.offset.isNull())
            frame->move(screen.bottomRight() + placement.offset);
        for (const char* opener : modeless)
            action(opener)->trigger();
        // The modeless windows stay open and are checked after the move. The modal ones are
        // checked inside withModal and closed there, so the call that opened them can return.
        for (QWidget* window : {static_cast<QWidget*>(frame->channelWindow()),
                                static_cast<QWidget*>(frame->optionsWindow())}) {
            EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->objectName().toStdString() << ": " << window->frameGeometry() << " on "
                << screen;
        }
        for (const char* opener : modal) {
            withModal(action(opener), [&](QWidget* window) {
                EXPECT_TRUE(screen.contains(window->frameGeometry()))
                    << opener << ": " << window->frameGeometry() << " on " << screen;
                window->close();
            });
        }
    }
}

// The channel and options windows first open at their places in the frame's work area, below
// the menu bar and the toolbar, and cover neither.
TEST_F(MainWindowTest, ChildWindowsOpenInTheWorkAreaBelowMenusAndToolbar) {
    start();
    action("MDIEditCH")->trigger();
    action("MDIEditOPT")->trigger();
    // The central widget's top-left corner, in global coordinates, is the origin of the work area.
    const QPoint work = frame->centralWidget()->mapToGlobal(QPoint(0, 0));
    // Places are given in twips and converted per axis through the frame's logical DPI. At 96 DPI,
    // 600 by 700 twips is 40 by 47 pixels (600*96/1440 = 40; 700*96/1440 = 46.67, rounded to 47).
    const auto twips = [&](int x, int y) {
        return QPoint(twipsToPixelsX(*frame, x), twipsToPixelsY(*frame, y));
    };
    const auto globalRect = [](const QWidget* w) {
        return QRect(w->mapToGlobal(QPoint()), w->size());
    };
    const QRect menus = globalRect(frame->menuBar());
    const QRect toolbar = globalRect(frame->findChild<QToolBar*>("Tlb1"));
    const struct {
        QWidget* window;
        QPoint place;
    } windows[] = {{frame->channelWindow(), work + twips(600, 700)},
                   {frame->optionsWindow(), work + twips(600, 700) - twips(500, 500)}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window->objectName().toStdString());
        EXPECT_EQ(w.window->frameGeometry().topLeft(), w.place);
        // frameGeometry includes the title bar, so the window decoration must not overlap the menu
        // bar or the toolbar either.
        EXPECT_FALSE(w.window->frameGeometry().intersects(menus));
        EXPECT_FALSE(w.window->frameGeometry().intersects(toolbar));
    }
}

// Closing hides rather than deletes: triggering the item again gives back the same ChannelWindow,
// and its model still shows the value set on row 7 through the codeplug.
TEST_F(MainWindowTest, ClosedChildWindowsHideAndKeepTheirData) {
    start();
    action("MDIEditCH")->trigger();
    ChannelWindow* window = frame->channelWindow();
    setCellText(frame->codeplug(), 7, ColRxFrequency, "146.52000");
    window->close();
    EXPECT_FALSE(window->isVisible());
    action("MDIEditCH")->trigger();
    EXPECT_EQ(frame->channelWindow(), window);
    EXPECT_EQ(window->model()->data(window->model()->indexOf(7, ColRxFrequency)).toString(),
              "146.52000");

    action("MDIEditOPT")->trigger();
    frame->optionsWindow()->close();
    EXPECT_FALSE(frame->optionsWindow()->isVisible());
}

// Exit must close the frame and both child windows with no prompt. The QPointer follows the
// channel window past the frame's close.
TEST_F(MainWindowTest, ExitClosesEverythingWithoutAQuestion) {
    start();
    action("MDIEditCH")->trigger();
    action("MDIEditOPT")->trigger();
    QPointer<ChannelWindow> channels = frame->channelWindow();
    action("MDIFileExit")->trigger();
    EXPECT_TRUE(frame->isClosing());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(channels->isVisible());
    EXPECT_FALSE(frame->optionsWindow()->isVisible());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(MainWindowTest, KeyEndsSplashButBusyPointerStaysUntilTimer) {
    // create() builds the frame without loading it. The zero-delay timer fires inside load(),
    // while the splash is the active modal widget, and sends the splash a key press.
    create();
    QTimer::singleShot(0, [] {
        QWidget* splash = QApplication::activeModalWidget();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->objectName(), "frmSplash");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(splash, &press);
    });
    // The 60-second argument means the timer cannot fire on its own during the test, so the busy
    // pointer can be checked before and after it.
    frame->load(std::chrono::milliseconds(60000));
    // Start-up went on at once; the pointer waits for the timer.
    EXPECT_EQ(frame->windowTitle(), "QELTA70   [400-470MHz]");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    auto* timer = frame->findChild<QTimer*>("Timer1");
    ASSERT_TRUE(timer->isActive());
    // Invoking timeout directly runs the timer's handler at once; after it no override cursor
    // remains.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The About box is modal, so its caption and label are read from a zero-delay timer that runs
// while trigger() waits. Clicking CmdOK closes the box so that trigger() returns.
TEST_F(MainWindowTest, AboutBoxNamesTheProgram) {
    start();
    QString caption, label;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        label = about->findChild<QLabel*>("Label1")->text();
        about->findChild<QAbstractButton*>("CmdOK")->click();
    });
    action("MDIHelpAbout")->trigger();
    EXPECT_EQ(caption, "About. . .");
    EXPECT_EQ(label, "QELTA70 Radio Programming Software");
}

} // namespace
