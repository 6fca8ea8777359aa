#pragma once

#include <QString>

// Texts about the settings file that the program shows.
namespace SettingsMessages {

// Shown in the status bar once a settings write has failed; the program works on with the
// settings it holds in memory.
inline QString notSaved(const QString& path, const QString& reason) {
    return QStringLiteral("Settings are not being saved: %1: %2").arg(path, reason);
}

} // namespace SettingsMessages
