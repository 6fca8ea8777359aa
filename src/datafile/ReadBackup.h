#pragma once

#include <QDateTime>
#include <QString>

class Codeplug;
class SettingsFile;

// Every plan read from a radio is also kept as a data file, so that what a radio held can be
// recovered after it has been written over. The files go into the folder "backups" of the
// user's data location (~/.local/share/QELTA70/backups on Linux), named by the read's date,
// time and band, for example "2026-12-12_18-30-05_400-470MHz.QL7".
namespace ReadBackup {

// The backups folder.
QString folder();

// A backup's file name for a read at `when` of a radio of this band. Characters a file name
// should not hold are replaced, so any band text gives a plain name.
QString fileName(const QDateTime& when, const QString& bandText);

// Saves the codeplug as File > Save would (the band selected in the settings, the same bytes)
// into the backups folder, creating it when needed, and puts where it went (or should have
// gone) into `path`. A name already taken gets "-2", "-3", ... Hidden temporaries that a save
// killed at its last step left in the folder are removed once they are a minute old.
[[nodiscard]] bool save(const SettingsFile& settings, const Codeplug& codeplug,
                        const QDateTime& when, QString* path, QString* error);

} // namespace ReadBackup
