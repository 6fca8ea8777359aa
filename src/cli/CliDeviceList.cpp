/*
 * Builds and prints the ports listing. list reads the settings, takes the devices from the given
 * source (or the system's when that source is empty) and hands both to lines, which pairs each
 * device with the COM numbers the settings assign to it.
 */
#include "cli/CliDeviceList.h"

#include "base/SettingsFile.h"
#include "cli/CliReport.h"
#include "cli/ExitCodes.h"

#include <QTextStream>

namespace CliDeviceList {

QStringList lines(const SettingsFile& settings, const QList<SerialDevice>& devices) {
    if (devices.isEmpty())
        return {QStringLiteral("no serial devices found")};
    QStringList result;
    for (const SerialDevice& device : devices) {
        QStringList ports;
        for (int port : portsAssignedTo(settings, device))
            ports << QStringLiteral("COM%1").arg(port);
        // Several ports leading to one device are joined by commas, e.g. COM1 and COM3 give
        // "COM1,COM3"; a dash keeps the first column filled when none does.
        const QString assigned =
            ports.isEmpty() ? QStringLiteral("-") : ports.join(QLatin1Char(','));
        result << QStringLiteral("%1  %2").arg(assigned, deviceLine(device));
    }
    return result;
}

int list(QTextStream& out, QTextStream& err, const SerialDeviceSource& devices) {
    const SettingsFile settings = CliReport::readSettings(err);
    for (const QString& line : lines(settings, devices ? devices() : systemSerialDevices()))
        out << line << "\n";
    out.flush();
    return ExitCode::Success;
}

} // namespace CliDeviceList
