/*
 * Draws the toolbar pictures, the application icon and the format copy cursor with QPainter, and
 * builds the main window's actions, menus, toolbar and strip popup from CommandTable. One pass
 * over the table makes an action per entry, stores it by command id and places it in the menu bar,
 * tracking the current menu and submenu, so entry order decides where each entry goes. Later
 * passes take the stored actions by toolbar and popup slot. Every chosen action calls run with its
 * id, and Retranslate and Apply walk the same table to refresh texts and enabled states.
 */
#include "ui/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QToolBar>

#include <cmath>
#include <functional>
#include <vector>

namespace tavlon::ui {

namespace {

// Side of every picture in logical pixels; the draw functions all work in 0..20 coordinates.
constexpr int kSize = 20;

QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  // Each picture is painted twice, at 20 and 40 device pixels. The device pixel ratio keeps the
  // painter's coordinates logical, so one draw function serves both sizes and high-density screens
  // get the sharper copy.
  for (int scale : {1, 2}) {
    QPixmap pixmap(kSize * scale, kSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A small window: a frame with a blue title bar.
void Window(QPainter& p, const QRectF& r) {
  // Coordinates ending in .5 put 1-pixel lines on pixel centres, so edges stay crisp; the other
  // pictures use the same offsets.
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  // The bar is inset half a pixel so it fills inside the frame line rather than covering it.
  p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3), QColor(40, 90, 200));
}

// A magnifying glass with a plus or a minus.
void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(220, 235, 255));
  // The lens is centred at (8, 8), where the minus and the plus cross.
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
  p.setPen(QPen(QColor(20, 20, 20), 1.6));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  if (plus) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

QString Text(const char* key) {
  // Captions and the toolbar title are looked up in the "Commands" context, so their translations
  // must sit there.
  return QCoreApplication::translate("Commands", key);
}

// A marker line with its value box on the side where the marker shows its values.
void Marker(QPainter& p, bool left) {
  // For left the line is at 13.5 and the box spans 2.5 to 11.5; otherwise the line is at 6.5 and
  // the box spans 8.5 to 17.5.
  const qreal x = left ? 13.5 : 6.5;
  const QRectF box = left ? QRectF(2.5, 6.5, 9, 6) : QRectF(8.5, 6.5, 9, 6);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(255, 255, 0));
  p.drawRect(box);
  p.setPen(QPen(Qt::black, 1.4));
  p.drawLine(QPointF(x, 1), QPointF(x, 19));
}

// A paint brush: handle, ferrule and bristles with paint.
void Brush(QPainter& p) {
  p.setPen(QPen(QColor(90, 60, 30), 2.4));
  // The drawing runs from the handle at the top right down to the bristles at the bottom left,
  // whose tip near (1.5, 17.5) the cursor's hot spot targets.
  p.drawLine(QPointF(16.5, 2.5), QPointF(9.5, 9.5));
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(QColor(190, 190, 190));
  p.drawPolygon(
      QPolygonF({QPointF(9, 8), QPointF(11.5, 10.5), QPointF(9.5, 12.5), QPointF(7, 10)}));
  p.setPen(QPen(QColor(20, 20, 20), 1));
  p.setBrush(QColor(30, 120, 230));
  p.drawPolygon(QPolygonF(
      {QPointF(7, 10), QPointF(9.5, 12.5), QPointF(5, 18), QPointF(1.5, 17.5), QPointF(2, 14)}));
}

// Two strips of one scale: arrows spanning both to the same height.
void SameScale(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::NoBrush);
  // Two strips, each 7 wide and 17 tall, each with a double-headed arrow of the same length at x 5
  // and x 15.
  p.drawRect(QRectF(1.5, 1.5, 7, 17));
  p.drawRect(QRectF(11.5, 1.5, 7, 17));
  p.setPen(QPen(QColor(0, 0, 200), 1.6));
  for (qreal x : {5.0, 15.0}) {
    p.drawLine(QPointF(x, 4), QPointF(x, 16));
    p.drawLine(QPointF(x - 2, 6), QPointF(x, 4));
    p.drawLine(QPointF(x + 2, 6), QPointF(x, 4));
    p.drawLine(QPointF(x - 2, 14), QPointF(x, 16));
    p.drawLine(QPointF(x + 2, 14), QPointF(x, 16));
  }
}

