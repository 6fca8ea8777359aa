#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

// Every modal message box and file dialog of the program goes through these functions, so
// that one place decides how they look and a test can answer them without a blocking window.

struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString informativeText{}; // a second, smaller text below the message; empty for none
    QString detailedText{};    // a long text shown on request in a scrolling area; empty for none
    // Standard buttons that say something else than their standard text ("Quit Anyway").
    QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts{};
};

QMessageBox::StandardButton showMessage(QWidget* parent, const MessageRequest& request);

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString caption;
    QString filter;      // Qt filter text, e.g. "Data files (*.dat)"
    QString initialPath; // proposed name or folder
    QString defaultSuffix;
};

// The chosen full path, or the empty text when the user cancelled.
QString askFileName(QWidget* parent, const FileRequest& request);

// A message handler is told the window the box would be attached to.
using MessageHandler =
    std::function<QMessageBox::StandardButton(QWidget* parent, const MessageRequest&)>;
using FileHandler = std::function<QString(const FileRequest&)>;

// Replace the real dialogs (tests); an empty function restores them.
void setMessageHandler(MessageHandler handler);
void setFileHandler(FileHandler handler);
