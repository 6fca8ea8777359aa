#include "app/MDIForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QELTA70"));
    QApplication::setApplicationVersion(QStringLiteral(QELTA70_VERSION));

    MDIForm1 frame(defaultSettingsPath());
    frame.Load();
    frame.show();
    return QApplication::exec();
}