// A units change: a small "V", an arrow, a "kV".
void Units(QPainter& p) {
  QFont f = p.font();
  f.setPixelSize(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 30, 30));
  // The 8-pixel bold letters sit top left ("V") and bottom right ("kV"), with the arrow drawn
  // between them.
  p.drawText(QRectF(0, 0, 9, 10), Qt::AlignCenter, QStringLiteral("V"));
  p.drawText(QRectF(7, 9, 13, 11), Qt::AlignCenter, QStringLiteral("kV"));
  p.setPen(QPen(QColor(0, 0, 200), 1.4));
  p.drawLine(QPointF(5, 11), QPointF(9, 15));
  p.drawLine(QPointF(9, 15), QPointF(9, 12));
  p.drawLine(QPointF(9, 15), QPointF(6, 15));
}

// A template: a page of three strips, with an arrow out of it (open) or into it (save).
void Template(QPainter& p, bool open) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 1.5, 12, 17));
  p.setPen(QPen(QColor(40, 90, 200), 1.4));
  for (qreal y : {5.5, 10.0, 14.5}) p.drawLine(QPointF(3.5, y), QPointF(11.5, y));
  p.setPen(QPen(QColor(0, 140, 0), 2, Qt::SolidLine, Qt::RoundCap));
  // The page's right edge is at 13.5. Opening draws the arrow from 11 out to 19 with its head at
  // 19; saving draws it from 19 in to 11 with its head at 11. back puts the barbs 3 behind the
  // head, at 16 or 14.
  const qreal from = open ? 11.0 : 19.0, to = open ? 19.0 : 11.0;
  p.drawLine(QPointF(from, 10), QPointF(to, 10));
  const qreal back = open ? to - 3 : to + 3;
  p.drawLine(QPointF(to, 10), QPointF(back, 7));
  p.drawLine(QPointF(to, 10), QPointF(back, 13));
}

// Bars at both ends with a double arrow between them: the span shown whole. With markers the
// bars are marker lines.
void FitSpan(QPainter& p, bool markers) {
  p.setPen(QPen(markers ? QColor(200, 160, 0) : QColor(60, 60, 60), 2));
  p.drawLine(QPointF(2.5, 3), QPointF(2.5, 17));
  p.drawLine(QPointF(17.5, 3), QPointF(17.5, 17));
  p.setPen(QPen(QColor(0, 0, 200), 1.6));
  p.drawLine(QPointF(5, 10), QPointF(15, 10));
  for (qreal x : {5.0, 15.0}) {
    // The barbs point toward the middle: at x 5 they reach 8, at x 15 they reach 12, so both heads
    // point out at the bars.
    const qreal d = x < 10 ? 3 : -3;
    p.drawLine(QPointF(x, 10), QPointF(x + d, 7));
    p.drawLine(QPointF(x, 10), QPointF(x + d, 13));
  }
}

// Time 0: a red trigger line under a small flag.
void Trigger(QPainter& p) {
  p.setPen(QPen(QColor(200, 30, 30), 1.6));
  p.drawLine(QPointF(10, 3), QPointF(10, 18));
  p.setBrush(QColor(200, 30, 30));
  // The flag is a filled triangle from the top of the line out to x 16.
  p.drawPolygon(QPolygonF({QPointF(10, 3), QPointF(16, 5.5), QPointF(10, 8)}));
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.drawLine(QPointF(2, 18), QPointF(18, 18));
}

// A globe: the interface language.
void Globe(QPainter& p) {
  p.setPen(QPen(QColor(30, 90, 170), 1.3));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
  p.setBrush(Qt::NoBrush);
  // The inner ellipse and the two lines draw a meridian, the axis and the equator.
  p.drawEllipse(QRectF(6.5, 2.5, 7, 15));
  p.drawLine(QPointF(10, 2.5), QPointF(10, 17.5));
  p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
}

}  // namespace

