/*
 * Asks the running sway for its window tree as JSON through swaymsg, searches that tree for a
 * window's app id by its title, and presses keys through wtype; each helper runs its program with
 * RunWithEvents and relies only on the program's output or exit status.
 */
#include "tests/wayland/WaylandTest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillo::test {
namespace {

// Searches depth first: the node itself, then its "nodes", then its "floating_nodes", returning
// the first match; a null QString means no match, so an app_id that is present but empty still
// counts as found.
QString FindAppId(const QJsonObject& node, const QString& title) {
  if (node.value(QStringLiteral("name")).toString() == title &&
      node.contains(QStringLiteral("app_id"))) {
    return node.value(QStringLiteral("app_id")).toString();
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
      const QString found = FindAppId(child.toObject(), title);
      if (!found.isNull()) return found;
    }
  }
  return {};
}

}  // namespace

QJsonObject SwayTree() {
  const ProgramRun run = RunWithEvents(QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"});
  // If swaymsg fails or prints something other than a JSON object, the result is an empty object,
  // and AppIdOf then returns a null string.
  return QJsonDocument::fromJson(run.output).object();
}

QString AppIdOf(const QString& title) {
  return FindAppId(SwayTree(), title);
}

bool PressKey(const QString& key) {
  const ProgramRun run = RunWithEvents(QStringLiteral("wtype"), {"-k", key});
  // True only when wtype ran to its end and exited with status 0.
  return run.finished && run.exitCode == 0;
}

}  // namespace quillo::test
