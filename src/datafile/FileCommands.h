#pragma once

#include "codeplug/BandText.h"

#include <QObject>
#include <QString>

#include <functional>

class Codeplug;
class QWidget;
class SettingsFile;

// File > New, Open... and Save: the questions, the file dialogs and the messages around the
// data file. The dialogs remember the last file name between commands.
class FileCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> hideEditors;                         // commit an open cell editor
        std::function<void(const QString&, CaptionStyle)> setBand; // show an opened file's band
    };

    FileCommands(QWidget* window, const SettingsFile& settings, Codeplug& codeplug, Hooks hooks);

    void New();
    void Open();
    void Save();

    const QString& fileName() const { return m_fileName; }

private:
    QWidget* m_window;
    const SettingsFile& m_settings;
    Codeplug& m_codeplug;
    Hooks m_hooks;
    QString m_fileName;
};
