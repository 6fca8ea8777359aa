/*
 * Sends each message box and file dialog either to the handler installed with the setters or, when
 * none is set, to a real Qt dialog built from the request and run through execModal, which gives
 * the focus back afterwards.
 */
#include "ui/Prompts.h"

#include "ui/ModalRun.h"

#include <QAbstractButton>
#include <QFileDialog>

namespace {
// Function-local statics, so the stores are built on first use, whichever file calls a setter
// first.
MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}
FileHandler& fileHandler() {
    static FileHandler handler;
    return handler;
}
} // namespace

void setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }
void setFileHandler(FileHandler handler) { fileHandler() = std::move(handler); }

QMessageBox::StandardButton showMessage(QWidget* parent, const MessageRequest& request) {
    if (messageHandler())
        return messageHandler()(parent, request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (!request.informativeText.isEmpty())
        box.setInformativeText(request.informativeText);
    if (!request.detailedText.isEmpty())
        box.setDetailedText(request.detailedText);
    // Texts apply only to buttons the box shows; box.button gives null for a button outside
    // request.buttons, and that pair is skipped.
    for (const auto& [button, text] : request.buttonTexts) {
        if (QAbstractButton* shown = box.button(button))
            shown->setText(text);
    }
    // For a box with standard buttons, exec returns the clicked StandardButton's value, hence the
    // cast.
    return static_cast<QMessageBox::StandardButton>(execModal(box));
}

QString askFileName(QWidget* parent, const FileRequest& request) {
    if (fileHandler())
        return fileHandler()(request);
    QFileDialog dialog(parent, request.caption, request.initialPath, request.filter);
    const bool save = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts a name that does not exist yet; Open accepts only an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // For Save, initialPath also fills the name field.
    if (save && !request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    // Cancel, or an accept with no file chosen, gives the empty text.
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
