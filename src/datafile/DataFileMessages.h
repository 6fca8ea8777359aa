#pragma once

#include "ChannelCsv.h"
#include "ui/Prompts.h"

#include <QStringList>

// The messages of the File commands. A file's name is followed directly by the full-width
// comma that begins the text.
namespace DataFileMessages {

inline MessageRequest allDataCleared() {
    return {QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("All data will be cleared."), QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Cancel};
}

inline MessageRequest channelsReplaced() {
    return {QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("All channels will be replaced by the file's channels."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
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

inline const QString CsvFilter = QStringLiteral("CSV File(*.csv)");

inline MessageRequest notAChannelList(const QString& path, const QString& reason) {
    return fileError(path, QStringLiteral("Not a channel list: ") + reason);
}

// A CSV file that gives no channel, or a plan that gives no line: nothing changes.
inline MessageRequest nothingImported(const QString& path) {
    return fileError(path, QStringLiteral("Nothing imported: ") + ChannelCsv::NothingToImport);
}

inline MessageRequest nothingExported(const QString& path) {
    return fileError(path, QStringLiteral("Nothing exported: ") + ChannelCsv::NothingToExport);
}

// The channels a CSV import or export left out, one line each; after an import also the
// channels it took with a note (an assumed offset, outside the band).
inline MessageRequest csvLinesLeftOut(const QList<ChannelCsv::Skipped>& skipped, bool import,
                                      int more = 0, const QList<ChannelCsv::Skipped>& notes = {}) {
    const auto listOf = [](const QList<ChannelCsv::Skipped>& items) {
        QStringList lines;
        for (const ChannelCsv::Skipped& s : items)
            lines << QStringLiteral("Location %1: %2").arg(s.location, s.reason);
        return lines;
    };
    QStringList parts;
    if (!skipped.isEmpty()) {
        QStringList lines = listOf(skipped);
        if (more > 0)
            lines << ChannelCsv::moreLeftOut(more);
        parts << (import ? QStringLiteral("These lines were not imported:\n")
                         : QStringLiteral("These channels were not exported:\n")) +
                     lines.join(QLatin1Char('\n'));
    }
    if (!notes.isEmpty())
        parts << QStringLiteral("These channels were imported with a note:\n") +
                     listOf(notes).join(QLatin1Char('\n'));
    return {QMessageBox::Information,
            import ? QStringLiteral("Import CSV") : QStringLiteral("Export CSV"),
            parts.join(QStringLiteral("\n\n")), QMessageBox::Ok, QMessageBox::Ok};
}

} // namespace DataFileMessages
