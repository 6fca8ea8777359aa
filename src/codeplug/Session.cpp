/*
 * Holds the selected band and the run's first settings problem, and announces changes to each
 * through signals.
 */
#include "codeplug/Session.h"

#include <QCoreApplication>

Session::Session(const QString& settingsPath, QObject* parent)
    : QObject(parent), m_settings(settingsPath) {}

void Session::noteSettingsProblem(const QString& note) {
    // Only the first note is kept and emitted.
    if (!m_settingsProblem.isEmpty())
        return;
    // An empty note still counts, as "unknown error".
    m_settingsProblem =
        note.isEmpty() ? QCoreApplication::translate("Session", "unknown error") : note;
    emit settingsNotSaved(m_settingsProblem);
}

void Session::setBand(const QString& bandText, BandSource source) {
    m_bandText = bandText;
    m_bandSource = source;
    emit bandChanged();
}
