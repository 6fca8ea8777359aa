#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn in code so that they scale and need no resource files.
namespace Pictures {
QPixmap splash();
QIcon programIcon();
} // namespace Pictures
