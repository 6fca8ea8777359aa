#pragma once

#include <QString>

// Where the settings file lives.
//
// A copy of the program run from its build folder, or from a writable folder that already
// holds a QELTA70.ini (a portable copy), keeps its settings beside the executable. An
// installed copy never writes into its installation folder: when the executable's folder is
// not writable, or is neither a build folder nor holds a settings file (as /usr/bin, also for
// root), the file is QELTA70.ini in the user's configuration folder.

// Whether finding the settings file's place also makes the user's configuration folder: the
// program, which writes its settings, makes it; the tool, which only reads them, leaves it.
enum class SettingsFolder { Make, Leave };

// The settings file's path for an executable in `programDir`, where `configDir` is the user's
// configuration folder for this program. With SettingsFolder::Make, creates `configDir` when
// the file goes there and the folder is missing; when that fails the path is returned all the
// same, and writing to it fails and is reported as any failed settings write is.
QString settingsPathFor(const QString& programDir, const QString& configDir,
                        SettingsFolder folder = SettingsFolder::Make);

// The user's configuration folder for this program, the same for the program and the tool:
// QELTA70 in the configuration location ($XDG_CONFIG_HOME, else ~/.config).
QString userSettingsFolder();

// The settings file that the program and the tool use: settingsPathFor this executable's
// folder and userSettingsFolder().
QString defaultSettingsPath(SettingsFolder folder = SettingsFolder::Make);
