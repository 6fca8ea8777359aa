// Runs the program's write of a full 80-channel plan, through the write dialog and its write
// operation, against the simulated radio at the line's speed, and prints the wall time, the
// wire-time bound of the bytes moved, their ratio, the processor time of the process without
// the simulated radio's thread, and how the dialog's progress bar and event loop kept up.
// Usage: write_sequence_bench [rounds] [mode 0..3]
#include "DialogBench.h"
#include "FullPlan.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "radio/WriteOperation.h"
#include "radio/gui/WriteDialog.h"
#include "ui/SegmentedProgressBar.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int mode = argc > 2 ? std::clamp(atoi(argv[2]), 0, 3) : 0;

    DialogBench::Radio radio;
    QString error;
    if (!radio.start(&error)) {
        std::fprintf(stderr, "cannot start the simulated radio: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("QELTA70.ini"));
    if (!DialogBench::writeSettings(settings, radio.devicePath(),
                                    "option=" + QByteArray::number(mode) + "\r\n"))
        return 1;

    Session session(settings);
    session.setBand(QStringLiteral("400-470MHz"), BandSource::DataFile);
    session.codeplug().setChannels(fullPlan());
    WriteDialog dialog(session, nullptr);
    if (!dialog.load(1))
        return 1;
    dialog.show();
    std::printf("mode %d\n", mode);
    return DialogBench::runRounds(rounds, radio,
                                  {"write", &dialog, [&] { dialog.onWrite(); },
                                   dialog.findChild<SegmentedProgressBar*>("pbar"),
                                   WriteOperation::ProgressMaximum,
                                   WriteOperation::ProgressMaximum});
}
