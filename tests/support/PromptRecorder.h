#pragma once

#include "ui/Prompts.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// Answers the program's message boxes and file dialogs while it lives, recording each one.
// Message boxes get the queued answers in turn, then the box's default button (or OK); file
// dialogs get the queued paths in turn, then "cancelled".
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    void choose(const QString& path) { m_paths.append(path); }
    // Called as each message box shows, to look at the windows while it does.
    void whenShown(std::function<void(const MessageRequest&)> look) { m_look = std::move(look); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    // The window each message box would have been attached to (null once it is gone).
    const QList<QPointer<QWidget>>& parents() const { return m_parents; }
    const QList<FileRequest>& fileRequests() const { return m_files; }
    QStringList texts() const;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QStringList m_paths;
    QList<MessageRequest> m_messages;
    QList<QPointer<QWidget>> m_parents;
    QList<FileRequest> m_files;
    std::function<void(const MessageRequest&)> m_look;
};
