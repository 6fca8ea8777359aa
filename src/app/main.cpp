#include "app/MDIForm1.h"
#include "codeplug/Session.h"
#include "settings/SettingsLocation.h"
#include "settings/SignalNotifier.h"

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
    SignalNotifier termination({SIGTERM, SIGHUP, SIGINT});
    QObject::connect(&termination, &SignalNotifier::received, &frame, [&frame] {
        frame.close();
        QApplication::quit();
    });
    frame.Load();
    frame.show();
    return QApplication::exec();
}
