/*
 * Keeps a process-wide map from cursor numbers to registered QCursors. A lookup falls back to a
 * standard Qt shape for a number not in the map. A control stores its number in a dynamic
 * property, so it can be read back later. A Qt post routine, installed by the first registration,
 * empties the map at shutdown.
 */
#include "platform/qt/Cursors.h"

#include <map>

#include <QCoreApplication>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace quillo {
namespace {

const char kCursorProperty[] = "quilloCursor";

std::map<TCursor, QCursor>& Table() {
  // Function-local static, built on first use.
  static std::map<TCursor, QCursor> table;
  return table;
}

// Cursor pictures must go before the application object that owns the window system.
void ClearTable() {
  Table().clear();
}

// crNo and crNoDrop share the forbidden shape. crArrow, crDefault and any other number fall to the
// arrow.
Qt::CursorShape StandardShape(TCursor id) {
  switch (id) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

void RegisterCursor(TCursor id, const QCursor& cursor) {
  // This initializer runs only on the first registration, so the post routine is added once
  // however many cursors are registered.
  static const bool cleanupInstalled = [] {
    qAddPostRoutine(ClearTable);
    return true;
  }();
  (void)cleanupInstalled;
  Table()[id] = cursor;
}

bool IsCursorRegistered(TCursor id) {
  return Table().contains(id);
}

QCursor CursorOf(TCursor id) {
  const auto found = Table().find(id);
  // A registered cursor wins over the standard shape, even for a negative number.
  if (found != Table().end()) return found->second;
  return QCursor(StandardShape(id));
}

QCursor LoadCursorResource(const QString& name, int hotX, int hotY) {
  const QPixmap picture(QStringLiteral(":/cursors/%1.png").arg(name));
  // A missing or unreadable resource gives the arrow rather than an empty cursor.
  if (picture.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(picture, hotX, hotY);
}

void SetControlCursor(QWidget& control, TCursor id) {
  // The number is stored as a QVariant int under the fixed property name.
  control.setProperty(kCursorProperty, id);
  // The default cursor is the arrow, not the parent's cursor.
  control.setCursor(CursorOf(id));
}

TCursor ControlCursor(const QWidget& control) {
  return control.property(kCursorProperty).toInt();  // an unset property reads as 0
}

}  // namespace quillo
