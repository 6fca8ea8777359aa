/*
 * Turns PORT arguments into device paths, identities and report names, checks where a plan file
 * would be written before any transfer, and converts a read result into a plan. The functions keep
 * no state; the radio commands call devicePathOf first and pass its result to deviceIdentity or
 * deviceName.
 */
#include "cli/CliPorts.h"

#include "base/SafeFile.h"
#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"
#include "base/StartupSettings.h"
#include "cli/CliReport.h"
#include "codeplug/ChannelText.h"
#include "radio/MemoryImage.h"
#include "radio/PlanDifferences.h"
#include "radio/RadioPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace CliPorts {

namespace {} // namespace

QString devicePathOf(const QString& port, const SettingsFile& settings) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The match ignores case, so "com3" counts; "COM0", or a number above PortCount, gives no
    // settings port and is taken as a name or path below.
    const QRegularExpressionMatch m = com.match(port);
    const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (number >= 1 && number <= PortCount)
        return portDevicePath(settings, number);
    const QFileInfo here(port);
    // A bare name present in the current folder, even as a dangling link, gets "./" so it is not
    // looked up under /dev; e.g. "ttyS0" here becomes "./ttyS0".
    if (!port.contains(QLatin1Char('/')) && (here.exists() || here.isSymLink()))
        return QStringLiteral("./") + port;
    return port;
}

QString deviceIdentity(const QString& devicePath) {
    // A bare name the serial port looks up under /dev is that device.
    const QString path =
        devicePath.contains(QLatin1Char('/')) ? devicePath : QStringLiteral("/dev/") + devicePath;
    const QFileInfo device(path);
    const QString canonical = device.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path still
    // makes two spellings of one missing device compare equal.
    return canonical.isEmpty() ? QDir::cleanPath(device.absoluteFilePath()) : canonical;
}

QString deviceName(const QString& devicePath) {
    const QString path = QDir::cleanPath(QFileInfo(devicePath).absoluteFilePath());
    const QString dev = QStringLiteral("/dev/");
    // "/dev/pts/3" gives "pts/3"; a bare name stays as given; any other path gives only its file
    // name, e.g. "./ttyS0" gives "ttyS0".
    if (devicePath.contains(QLatin1Char('/')) && path.startsWith(dev))
        return path.mid(dev.size());
    if (!devicePath.contains(QLatin1Char('/')))
        return devicePath;
    return QFileInfo(path).fileName();
}

QString outputProblem(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir())
        return qt_error_string(EISDIR);
    if (file.exists() && !file.isFile())
        return SafeFile::notRegularReason();
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return qt_error_string(ENOENT);
    if (!folder.isDir())
        return qt_error_string(ENOTDIR);
    // Creating a file needs both write and search permission on the folder.
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return qt_error_string(errno);
    // Where the file would land: another user's link or file is refused now, not after a read.
    QString refusal;
    if (!SafeFile::mayReplace(path, &refusal))
        return refusal;
    return {};
}

QStringList differences(const ReadOperation::Plan& radio, const DataFile::Contents& plan) {
    return PlanDifferences::between(radio, plan.channels, plan.features);
}

DataFile::Contents planOf(const ReadOperation::Result& read) {
    DataFile::Contents plan;
    // A radio that names no band gets the default band text, which read reports to the user.
    plan.bandText = read.bandText.value_or(SettingsKeys::DefaultBandText);
    plan.channels = read.plan.channels;
    plan.features = read.plan.features;
    return plan;
}

} // namespace CliPorts
