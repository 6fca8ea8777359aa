#pragma once

#include "DataFile.h"

class Codeplug;
class SettingsFile;

// Saving and opening the codeplug as a data file, together with the band kept in the settings.

// Writes the codeplug with the band selected in the settings. Returns the empty text on
// success, else the system's reason; a failed write leaves any old file as it was.
QString Create_File(const QString& path, const SettingsFile& settings, const Codeplug& codeplug);

struct OpenResult {
    DataFile::ReadStatus status;
    QString bandText;          // the file's band, when status is Ok
    bool bandListFull = false; // the band was new, but the band list had no room for it
};

// Reads a whole file and checks it before it changes anything. Only a file that is whole
// selects (or appends) its band in the settings and replaces the codeplug; a band that cannot
// be stored (the settings file reports why) does not keep the file from opening.
OpenResult Read_Files(const QString& path, SettingsFile& settings, Codeplug& codeplug);
