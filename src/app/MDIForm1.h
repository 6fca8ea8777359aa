#pragma once

#include "codeplug/BandText.h"
#include "settings/SettingsFile.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <chrono>

class Codeplug;
class FileCommands;
class frmCHEdit;
class frmOptions;
class frmSplash;
class QAction;
class QTimer;
class QToolBar;

// The frame window: start-up, menus, toolbar and status bar, the serial-port choice, and the
// caption that carries the selected band. It owns the codeplug and every other window.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds SplashTime{2000};

    explicit MDIForm1(const QString& settingsPath, QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Start-up up to the point where the frame is shown: busy pointer, splash until the timer
    // fires or a key is pressed, settings, the optional-features window loaded hidden.
    void Load(std::chrono::milliseconds splashTime = SplashTime);

    bool IsClosing() const { return m_isClosing; }
    const SettingsFile& settings() const { return m_settings; }
    Codeplug& codeplug() { return *m_codeplug; }

    // The checked port 1..4, or 0 when none is checked.
    int checkedPort() const;
    void selectPort(int port);

    const QString& bandText() const { return m_bandText; }
    void setBand(const QString& bandText, CaptionStyle style);

    // The channel window is created on first use and then lives as long as the frame.
    frmCHEdit* channelWindow();
    frmOptions* optionsWindow() const { return m_options; }
    FileCommands& fileCommands() { return *m_files; }

    // Runs the command of a toolbar button by its key; keys are compared case-sensitively.
    void Tlb1_ButtonClick(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    void READ_INIFILES();
    void Timer1_Timer();
    void showChannelWindow();
    void showOptionsWindow();
    void showModel();
    void showAbout();
    void placeBesideFrame(QWidget* window, int twipsRight, int twipsDown);
    QAction* portButton(int port) const;

    SettingsFile m_settings;
    Codeplug* m_codeplug = nullptr;
    FileCommands* m_files = nullptr;
    bool m_isClosing = false;
    QString m_bandText;

    std::array<QAction*, 4> m_portItems{};
    QToolBar* m_toolbar = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<frmSplash> m_splash;
    bool m_busyPointer = false;
    frmCHEdit* m_channels = nullptr;
    frmOptions* m_options = nullptr;
};
