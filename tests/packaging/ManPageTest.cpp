/*
 * Checks that each program's man page agrees with its own --help output. helpOf runs the built
 * program and captures what it prints, and manSource reads the roff file with escaped hyphens made
 * plain. optionsIn pulls option names out of either text, so the two sets can be compared in both
 * directions. Only options on the tag lines of the OPTIONS section count as documented, and the
 * CLI's usage commands are matched against synopsis and COMMANDS entries.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The options a text names: "-h", "--link", "--help-all"; not the hyphens inside words and
// numbers ("hand-held", "400-470MHz").
QSet<QString> optionsIn(const QString& text) {
    // The lookbehind refuses a match right after a word character or hyphen, so "hand-held" gives
    // nothing, while "--help-all" is taken whole because the tail allows hyphens.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[A-Za-z][A-Za-z0-9-]*"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : option.globalMatch(text))
        found.insert(m.captured());
    return found;
}

// An empty result stands for a timeout, a crash or a nonzero exit alike, so callers only need to
// test for emptiness.
QString helpOf(const QString& program) {
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The man page's roff source with its escaped hyphens ("\-") as plain ones.
QString manSource(const QString& name) {
    QFile file(QStringLiteral(MAN_PAGES "/") + name + QStringLiteral(".1"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Roff writes "--link" as "\-\-link"; without this replacement optionsIn would find no options
    // in the page.
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The tag lines (the line after each ".TP") of the man page's OPTIONS section: the options it
// documents one by one.
QString optionTags(const QString& man) {
    QString tags;
    bool inOptions = false;
    bool tagNext = false;
    for (const QString& line : man.split(QLatin1Char('\n'))) {
        // A ".SH" line both ends the OPTIONS section and may start it, so only lines between ".SH
        // OPTIONS" and the next header are looked at.
        if (line.startsWith(QLatin1String(".SH ")))
            inOptions = line == QLatin1String(".SH OPTIONS");
        else if (inOptions && tagNext)
            tags += line + QLatin1Char('\n');
        // tagNext is set after the line is handled, so it flags the following line: for ".TP" then
        // ".B \-\-link", only the second line goes into the tags.
        tagNext = inOptions && line == QLatin1String(".TP");
    }
    return tags;
}

// name is both the man page's file stem and the trace label; program is the path of the built
// executable.
const struct {
    const char* name;
    const char* program;
} Programs[] = {
    {"qelta70-cli", CLI_PROGRAM},
    {"qelta70-radio-sim", SIM_PROGRAM},
};

TEST(ManPageTest, NamesEveryOptionOfTheProgramsHelp) {
    for (const auto& p : Programs) {
        SCOPED_TRACE(p.name);
        const QString help = helpOf(QString::fromLatin1(p.program));
        const QString man = manSource(QString::fromLatin1(p.name));
        ASSERT_FALSE(help.isEmpty());
        ASSERT_FALSE(man.isEmpty());
        const QSet<QString> inHelp = optionsIn(help);
        EXPECT_TRUE(inHelp.contains(QStringLiteral("--help")));
        const QSet<QString> inMan = optionsIn(man);
        for (const QString& option : inHelp)
            EXPECT_TRUE(inMan.contains(option))
                << option.toStdString() << " is not in the man page";
    }
}

TEST(ManPageTest, DocumentsNoOptionTheProgramLacks) {
    for (const auto& p : Programs) {
        SCOPED_TRACE(p.name);
        const QSet<QString> inHelp = optionsIn(helpOf(QString::fromLatin1(p.program)));
        const QSet<QString> documented =
            optionsIn(optionTags(manSource(QString::fromLatin1(p.name))));
        // Requires at least two documented options, so a page whose tags failed to parse cannot
        // pass the loop below without checking anything.
        EXPECT_GE(documented.size(), 2);
        for (const QString& option : documented)
            EXPECT_TRUE(inHelp.contains(option))
                << option.toStdString() << " is documented but not in --help";
    }
}

// The commands of the tool's usage ("qelta70-cli read ...") each have their synopsis line and
// their entry under COMMANDS in the man page.
TEST(ManPageTest, DocumentsEveryCommandOfTheToolsUsage) {
    const QString help = helpOf(QStringLiteral(CLI_PROGRAM));
    const QString man = manSource(QStringLiteral("qelta70-cli"));
    ASSERT_FALSE(help.isEmpty());
    ASSERT_FALSE(man.isEmpty());
    static const QRegularExpression command(QStringLiteral("qelta70-cli ([a-z]+)"));
    QSet<QString> commands;
    for (const QRegularExpressionMatch& m : command.globalMatch(help))
        commands.insert(m.captured(1));
    EXPECT_TRUE(commands.contains(QStringLiteral("ports")));
    for (const QString& name : commands) {
        EXPECT_TRUE(man.contains(QStringLiteral(".B qelta70-cli ") + name))
            << name.toStdString() << " has no synopsis line";
        // A COMMANDS entry is a ".TP" line followed by a line holding just ".B" and the command
        // name.
        EXPECT_TRUE(man.contains(QStringLiteral(".TP\n.B ") + name + QLatin1Char('\n')))
            << name.toStdString() << " is not under COMMANDS";
    }
}

} // namespace