QCursor FormatCopyCursor() {
  // Unlike the icons, the cursor is a plain 32-pixel pixmap, and the 1.4 scale maps the 20-unit
  // brush onto 28 of those pixels.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(1.4, 1.4);
  Brush(p);
  // Painting must end before the pixmap is handed to QCursor.
  p.end();
  // The bristle tip near (1.5, 17.5) scales to about (2.1, 24.5), hence the hot spot at (2, 25).
  return QCursor(pixmap, 2, 25);  // the tip of the bristles
}

QIcon CommandIcon(TCommandId id, const QStyle* style) {
  // Open, save and the four marker arrows take the style's standard icons; the rest are drawn
  // here.
  switch (id) {
    case TCommandId::FileOpen1:
      return style->standardIcon(QStyle::SP_DialogOpenButton);
    case TCommandId::FileSave1:
      return style->standardIcon(QStyle::SP_DialogSaveButton);
    case TCommandId::WindowCascade1:
      return Drawn([](QPainter& p) {
        Window(p, QRectF(1.5, 1.5, 11, 9));
        Window(p, QRectF(4.5, 5.5, 11, 9));
        Window(p, QRectF(7.5, 9.5, 11, 9));
      });
    case TCommandId::WindowTileHorizontal1:
      return Drawn([](QPainter& p) {
        Window(p, QRectF(1.5, 1.5, 17, 8));
        Window(p, QRectF(1.5, 10.5, 17, 8));
      });
    case TCommandId::WindowTileVertical1:
      return Drawn([](QPainter& p) {
        Window(p, QRectF(1.5, 1.5, 8, 17));
        Window(p, QRectF(10.5, 1.5, 8, 17));
      });
    case TCommandId::BMarkerAction:
      return Drawn([](QPainter& p) { Marker(p, true); });
    case TCommandId::JMarkerAction:
      return Drawn([](QPainter& p) { Marker(p, false); });
    case TCommandId::MarkerLToLeftAction:
    case TCommandId::MarkerRToLeftAction:
      return style->standardIcon(QStyle::SP_ArrowLeft);
    case TCommandId::MarkerLToRightAction:
    case TCommandId::MarkerRToRightAction:
      return style->standardIcon(QStyle::SP_ArrowRight);
    case TCommandId::IdoTartAction:
      return Drawn([](QPainter& p) {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(30, 30, 30));
        // This command's picture is the text "ms" in 11-pixel bold, centred on the whole area.
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("ms"));
      });
    case TCommandId::FormatCopyAction:
      return Drawn([](QPainter& p) { Brush(p); });
    case TCommandId::SameMinMaxAction:
      return Drawn([](QPainter& p) { SameScale(p); });
    case TCommandId::DimAction:
      return Drawn([](QPainter& p) { Units(p); });
    case TCommandId::OpenZasAction:
      return Drawn([](QPainter& p) { Template(p, true); });
    case TCommandId::SaveZasAction:
      return Drawn([](QPainter& p) { Template(p, false); });
    case TCommandId::LanguageBtnAction:
      return Drawn([](QPainter& p) { Globe(p); });
    case TCommandId::ZoomFitAction:
      return Drawn([](QPainter& p) { FitSpan(p, false); });
    case TCommandId::ZoomMarkersAction:
      return Drawn([](QPainter& p) { FitSpan(p, true); });
    case TCommandId::GoTriggerAction:
      return Drawn([](QPainter& p) { Trigger(p); });
    case TCommandId::FaultAnalysisAction:
      return Drawn([](QPainter& p) {
        // A lightning bolt over a sine: the fault in a waveform.
        p.setPen(QPen(QColor(40, 90, 160), 1.2));
        QPainterPath wave;
        wave.moveTo(1, 10);
        // Nineteen points from x 1 to 19, 0.7 radians apart on a sine of amplitude 5 about y 10,
        // make about two periods.
        for (int x = 1; x <= 19; ++x) wave.lineTo(x, 10 - 5 * std::sin((x - 1) * 0.7));
        p.drawPath(wave);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 60, 30));
        const QPointF bolt[] = {{11, 1}, {6, 11}, {10, 11}, {8, 19}, {14, 8}, {10, 8}, {13, 1}};
        // The seven points are filled with no outline, so the bolt is one solid shape over the
        // wave.
        p.drawPolygon(bolt, 7);
      });
    case TCommandId::FaultReportAction:
      return Drawn([](QPainter& p) {
        // A page with a heading, a waveform and a red fault mark: the report on paper.
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        // The pentagon leaves the top right corner cut off; the two lines after it draw the fold.
        p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(12.5, 1.5), QPointF(16.5, 5.5),
                                 QPointF(16.5, 18.5), QPointF(3.5, 18.5)}));
        p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 5.5));
        p.drawLine(QPointF(12.5, 5.5), QPointF(16.5, 5.5));
        p.setPen(QPen(QColor(30, 30, 30), 1.4));
        p.drawLine(QPointF(5.5, 4.5), QPointF(10, 4.5));
        p.setPen(QPen(QColor(40, 90, 160), 1.1));
        QPainterPath wave;
        wave.moveTo(5, 11);
        for (int x = 5; x <= 15; ++x)
          wave.lineTo(x, 11 - (x >= 9 ? 3.5 : 1.5) * std::sin((x - 5) * 1.1));
        p.drawPath(wave);
        p.setPen(QPen(QColor(220, 60, 30), 1.4));
        p.drawLine(QPointF(9, 7), QPointF(9, 16.5));
      });
    case TCommandId::SzethuzAction:
      return Drawn([](QPainter& p) { Magnifier(p, true); });
    case TCommandId::OsszenyomAction:
      return Drawn([](QPainter& p) { Magnifier(p, false); });
    // Any other command gets a null icon, and the toolbar shows its caption instead.
    default:
      return QIcon();
  }
}

