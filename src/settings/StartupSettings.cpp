#include "StartupSettings.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

using namespace SettingsKeys;

namespace {

void writeDefaults(const SettingsFile& settings) {
    settings.WriteIni(OptionSection, Com, QStringLiteral("1"));
    settings.WriteIni(OptionSection, Model, QStringLiteral("0"));
    settings.WriteIni(OptionSection, SerialNumber, QStringLiteral("0"));
    settings.WriteIni(BandSection, ListCount, QStringLiteral("3"));
    settings.WriteIni(BandSection, ListLast, QStringLiteral("1"));
    settings.WriteIni(BandSection, bandKey(0), QStringLiteral("136-174MHz"));
    settings.WriteIni(BandSection, bandKey(1), DefaultBandText);
    settings.WriteIni(BandSection, bandKey(2), QStringLiteral("400-430MHz"));
    settings.WriteIni(BandSection, bandKey(3), QStringLiteral("430-470MHz"));
}

} // namespace

std::optional<int> parseInt16(const QString& text) {
    bool ok = false;
    const short value = text.toShort(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString selectedBandText(const SettingsFile& settings) {
    return settings.ReadIni(BandSection, bandKey(settings.ReadIni(BandSection, ListLast)));
}

StartupSettings READ_INIFILES(const SettingsFile& settings) {
    const std::optional<int> port = parseInt16(settings.ReadIni(OptionSection, Com));
    if (!port) {
        writeDefaults(settings);
        return {1, DefaultBandText};
    }
    const bool known = *port >= 1 && *port <= PortCount;
    return {known ? *port : 0, selectedBandText(settings)};
}

QString portDevicePath(const SettingsFile& settings, int port) {
    const QString configured = settings.ReadIni(PortsSection, portKey(port));
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("/dev/ttyUSB") + QString::number(port - 1);
}
