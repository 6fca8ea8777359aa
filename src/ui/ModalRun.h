#pragma once

class QDialog;

// Runs a modal dialog, then gives the window that was active before it (and the control that
// had the focus there) back the activation. Without this a window manager activates the
// dialog's parent, the frame, even when the user opened the dialog from the channel window,
// and the keys then no longer reach the window the user was working in.
int execModal(QDialog& dialog);
