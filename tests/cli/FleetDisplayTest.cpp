/*
 * Checks what FleetDisplay writes by replaying it through screenOf, a small terminal model, and
 * comparing what would be left on screen. On a terminal each port keeps one progress line that is
 * redrawn in place, and results printed with printAbove land above those lines. Off a terminal
 * only a port's finish prints anything.
 */
#include "cli/FleetDisplay.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a terminal shows after `text`: the control sequences the display uses (cursor up,
// carriage return, clear line, clear below) are carried out; a line feed starts a new line.
QStringList screenOf(const QString& text) {
    // The screen starts as one empty line with the cursor at its start; the row and column follow
    // the cursor as the text is replayed.
    QStringList lines{QString()};
    int row = 0;
    int column = 0;
    // Anchored at the escape: an optional count, then A (up), J (clear below) or K (clear line),
    // the only sequences the display sends.
    static const QRegularExpression control(QStringLiteral("^\\x1b\\[([0-9]*)([AJK])"));
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\x1b')) {
            const QRegularExpressionMatch m = control.match(QStringView(text).mid(i));
            if (!m.hasMatch())
                return {QStringLiteral("unknown control sequence")};
            // A missing count means one, so "\x1b[A" moves up a single row; the row never goes
            // above the first.
            const int n = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
            if (m.captured(2) == QLatin1String("A"))
                row = std::max(0, row - n);
            else if (m.captured(2) == QLatin1String("K"))
                lines[row].clear();
            else { // J: everything from the cursor on
                // Clear below drops the rest of this line from the cursor, and every line under
                // it.
                lines[row].truncate(column);
                while (lines.size() > row + 1)
                    lines.removeLast();
            }
            // Skips the rest of the sequence; one less because the loop's own increment steps past
            // its last character.
            i += int(m.capturedLength()) - 1;
        } else if (c == QLatin1Char('\r')) {
            column = 0;
        } else if (c == QLatin1Char('\n')) {
            ++row;
            column = 0;
            if (row == lines.size())
                lines.append(QString());
        } else {
            QString& line = lines[row];
            // Writing past the end of a line pads it with spaces first, so a carriage return
            // followed by text overwrites rather than inserts.
            if (line.size() <= column)
                line.resize(column, QLatin1Char(' '));
            line.replace(column, 1, c);
            ++column;
        }
    }
    // A final line feed leaves an empty last line; dropping it keeps "a: OK\n" as one entry.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(FleetDisplayTest, OnATerminalEachPortKeepsOneLineAndResultsStayAboveAndBelowIt) {
    QString screen;
    QTextStream terminal(&screen); // standard output and error on one terminal
    // Names are padded to the longest one, so "a" is drawn as "a " and both bars begin in one
    // column.
    auto display = std::make_unique<FleetDisplay>(QStringList{"a", "bb"}, terminal, true);
    display->update(0, 32, 64, "writing");
    display->update(1, 0, 0, "waiting for a radio");
    display->printAbove(terminal, "a #1 OK 2.6 s");
    display->update(0, 64, 64, "OK");
    display->update(1, 5, 64, "writing");
    display->update(1, 6, 64, "writing"); // too soon to draw; drawn as the display goes
    // Destroying the display before the last print: the expected screen shows 6/64, so the update
    // held back at 68 was drawn by then.
    display.reset();
    terminal << "a: OK\n";
    terminal.flush();
    // The bar is 30 wide: 64/64 fills all 30, and 6/64 gives 6 * 30 / 64 = 2.8, drawn as 2 marks.
    EXPECT_EQ(screenOf(screen),
              QStringList({"a #1 OK 2.6 s", "a  [" + QString(30, '#') + "] 64/64 OK",
                           "bb [##                            ] 6/64 writing", "a: OK"}))
        << screen.toStdString();
}

TEST(FleetDisplayTest, ElsewhereOnlyAFinishedPortPrintsItsLineFullWhenItSucceeded) {
    const struct {
        bool succeeded;
        const char* state;
        const char* line;
    } cases[] = {
        {true, "OK in 2.6 s", "bb [##############################] 82/82 OK in 2.6 s\n"},
        {false, "failed in 1.0 s", "bb [###                           ] 10/82 failed in 1.0 s\n"},
    };
    for (const auto& c : cases) {
        QString text;
        QTextStream err(&text);
        {
            // Not a terminal: port a's updates print nothing, and only bb's finish is expected in
            // the text.
            FleetDisplay display({"a", "bb"}, err, false);
            display.update(0, 32, 64, "writing");
            display.update(1, 10, 82, "reading");
            display.finish(1, c.succeeded, c.state);
            display.update(0, 40, 64, "writing");
        }
        // On success the bar is drawn full with the total as its count (82/82, though the last
        // update was 10/82); on failure it stays where the port stopped.
        EXPECT_EQ(text, c.line);
    }
}

} // namespace
