#pragma once

#include <QCoreApplication>
#include <QString>

// Texts about the settings file that the program shows.
namespace SettingsMessages {

// Shown in the status bar once a settings write has failed; the program works on with the
// settings it holds in memory.
inline QString notSaved(const QString& path, const QString& reason) {
    return QCoreApplication::translate("SettingsMessages", "Settings are not being saved: %1: %2")
        .arg(path, reason);
}

// Shown in the status bar when the settings file is there but cannot be read; the program
// works on with the default settings and leaves the file alone for the whole run.
inline QString cannotRead(const QString& path, const QString& reason) {
    return QCoreApplication::translate("SettingsMessages",
                                       "Settings cannot be read: %1: %2; they are not being saved")
        .arg(path, reason);
}

} // namespace SettingsMessages
