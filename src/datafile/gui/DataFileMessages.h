#pragma once

#include <QCoreApplication>

#include "datafile/ChannelCsv.h"
#include "ui/Prompts.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

// The messages of the File commands. A file's name is followed directly by the full-width
// comma that begins the text.
namespace DataFileMessages {

inline MessageRequest allDataCleared() {
    return {QMessageBox::Warning, QCoreApplication::translate("DataFileMessages", "Warning"),
            QCoreApplication::translate("DataFileMessages", "All data will be cleared."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

inline MessageRequest channelsReplaced() {
    return {QMessageBox::Warning, QCoreApplication::translate("DataFileMessages", "Warning"),
            QCoreApplication::translate("DataFileMessages",
                                        "All channels will be replaced by the file's channels."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

inline MessageRequest fileError(const QString& path, const QString& what) {
    return {QMessageBox::Warning, QCoreApplication::translate("DataFileMessages", "Error"),
            path + QStringLiteral("，") + what, QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageRequest incorrectFileType(const QString& path) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Incorrect file type"));
}

inline MessageRequest cannotOpenFile(const QString& path) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Cannot open file"));
}

inline MessageRequest cannotSaveFile(const QString& path, const QString& reason) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Cannot save file: ") +
                               reason);
}

inline QString CsvFilter() {
    return QCoreApplication::translate("DataFileMessages", "CSV File(*.csv)");
}

inline MessageRequest notAChannelList(const QString& path, const QString& reason) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Not a channel list: ") +
                               reason);
}

// A CSV file that gives no channel, or a plan that gives no line: nothing changes.
inline MessageRequest nothingImported(const QString& path) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Nothing imported: ") +
                               ChannelCsv::nothingToImport());
}

inline MessageRequest nothingExported(const QString& path) {
    return fileError(path, QCoreApplication::translate("DataFileMessages", "Nothing exported: ") +
                               ChannelCsv::nothingToExport());
}

// What a CSV import or export did, in one summary line ("12 channels imported; 500 lines left
// out"). The lines or channels left out, and after an import the channels taken with a note
// (an assumed offset, outside the band), are listed in the message's details, which scroll, so
// that the message fits the screen however many there are. `listed` holds the first lines left
// out, `more` counts the rest.
inline MessageRequest csvLinesLeftOut(int done, const QList<ChannelCsv::Skipped>& listed, int more,
                                      bool import, const QList<ChannelCsv::Skipped>& notes = {}) {
    const auto count = [](qsizetype n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(
            QLocale(QLocale::English).toString(n),
            QCoreApplication::translate("DataFileMessages", n == 1 ? one : many));
    };
    const qsizetype leftOut = listed.size() + more;
    QStringList summary{import
                            ? count(done, QT_TRANSLATE_NOOP("DataFileMessages", "channel imported"),
                                    QT_TRANSLATE_NOOP("DataFileMessages", "channels imported"))
                            : count(done, QT_TRANSLATE_NOOP("DataFileMessages", "channel exported"),
                                    QT_TRANSLATE_NOOP("DataFileMessages", "channels exported"))};
    if (leftOut > 0)
        summary << (import
                        ? count(leftOut, QT_TRANSLATE_NOOP("DataFileMessages", "line left out"),
                                QT_TRANSLATE_NOOP("DataFileMessages", "lines left out"))
                        : count(leftOut, QT_TRANSLATE_NOOP("DataFileMessages", "channel left out"),
                                QT_TRANSLATE_NOOP("DataFileMessages", "channels left out")));
    if (!notes.isEmpty())
        summary << count(notes.size(), QT_TRANSLATE_NOOP("DataFileMessages", "channel with a note"),
                         QT_TRANSLATE_NOOP("DataFileMessages", "channels with a note"));

    const auto listOf = [](const QList<ChannelCsv::Skipped>& items) {
        QStringList lines;
        for (const ChannelCsv::Skipped& s : items)
            lines << QCoreApplication::translate("DataFileMessages", "Location %1: %2")
                         .arg(ChannelCsv::shownText(s.location), s.reason);
        return lines;
    };
    QStringList parts;
    if (leftOut > 0) {
        QStringList lines = listOf(listed);
        if (more > 0)
            lines << ChannelCsv::moreLeftOut(more);
        parts << (import ? QCoreApplication::translate("DataFileMessages",
                                                       "These lines were not imported:\n")
                         : QCoreApplication::translate("DataFileMessages",
                                                       "These channels were not exported:\n")) +
                     lines.join(QLatin1Char('\n'));
    }
    if (!notes.isEmpty())
        parts << QCoreApplication::translate("DataFileMessages",
                                             "These channels were imported with a note:\n") +
                     listOf(notes).join(QLatin1Char('\n'));
    MessageRequest request{QMessageBox::Information,
                           import ? QCoreApplication::translate("DataFileMessages", "Import CSV")
                                  : QCoreApplication::translate("DataFileMessages", "Export CSV"),
                           summary.join(QStringLiteral("; ")), QMessageBox::Ok, QMessageBox::Ok};
    request.detailedText = parts.join(QCoreApplication::translate("DataFileMessages", "\n\n"));
    return request;
}

// What a paste of channels did: the import's summary and lists, and how many channels found
// no row below channel 80.
inline MessageRequest pasteReport(int placed, const QList<ChannelCsv::Skipped>& listed, int more,
                                  int notFitting, const QList<ChannelCsv::Skipped>& notes) {
    MessageRequest request = csvLinesLeftOut(placed, listed, more, true, notes);
    request.caption = QCoreApplication::translate("DataFileMessages", "Paste");
    request.text.replace(QCoreApplication::translate("DataFileMessages", "imported"),
                         QCoreApplication::translate("DataFileMessages", "pasted"));
    if (notFitting > 0)
        request.text +=
            QCoreApplication::translate("DataFileMessages", "; %1 did not fit below channel %2")
                .arg(QLocale(QLocale::English).toString(notFitting))
                .arg(ChannelTable::ChannelCount);
    return request;
}

inline MessageRequest pasteTooLarge() {
    return {QMessageBox::Warning, QCoreApplication::translate("DataFileMessages", "Paste"),
            QCoreApplication::translate(
                "DataFileMessages",
                "The clipboard holds more text than any channel list: nothing was "
                "pasted."),
            QMessageBox::Ok, QMessageBox::Ok};
}

// When a kept or recovered plan was written, as the messages and the recover list show it.
inline QString planTime(const QDateTime& when) {
    return when.toString(QCoreApplication::translate("DataFileMessages", "yyyy-MM-dd HH:mm"));
}

// Exit could not keep the modified plan: the one question Exit asks, since the other choice
// is losing the work.
inline MessageRequest planNotKept(const QString& path, const QString& reason) {
    MessageRequest request{
        QMessageBox::Warning, QCoreApplication::translate("DataFileMessages", "Exit"),
        QCoreApplication::translate("DataFileMessages",
                                    "The modified plan could not be kept in %1: %2")
            .arg(path, reason),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel};
    request.informativeText = QCoreApplication::translate(
        "DataFileMessages",
        "Save it somewhere else with Save As, quit without it with Quit Anyway, or go on "
        "working with Cancel.");
    request.buttonTexts = {
        {QMessageBox::Save, QCoreApplication::translate("DataFileMessages", "Save As...")},
        {QMessageBox::Discard, QCoreApplication::translate("DataFileMessages", "Quit Anyway")}};
    return request;
}

// The recovery file of a copy that ended without closing, offered at start-up.
inline MessageRequest recoveredPlanFound(const QDateTime& when, int channels) {
    MessageRequest request{
        QMessageBox::Question, QCoreApplication::translate("DataFileMessages", "Recovered Plan"),
        QCoreApplication::translate("DataFileMessages",
                                    "A plan from a session that ended unexpectedly was "
                                    "recovered (%1, %2 channels). Open it?")
            .arg(planTime(when))
            .arg(channels),
        QMessageBox::Open | QMessageBox::Ignore | QMessageBox::Discard, QMessageBox::Open};
    request.buttonTexts = {
        {QMessageBox::Ignore, QCoreApplication::translate("DataFileMessages", "Later")}};
    return request;
}

inline MessageRequest noUnsavedPlans() {
    return {QMessageBox::Information,
            QCoreApplication::translate("DataFileMessages", "Recover Unsaved Plan"),
            QCoreApplication::translate("DataFileMessages", "There is no kept or recovered plan."),
            QMessageBox::Ok, QMessageBox::Ok};
}

} // namespace DataFileMessages
