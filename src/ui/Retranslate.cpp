/*
 * Translates a widget tree in place into the language in force. On a widget's first visit each
 * text is mapped back to English with EnglishOf and stored as a dynamic property on that widget.
 * Every visit then translates the stored English with Tr. Visit walks the tree depth-first and
 * skips any widget marked with kExcluded, along with everything under it. It covers window titles,
 * tips, and the texts of labels, buttons, group boxes, line-edit placeholders, fixed combo
 * entries, tabs and KxGrid headers. CatalogueTranslator answers Qt's own tr() lookups from the
 * same catalogue.
 */
#include "ui/Retranslate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include "shell/Language.h"
#include "support/Translation.h"
#include "ui/KxGrid.h"

namespace tavlon::ui {

namespace {

// Name of a dynamic property. When it reads true, Visit returns before touching the widget or its
// children.
constexpr const char* kExcluded = "tavlonNoTranslate";

QString Translated(const QString& english) {
  return QString::fromStdString(Tr(english.toStdString()));
}

// A text of the object in the language in force: its English words are kept under `key` on
// the first visit (found back from the text shown then), and the translation is returned.
QString Again(QObject* o, const char* key, const QString& shown) {
  // The property is invalid only on the first visit. Later visits ignore `shown`, so a text that
  // code sets after the first visit is replaced by the kept one.
  QVariant kept = o->property(key);
  if (!kept.isValid()) {
    kept = QString::fromStdString(EnglishOf(shown.toStdString()));
    o->setProperty(key, kept);
  }
  const QString english = kept.toString();
  // An empty English text stays empty and is never passed to Tr.
  return english.isEmpty() ? english : Translated(english);
}

QStringList AgainList(QObject* o, const char* key, const QStringList& shown) {
  // The same for a list, entry by entry. The kept list keeps the item positions of the first
  // visit.
  QVariant kept = o->property(key);
  if (!kept.isValid()) {
    QStringList english;
    for (const QString& s : shown) english << QString::fromStdString(EnglishOf(s.toStdString()));
    kept = english;
    o->setProperty(key, kept);
  }
  QStringList out;
  for (const QString& s : kept.toStringList()) out << (s.isEmpty() ? s : Translated(s));
  return out;
}

// A grid header line "caption,width,alignment": the whole line or its caption.
QString EnglishHeaderLine(const QString& headerLine) {
  // First the whole line is tried. If EnglishOf changes it, the line was a catalogue text as it
  // stands.
  const std::string whole = EnglishOf(headerLine.toStdString());
  if (whole != headerLine.toStdString()) return QString::fromStdString(whole);
  const qsizetype comma = headerLine.indexOf(QLatin1Char(','));
  // Without a comma the line has no caption part and is kept as is. With one, "X,120,0" becomes
  // EnglishOf("X") followed by ",120,0".
  if (comma < 0) return headerLine;
  return QString::fromStdString(EnglishOf(headerLine.left(comma).toStdString())) +
         headerLine.mid(comma);
}

QString TranslatedHeaderLine(const QString& english) {
  // Mirrors EnglishHeaderLine: the whole line is tried first, then only the caption before the
  // first comma.
  const QString whole = Translated(english);
  if (whole != english) return whole;
  const qsizetype comma = english.indexOf(QLatin1Char(','));
  if (comma < 0) return english;
  return Translated(english.left(comma)) + english.mid(comma);
}

void Visit(QWidget* w) {
  if (w->property(kExcluded).toBool()) return;
  // Only top-level windows other than MDI subwindows get their title translated, and only when the
  // title is not empty.
  if (!qobject_cast<QMdiSubWindow*>(w) && w->isWindow() && !w->windowTitle().isEmpty())
    w->setWindowTitle(Again(w, "tavlonEnTitle", w->windowTitle()));
  if (!w->toolTip().isEmpty()) w->setToolTip(Again(w, "tavlonEnTip", w->toolTip()));
  // An else-if chain, so each widget has its text handled as the first kind it matches. Titles and
  // tips are handled above for every widget.
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (!l->text().isEmpty()) l->setText(Again(l, "tavlonEnText", l->text()));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (!b->text().isEmpty()) b->setText(Again(b, "tavlonEnText", b->text()));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (!g->title().isEmpty()) g->setTitle(Again(g, "tavlonEnText", g->title()));
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (!e->placeholderText().isEmpty())
      e->setPlaceholderText(Again(e, "tavlonEnText", e->placeholderText()));
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Editable and empty combos are left alone. Only min(count, kept size) items are rewritten, so
    // items added after the first visit stay as they are.
    if (!c->isEditable() && c->count() > 0) {
      QStringList shown;
      for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
      const QStringList now = AgainList(c, "tavlonEnItems", shown);
      for (int i = 0; i < c->count() && i < now.size(); ++i) c->setItemText(i, now[i]);
    }
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    QStringList shown;
    for (int i = 0; i < t->count(); ++i) shown << t->tabText(i);
    const QStringList now = AgainList(t, "tavlonEnTabs", shown);
    for (int i = 0; i < t->count() && i < now.size(); ++i) t->setTabText(i, now[i]);
  } else if (auto* grid = qobject_cast<KxGrid*>(w)) {
    // A grid keeps its header lines under a property of its own. They are mapped line by line with
    // the caption rule above.
    QVariant kept = grid->property("tavlonEnHeader");
    if (!kept.isValid()) {
      QStringList english;
      for (const QString& headerLine : grid->Header()) english << EnglishHeaderLine(headerLine);
      kept = english;
      grid->setProperty("tavlonEnHeader", kept);
    }
    QStringList headerLines;
    for (const QString& headerLine : kept.toStringList())
      headerLines << TranslatedHeaderLine(headerLine);
    // An empty kept header leaves the grid untouched.
    if (!headerLines.isEmpty()) grid->SetHeader(headerLines);
  }
  // Only QWidget children are walked. Other QObject children are skipped.
  for (QObject* child : w->children())
    if (auto* cw = qobject_cast<QWidget*>(child)) Visit(cw);
}

}  // namespace

QString CatalogueTranslator::translate(const char* context, const char* sourceText,
                                       const char* disambiguation, int n) const {
  (void)context;
  (void)disambiguation;
  (void)n;
  // A null or empty source gives an empty QString, which Qt takes as having no translation.
  if (!sourceText || !*sourceText) return QString();
  const std::string t = Tr(sourceText);
  // An empty answer lets Qt keep the source text.
  return t == sourceText ? QString() : QString::fromStdString(t);
}

void RetranslateTree(QWidget* root) {
  // A null root is ignored.
  if (root) Visit(root);
}

void ExcludeFromTranslation(QObject* object) {
  // Visit checks this flag on entry, so the whole subtree under the object is skipped.
  if (object) object->setProperty(kExcluded, true);
}

}  // namespace tavlon::ui
