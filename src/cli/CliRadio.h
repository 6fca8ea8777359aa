#pragma once

#include <QStringList>

class QTextStream;

// The tool's commands that talk to a radio: read it into a plan file, write a plan file into
// it, and verify it against one. Arguments follow the command's name; the result is the tool's exit
// code.
namespace CliRadio {

int read(const QStringList& args, QTextStream& out, QTextStream& err);
int write(const QStringList& args, QTextStream& out, QTextStream& err);
int verify(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace CliRadio
