/*
 * Installs the program's message and file handlers so that each prompt is recorded and answered
 * from the queues, and removes both handlers again.
 */
#include "PromptRecorder.h"

PromptRecorder::PromptRecorder() {
    setMessageHandler([this](QWidget* parent, const MessageRequest& request) {
        m_messages.append(request);
        m_parents.append(parent);
        if (m_look)
            m_look(request);
        // Queued answers come first; after that the box's default button is used, or Ok when its
        // default is NoButton.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton
                                                              : QMessageBox::Ok;
    });
    setFileHandler([this](const FileRequest& request) {
        m_files.append(request);
        return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
    });
}

// Both lambdas capture this, so they are cleared to stop any later prompt from reaching a
// destroyed recorder.
PromptRecorder::~PromptRecorder() {
    setMessageHandler({});
    setFileHandler({});
}

QStringList PromptRecorder::texts() const {
    QStringList result;
    for (const MessageRequest& m : m_messages)
        result << m.text;
    return result;
}
