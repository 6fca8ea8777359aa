/*
 * Runs File > New, Open and Save for the data file. New asks before clearing the channels and
 * resetting the features. Open reads the chosen file into the settings and the codeplug and then
 * shows either the file's band or a message chosen by the read status. Save offers "Untitled" in
 * the last file's folder, adds ".QL7" to a name without an extension, and writes the file. The
 * last path is kept so that the next dialog starts from it.
 */
#include "FileCommands.h"

#include "CodeplugFile.h"
#include "DataFileMessages.h"
#include "codeplug/Codeplug.h"
#include "codeplug/CodeplugMessages.h"
#include "codeplug/Session.h"

#include <QFileInfo>

FileCommands::FileCommands(QWidget* window, Session& session)
    : QObject(window), m_window(window), m_session(session) {}

void FileCommands::New() {
    // Anything but Ok leaves the codeplug as it was.
    if (showMessage(m_window, DataFileMessages::allDataCleared()) != QMessageBox::Ok)
        return;
    m_session.codeplug().clearChannels();
    m_session.codeplug().resetFeatures();
}

namespace {
FileRequest dataFileRequest(FileRequest::Mode mode) {
    FileRequest request;
    request.mode = mode;
    request.caption =
        mode == FileRequest::Mode::Open ? QStringLiteral("Open") : QStringLiteral("Save");
    request.filter = DataFile::DialogFilter;
    return request;
}
} // namespace

void FileCommands::Open() {
    FileRequest request = dataFileRequest(FileRequest::Mode::Open);
    request.initialPath = m_fileName;
    const QString path = askFileName(m_window, request);
    if (path.isEmpty())
        return;
    // The path is remembered even when opening it then fails.
    m_fileName = path;
    const OpenResult result = Read_Files(path, m_session.settings(), m_session.codeplug());
    switch (result.status) {
    case DataFile::ReadStatus::Ok:
        // Only a successful read changes the shown band; a band the full list could not take is
        // reported after it.
        m_session.setBand(result.bandText, CaptionStyle::DataFile);
        if (result.bandListFull)
            showMessage(m_window, CodeplugMessages::bandListFull(result.bandText));
        break;
    case DataFile::ReadStatus::NotFound:
        showMessage(m_window, DataFileMessages::cannotOpenFile(path));
        break;
    case DataFile::ReadStatus::IncorrectType:
        showMessage(m_window, DataFileMessages::incorrectFileType(path));
        break;
    }
}

void FileCommands::Save() {
    FileRequest request = dataFileRequest(FileRequest::Mode::Save);
    request.defaultSuffix = DataFile::Extension;
    // With "/home/u/a.QL7" as the last file this gives "/home/u/Untitled"; with no last file, just
    // "Untitled".
    const QString folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).path();
    request.initialPath =
        folder.isEmpty() ? QStringLiteral("Untitled") : folder + QStringLiteral("/Untitled");
    const QString chosen = askFileName(m_window, request);
    if (chosen.isEmpty())
        return;
    // "plan" becomes "plan.QL7"; "plan.txt" keeps its extension.
    const QString path = DataFile::withExtension(chosen);
    m_fileName = path;
    // An empty text means the save succeeded.
    const QString error = Create_File(path, m_session.settings(), m_session.codeplug());
    if (!error.isEmpty())
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
}
