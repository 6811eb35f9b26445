/*
 * Builds the filter string a Qt file dialog takes from the program's filter list, splitting each
 * filter's pattern list and rewriting each pattern so its letters match in either case.
 */
#include "platform/qt/qt_file_filters.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm::ui {

namespace {

QString EitherCase(const QString& pattern) {
  QString result;
  for (const QChar c : pattern) {
    const QChar lower = c.toLower(), upper = c.toUpper();
    if (lower == upper) {
      result += c;
    } else {
      // For example "*.jpg" becomes "*.[jJ][pP][gG]"; the star and the point have no case and stay
      // as they are.
      result += QString("[%1%2]").arg(lower, upper);
    }
  }
  return result;
}

}  // namespace

QString FileDialogFilterText(const std::vector<FileFilter>& filters) {
  static const QRegularExpression kSeparators("[;\\s]+");
  QStringList texts;
  for (const FileFilter& filter : filters) {
    QStringList patterns =
        QString::fromStdString(filter.pattern).split(kSeparators, Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern == "*.*" ? QString("*") : EitherCase(pattern);
    }
    texts << QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
  }
  return texts.join(";;");
}

}  // namespace vm::ui
