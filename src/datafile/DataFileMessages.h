#pragma once

#include "ui/Prompts.h"

// The messages of the File commands. A file's name is followed directly by the full-width
// comma that begins the text.
namespace DataFileMessages {

inline MessageRequest allDataCleared() {
    return {QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("All data will be cleared."), QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Cancel};
}

inline MessageRequest fileError(const QString& path, const QString& what) {
    return {QMessageBox::Warning, QStringLiteral("Error"), path + QStringLiteral("，") + what,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageRequest incorrectFileType(const QString& path) {
    return fileError(path, QStringLiteral("Incorrect file type"));
}

inline MessageRequest cannotOpenFile(const QString& path) {
    return fileError(path, QStringLiteral("Cannot open file"));
}

inline MessageRequest cannotSaveFile(const QString& path, const QString& reason) {
    return fileError(path, QStringLiteral("Cannot save file: ") + reason);
}

} // namespace DataFileMessages
