#include "app/MainWindow.h"
#include "base/SettingsLocation.h"
#include "base/SignalNotifier.h"
#include "codeplug/Session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QELTA70"));
    QApplication::setApplicationVersion(QStringLiteral(QELTA70_VERSION));
    // Desktops match the windows to the installed desktop entry by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(QELTA70_APP_ID));

    // The session outlives every window that holds a reference to it.
    Session session(defaultSettingsPath());
    MainWindow frame(session);
    // Ended by the system: the frame closes as Exit closes it, keeping unsaved work, but asks
    // nothing.
    SignalNotifier termination({SIGTERM, SIGHUP, SIGINT});
    bool ended = false;
    QObject::connect(&termination, &SignalNotifier::received, &frame, [&frame, &ended] {
        ended = true;
        frame.endUnattended();
        QApplication::quit();
    });
    frame.load();
    // Ended while it was starting (the splash waits in a loop of its own, where quit() does
    // not end the program): the frame is never shown.
    if (ended)
        return 0;
    frame.show();
    frame.offerRecoveredPlans();
    // Ended while the offer was open: its loop has ended, and so has the program.
    if (ended)
        return 0;
    return QApplication::exec();
}
