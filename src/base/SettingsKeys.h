#pragma once

#include <QString>
#include <QStringList>

// Names of the settings file's sections and keys, and the texts of the default settings.
namespace SettingsKeys {

inline const QString OptionSection = QStringLiteral("Option");
inline const QString Com = QStringLiteral("COM");
inline const QString Model = QStringLiteral("MODEL");
inline const QString SerialNumber = QStringLiteral("SN");
inline const QString WriteMode = QStringLiteral("option");

inline const QString BandSection = QStringLiteral("0");
inline const QString ListCount = QStringLiteral("listcount");
inline const QString ListLast = QStringLiteral("listlast");
inline QString bandKey(const QString& index) { return QStringLiteral("BAND") + index; }
inline QString bandKey(int index) { return bandKey(QString::number(index)); }

inline const QString PortsSection = QStringLiteral("Ports");

// The Several Radios window's choices: the checked ports, comma-separated as the window lists
// them ("COM1,COM2,/dev/ttyUSB3"), and the action.
inline const QString FleetSection = QStringLiteral("Fleet");
inline const QString FleetPorts = QStringLiteral("Ports");
inline const QString FleetAction = QStringLiteral("Action");
inline QString portKey(int port) { return QStringLiteral("COM") + QString::number(port); }

// The band list a new settings file starts with, and its selected entry. Its first two
// entries are also what the model window offers when the stored list is damaged.
inline const QStringList DefaultBands = {QStringLiteral("136-174MHz"), QStringLiteral("400-470MHz"),
                                         QStringLiteral("400-430MHz"),
                                         QStringLiteral("430-470MHz")};
constexpr int DefaultBandIndex = 1;
inline const QString DefaultBandText = DefaultBands.at(DefaultBandIndex);

} // namespace SettingsKeys
