#include "datafile/gui/FileCommands.h"

#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "datafile/CodeplugFile.h"
#include "datafile/gui/DataFileMessages.h"

#include <QFileInfo>

FileCommands::FileCommands(QWidget* window, Session& session)
    : QObject(window), m_window(window), m_session(session) {}

void FileCommands::New() {
    if (showMessage(m_window, DataFileMessages::allDataCleared()) != QMessageBox::Ok)
        return;
    m_session.history().record(PlanSteps::New, [this] {
        m_session.codeplug().clearChannels();
        m_session.codeplug().resetFeatures();
    });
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
    m_fileName = path;
    Opened opened;
    QString error;
    DataFile::ReadStatus status = DataFile::ReadStatus::Ok;
    bool read = false;
    m_session.history().record(PlanSteps::Open, [&] {
        read =
            Read_Files(path, m_session.settings(), m_session.codeplug(), &opened, &error, &status);
    });
    if (!read) {
        showMessage(m_window, status == DataFile::ReadStatus::NotFound
                                  ? DataFileMessages::cannotOpenFile(path)
                                  : DataFileMessages::incorrectFileType(path));
        return;
    }
    m_session.history().markSaved();
    if (!opened.settingsProblem.isEmpty())
        m_session.noteSettingsProblem(opened.settingsProblem);
    m_session.setBand(opened.bandText, CaptionStyle::DataFile);
    if (opened.bandListFull)
        showMessage(m_window, CodeplugMessages::bandListFull(opened.bandText));
}

void FileCommands::Save() {
    FileRequest request = dataFileRequest(FileRequest::Mode::Save);
    request.defaultSuffix = DataFile::Extension;
    const QString folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).path();
    request.initialPath =
        folder.isEmpty() ? QStringLiteral("Untitled") : folder + QStringLiteral("/Untitled");
    const QString chosen = askFileName(m_window, request);
    if (chosen.isEmpty())
        return;
    const QString path = DataFile::withExtension(chosen);
    m_fileName = path;
    QString error;
    if (!Create_File(path, m_session.settings(), m_session.codeplug(), &error)) {
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
        return;
    }
    m_session.history().markSaved();
}
