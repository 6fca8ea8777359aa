#include "StartupSettings.h"

#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <cmath>
#include <limits>

using namespace SettingsKeys;

namespace {

// Writes the nine default keys; stops at the first write that fails, since the others would
// fail for the same reason.
bool writeDefaults(SettingsFile& settings) {
    const QString zero = QStringLiteral("0");
    bool ok = settings.WriteIni(OptionSection, Com, QStringLiteral("1")) &&
              settings.WriteIni(OptionSection, Model, zero) &&
              settings.WriteIni(OptionSection, SerialNumber, zero) &&
              settings.WriteIni(BandSection, ListCount, QString::number(DefaultBands.size() - 1)) &&
              settings.WriteIni(BandSection, ListLast, QString::number(DefaultBandIndex));
    for (int i = 0; ok && i < DefaultBands.size(); ++i)
        ok = settings.WriteIni(BandSection, bandKey(i), DefaultBands.at(i));
    return ok;
}

} // namespace

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok); // C locale: the point is the decimal separator
    if (!ok || !(value >= std::numeric_limits<qint16>::min()) ||
        !(value <= std::numeric_limits<qint16>::max()))
        return std::nullopt; // also NaN and the infinities
    return value;
}

std::optional<int> parseInt16(const QString& text) {
    const std::optional<double> value = parseNumber(text);
    if (!value || std::trunc(*value) != *value)
        return std::nullopt;
    return int(*value);
}

QString selectedBandText(const SettingsFile& settings) {
    return settings.ReadIni(BandSection, bandKey(settings.ReadIni(BandSection, ListLast)));
}

StartupSettings READ_INIFILES(SettingsFile& settings) {
    const std::optional<double> port = parseNumber(settings.ReadIni(OptionSection, Com));
    if (!port) {
        // A failed write is reported through the settings' failure handler; start-up goes on
        // with the defaults in memory either way.
        writeDefaults(settings);
        return {1, DefaultBandText};
    }
    const std::optional<int> whole = parseInt16(settings.ReadIni(OptionSection, Com));
    const bool known = whole && *whole >= 1 && *whole <= PortCount;
    return {known ? *whole : 0, selectedBandText(settings)};
}

QString portDevicePath(const SettingsFile& settings, int port) {
    const QString configured = settings.ReadIni(PortsSection, portKey(port));
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("/dev/ttyUSB") + QString::number(port - 1);
}
