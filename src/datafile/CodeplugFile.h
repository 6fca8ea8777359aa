#pragma once

#include "datafile/DataFile.h"

class Codeplug;
class SettingsFile;

// Saving and opening the codeplug as a data file, together with the band kept in the settings.

// Writes the codeplug with the band selected in the settings; a failed write leaves any old
// file as it was and gives the system's reason.
[[nodiscard]] bool writePlanFile(const QString& path, const SettingsFile& settings,
                                 const Codeplug& codeplug, QString* error);

// Saves the codeplug as writePlanFile does as a new file called `name` in `folder`, creating the
// folder when needed, and puts where it went (or should have gone) into `path`. A name
// already taken gets "-2", "-3", ... before the extension. Hidden temporaries that a save
// killed at its last step left in the folder are removed once they are a minute old.
[[nodiscard]] bool createNewFile(const QString& folder, const QString& name,
                                 const SettingsFile& settings, const Codeplug& codeplug,
                                 QString* path, QString* error);

// What opening a file did besides replacing the codeplug.
struct Opened {
    QString bandText;          // the file's band
    bool bandListFull = false; // the band was new, but the band list had no room for it
    QString settingsProblem;   // why the band could not be stored, when it could not
};

// Reads a whole file and checks it before it changes anything. Only a file that is whole
// selects (or appends) its band in the settings and replaces the codeplug; a band that cannot
// be stored does not keep the file from opening. On failure `error` gives the reason and
// `status` whether the file was missing or is no data file.
[[nodiscard]] bool readPlanFile(const QString& path, SettingsFile& settings, Codeplug& codeplug,
                                Opened* opened, QString* error, DataFile::ReadStatus* status);
