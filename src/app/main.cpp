#include "app/MDIForm1.h"
#include "app/TerminationSignal.h"
#include "codeplug/Session.h"
#include "settings/SettingsLocation.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QELTA70"));
    QApplication::setApplicationVersion(QStringLiteral(QELTA70_VERSION));
    // Desktops match the windows to the installed desktop entry by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(QELTA70_APP_ID));

    // The session outlives every window that holds a reference to it.
    Session session(defaultSettingsPath());
    MDIForm1 frame(session);
    // Ended by the system: the frame closes as Exit closes it, keeping unsaved work.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &frame, [&frame] {
        frame.close();
        QApplication::quit();
    });
    frame.Load();
    frame.show();
    return QApplication::exec();
}
