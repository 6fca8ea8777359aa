#include "base/SettingsLocation.h"

#include "base/OwnFolders.h"
#include "base/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder of the user's settings, named as the program's application name so that it is
// the program's QStandardPaths::AppConfigLocation; the tool, which has another application
// name, finds it through this name too.
const QString SettingsFolderName = QStringLiteral("QELTA70");

// A CMake build puts the programs into the build folder or its bin folder, beside or below the
// build's CMakeCache.txt.
bool isBuildFolder(const QDir& dir) {
    const QString cache = QStringLiteral("CMakeCache.txt");
    return dir.exists(cache) || QFileInfo::exists(dir.filePath(QStringLiteral("../") + cache));
}

} // namespace

QString settingsPathFor(const QString& programDir, const QString& configDir,
                        SettingsFolder folder) {
    const QDir program(programDir);
    // An installed copy's folder (/usr/bin, /usr/local/bin, ~/.local/bin, /opt/...) holds
    // neither a build's cache nor a settings file, also where root may write into it.
    const bool beside = QFileInfo(programDir).isWritable() &&
                        (isBuildFolder(program) || program.exists(SettingsFileName));
    if (beside)
        return program.filePath(SettingsFileName);
    if (folder == SettingsFolder::Make)
        (void)OwnFolders::make(configDir, nullptr);
    return QDir(configDir).filePath(SettingsFileName);
}

QString userSettingsFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(SettingsFolderName);
}

QString defaultSettingsPath(SettingsFolder folder) {
    return settingsPathFor(QCoreApplication::applicationDirPath(), userSettingsFolder(), folder);
}
