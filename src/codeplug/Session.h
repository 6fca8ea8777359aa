#pragma once

#include "base/SettingsFile.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanHistory.h"

#include <QObject>
#include <QString>

// Where the selected band came from: the program's own choice (start-up, a band change or a
// radio read) or a data file that was opened. The frame window's caption shows the two
// differently (app/FrameCaption.h).
enum class BandSource { Program, DataFile };

// The program's working state, shared by every window, dialog and command: the settings file,
// the codeplug with its undo history, and the selected band text with where it came from. It is
// created before the first window and destroyed after the last, so every holder of a reference
// can rely on it.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(const QString& settingsPath, QObject* parent = nullptr);

    SettingsFile& settings() { return m_settings; }
    const SettingsFile& settings() const { return m_settings; }
    Codeplug& codeplug() { return m_codeplug; }
    const Codeplug& codeplug() const { return m_codeplug; }
    // Every change a user makes to the plan runs through here, as one undo step.
    PlanHistory& history() { return m_history; }
    const PlanHistory& history() const { return m_history; }

    const QString& bandText() const { return m_bandText; }
    BandSource bandSource() const { return m_bandSource; }
    void setBand(const QString& bandText, BandSource source);

    // A plan was read from a radio and now is the codeplug.
    void tellPlanRead() { emit planRead(); }

    // Takes the note of a failed settings read or write (the text the settings file gave);
    // the first one of the run is kept and announced, later ones are not repeated.
    void noteSettingsProblem(const QString& note);

    // Why settings are not being saved, as the status bar says it; empty while every settings
    // read and write has worked.
    const QString& settingsProblem() const { return m_settingsProblem; }

signals:
    void bandChanged();
    void planRead();
    // The first settings problem of the run; later ones are not repeated.
    void settingsNotSaved(const QString& note);

private:
    SettingsFile m_settings;
    Codeplug m_codeplug;
    PlanHistory m_history{m_codeplug};
    QString m_bandText;
    BandSource m_bandSource = BandSource::Program;
    QString m_settingsProblem;
};
