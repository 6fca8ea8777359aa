// Runs the program's read of a whole 80-channel radio, through the read dialog and its read
// operation, against the simulated radio at the line's speed, and prints the wall time, the
// wire-time bound of the bytes moved, their ratio, the processor time of the process without
// the simulated radio's thread, and how the dialog's progress bar and event loop kept up.
// Usage: read_sequence_bench [rounds]
#include "DialogBench.h"
#include "codeplug/Session.h"
#include "radio/ReadOperation.h"
#include "radio/gui/ReadDialog.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    DialogBench::Radio radio;
    QString error;
    if (!radio.start(&error)) {
        std::fprintf(stderr, "cannot start the simulated radio: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("QELTA70.ini"));
    if (!DialogBench::writeSettings(settings, radio.devicePath()))
        return 1;

    Session session(settings);
    ReadDialog dialog(session, nullptr);
    if (!dialog.load(1))
        return 1;
    dialog.show();
    return DialogBench::runRounds(rounds, radio,
                                  {"read", &dialog, [&] { dialog.onRead(); },
                                   dialog.findChild<SegmentedProgressBar*>("pbar"),
                                   ReadOperation::StepsFor80 - 1, ReadOperation::StepsFor80});
}
