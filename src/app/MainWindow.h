#pragma once

#include "base/StartupSettings.h"
#include "radio/SerialDevices.h"
#include "ui/ProgramClosing.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <chrono>

class ClipboardCommands;
class Codeplug;
class CsvCommands;
class ElidedLabel;
class FileCommands;
class QAction;
class QLabel;
class QTimer;
class QToolBar;
class QToolButton;
class RadioCommands;
class Session;
class ChannelWindow;
class FleetWindow;
class OptionsWindow;
class SplashScreen;

// The frame window: start-up, menus, toolbar and status bar, the serial-port check marks, and
// the caption that shows the session's band. It opens every other window; what the menus and
// toolbar do lives in the command objects and windows they call.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds SplashTime{2000};
    // How often the status bar looks whether the checked port's device is there.
    static constexpr std::chrono::milliseconds PortWatchInterval{2000};
    // How long the status bar shows the note on the plan kept by the last session.
    static constexpr std::chrono::milliseconds UnsavedNoteTime{60000};

    // The session must outlive the frame.
    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up up to the point where the frame is shown: busy pointer, splash until the timer
    // fires or a key is pressed, settings, the optional-features window loaded hidden.
    void load(std::chrono::milliseconds splashTime = SplashTime);

    // After the frame is shown: offers the plan of a session that ended unexpectedly.
    void offerRecoveredPlans();

    // Ends the program as a signal does: the plan is kept without asking anything, and when
    // it cannot be, the next start is told why.
    void endUnattended();

    Session& session() { return m_session; }
    Codeplug& codeplug();
    bool isClosing() const;

    // The checked port 1..4, or 0 when none is checked.
    int checkedPort() const;
    void selectPort(int port);

    // Where the list of serial devices comes from (the system's unless set).
    void setSerialDevices(SerialDeviceSource devices);

    // The channel window is created on first use and then lives as long as the frame.
    ChannelWindow* channelWindow();
    OptionsWindow* optionsWindow() const { return m_options; }
    FileCommands& fileCommands() { return *m_files; }

    // Runs the command of a toolbar button by its key; keys are compared case-sensitively.
    void onToolbarButton(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void loadSettings();
    void onSplashTimer();
    void showCaption();
    void showPort(int port);
    // The devices of the ports in their status tips, and the checked port's in the status bar.
    void showPortDevices();
    // The status bar's note on the checked port's device; unless `always`, only when the
    // port, its device or the device's presence changed since the last time.
    void showPortNote(bool always);
    void showSettingsProblem(const QString& note);
    // A note of the status bar, made on first use and shown.
    ElidedLabel* statusNote(ElidedLabel*& note, const char* name);
    // Undo and Redo follow the plan's history, and the status bar says whether it is modified.
    void followHistory();
    bool cellEditorOpen() const;
    void undo();
    void redo();
    // Keeps a modified plan in the unsaved folder, once for each state of the plan; on failure
    // `path` and `error` say where it should have gone and why.
    enum class Keeping { NotNeeded, Kept, NotKept };
    Keeping keepUnsavedPlan(QString* path, QString* error);
    // Keeps the plan; when it cannot, notes why for the next start (a logout, a signal).
    void keepWithoutAsking();
    // Keeps the plan at Exit; when it cannot, says why and asks for Save As, Quit Anyway or
    // Cancel. False when the program goes on.
    bool keepOrAsk();
    // The note on what the last session did with its unsaved plan.
    void showLastSession();
    void hideUnsavedNote();
    // Keeps what was just read from a radio as a data file in the backups folder.
    void backUpRead();
    void showChannelWindow();
    void showOptionsWindow();
    void showModel();
    void showFleet();
    void showAbout();
    // A point of the screen given in twips from the top-left of the frame's work area, the
    // part below the menu bar and the toolbar.
    QPoint workAreaPoint(int twipsRight, int twipsDown) const;

    Session& m_session;
    ProgramClosing m_closing; // made before the windows and commands that are handed it
    FileCommands* m_files = nullptr;
    CsvCommands* m_csv = nullptr;
    ClipboardCommands* m_clipboard = nullptr;
    RadioCommands* m_radio = nullptr;

    QHash<QString, QAction*> m_items;         // menu items by name
    QHash<QString, QAction*> m_buttonTargets; // toolbar key to the menu item it runs
    std::array<QAction*, PortCount> m_portItems{};
    std::array<QAction*, PortCount> m_portButtons{};
    QAction* m_deviceItem = nullptr;
    ElidedLabel* m_portNote = nullptr;
    QTimer* m_portWatch = nullptr;
    // What the port note shows.
    struct PortNoteState {
        int port = -1;
        QString device;
        bool present = false;
        bool operator==(const PortNoteState& o) const {
            return port == o.port && device == o.device && present == o.present;
        }
    } m_portNoteState;
    QToolBar* m_toolbar = nullptr;
    ElidedLabel* m_settingsNote = nullptr;
    ElidedLabel* m_backupNote = nullptr;
    ElidedLabel* m_unsavedNote = nullptr;
    ElidedLabel* m_folderNote = nullptr;
    ElidedLabel* m_autosaveNote = nullptr;
    QToolButton* m_unsavedOpen = nullptr;
    QTimer* m_unsavedNoteTimer = nullptr;
    QString m_keptPath; // the plan the last session kept, while its note shows
    QLabel* m_modifiedNote = nullptr;
    static constexpr quint64 NoGeneration = ~quint64(0);
    quint64 m_keptGeneration = 0;
    quint64 m_notedGeneration = NoGeneration; // the state last noted as not kept
    bool m_unattended = false;
    QTimer* m_timer = nullptr;
    QPointer<SplashScreen> m_splash;
    bool m_busyPointer = false;
    ChannelWindow* m_channels = nullptr;
    OptionsWindow* m_options = nullptr;
    FleetWindow* m_fleet = nullptr; // made when first opened
    bool m_optionsPlaced = false;
};
