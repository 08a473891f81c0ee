// The interface language in the main window: the two language menus, a switch with records
// open, and the texts of the menus, dialogs and windows afterwards.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "UiTestMain.h"
#include "UiTestSupport.h"
#include "shell/Language.h"
#include "support/Translation.h"
#include "ui/MainForm.h"
#include "ui/MarkerControls.h"
#include "ui/RecordSettingsDialogs.h"
#include "ui/RecordWindow.h"
#include "ui/SettingsUserStore.h"

using namespace tavlon;
using namespace tavlon::ui;

namespace {

// Finds an entry by its tooltip, which holds the language code ("en", "hu") while the text shows
// the language's own name; returns nullptr when no code matches.
QAction* Entry(const QMenu* menu, const QString& hint) {
  for (QAction* a : menu->actions())
    if (a->toolTip() == hint) return a;
  return nullptr;
}

}  // namespace

class LanguageUiTest : public QObject {
  Q_OBJECT

 private slots:
  // Set once before any slot runs, so every form created below sees the same locale directory.
  void initTestCase() { qputenv("TAVLON_LOCALE_DIR", TAVLON_LOCALE_DIR); }
  // Switches back to English after the last slot, so the Hungarian chosen here does not remain the
  // language in force.
  void cleanupTestCase() { SetCurrentLanguage(TAVLON_LOCALE_DIR, "en"); }

  void MenusListTheLanguages() {
    TMainForm form;
    form.show();
    // The short wait lets the events queued by showing the form be handled before the menus are
    // read.
    QTest::qWait(50);
    QMenu* menu = form.findChild<QMenu*>(QStringLiteral("FakeLanguageAction"));
    QVERIFY(menu);
    QStringList names, popupNames;
    // Each entry is recorded as objectName=text, e.g. "LanguageItem1=English", so order, names and
    // labels are compared in one go.
    for (QAction* a : menu->actions()) names << a->objectName() + QLatin1Char('=') + a->text();
    for (QAction* a : form.LanguageMenu()->actions())
      popupNames << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(names, QStringList({QStringLiteral("LanguageItem1=English"),
                                 QStringLiteral("LanguageItem2=Magyar")}));
    QCOMPARE(popupNames, QStringList({QStringLiteral("PopupLangItem1=English"),
                                      QStringLiteral("PopupLangItem2=Magyar")}));
    // The language in force is ticked from the start; choosing it again changes nothing.
    QVERIFY(Entry(menu, QStringLiteral("en"))->isChecked());
    QVERIFY(!Entry(menu, QStringLiteral("hu"))->isChecked());
    QVERIFY(Entry(form.LanguageMenu(), QStringLiteral("en"))->isChecked());
    // A checkable action triggered again would normally toggle off; here the tick must stay.
    Entry(menu, QStringLiteral("en"))->trigger();
    QApplication::processEvents();
    QVERIFY(Entry(menu, QStringLiteral("en"))->isChecked());
    QVERIFY(!Entry(menu, QStringLiteral("hu"))->isChecked());
  }

  void ASwitchWithTwoRecordsTranslatesEverything() {
    TMainForm form;
    form.show();
    RecordWindow* a = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    RecordWindow* b = tavlon::test::OpenRecord(form, QStringLiteral(TAVLON_DEMO));
    QVERIFY(a && b);
    QTest::qWait(50);
    // A non-default index is chosen so it can be seen to survive the rebuilding of the combo box's
    // items in each switch.
    form.Markers()->MeresCmb()->setCurrentIndex(2);
    QApplication::processEvents();
    QCOMPARE(form.Action(TCommandId::FileOpen1)->text(), QStringLiteral("Open"));

    // From the toolbar's popup: the switch comes after the click.
    Entry(form.LanguageMenu(), QStringLiteral("hu"))->trigger();
    // Right after the trigger, the tick has already moved but the language is still en: the switch
    // itself runs only after the click has returned.
    QCOMPARE(QString::fromStdString(CurrentLanguage()), QStringLiteral("en"));
    QVERIFY(Entry(form.LanguageMenu(), QStringLiteral("hu"))->isChecked());
    QTRY_COMPARE(QString::fromStdString(CurrentLanguage()), QStringLiteral("hu"));
    QCOMPARE(form.Action(TCommandId::FileOpen1)->text(), QStringLiteral("Megnyitás"));
    QCOMPARE(form.findChild<QMenu*>(QStringLiteral("FakeFileAction"))->title(),
             QStringLiteral("Fájl"));
    // Undo and Redo, made by the undo group, follow too.
    QStringList edit;
    for (QAction* x : form.findChild<QMenu*>(QStringLiteral("FakeEditAction"))->actions())
      edit << x->text();
    // On failure the Edit menu's texts are printed, joined by '|'.
    QVERIFY2(edit.contains(QStringLiteral("Visszavonás")), qPrintable(edit.join(u'|')));
    QVERIFY2(edit.contains(QStringLiteral("Újra")), qPrintable(edit.join(u'|')));
    QVERIFY(!edit.contains(QStringLiteral("Undo")));
    QCOMPARE(form.Markers()->MeresCmb()->currentIndex(), 2);
    // Item 0 is compared against Tr at run time rather than a fixed Hungarian string, with a
    // second check that it is no longer English.
    QCOMPARE(form.Markers()->MeresCmb()->itemText(0), QString::fromStdString(Tr("Curve value")));
    QVERIFY(form.Markers()->MeresCmb()->itemText(0) != QStringLiteral("Curve value"));
    QCOMPARE(form.ShiftDialog()->windowTitle(), QStringLiteral("Görbe eltolása"));
    // Texts made when they are used come in the new language at once.
    QCOMPARE(QString::fromStdString(Tr("Invalid numeric input")),
             form.ShiftDialog()->tr("Invalid numeric input"));
    // A fresh store reads the choice back, so the switch is persisted; value_or("") makes a
    // missing key fail the compare.
    SettingsUserStore store;
    QCOMPARE(store.ReadString("Language").value_or(""), std::string("hu"));

    // And back, from the main menu.
    QMenu* menu = form.findChild<QMenu*>(QStringLiteral("FakeLanguageAction"));
    // The switch back comes from the main menu's entry, so both menus are shown to switch the
    // language.
    Entry(menu, QStringLiteral("en"))->trigger();
    QTRY_COMPARE(QString::fromStdString(CurrentLanguage()), QStringLiteral("en"));
    QCOMPARE(form.Action(TCommandId::FileOpen1)->text(), QStringLiteral("Open"));
    QCOMPARE(form.ShiftDialog()->windowTitle(), QStringLiteral("Shift Curve"));
    QCOMPARE(form.Markers()->MeresCmb()->currentIndex(), 2);
    // Tooltips are retranslated too, checked here in English.
    QCOMPARE(form.Action(TCommandId::SzethuzAction)->toolTip(), QStringLiteral("Zoom in"));
  }
};

// Runs every private slot in order and returns the failure count.
int RunLanguageUiTest(int argc, char** argv) {
  LanguageUiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LanguageUiTest.moc"
