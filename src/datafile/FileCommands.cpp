#include "FileCommands.h"

#include "CodeplugFile.h"
#include "DataFileMessages.h"
#include "codeplug/Codeplug.h"

#include <QFileInfo>

FileCommands::FileCommands(QWidget* window, const SettingsFile& settings, Codeplug& codeplug,
                           Hooks hooks)
    : QObject(window), m_window(window), m_settings(settings), m_codeplug(codeplug),
      m_hooks(std::move(hooks)) {}

void FileCommands::New() {
    m_hooks.hideEditors();
    if (showMessage(m_window, DataFileMessages::allDataCleared()) != QMessageBox::Ok)
        return;
    m_codeplug.clearChannels();
    m_codeplug.resetFeatures();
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
    m_hooks.hideEditors();
    FileRequest request = dataFileRequest(FileRequest::Mode::Open);
    request.initialPath = m_fileName;
    const QString path = askFileName(m_window, request);
    if (path.isEmpty())
        return;
    m_fileName = path;
    const OpenResult result = Read_Files(path, m_settings, m_codeplug);
    switch (result.status) {
    case DataFile::ReadStatus::Ok:
        m_hooks.setBand(result.bandText, CaptionStyle::DataFile);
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
    m_hooks.hideEditors();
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
    const QString error = Create_File(path, m_settings, m_codeplug);
    if (!error.isEmpty())
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
}
