#pragma once

#include <QString>

// The program's own folders: the settings folder (~/.config/QELTA70) and the data folder
// (~/.local/share/QELTA70, with "backups" and "unsaved"). They are made for the user alone
// (0700, whatever the umask) and the files in them are the user's alone (0600); an existing
// folder keeps its mode, but nothing is written into one that another user may write.
namespace OwnFolders {

// The data folder, the same for the program and the tool.
QString data();

// Whether `folder` is one of the own folders or lies inside one.
bool contains(const QString& folder);

// The first folder from the own folder `folder` lies in down to `folder` itself that someone
// but the user and root may write; empty when there is none (or `folder` is no own folder).
QString sharedFolderOnTheWay(const QString& folder);

// The first own folder that is there and that someone but the user and root may write, as
// the reason nothing is written there; empty when there is none.
QString sharedFolderProblem();

// Makes `folder` and every missing folder above it, each 0700. True when it is there.
[[nodiscard]] bool make(const QString& folder, QString* error);

} // namespace OwnFolders