void DrawApplicationIcon(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 2, 2);
  QPainterPath wave;
  wave.moveTo(3, 10);
  // Three cubic segments cross y 10 at x 3, 8, 12 and 17: a hump up, one down, then one up.
  wave.cubicTo(5, 2, 7, 2, 8, 10);
  wave.cubicTo(9, 18, 11, 18, 12, 10);
  wave.cubicTo(13, 4, 15, 4, 17, 10);
  p.setPen(QPen(QColor(30, 70, 200), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  p.setPen(QPen(QColor(200, 30, 30), 1));
  p.drawLine(QPointF(10.5, 3), QPointF(10.5, 17));
}

QIcon ApplicationIcon() {
  return Drawn([](QPainter& p) { DrawApplicationIcon(p); });
}

CommandActions::CommandActions(QMainWindow* window, std::function<void(TCommandId)> run,
                               const std::map<int, QWidget*>& controls)
    : QObject(window) {
  // menu is the menu of the last MenuHeader, and entries after it go there, so the table must
  // start with a MenuHeader before any Submenu or item.
  QMenu* menu = nullptr;
  QMenu* sub = nullptr;  // the submenu the SubItem entries go to
  for (const TCommandDef& def : CommandTable()) {
    // Every action's parent is the window, which owns it; the connections below are made with this
    // object as context, so they end with it.
    auto* action = new QAction(Text(def.Caption), window);
    action->setObjectName(QString::fromLatin1(def.Name));
    // An empty shortcut string leaves the action with no shortcut.
    if (*def.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut)));
    const QString hint = QString::fromStdString(CommandHint(def));
    if (!hint.isEmpty()) {
      action->setToolTip(hint);
      action->setStatusTip(hint);
    } else {
      // Without a hint the tool tip would repeat the caption.
      action->setToolTip(QString());
    }
    action->setCheckable(def.Kind == TCommandKind::Toggle);
    action->setIcon(CommandIcon(def.Id, window->style()));
    // actions_ is indexed by the numeric command id, so every id must be below kCommandCount.
    actions_[static_cast<size_t>(def.Id)] = action;

    switch (def.Kind) {
      case TCommandKind::MenuHeader:
        menu = window->menuBar()->addMenu(action->text());
        menu->setObjectName(QString::fromLatin1(def.Name));
        menu->setToolTipsVisible(false);
        // A header becomes a top-level menu with tool tips off; later entries land in it until the
        // next header.
        menus_[def.Id] = menu;
        // The header's own action is the menu's.
        delete action;
        actions_[static_cast<size_t>(def.Id)] = menu->menuAction();
        continue;
      case TCommandKind::Submenu: {
        if (def.SeparatorBefore) menu->addSeparator();
        // A submenu goes into the current menu and becomes sub, the target of SubItem entries
        // until the next Submenu; a header does not reset it.
        sub = menu->addMenu(action->text());
        sub->setObjectName(QString::fromLatin1(def.Name));
        menus_[def.Id] = sub;
        delete action;
        actions_[static_cast<size_t>(def.Id)] = sub->menuAction();
        continue;
      }
      case TCommandKind::ToolOnly:
        // ToolOnly actions join no menu; they reach the user only through a toolbar or popup slot.
        connect(action, &QAction::triggered, this, [run, id = def.Id] { run(id); });
        continue;
      case TCommandKind::SubItem:
      case TCommandKind::Plain:
      case TCommandKind::Toggle:
        break;
    }
    // A SubItem before any Submenu falls back to the current menu.
    QMenu* into = def.Kind == TCommandKind::SubItem && sub ? sub : menu;
    if (def.SeparatorBefore) into->addSeparator();
    into->addAction(action);
    connect(action, &QAction::triggered, this, [run, id = def.Id] { run(id); });
  }

  // The toolbar: commands and controls by slot; a separator where the tens change.
  toolBar_ = window->addToolBar(Text("Commands"));
  toolBar_->setObjectName(QStringLiteral("ToolBar2"));
  toolBar_->setMovable(false);
  // Pictures where a command has one, its caption otherwise; the hint is the tool tip.
  toolBar_->setToolButtonStyle(Qt::ToolButtonFollowStyle);
  // Keyed by slot, so the toolbar follows slot order, not table order. Controls are stored after
  // the commands, so at a shared slot a control replaces the command.
  std::map<int, std::function<void()>> items;
  for (const TCommandDef& def : CommandTable()) {
    if (def.ToolbarSlot < 0) continue;
    QAction* a = Action(def.Id);
    items[def.ToolbarSlot] = [this, a] { toolBar_->addAction(a); };
  }
  for (const auto& [slot, widget] : controls) {
    QWidget* w = widget;
    items[slot] = [this, w] { toolBar_->addWidget(w); };
  }
  int lastGroup = -1;
  for (const auto& [slot, add] : items) {
    // A separator goes between groups of ten: slots 3, 7, 12, 15 and 31 give 3 7 | 12 15 | 31.
    if (lastGroup >= 0 && slot / 10 != lastGroup) toolBar_->addSeparator();
    lastGroup = slot / 10;
    add();
  }

  selectPopup_ = new QMenu(window);
  selectPopup_->setObjectName(QStringLiteral("SelectPopup"));
  std::map<int, QAction*> popup;
  for (const TCommandDef& def : CommandTable())
    if (def.PopupSlot >= 0) popup[def.PopupSlot] = Action(def.Id);
  lastGroup = -1;
  for (const auto& [slot, action] : popup) {
    // Grouped by tens, as on the toolbar.
    if (lastGroup >= 0 && slot / 10 != lastGroup) selectPopup_->addSeparator();
    lastGroup = slot / 10;
    selectPopup_->addAction(action);
  }
}

QMenu* CommandActions::Menu(TCommandId id) const {
  const auto it = menus_.find(id);
  // Ids of Plain, Toggle, SubItem and ToolOnly entries have no menu here and give nullptr.
  return it == menus_.end() ? nullptr : it->second;
}

void CommandActions::Retranslate() {
  for (const TCommandDef& def : CommandTable()) {
    QAction* action = Action(def.Id);
    if (!action) continue;
    action->setText(Text(def.Caption));
    const QString hint = QString::fromStdString(CommandHint(def));
    // Unlike the constructor, this sets an empty hint as it is, which clears the tool tip.
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // A menu gets its title set as well as its menu action's text.
    if (QMenu* m = Menu(def.Id)) m->setTitle(Text(def.Caption));
  }
  toolBar_->setWindowTitle(Text("Commands"));
}

void CommandActions::Apply(const TEnabling& enabling) {
  for (const TCommandDef& def : CommandTable()) {
    QAction* a = Action(def.Id);
    // enabling holds one flag per command id, and only actions whose state differs are changed.
    // The menu actions of headers and submenus are included, so a whole menu can be greyed out.
    const bool on = enabling[def.Id];
    if (a->isEnabled() != on) a->setEnabled(on);
  }
}

}  // namespace tavlon::ui
