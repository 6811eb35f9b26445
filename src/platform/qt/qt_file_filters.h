// File-dialog filters in Qt's syntax.
#pragma once

#include <QString>
#include <vector>

#include "platform/ui.h"

namespace vm::ui {

// "Pictures (*.[pP][nN][gG] *.[jJ][pP][gG]);;..." Patterns may come separated by blanks or
// semicolons; "*.*" means every file. Letters match in either case, since Linux names are
// case-sensitive and pictures from cameras often end in ".JPG".
QString FileDialogFilterText(const std::vector<FileFilter>& filters);

}  // namespace vm::ui
