#pragma once

#include <QString>

#include <optional>

// Names that come from outside (the server's list, entries inside an archive) must stay inside
// the folder they are meant for: no absolute path, no drive, no "..", and no existing symbolic
// link anywhere on the way, since writing through one would land wherever it points.
namespace SafePath {

// The path inside `folder` that `name` stands for ("\" read as a separator), or nothing.
std::optional<QString> inside(const QString &folder, const QString &name);

} // namespace SafePath
