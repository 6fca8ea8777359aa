#include "base/StartupSettings.h"

#include "base/SettingsFile.h"
#include "base/SettingsKeys.h"

#include <cmath>
#include <limits>

using namespace SettingsKeys;

namespace {

// Sets the nine default keys in a reading, leaving every other key as it is.
void setDefaults(SettingsFile::Snapshot& file) {
    const QString zero = QStringLiteral("0");
    file.setValue(OptionSection, Com, QStringLiteral("1"));
    file.setValue(OptionSection, Model, zero);
    file.setValue(OptionSection, SerialNumber, zero);
    file.setValue(BandSection, ListCount, QString::number(DefaultBands.size() - 1));
    file.setValue(BandSection, ListLast, QString::number(DefaultBandIndex));
    for (int i = 0; i < DefaultBands.size(); ++i)
        file.setValue(BandSection, bandKey(i), DefaultBands.at(i));
}

// Whether start-up writes the defaults into a file read as `file`.
bool needsDefaults(const SettingsFile::Snapshot& file) {
    return !parseNumber(file.value(OptionSection, Com));
}

// Writes the nine default keys in one change, leaving every other key as it is.
bool writeDefaults(SettingsFile& settings, QString* error) {
    return settings.change(
        [](SettingsFile::Snapshot& file) {
            setDefaults(file);
            return true;
        },
        error);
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

QString selectedBandText(const SettingsFile::Snapshot& settings) {
    return settings.value(BandSection, bandKey(settings.value(BandSection, ListLast)));
}

QString selectedBandText(const SettingsFile& settings) {
    return selectedBandText(settings.snapshot());
}

bool readStartupSettings(SettingsFile& settings, StartupSettings* loaded, QString* error) {
    *loaded = {1, DefaultBandText};
    SettingsFile::Snapshot file;
    if (!settings.read(&file, error))
        return false; // the defaults, and the file is left alone
    const QString stored = file.value(OptionSection, Com);
    if (needsDefaults(file))
        return writeDefaults(settings, error);
    const std::optional<int> whole = parseInt16(stored);
    const bool known = whole && *whole >= 1 && *whole <= PortCount;
    *loaded = {known ? *whole : 0, selectedBandText(file)};
    return true;
}

SettingsFile::Snapshot settingsAsStarted(const SettingsFile& settings) {
    SettingsFile::Snapshot file;
    if (!settings.read(&file, nullptr))
        return {};
    if (needsDefaults(file))
        setDefaults(file);
    return file;
}

QString portDevicePath(const SettingsFile& settings, int port) {
    const QString configured = settings.value(PortsSection, portKey(port));
    if (!configured.isEmpty())
        return configured;
    return QStringLiteral("/dev/ttyUSB") + QString::number(port - 1);
}
