#include "Session.h"

Session::Session(const QString& settingsPath, QObject* parent)
    : QObject(parent), m_settings(settingsPath) {
    m_settings.setFailureHandler([this](const QString& reason) {
        if (!m_settingsProblem.isEmpty())
            return;
        m_settingsProblem = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        emit settingsNotSaved(m_settingsProblem);
    });
}

void Session::setBand(const QString& bandText, CaptionStyle style) {
    m_bandText = bandText;
    m_captionStyle = style;
    emit bandChanged();
}
