/*
 * Runs the application's main window. It builds the commands, the status read-outs, the analysis
 * dock and the dialogs, opens records into MDI windows, and sends every command through RunCommand
 * to the active record window's model. ActionListUpdate is the central rule. It runs after each
 * command, on activation changes and whenever the event loop goes idle; it takes a snapshot of the
 * active window's state, enables or checks the commands from that snapshot, and makes the window's
 * stack the active one in the undo group. Edits go through Edit, which stores the model's earlier
 * state on the window's undo stack. Saving, derived curves and fault reports show a modal progress
 * dialog that pumps events. Printing, batch summaries and language changes are also handled here.
 */
#include "ui/MainForm.h"

#include "ui/AnalysisPanel.h"
#include "ui/BatchSummary.h"
#include "ui/DimDialogs.h"
#include "ui/RecordSettingsDialogs.h"
#include "ui/Retranslate.h"
#include "ui/RolesDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include "analysis/Frequency.h"
#include "curves/CurveText.h"
#include "records/CfgAdat2.h"
#include "recordwindow/DerivedCurves.h"
#include "shell/DataFolder.h"
#include "shell/Language.h"
#include "shell/RecordOpening.h"
#include "support/ExceptionW.h"
#include "support/FileNames.h"
#include "support/TextHelpers.h"
#include "ui/AboutBox.h"
#include "ui/CommandActions.h"
#include "ui/CurveArea.h"
#include "ui/EditCommand.h"
#include "ui/FaultReportFile.h"
#include "ui/FormatumDialog.h"
#include "ui/KepzesDialog.h"
#include "ui/LineDialog.h"
#include "ui/LineLocation.h"
#include "ui/MarkerControls.h"
#include "ui/MessageBoxes.h"
#include "ui/NameColumn.h"
#include "ui/OptionsDialog.h"
#include "ui/PageSetupDialog.h"
#include "ui/PrintPreviewDialog.h"
#include "ui/QtCanvas.h"
#include "ui/RecordPrinting.h"
#include "ui/RecordWindow.h"
#include "ui/RogzIdoDialog.h"
#include "ui/RxWindow.h"
#include "ui/SettingsBridge.h"
#include "ui/SorrendDialogs.h"
#include "ui/VektorWindow.h"

namespace tavlon::ui {

namespace {

// The per-user store value naming Plotwell's program (else it is looked for on PATH).
constexpr const char* kPlotwellKey = "PlotwellProgram";
// The per-user store value naming the file type chosen last in Save As.
constexpr const char* kSaveFilterKey = "SaveAsFilter";
// The per-user store value naming the folder summarised last.
constexpr const char* kBatchFolderKey = "BatchSummaryFolder";
// How long a command's message stays in the status line.
constexpr int kStatusMs = 15000;

// A dialog's filter list from filters of the form "Caption (*.a *.b)". The file system tells
// letter case apart, so each pattern also matches its upper-case form; "*.*" matches every
// file, with an extension or not.
QStringList DialogFilters(std::initializer_list<QString> filters) {
  QStringList out;
  for (QString f : filters) {
    const qsizetype open = f.lastIndexOf(QLatin1Char('('));
    const qsizetype close = f.lastIndexOf(QLatin1Char(')'));
    // A filter with no bracketed pattern list, or with brackets in the wrong order, is passed
    // through unchanged.
    if (open < 0 || close < open) {
      out << f;
      continue;
    }
    QStringList patterns;
    // The patterns between the last brackets are split on single spaces, so "(*.cfg *.cff)" gives
    // "*.cfg" and "*.cff".
    for (const QString& p : f.mid(open + 1, close - open - 1).split(QLatin1Char(' '))) {
      if (p == QLatin1String("*.*")) {
        patterns << QStringLiteral("*");
        continue;
      }
      patterns << p;
      // The upper-case copy is added only when it differs, so "*.cfg" becomes "*.cfg *.CFG" while
      // a pattern already in upper case stays single.
      if (p.toUpper() != p) patterns << p.toUpper();
    }
    // The caption and everything from the closing bracket on are kept around the new list, e.g.
    // "Records (*.cfg *.CFG *.cff *.CFF *.zav *.ZAV)".
    out << f.left(open + 1) + patterns.join(QLatin1Char(' ')) + f.mid(close);
  }
  return out;
}

// The Open dialog's filter: every record kind first, then one kind at a time.
QString OpenDialogFilter() {
  // The entries are joined with ";;", the separator that a single name-filter string uses between
  // filters.
  return DialogFilters(
             {TMainForm::tr("Records (*.cfg *.cff *.zav)"), TMainForm::tr("Comtrade Files (*.cfg)"),
              TMainForm::tr("Legacy Velmora Files (*.zav)"), TMainForm::tr("All Files (*.*)")})
      .join(QStringLiteral(";;"));
}

}  // namespace

TMainForm::TMainForm(AboutBox* about, QWidget* parent)
    : QMainWindow(parent), about_(about), recent_(store_) {
  setWindowTitle(QStringLiteral("Tavlon"));
  setWindowIcon(ApplicationIcon());
  setMinimumSize(400, 300);
  // From here on, message boxes shown through the shared helpers get this window as their parent.
  SetMessageBoxOwner(this);

  // The data folder and the settings file, named after the application.
  const QString title = QCoreApplication::applicationName().isEmpty()
                            ? QStringLiteral("Tavlon")
                            : QCoreApplication::applicationName();
  appDataDir_ = DataFolder(title.toStdString());
  // The data folder's name is joined to the file name with no separator added here, e.g. the data
  // folder followed by "Tavlon.ini" when the application has no name.
  iniFile_ = std::make_unique<TKxIniFile>(appDataDir_ + title.toStdString() + ".ini");

  mdi_ = new QMdiArea(this);
  mdi_->setViewMode(QMdiArea::SubWindowView);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);

  languageMenu_ = new QMenu(this);
  languageMenu_->setObjectName(QStringLiteral("LanguageMenu"));
  markers_ = new MarkerControls(this);
  // This comes after the MDI area exists, because the marker read-out asks the area for the active
  // window.
  BuildStatusReadout();
  connect(markers_, &MarkerControls::Changed, this, &TMainForm::ActionListUpdate);
  // Every command the actions trigger is passed to RunCommand. The marker controls' toolbar
  // widgets are handed to the command set.
  commands_ = new CommandActions(
      this, [this](TCommandId id) { RunCommand(id); }, markers_->ToolbarControls());
  // Curve names are shown by default, and each new window reads this check when it is made.
  Action(TCommandId::ViewNamesAction)->setChecked(true);
  // The Open Recent menu is rebuilt whenever the list changes. It is also built once now, before
  // FirstShow loads the list.
  recent_.SetOnChanged([this] { RebuildRecentMenu(); });
  RebuildRecentMenu();
  // The Window menu lists the open windows and is rebuilt each time it is about to show.
  if (QMenu* windows = commands_->Menu(TCommandId::FakeWindowAction))
    connect(windows, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);
  // When the splash closes, the rule runs again, so the commands that wait for SplashClosed become
  // enabled.
  if (about_) connect(about_, &AboutBox::SplashClosed, this, &TMainForm::ActionListUpdate);

  // Idle time: the rule runs whenever the event loop has nothing left to do.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &TMainForm::ActionListUpdate);
  // A change of active window changes which model the commands act on, so the rule runs at once.
  connect(mdi_, &QMdiArea::subWindowActivated, this, &TMainForm::ActionListUpdate);

  // The fault analysis beside the records, for the active one.
  analysis_ = new AnalysisPanel(this);
  // Below the records: the event table is wide, a row per event.
  addDockWidget(Qt::BottomDockWidgetArea, analysis_);
  // The dock stays hidden until the Fault Analysis command, Other Line End, or analysis on open
  // shows it.
  analysis_->hide();
  // A visible panel follows the active window; a hidden one is left alone until it is shown.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
    if (analysis_->isVisible()) analysis_->ShowFor(ActiveRecordWindow());
  });
  // Keeps the command's check in step when the dock is closed from its own title bar or shown
  // again.
  connect(analysis_, &QDockWidget::visibilityChanged, this, [this](bool) {
    Action(TCommandId::FaultAnalysisAction)->setChecked(analysis_->isVisible());
  });
  // Each request from the panel acts on whatever window is active at that moment. The model and
  // the shown result are checked because the window may still be loading.
  connect(analysis_, &AnalysisPanel::EventChosen, this, [this](int index) {
    RecordWindow* w = ActiveRecordWindow();
    if (w && w->Model() && analysis_->Shown())
      AnalysisPanel::GoToEvent(*w->Model(), *analysis_->Shown(), index);
  });
  connect(analysis_, &AnalysisPanel::RolesRequested, this,
          [this] { ChannelRoles(ActiveRecordWindow()); });
  connect(analysis_, &AnalysisPanel::RxRequested, this,
          [this] { ShowRxDiagram(ActiveRecordWindow()); });
  connect(analysis_, &AnalysisPanel::LineRequested, this,
          [this] { LineParameters(ActiveRecordWindow()); });
  connect(analysis_, &AnalysisPanel::OtherEndRequested, this,
          [this] { OtherLineEnd(ActiveRecordWindow()); });
  connect(analysis_, &AnalysisPanel::OtherCurvesRequested, this,
          [this] { OtherEndCurves(ActiveRecordWindow()); });
  connect(analysis_, &AnalysisPanel::LocationChosen, this, [this](int index) {
    RecordWindow* w = ActiveRecordWindow();
    if (w && w->Model() && analysis_->ShownLocation())
      AnalysisPanel::GoToLocationWindow(*w->Model(), *analysis_->ShownLocation(), index);
  });

  // The settings dialog is the next window created; it reads the settings file now.
  options_ = new OptionsDialog(iniFile_.get(), appDataDir_, this, this);
  kepzes_ = new KepzesDialog(this);
  formatum_ = new FormatumDialog(this);
  sorrend_ = new SorrendDialog(this);
  rogzIdo_ = new RogzIdoDialog(this);
  selSecond_ = new SelSecondDialog(this);
  kezdVegDlg_ = new KezdVegIdoDialog(this);
  eltDlg_ = new EltDialog(this);
  allomasDlg_ = new AllomasNevDialog(this);
  dimDlg_ = new DimDialog(this);

  // Printing: the page setup from the per-user store, the printer the print dialog keeps its
  // choices in, and Plotwell looked up once for this run.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Landscape with zero printer margins by default; the page setup's values go to each print
  // separately.
  printer_->setPageOrientation(QPageLayout::Landscape);
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // The paper the user chose, else the one the system's printer has.
  pageSetup_.Load(store_, printer_->pageLayout().pageSize().id() == QPageSize::Letter
                              ? TPaperSize::Letter
                              : TPaperSize::A4);
  // Puts the paper read from the store on the printer before any print, preview or page count.
  ApplyPaper();
  pageSetupDlg_ = new PageSetupDialog(this);
  preview_ = new PrintPreviewDialog(this);
  // "Time window" in the page setup: the active window's parameters.
  pageSetupDlg_->SetTimeWindow([this] {
    if (RecordWindow* w = ActiveRecordWindow()) AblakPozEltolas(w);
  });
  // The external print program's path from the store, or empty when none is stored. PATH is handed
  // along for the lookup.
  dataModule_ = std::make_unique<TDataModule1>(store_.ReadString(kPlotwellKey).value_or(""),
                                               qEnvironmentVariable("PATH").toStdString());

  // Undo and redo of the active window's editing, at the top of the Edit menu; what they put
  // back (the roles and the line too) reaches the analysis panel.
  undoGroup_ = new QUndoGroup(this);
  // Made once the group exists and before any record window adds its stack to it.
  BuildUndoActions();
  // Every undo or redo moves the stack index, so the panel and the R-X diagram read again the
  // roles, line and direction that were put back.
  connect(undoGroup_, &QUndoGroup::indexChanged, this,
          [this] { RefreshAnalysis(ActiveRecordWindow()); });
  if (QMenu* top = commands_->Menu(TCommandId::TopCurveAction))
    connect(top, &QMenu::aboutToShow, this, &TMainForm::RebuildTopCurveMenu);
  // A curve dragged over the toolbar scrolls the strips up.
  commands_->ToolBar()->setAcceptDrops(true);
  // The main window takes file drops itself (dragEnterEvent and dropEvent); the toolbar's drag
  // events go through eventFilter.
  setAcceptDrops(true);
  commands_->ToolBar()->installEventFilter(this);
  // Sets the first enabled state before the window is shown.
  ActionListUpdate();

  // Maximised; the geometry covers the screen also where no window manager maximises.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  // The state flag is set as well, so that the window counts as maximised when it is shown.
  setWindowState(windowState() | Qt::WindowMaximized);
}

TMainForm::~TMainForm() {
  // The area reports activation changes of the windows it closes while this object goes, and
  // nothing may run the rule on a half-destroyed window.
  disconnect(mdi_, nullptr, this, nullptr);
  // The same for the analysis panel, which reports its visibility as it goes with this object.
  disconnect(analysis_, nullptr, this, nullptr);
  // And the undo group, whose stacks leave it as the record windows close.
  disconnect(undoGroup_, nullptr, this, nullptr);
  // Without this, the idle hook could call the rule on this object while its members are being
  // destroyed.
  disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
  // The settings dialog reads the settings file, which goes with this object's members.
  delete options_;
  options_ = nullptr;
  // The shared owner is cleared only if it still names this window.
  if (MessageBoxOwner() == this) SetMessageBoxOwner(nullptr);
}

QAction* TMainForm::Action(TCommandId id) const {
  return commands_->Action(id);
}

// Null when no subwindow is active, or when the active one holds a widget that is not a record
// window.
RecordWindow* TMainForm::ActiveRecordWindow() const {
  QMdiSubWindow* sub = mdi_->currentSubWindow();
  return sub ? qobject_cast<RecordWindow*>(sub->widget()) : nullptr;
}

// Returned in the area's list order; subwindows holding other widgets are skipped.
QList<RecordWindow*> TMainForm::RecordWindows() const {
  QList<RecordWindow*> windows;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (auto* w = qobject_cast<RecordWindow*>(sub->widget())) windows << w;
  return windows;
}

TEnableSnapshot TMainForm::Snapshot() const {
  // Gathers everything ActionList1Update needs into one value. Facts about the whole application
  // come first; the active window's markers, selection and clipboard relation follow only when
  // that window has a loaded model.
  TEnableSnapshot s;
  s.AnyRecordWindow = !mdi_->subWindowList().isEmpty();
  s.TwoValueChecked = KetMeres();
  s.SplashClosed = !about_ || about_->SplashDone();
  s.RecentFilesNotEmpty = !recent_.Empty();
  RecordWindow* w = ActiveRecordWindow();
  TMDIChild* m = w ? w->Model() : nullptr;  // null while the record loads
  // Without a model, Active stays false and every window field keeps its default.
  if (!m) return s;
  s.Active = true;
  s.HasAnalogCurve = m->ElsoValosCurve() != nullptr;
  s.AktSelected = m->AktSelected();
  s.StripCount = static_cast<int>(m->ZirGraphs().size());
  if (m->BalMarker()) s.BalPozicio = m->BalMarker()->Pozicio();
  if (m->JobbMarker()) s.JobbPozicio = m->JobbMarker()->Pozicio();
  s.AblakPozicio = m->AblakPozicio();
  s.CurveAreaWidth = m->CurveAreaWidth();
  s.SzethuzLehet = m->SzethuzLehet();
  s.OsszenyomLehet = m->OsszenyomLehet();
  // AktSelected of -1 means no strip is selected, so the strip fields stay at their defaults.
  if (const TZirGraph* g =
          m->AktSelected() >= 0 ? m->ZirGraphs()[m->AktSelected()].get() : nullptr) {
    s.SelStripCurves = g->CurveCount();
    s.SelStripAnalog = g->IsAnalog();
    s.SelStripVisible = g->Lathato();
  }
  s.MultiSel = m->MultiSel();
  s.AnalogGraphDb = m->AnalogGraphDb();
  s.FileTipSzerk = m->FileTipSzerk();
  s.ClipboardCount = clipboard_.Count();
  // Compared by address: true only when the clipboard's curves came from this very model.
  s.CopyFromActive = clipboard_.CopyFrom() == m;
  // An empty clipboard reads as false, so Items(0) is reached only when there is at least one
  // curve.
  s.ClipFirstAnalog = !clipboard_.Empty() && clipboard_.Curves().Items(0).JelTip() == JelTip_valos;
  return s;
}

void TMainForm::ActionListUpdate() {
  // The flag stops re-entry: setting checks and cursors can emit signals that lead back here. A
  // null commands_ covers calls made while the constructor is still building the actions.
  if (updating_ || !commands_) return;
  updating_ = true;
  RecordWindow* active = ActiveRecordWindow();
  // Work tied to a change of active window runs only when the window differs from the one seen
  // last time.
  if (active != markersWindow_) {
    // The diagram of the window left goes; the new window's comes when it can.
    if (markersWindow_ && markersWindow_->DiagramShown()) markersWindow_->Diagram()->hide();
    markersWindow_ = active;
    markers_->SetWindow(active);
    ShowMarkerStatus();
    // The new window's phasor diagram appears only when both markers are placed, the command is
    // checked and the user has not closed that diagram by hand.
    if (active && active->Model() && active->Model()->BalMarker() &&
        active->Model()->JobbMarker() && Action(TCommandId::VektorAction)->isChecked() &&
        !active->Diagram()->Model().ClosedByHand) {
      active->Diagram()->ShowDiagram();
    }
  }
  // Undo and redo always act on the active window's stack, and on no stack when no window is
  // active.
  if (undoGroup_) undoGroup_->setActiveStack(active ? active->UndoStack() : nullptr);
  const TEnabling enabling = ActionList1Update(Snapshot());
  commands_->Apply(enabling);
  // The marker controls get the same enabling, together with the two-value measuring mode.
  markers_->Apply(enabling, KetMeres());
  // The toggle buttons show the active window's markers; released without a window.
  const MarkerControls::Toggles toggles = markers_->ActiveToggles();
  const std::pair<TCommandId, bool> checks[] = {{TCommandId::BMarkerAction, toggles.Bal},
                                                {TCommandId::JMarkerAction, toggles.Jobb},
                                                {TCommandId::IdoTartAction, toggles.IdoTartInMs}};
  // setChecked is called only on a change, so no toggled signal fires when nothing moved.
  for (const auto& [id, on] : checks)
    if (Action(id)->isChecked() != on) Action(id)->setChecked(on);
  // Runs at the end of every pass, so the status line follows a window switch or a newly loaded
  // record.
  ShowRecordWarnings(active);
  updating_ = false;
}

// The labels are added in this order and shown left to right: mouse time, value, left marker,
// right marker, interval.
void TMainForm::BuildStatusReadout() {
  // Time and value under the mouse, then the markers: each field with its label.
  for (QLabel** l : {&statusMouse_, &statusValue_, &statusLeft_, &statusRight_, &statusSpan_}) {
    *l = new QLabel(this);
    (*l)->setMinimumWidth(90);
    // ReTranslate fills these labels itself through ShowMouseReadout and ShowMarkerStatus, so they
    // are kept out of the general retranslation.
    ExcludeFromTranslation(*l);
    statusBar()->addPermanentWidget(*l);
  }
  statusValue_->setMinimumWidth(160);
  // Starts with the no-time value, the same one used when the mouse leaves a curve area.
  ShowMouseReadout(kNincsIdo, QString());
  ShowMarkerStatus();
}

void TMainForm::ShowMouseReadout(double ms, const QString& value) {
  // The time label is empty when MarkerVan rejects the time (the value used on leaving); otherwise
  // it shows the time with digit grouping.
  statusMouse_->setText(
      MarkerVan(ms) ? tr("Time: %1 ms").arg(QString::fromStdString(SzamCsoportos(ms))) : QString());
  statusValue_->setText(value);
}

void TMainForm::ShowMarkerStatus() {
  RecordWindow* w = ActiveRecordWindow();
  const TMDIChild* m = w ? w->Model() : nullptr;
  const TMarker* bal = m ? m->BalMarker() : nullptr;
  const TMarker* jobb = m ? m->JobbMarker() : nullptr;
  auto time = [](const TMarker* k) {
    return QString::fromStdString(SzamCsoportos(k->PozicioIdo()));
  };
  statusLeft_->setText(bal ? tr("Left: %1 ms").arg(time(bal)) : QString());
  statusRight_->setText(jobb ? tr("Right: %1 ms").arg(time(jobb)) : QString());
  // The interval is the right marker's time minus the left one's, e.g. left at 20 ms and right at
  // 5 ms show -15 ms.
  statusSpan_->setText(bal && jobb ? tr("Interval: %1 ms")
                                         .arg(QString::fromStdString(
                                             SzamCsoportos(jobb->PozicioIdo() - bal->PozicioIdo())))
                                   : QString());
}

void TMainForm::ShowRecordWarnings(RecordWindow* active) {
  // What the reader worked around in the active record stays in view below the windows.
  QString text;
  // Warnings are joined with two spaces, e.g. "A" and "B" give "A  B"; no window or no model gives
  // empty text.
  if (active && active->Model())
    for (const std::string& w : active->Model()->Warnings())
      text += (text.isEmpty() ? QString() : QStringLiteral("  ")) + QString::fromStdString(w);
  // A command's message stays until its time is up; the warnings come back after it.
  const QString current = statusBar()->currentMessage();
  // A non-empty message that is not the warnings shown last belongs to a command and is left until
  // it times out. The next idle pass then finds it gone and puts the warnings back.
  if (!current.isEmpty() && current != shownWarnings_) return;
  shownWarnings_ = text;
  // The message is rewritten only on a change, since this runs at every idle moment.
  if (current != text) {
    if (text.isEmpty())
      statusBar()->clearMessage();
    else
      statusBar()->showMessage(text);
  }
}

void TMainForm::ShowStatus(const QString& text) {
  // Timed, unlike the warnings, so they come back after 15 s.
  statusBar()->showMessage(text, kStatusMs);
}

QString TMainForm::MPoz() const {
  return markers_->MPoz();
}

QString TMainForm::MKul() const {
  return markers_->MKul();
}

bool TMainForm::ViewNames() const {
  return Action(TCommandId::ViewNamesAction)->isChecked();
}

bool TMainForm::KetMeres() const {
  return Action(TCommandId::TwoValueAction)->isChecked();
}

void TMainForm::RunCommand(TCommandId id) {
  // The active window is taken once. Each case checks it, or its model, because there may be no
  // active window or its record may still be loading.
  RecordWindow* w = ActiveRecordWindow();
  switch (id) {
    case TCommandId::FileOpen1:
      FileOpen();
      break;
    case TCommandId::FileClose1:
      if (QMdiSubWindow* sub = mdi_->currentSubWindow()) sub->close();
      break;
    case TCommandId::FileSave1:
      if (w) SaveRecord(w, std::nullopt);
      break;
    case TCommandId::FileSaveAs1:
      if (w) FileSaveAs(w);
      break;
    case TCommandId::FilePageSetting1:
      FilePageSetting();
      break;
    case TCommandId::FilePrint1:
      if (w) FilePrint(w);
      break;
    case TCommandId::FilePrintPreview1:
      if (w) FilePrintPreview(w);
      break;
    case TCommandId::FPrintReg1:
      if (w) PrintWithPlotwell(w);
      break;
    case TCommandId::FaultReportAction:
      if (w) FaultReportCommand(w);
      break;
    case TCommandId::BatchSummaryAction:
      BatchSummaryCommand();
      break;
    case TCommandId::FileExit1:
      FileExit();
      break;
    case TCommandId::Kepzes:
      // The dialog chooses between a single formula curve, which is added through Edit, and curves
      // computed over time, which go through NewDerivedCurves with progress and Cancel.
      if (TMDIChild* m = w ? w->Model() : nullptr) {
        if (!kepzes_->Execute(m, this)) break;
        if (kepzes_->OverTimeChosen()) {
          NewDerivedCurves(w);
        } else {
          const TKepzesForm& k = kepzes_->Model();
          // k refers to the dialog's model, which is still alive during this synchronous call.
          Edit(w, tr("New Curve"), [&k](TMDIChild& model) {
            return model.KepzettGorbe(k.KepzesLeiro(), k.GorbeNev(), k.GorbeDim()) != nullptr;
          });
        }
      }
      break;
    case TCommandId::GorbeAction:
      // The dialog writes the strips on OK: the state before it is what an undo puts back.
      if (Edit(w, tr("Format Curve"),
               [this](TMDIChild& model) { return formatum_->Execute(&model, this); }) &&
          w->DiagramShown())
        w->Diagram()->Frissites(true);
      break;
    case TCommandId::ViewRogzIdo:
      if (TMDIChild* m = w ? w->Model() : nullptr) rogzIdo_->Execute(m, this);
      break;
    case TCommandId::VektorAction: {
      // Turning the diagram command on or off clears every window's closed-by-hand flag, so the
      // new state applies to all of them again.
      const bool on = Action(id)->isChecked();
      for (RecordWindow* r : RecordWindows())
        if (r->Model()) r->Diagram()->Model().ClosedByHand = false;
      if (w && w->Model()) {
        if (on)
          w->Diagram()->ShowDiagram();
        else if (w->DiagramShown())
          w->Diagram()->hide();
      }
      break;
    }
    case TCommandId::FormatCopyAction:
      FormatCopyCommand(w);
      break;
    case TCommandId::EditAllNev:
      if (w) SetAllomas(w);
      break;
    case TCommandId::EditEltolas:
      if (w) RogzIdoEltolas(w);
      break;
    case TCommandId::KezdVegIdoAction:
      if (w) AblakPozEltolas(w);
      break;
    case TCommandId::ZoomFitAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) m->ZoomToFit();
      break;
    case TCommandId::ZoomMarkersAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) m->ZoomToMarkers();
      break;
    case TCommandId::GoStartAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) m->GoToStart();
      break;
    case TCommandId::GoTriggerAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) m->GoToTrigger();
      break;
    case TCommandId::GoEndAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) m->GoToEnd();
      break;
    case TCommandId::FaultAnalysisAction:
      if (Action(id)->isChecked()) {
        analysis_->show();
        // A few rows high: the records keep most of the window.
        resizeDocks({analysis_}, {200}, Qt::Vertical);
        analysis_->ShowFor(w);
      } else {
        analysis_->hide();
      }
      break;
    case TCommandId::RxDiagramAction:
      ShowRxDiagram(w);
      break;
    case TCommandId::GoToFaultAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) {
        // Event 0 of the panel's analysis of this model is the one jumped to; a false return means
        // there was none, and the status line says so.
        const auto result = analysis_->Analysis(*m);
        if (!AnalysisPanel::GoToEvent(*m, *result, 0)) ShowStatus(tr("No fault found."));
      }
      break;
    case TCommandId::ChannelRolesAction:
      ChannelRoles(w);
      break;
    case TCommandId::LineParametersAction:
      LineParameters(w);
      break;
    case TCommandId::FitScaleAction:
      Edit(w, tr("Fit Scale to Data"), [](TMDIChild& model) { return model.FitScaleToData(); });
      break;
    case TCommandId::LanguageBtnAction:
      // Below the button, centred on its left edge.
      if (QWidget* button = commands_->ToolBar()->widgetForAction(Action(id))) {
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        languageMenu_->popup(at - QPoint(languageMenu_->sizeHint().width() / 2, 0));
      }
      break;
    case TCommandId::FakeLanguageAction:
    case TCommandId::DimAction:
      if (w) ChangeUnits(w);
      break;
    case TCommandId::OpenZasAction:
      if (w) OpenTemplateCommand(w);
      break;
    case TCommandId::SaveZasAction:
      if (w) SaveTemplateCommand(w);
      break;
    case TCommandId::SameMinMaxAction:
      Edit(w, tr("Same Scale Min. Max. Per Units"), [](TMDIChild& model) {
        model.SameMinMax();
        return true;
      });
      break;
    case TCommandId::EditCut1:
      // EditedQuestion lets the model ask before it marks the record edited. What the model
      // returns decides whether an undo step is recorded.
      Edit(w, tr("Cut"),
           [this](TMDIChild& model) { return model.Kivagas(clipboard_, EditedQuestion()); });
      break;
    case TCommandId::EditCopy1:
      // Copying changes no record, so it does not go through Edit and leaves no undo step.
      if (TMDIChild* m = w ? w->Model() : nullptr) m->Masolas(clipboard_);
      break;
    case TCommandId::EditPaste1:
      Edit(w, tr("Paste"),
           [this](TMDIChild& model) { return model.Beillesztes(clipboard_, EditedQuestion()); });
      break;
    case TCommandId::EditDelete1:
      Edit(w, tr("Delete"),
           [this](TMDIChild& model) { return model.Torles(clipboard_, EditedQuestion()); });
      break;
    case TCommandId::SeparateAction:
      Edit(w, tr("Separate Curves"), [](TMDIChild& model) { return model.Separate(); });
      break;
    case TCommandId::PasteMoveAction:
      // A failed move is reported only when a loaded model was there; with no window, nothing is
      // said.
      if (w && w->Model() && !Edit(w, tr("Move To Selected"), [this](TMDIChild& model) {
            return model.MoveToSelected(clipboard_);
          }))
        ShowMessage(MessageKind::Error, tr("Operation cannot be executed"));
      break;
    case TCommandId::PasteCombineAction:
      if (w && w->Model() && !Edit(w, tr("Combine With Selected"), [this](TMDIChild& model) {
            return model.CombineWithSelected(clipboard_);
          }))
        ShowMessage(MessageKind::Error, tr("Operation cannot be executed"));
      break;
    case TCommandId::SorrAction:
      if (TMDIChild* m = w ? w->Model() : nullptr) {
        // The dialog starts with the options' "hide unchanged" choice. The order and visibility
        // are applied only on OK, as one undo step.
        if (sorrend_->Execute(m, options_->Model().HideNotChanged(), this)) {
          const TSorrendFrm& f = sorrend_->Model();
          // f is the dialog's model and is read while Edit runs synchronously.
          Edit(w, tr("Sort/Hide"), [&f](TMDIChild& model) {
            model.Sorrend(f.Order(), f.Visible());
            return true;
          });
        }
      }
      break;
    case TCommandId::SelSecondCurveAction:
      SelSecondCurve(w);
      break;
    case TCommandId::FakePasteSpecialAction:
    case TCommandId::TopCurveAction:
    case TCommandId::ViewNamesAction:
      ViewNames(Action(id)->isChecked());
      break;
    case TCommandId::TwoValueAction:
      markers_->SetKetMeres(Action(id)->isChecked());
      break;
    case TCommandId::BMarkerAction:
      markers_->ToggleBalMarker();
      break;
    case TCommandId::JMarkerAction:
      markers_->ToggleJobbMarker();
      break;
    case TCommandId::MarkerLToLeftAction:
      markers_->StepMarker(true, true);
      break;
    case TCommandId::MarkerLToRightAction:
      markers_->StepMarker(true, false);
      break;
    case TCommandId::MarkerRToLeftAction:
      markers_->StepMarker(false, true);
      break;
    case TCommandId::MarkerRToRightAction:
      markers_->StepMarker(false, false);
      break;
    case TCommandId::BMPozAction:
      markers_->EnterBalMarkerPos();
      break;
    case TCommandId::JMPozAction:
      markers_->EnterJobbMarkerPos();
      break;
    case TCommandId::IdoTartAction:
      markers_->ToggleIdoTartInMs();
      break;
    case TCommandId::SzethuzAction:
      if (w) w->ZoomIn();
      break;
    case TCommandId::OsszenyomAction:
      if (w) w->ZoomOut();
      break;
    case TCommandId::OptionsAction:
      options_->Execute(this);
      break;
    case TCommandId::WindowCascade1:
      mdi_->cascadeSubWindows();
      break;
    case TCommandId::WindowTileHorizontal1:
      TileRecordWindows(Qt::Horizontal);
      break;
    case TCommandId::WindowTileVertical1:
      TileRecordWindows(Qt::Vertical);
      break;
    case TCommandId::HelpAbout1:
      // The About box opens only after its splash has finished.
      if (about_ && about_->SplashDone()) about_->Execute(this);
      break;
    case TCommandId::FakeEditAction:
    case TCommandId::FakeFileAction:
    case TCommandId::FakeOpenRecentAction:
    case TCommandId::FakeViewAction:
    case TCommandId::FakeValueAction:
    case TCommandId::FakeFormatAction:
    case TCommandId::FakeWindowAction:
    case TCommandId::FakeHelpAction:
    case TCommandId::Count:
      break;
  }
  // Every command, even one that did nothing, ends with the enabling rule, so the toolbar shows
  // its effect at once.
  ActionListUpdate();
}

// --- Printing ----------------------------------------------------------------------------------

TPrintHeaderTexts TMainForm::PrintHeaderTexts() const {
  // The texts the printed header uses: the marker position and difference, and the two measuring
  // type names as they stand in the controls now.
  TPrintHeaderTexts t;
  t.MPoz = MPoz().toStdString();
  t.MKul = MKul().toStdString();
  t.MeresTipus1 = markers_->GetMeresTipusStr(0).toStdString();
  t.MeresTipus2 = markers_->GetMeresTipusStr(1).toStdString();
  return t;
}

void TMainForm::FilePageSetting() {
  // The printer's paper changes only when the dialog is accepted.
  if (pageSetupDlg_->Execute(pageSetup_, store_, this)) ApplyPaper();
}

void TMainForm::ApplyPaper() {
  // Any paper other than Letter is printed as A4.
  printer_->setPageSize(
      QPageSize(pageSetup_.Paper() == TPaperSize::Letter ? QPageSize::Letter : QPageSize::A4));
}

bool TMainForm::PrintPages(RecordWindow* window, int first, int last) {
  const TMDIChild* m = window ? window->Model() : nullptr;
  // The flag is set only while PrintRecordPages runs, so a print started during another one's
  // progress is refused.
  if (!m || nyomtFolyamatban_) return false;
  // An active printer state means the printer is still busy with a job.
  if (printer_->printerState() == QPrinter::Active) {
    ShowMessage(MessageKind::Error, tr("Printer is busy."));
    return false;
  }
  nyomtFolyamatban_ = true;
  const PrintOutcome outcome =
      PrintRecordPages(this, *printer_, *m, pageSetup_.Values(), window->logicalDpiX(),
                       PrintHeaderTexts(), first, last);
  nyomtFolyamatban_ = false;
  if (!outcome.Error.isEmpty()) ShowMessage(MessageKind::Error, outcome.Error);
  return outcome.Printed;
}

void TMainForm::FilePrint(RecordWindow* window) {
  const TMDIChild* m = window->Model();
  if (!m || nyomtFolyamatban_) return;
  int n = 1;
  {
    // The painter is only there so that the device can be built. The throwaway layout counts the
    // pages and checks the width before the dialog opens.
    QPainter unused;
    QtPrinterDevice device(*printer_, unused);
    TRecordPrint print(*m, device, pageSetup_.Values(), window->logicalDpiX());
    // At this zoom no curve fits across the page, so the command ends before the dialog opens.
    if (!print.PageWidthUsable()) {
      ShowMessage(MessageKind::Error,
                  tr("The page has no room for the curves at this zoom: choose smaller margins, "
                     "leave out the curve names or zoom out."));
      return;
    }
    n = print.PageCount();
  }
  QPrintDialog dialog(printer_.get(), this);
  // One page: all pages only; more: a range within them, its last page preset to the last.
  dialog.setMinMax(1, n);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, n > 1);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  // The previous from-page is kept if it fits and the to-page is reset to the last page, e.g. with
  // n = 4 a previous from-page of 2 gives 2..4, and one of 6 gives 4..4.
  if (n > 1) printer_->setFromTo(std::clamp(printer_->fromPage(), 1, n), n);
  if (dialog.exec() != QDialog::Accepted) return;
  int first = 1, last = n;
  // Clamped again because the user may type pages outside 1..n. The last page never falls below
  // the first, e.g. from 3 to 1 with n = 5 prints page 3 only.
  if (n > 1 && printer_->printRange() == QPrinter::PageRange) {
    first = std::clamp(printer_->fromPage(), 1, n);
    last = std::clamp(printer_->toPage(), first, n);
  }
  PrintPages(window, first, last);
}

void TMainForm::FilePrintPreview(RecordWindow* window) {
  const TMDIChild* m = window->Model();
  if (!m) return;
  // The range and the names chosen in the preview are kept as the page setup, so that the
  // print it leads to has the pages it showed.
  preview_->Execute(
      *m, *printer_, pageSetup_.Values(), window->logicalDpiX(), PrintHeaderTexts(),
      [this, window] {
        // The preview prints only while its window is still the active one.
        if (ActiveRecordWindow() == window) FilePrint(window);
      },
      [this](const TPageSetup& setup) { pageSetup_.Accept(setup, store_); });
}

void TMainForm::PrintWithPlotwell(RecordWindow* window) {
  const TMDIChild* m = window->Model();
  if (!m) return;
  // processStarter_ is handed in to launch the program. The result's kind chooses how its text is
  // shown, and a successful result shows nothing.
  const TPlotwellResult r = PrintRegisztratum(*m, *dataModule_, processStarter_);
  if (r.Kind == TPlotwellResult::Error)
    ShowMessage(MessageKind::Error, QString::fromStdString(r.Text));
  else if (r.Kind == TPlotwellResult::Warning)
    ShowMessageOnScreen(MessageKind::Warning, QString::fromStdString(r.Text));
}

// --- Fault report and batch summary ------------------------------------------------------------

QString TMainForm::FaultReportName(const QString& recordFile) {
  // Same folder and base name as the record, with .pdf, e.g. /data/a.b.cfg gives /data/a.b.pdf,
  // since completeBaseName drops only the last suffix.
  const QFileInfo record(recordFile);
  return QDir(record.absolutePath()).filePath(record.completeBaseName() + QStringLiteral(".pdf"));
}

void TMainForm::FaultReportCommand(RecordWindow* window) {
  const TMDIChild* m = window->Model();
  if (!m) return;
  QFileDialog dialog(this, tr("Fault Report"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(DialogFilters({tr("PDF Files (*.pdf)"), tr("All Files (*.*)")}));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  const QFileInfo name(FaultReportName(QString::fromStdString(m->FajlNev())));
  dialog.setDirectory(name.absolutePath());
  dialog.selectFile(name.fileName());
  // A dialog closed without a file ends the command with nothing written.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  WriteFaultReport(window, dialog.selectedFiles().front());
}

bool TMainForm::NewDerivedCurves(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return false;
  const TOverTimeForm& form = kepzes_->OverTime();
  const std::vector<analysis::DerivedRequest> requests = form.Requests();
  const std::vector<std::string> names = form.Names();
  // Without requests there is nothing to compute, and nothing is recorded.
  if (requests.empty()) return false;
  // One cycle of the frequency the markers measure with; the line data's kL for the earth
  // loops; the record's current direction.
  const double frequency = m->UsedFrequency();
  analysis::DerivedOptions options = DerivedOptionsOf(m->LineJson(), m->ReverseCurrent());
  // The bar runs from 0 to 1000 over all requests, and each request gets an equal share.
  QProgressDialog progress(tr("Computing the curves..."), tr("Cancel"), 0, 1000, this);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(400);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  std::vector<std::unique_ptr<TZirCurve>> made;
  std::string message;
  QString shown;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The loop stops at the first failure or cancel, since only a failing request sets message.
  for (size_t k = 0; k < requests.size() && message.empty(); ++k) {
    // Called every few ten thousand samples: the window stays alive, and no other command
    // reaches the record while the dialog is up.
    options.progress = [&](double f) {
      // E.g. with 4 requests, request k = 1 at f = 0.5 sets 1000 × 1.5 / 4 = 375.
      progress.setValue(static_cast<int>(1000 * (static_cast<double>(k) + f) /
                                         static_cast<double>(requests.size())));
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    };
    std::unique_ptr<TZirCurve> c =
        MakeDerivedCurve(requests[k], m->ZirCurves(), frequency, options,
                         m->Settings().DefCalcColor, message, LineImpedanceOf(m->LineJson()));
    // A null curve with the message "cancelled" is the user's cancel: it ends the loop without an
    // error box. Any other failure names the curve from the form's names, or none when the name
    // list is shorter.
    if (c)
      made.push_back(std::move(c));
    else if (message != "cancelled")
      shown = tr("%1 cannot be made: %2")
                  .arg(QString::fromStdString(k < names.size() ? names[k] : std::string()),
                       QString::fromStdString(message));
  }
  QApplication::restoreOverrideCursor();
  progress.reset();
  if (!message.empty()) {
    // Nothing is added unless every curve could be made.
    if (!shown.isEmpty()) ShowMessage(MessageKind::Error, shown);
    return false;
  }
  // The curves are handed over in one step, so the whole set is one undo entry; an empty result
  // counts as no edit.
  const bool added = Edit(window, tr("New Curve"), [&made](TMDIChild& model) {
    return !model.InsertCurves(std::move(made)).empty();
  });
  if (added && window->DiagramShown()) window->Diagram()->Frissites(true);
  return added;
}

bool TMainForm::WriteFaultReport(RecordWindow* window, const QString& pdf) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return false;
  const QString shown = QDir::toNativeSeparators(pdf);
  // A 0..0 range shows a busy bar until the job's first progress call sets the real page count.
  QProgressDialog progress(tr("Writing the fault report..."), tr("Cancel"), 0, 0, this);
  progress.setObjectName(QStringLiteral("FaultReportProgress"));
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(400);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  FaultReportJob job;
  job.fileName = m->FajlNev();
  job.paper = pageSetup_.Paper();
  // Where the faults lie as the panel shows it: the window's line, its current direction and
  // the other end chosen for it.
  {
    LineSetup setup;
    // Line data that cannot be read leave the job without a line or location options; the current
    // direction is passed either way.
    if (!m->LineJson().empty() && ReadLineSetup(m->LineJson(), setup).empty()) {
      job.line = setup.line;
      job.location = LocationOptionsOf(setup);
    }
    job.reverseCurrent = m->ReverseCurrent();
    // The other end, and its joining option, are passed only when the panel holds one for this
    // model.
    if (const auto other = analysis_->OtherEndOf(m)) {
      job.otherEnd = other->path;
      job.otherReverseCurrent = other->reverseCurrent;
      job.joinOtherEnd = options_->Model().FolytOsszefuz();
    }
    // The zones of the window's R-X diagram are drawn in the report's diagrams.
    if (const auto* rx = window->findChild<RxWindow*>(); rx && !rx->Zones().zones.empty())
      job.zones = rx->Zones();
  }
  // Called before each page: the window stays alive, and no other command reaches it while
  // the dialog is up.
  job.progress = [&progress](int done, int total) {
    // The total can first become known, or change, during the job, so the range is reset whenever
    // it differs.
    if (progress.maximum() != total) progress.setRange(0, total);
    progress.setValue(done);
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  FaultReportOutcome outcome;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An exception from copying the record or writing the file becomes a Failed outcome carrying its
  // text.
  try {
    // The report lays the record out on its pages in a window of its own: this one stays as
    // the user left it.
    const std::unique_ptr<TMDIChild> copy = m->Duplicate();
    outcome = WriteFaultReportPdf(*copy, pdf.toStdString(), job);
  } catch (const std::exception& e) {
    outcome = {FaultReportOutcome::Status::Failed, e.what()};
  }
  QApplication::restoreOverrideCursor();
  progress.reset();
  // Written and Cancelled end with a note in the status line. Every other status, including an
  // unreadable other end, leads to the error box with the writer's message.
  switch (outcome.status) {
    case FaultReportOutcome::Status::Written:
      ShowStatus(tr("Fault report written to %1").arg(shown));
      return true;
    case FaultReportOutcome::Status::Cancelled:
      ShowStatus(tr("Fault report cancelled; nothing was written."));
      return false;
    case FaultReportOutcome::Status::BadRoles:
    case FaultReportOutcome::Status::OtherEndUnreadable:
    case FaultReportOutcome::Status::Failed:
      break;
  }
  ShowMessage(MessageKind::Error,
              FormatMessage(tr("The fault report could not be written to %s:\n%s"), shown,
                            QString::fromStdString(outcome.message)));
  return false;
}

void TMainForm::BatchSummaryCommand() {
  QFileDialog dialog(this, tr("Batch Summary: Choose a Folder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  const QString last = QString::fromStdString(store_.ReadString(kBatchFolderKey).value_or(""));
  // The folder summarised last if it is still a folder, otherwise the records folder from the
  // options.
  dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir()
                          ? last
                          : QString::fromStdString(options_->Model().ZavPath()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().front();
  // Stored at once, even when the summary is then cancelled.
  store_.WriteString(kBatchFolderKey, folder.toStdString());
  // Asked only where there is a choice.
  bool recursive = false;
  // Any subfolder (the dot entries excluded) makes the question worth asking; a folder without any
  // is summarised alone.
  if (QDirIterator(folder, QDir::Dirs | QDir::NoDotAndDotDot).hasNext()) {
    QMessageBox box(QMessageBox::Question, tr("Batch Summary"),
                    FormatMessage(tr("%s has subfolders. Summarise the records in them too?"),
                                  QDir::toNativeSeparators(folder)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)->setText(tr("Include Subfolders"));
    box.button(QMessageBox::No)->setText(tr("This Folder Only"));
    box.setDefaultButton(QMessageBox::No);
    const int answer = box.exec();
    // Cancel, or closing the box, ends the command.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    recursive = answer == QMessageBox::Yes;
  }
  StartBatchSummary({folder}, recursive);
}

BatchSummaryRun* TMainForm::StartBatchSummary(const QStringList& paths, bool recursive) {
  // One run at a time: a second start returns null until the first one's Finished handler clears
  // batchRun_. An empty path list starts nothing.
  if (batchRun_ || paths.isEmpty()) return nullptr;
  SummaryOptions options;
  options.settings = RecordWindowSettingsFrom(options_->Model());
  options.join = options_->Model().FolytOsszefuz();
  options.recursive = recursive;
  std::vector<std::string> names;
  for (const QString& p : paths) names.push_back(p.toStdString());
  auto* run = new BatchSummaryRun(std::move(names), std::move(options), this);
  batchRun_ = run;

  auto* progress = new QProgressDialog(tr("Summarising the records..."), tr("Cancel"), 0, 0, this);
  progress->setObjectName(QStringLiteral("BatchSummaryProgress"));
  // Unlike the other progress dialogs here, this one is made on the heap, outlives this call and
  // is deleted when the run finishes.
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(300);
  // Wide enough for the count: the dialog keeps its size while the numbers grow.
  progress->setMinimumWidth(progress->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  connect(progress, &QProgressDialog::canceled, run, &BatchSummaryRun::Cancel);
  connect(run, &BatchSummaryRun::Progress, progress, [progress](qulonglong done, qulonglong total) {
    // The counts arrive as qulonglong, but the bar takes int, so both are capped at INT_MAX. The
    // label still shows the full numbers.
    progress->setRange(0, static_cast<int>(std::min<qulonglong>(total, INT_MAX)));
    progress->setValue(static_cast<int>(std::min<qulonglong>(done, INT_MAX)));
    progress->setLabelText(tr("Summarising the records: %1 of %2").arg(done).arg(total));
  });
  const QString where = paths.join(QStringLiteral("; "));
  // The cleanup order matters: the dialog is hidden and deleted later, the rows are taken before
  // the run is scheduled for deletion, and batchRun_ is cleared so that a new run may start.
  connect(run, &BatchSummaryRun::Finished, this, [this, run, progress, where] {
    progress->hide();
    progress->deleteLater();
    const bool cancelled = run->Cancelled();
    std::vector<SummaryRow> rows = run->TakeRows();
    run->deleteLater();
    batchRun_ = nullptr;
    // A cancelled run opens no window, even when some rows were collected.
    if (cancelled) {
      ShowStatus(tr("Batch summary cancelled."));
      return;
    }
    auto* window = new BatchSummaryWindow(std::move(rows), where, this);
    connect(window, &BatchSummaryWindow::RowChosen, this, &TMainForm::OpenSummaryRow);
    // Over the middle of the main window, as a dialog would be.
    window->move(frameGeometry().center() - window->rect().center());
    window->show();
    // Listeners get the window once it is on screen.
    emit BatchSummaryShown(window);
  });
  run->Start();
  return run;
}

void TMainForm::OpenSummaryRow(const SummaryRow& row) {
  raise();
  activateWindow();
  if (!row.opened) {
    ShowStatus(FormatMessage(tr("%s could not be read: %s"), QString::fromStdString(row.file),
                             QString::fromStdString(row.error)));
    return;
  }
  // A row without an event (event 0 or below) gets NaN, which atFault takes as no place to go.
  const double inception = row.event > 0 ? row.inceptionMs : std::nan("");
  // The frequency the analysis used, from what it stated and measured.
  const double hz = analysis::UsedFrequency(row.statedHz, row.measuredHz, false);
  auto atFault = [inception, hz](RecordWindow* w) {
    if (TMDIChild* m = w->Model(); m && std::isfinite(inception))
      AnalysisPanel::GoToInception(*m, inception, hz);
  };
  const QString file = QString::fromStdString(row.file);
  // Canonical paths match the same file reached by different names. An empty result (the file is
  // gone) matches no window, so the record is opened again.
  const QString wanted = QFileInfo(file).canonicalFilePath();
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    auto* w = qobject_cast<RecordWindow*>(sub->widget());
    if (w && w->Model() && !wanted.isEmpty() &&
        QFileInfo(QString::fromStdString(w->Model()->FajlNev())).canonicalFilePath() == wanted) {
      mdi_->setActiveSubWindow(sub);
      atFault(w);
      ActionListUpdate();
      return;
    }
  }
  // Otherwise the record is opened fresh. The jump waits for the load to finish and happens only
  // when it succeeded.
  RecordWindow* w = OpenRecordFile(file);
  if (!w) return;
  connect(w, &RecordWindow::LoadFinished, this, [this, w, atFault](bool ok, const QString&) {
    if (!ok) return;
    atFault(w);
    ActionListUpdate();
  });
}

// --- Record settings, units and templates -----------------------------------------------------

void TMainForm::RogzIdoEltolas(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  TRogzIdo ido;
  // Nothing happens when the model gives no recording time to shift.
  if (!m || !m->EltolasRogzIdo(ido)) return;
  // OK applies the shift the dialog read, Cancel just redraws the record, and a shown diagram is
  // refreshed either way.
  if (eltDlg_->Execute(QString::fromStdString(RogzIdoSzoveg(ido)), this))
    m->RogzIdoEltolas(eltDlg_->Eltolas());
  else
    m->Ujrarajzol();
  if (window->DiagramShown()) window->Diagram()->Frissites(true);
}

void TMainForm::SetAllomas(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  // The station name and device ID are set only on OK, and outside Edit, so this leaves no undo
  // step.
  if (allomasDlg_->Execute(QString::fromStdString(m->AllomasNev()),
                           QString::fromStdString(m->DevID()), this))
    m->SetAllomas(allomasDlg_->AllNev().toStdString(), allomasDlg_->DevID().toStdString());
}

void TMainForm::AblakPozEltolas(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  // The dialog is bounded by the record's relative time range and applies the new window edges
  // only on OK.
  if (kezdVegDlg_->Execute(m->MinRelIdo(), m->MaxRelIdo(), this))
    m->AblakPozEltolas(kezdVegDlg_->BalIdo(), kezdVegDlg_->JobbIdo());
}

void TMainForm::ChangeUnits(RecordWindow* window) {
  if (!window || !window->Model()) return;
  // The rules are applied through a callback; the QPointer makes it do nothing if the window has
  // gone by then.
  QPointer<RecordWindow> target(window);
  dimDlg_->Execute(
      this,
      [target](const std::vector<TDimRule>& rules) {
        TMDIChild* m = target ? target->Model() : nullptr;
        const int count = m ? ApplyDimRules(*m, rules) : 0;
        // The callback returns the number of curves changed, and a shown diagram is refreshed only
        // when some changed.
        if (count > 0 && target->DiagramShown()) target->Diagram()->Frissites(true);
        return count;
      },
      QString::fromStdString(options_->Model().ZavPath()));
}

namespace {
// Marked for translation here and put through tr at each use, so a language switch reaches it.
const char* const kTemplateFilter =
    QT_TRANSLATE_NOOP("tavlon::ui::TMainForm", "Format Template Files (*.inf);;All Files (*)");
}

bool TMainForm::OpenTemplate(RecordWindow* window, const QString& name) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return false;
  const std::string file = name.toStdString();
  // A non-empty refusal text stops the template before anything changes.
  const std::string refused = m->InfFileCheck(file);
  if (!refused.empty()) {
    ShowMessage(MessageKind::Error, QString::fromStdString(refused));
    return false;
  }
  // The curve area stays hidden while the template rearranges it.
  window->Curves()->setUpdatesEnabled(false);
  const bool ok = m->ZasBeolvFromIni(file);
  window->Curves()->setUpdatesEnabled(true);
  window->Curves()->update();
  if (window->DiagramShown()) window->Diagram()->Frissites(true);
  // Even a failed read has already refreshed the area and the diagram.
  if (!ok) ShowMessage(MessageKind::Error, tr("This template file is not compatible!"));
  // Derived curves that did not fit this record are named, with why.
  if (ok && !m->TemplateNotes().empty()) {
    QStringList notes;
    for (const std::string& n : m->TemplateNotes()) notes << QString::fromStdString(n);
    ShowMessage(MessageKind::Warning, notes.join(QLatin1Char('\n')));
  }
  return ok;
}

bool TMainForm::SaveTemplate(RecordWindow* window, const QString& name) {
  const TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return false;
  // An empty error string means the template was written.
  const std::string error = m->SaveTemplate(name.toStdString());
  if (!error.empty()) ShowMessage(MessageKind::Error, QString::fromStdString(error));
  return error.empty();
}

void TMainForm::OpenTemplateCommand(RecordWindow* window) {
  QFileDialog dialog(this, tr("Open Template File"),
                     QString::fromStdString(options_->Model().ZavPath()), tr(kTemplateFilter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("inf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenTemplate(window, dialog.selectedFiles().first());
}

void TMainForm::SaveTemplateCommand(RecordWindow* window) {
  const TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  QFileDialog dialog(this, tr("Save Template File"),
                     QString::fromStdString(options_->Model().ZavPath()), tr(kTemplateFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("inf"));
  // The suggested name is the record's base name with "_Template", e.g. a.cfg gives a_Template,
  // with .inf added as the default suffix.
  dialog.selectFile(QFileInfo(QString::fromStdString(m->FajlNev())).completeBaseName() +
                    QStringLiteral("_Template"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveTemplate(window, dialog.selectedFiles().first());
}

// --- Opening records -----------------------------------------------------------------------

RecordWindow* TMainForm::NewRecordWindow(const QString& caption) {
  auto* window = new RecordWindow(RecordWindowSettingsFrom(options_->Model()));
  QMdiSubWindow* sub = mdi_->addSubWindow(window);
  sub->setWindowTitle(caption);
  sub->setWindowIcon(windowIcon());
  window->Names()->setVisible(Action(TCommandId::ViewNamesAction)->isChecked());
  // Closing asks about unsaved changes, and a false answer keeps the window.
  window->SetCloseQuery([this, window] { return QuerySaveChanges(window); });
  // What was computed for the record goes with its window (another may take its address).
  connect(window, &QObject::destroyed, analysis_,
          [panel = analysis_, model = window->ModelAddress()] { panel->Forget(model); });
  connect(window->Names(), &NameColumn::PopupRequested, this,
          [this, window](int, QPoint globalPos) {
            commands_->SelectPopup()->exec(globalPos);
            // The row the menu was opened on counts only for the command chosen from it.
            if (TMDIChild* m = window->Model()) m->SetNamePopupRow(-1);
          });
  connect(window->Curves(), &CurveArea::MouseReadout, this,
          [this](double ms, const QString& value) { ShowMouseReadout(ms, value); });
  connect(window->Curves(), &CurveArea::MouseLeft, this,
          [this] { ShowMouseReadout(kNincsIdo, QString()); });
  connect(window->Curves(), &CurveArea::StripMenuRequested, this,
          [this, window](int row, QPoint globalPos) {
            TMDIChild* m = window->Model();
            if (!m) return;
            // The menu acts on the strip clicked: it becomes the selection unless it is part
            // of it.
            if (row >= 0 && (row < m->FirstSel() || row > m->LastSel())) {
              m->SetSelection(row, row, row);
              window->Names()->update();
              ActionListUpdate();
            }
            // The popup row is set while the menu is open and reset afterwards. The model is
            // fetched again, because the command chosen may have changed the window.
            m->SetNamePopupRow(row);
            commands_->SelectPopup()->exec(globalPos);
            if (TMDIChild* after = window->Model()) after->SetNamePopupRow(-1);
          });
  connect(window, &RecordWindow::MarkerReadoutChanged, this, &TMainForm::ShowMarkerStatus);
  connect(window->Curves(), &CurveArea::TimeAxisRightClicked, this, [this, window] {
    // Queued: the dialog opens after the click has finished.
    QTimer::singleShot(0, this, [this, w = QPointer<RecordWindow>(window)] {
      if (w) AblakPozEltolas(w);
    });
  });
  connect(window->Curves(), &CurveArea::CurveDropped, this,
          [this, window](TZirGraph* target, QPoint globalPos) {
            // The drag source is read now, while the drag is still current; the queued call gets
            // copies of it.
            const CurveArea::DragSource& d = CurveArea::Dragged();
            RecordWindow* source = WindowOfArea(d.Area);
            TZirGraph* from = d.Strip;
            const int ix = d.CurveIx;
            // The drag finishes first; the menu follows.
            QTimer::singleShot(
                0, this, [=, this] { CurveDropped(window, target, globalPos, source, from, ix); });
          });
  // The window's stack joins the group, and ActionListUpdate makes it the active stack while the
  // window is active.
  undoGroup_->addStack(window->UndoStack());
  const TMDIChild* address = window->ModelAddress();
  // The clipboard is told the model's address when the window goes.
  connect(window, &QObject::destroyed, this, [this, address] { clipboard_.WindowClosed(address); });
  connect(window->Names(), &NameColumn::RowReleased, this,
          [this, window](int row) { FormatCopyRelease(window, row); });
  connect(window->Names(), &NameColumn::EscapePressed, this, [this] { SetfcTipus(fcNincs); });
  // A window opened while format copy is on gets the brush cursor and the curve-area mode at once.
  if (formatCopy_.Mode() != fcNincs) {
    window->Names()->setCursor(FormatCopyCursor());
    window->Curves()->SetFormatCopy(true);
  }
  // Shown maximised, like the main window.
  sub->showMaximized();
  return window;
}

RecordWindow* TMainForm::OpenRecordFile(const QString& name) {
  const TRecordToOpen record = RecordToOpen(name.toStdString());
  // A name that RecordToOpen finds no record in opens nothing. Otherwise the window opens on the
  // file RecordToOpen names, as the first part.
  if (record.Kind == TRecordKind::None) return nullptr;
  return OpenRecord(QString::fromStdString(record.FileName), 0);
}

RecordWindow* TMainForm::OpenRecord(const QString& file, int part) {
  const bool zav = IsZavFileName(file.toStdString());
  // With "Join split ZAV files" the first file's window reads its continuations as well.
  const bool join = zav && part == 0 && options_->Model().FolytOsszefuz();
  RecordWindow* window = NewRecordWindow(file);
  // The window's parent is the subwindow that addSubWindow made for it.
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  // The record is read in the background; the hourglass stays over its window until then.
  sub->setCursor(Qt::WaitCursor);
  connect(window, &RecordWindow::LoadFinished, this,
          [this, window, sub, file, part, zav, join](bool ok, const QString& message) {
            sub->unsetCursor();
            if (!ok && message.isEmpty()) {
              // Cancelled by the user: the window goes without a word.
              sub->close();
              emit RecordLoaded(file, false);
              return;
            }
            // A continuation file that fails is reported with code 0, the record itself with 1.
            const QString code = part > 0 ? QStringLiteral("0") : QStringLiteral("1");
            if (!ok) {
              // One box: the reader's text, then the code.
              ShowMessageOnScreen(MessageKind::Error,
                                  message + QStringLiteral("\n\n") +
                                      FormatMessage(tr("Read error (code: %d)"), code));
              sub->close();
              emit RecordLoaded(file, false);
              return;
            }
            window->Model()->SetNevLathato(Action(TCommandId::ViewNamesAction)->isChecked());
            // Only the first part goes to the recent list.
            if (part == 0) recent_.Add(file.toStdString());
            // A record that keeps no line takes the one its station's recorder had.
            if (TakeStationLine(*window->Model(), store_))
              ShowStatus(FormatMessage(
                  tr("The line data of station \"%s\", recorder \"%s\" were taken from the "
                     "settings."),
                  QString::fromStdString(window->Model()->AllomasNev()).trimmed(),
                  QString::fromStdString(window->Model()->DevID()).trimmed()));
            ActionListUpdate();
            // Notices the loader collected are each shown once the window is set up.
            for (const std::string& notice : window->TakeNotices())
              ShowMessageOnScreen(MessageKind::Error, QString::fromStdString(notice));
            // "Fault analysis when a record opens": the panel shows the new record's events.
            if (options_->Model().AnalyseOnOpen()) {
              Action(TCommandId::FaultAnalysisAction)->setChecked(true);
              analysis_->show();
              resizeDocks({analysis_}, {200}, Qt::Vertical);
              analysis_->ShowFor(window);
            }
            emit RecordLoaded(file, true);
            // Without joining, each continuation file opens in a window of its own, one after
            // the other while they read.
            if (zav && !join) {
              // The continuation names come from the first file's name.
              const std::string next = ZavFolytFajl(file.toStdString(), part + 1);
              // Parts up to 100 at most, e.g. part 0 loaded asks for part 1. Each part opens once
              // the previous one has loaded, and an empty name ends the chain.
              if (part < 99 && !next.empty()) OpenRecord(QString::fromStdString(next), part + 1);
            }
          });
  // Any change of state inside the window reruns the enabling rule.
  connect(window, &RecordWindow::StateChanged, this, &TMainForm::ActionListUpdate);
  connect(window, &RecordWindow::DiagramClosedByHand, this,
          [this] { Action(TCommandId::VektorAction)->setChecked(false); });
  // A marker change moves a shown phasor diagram along and updates the commands.
  connect(window, &RecordWindow::MarkerReadoutChanged, this, [this, window] {
    DiagramFollows(window);
    ActionListUpdate();
  });
  // Loading starts only after every connection is made, so LoadFinished cannot be missed.
  window->StartLoading(file, join);
  return window;
}

void TMainForm::FileOpen() {
  QFileDialog dialog(this, tr("Open Disturbance Record"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(OpenDialogFilter());
  dialog.setDefaultSuffix(QStringLiteral("cfg"));
  // The name chosen last, else the records folder of the settings.
  if (!lastOpenName_.isEmpty())
    dialog.selectFile(lastOpenName_);
  else
    dialog.setDirectory(QString::fromStdString(options_->Model().ZavPath()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Every record chosen opens in a window of its own.
  for (const QString& name : dialog.selectedFiles()) {
    // The last of the chosen files is remembered for the next Open.
    lastOpenName_ = name;
    OpenChosenFile(name);
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Records dropped from a file manager: local files only.
  if (event->mimeData()->hasUrls()) {
    for (const QUrl& url : event->mimeData()->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
  QMainWindow::dragEnterEvent(event);
}

void TMainForm::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return QMainWindow::dropEvent(event);
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  if (names.isEmpty()) return QMainWindow::dropEvent(event);
  // Files only: a drop that holds no local file goes to the default handling.
  event->acceptProposedAction();
  // Opened after the drop has returned to the source, one window each.
  QTimer::singleShot(0, this, [this, names] {
    for (const QString& name : names) OpenChosenFile(name);
  });
}

// --- Curve format copy ---------------------------------------------------------------------

TFormatCopySettings TMainForm::FormatCopySettings() const {
  const TOptionsDlg& o = options_->Model();
  // The format copy options are read fresh from the options at each use, so a change there applies
  // to the next copy.
  return {o.FCDim(), o.FCSzin(), o.FCNagyitas(), o.FCMax(), o.FCMin()};
}

void TMainForm::FormatCopyCommand(RecordWindow* window) {
  formatCopy_.Command(window ? window->Model() : nullptr, TFormatCopyMode::Clock::now());
  SetfcTipus(formatCopy_.Mode());
}

void TMainForm::FormatCopyRelease(RecordWindow* window, int row) {
  if (formatCopy_.Mode() == fcNincs || !window || !window->Model()) return;
  // Applying a copied format is one undo step; SetfcTipus then shows whether the mode is still on.
  Edit(window, tr("Copy Curve Format"), [this, row](TMDIChild& model) {
    formatCopy_.Apply(model, row, FormatCopySettings());
    return true;
  });
  SetfcTipus(formatCopy_.Mode());
}

// --- Phasor diagram ------------------------------------------------------------------------

void TMainForm::DiagramFollows(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  const bool markers = m->BalMarker() && m->JobbMarker();
  // The diagram needs both markers, and losing one hides it.
  if (!markers) {
    if (window->DiagramShown()) window->Diagram()->hide();
    return;
  }
  if (window->DiagramShown()) {
    // When it is already shown, only its contents are refreshed.
    window->Diagram()->Frissites(false);
  } else if (Action(TCommandId::VektorAction)->isChecked() && window == ActiveRecordWindow() &&
             !window->Diagram()->Model().ClosedByHand) {
    // Shown anew under the same test ActionListUpdate uses: the command is on, this is the active
    // window, and it was not closed by hand.
    window->Diagram()->ShowDiagram();
  }
}

// --- Editing -------------------------------------------------------------------------------

TMDIChild::TMegerosit TMainForm::EditedQuestion() {
  return [this] {
    // The question runs only when the model asks it. Anything but OK returns false.
    return QMessageBox::warning(this, MessageTitle(MessageKind::Warning),
                                tr("The record will be marked as \"edited\". Continue?"),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
}

bool TMainForm::Edit(RecordWindow* window, const QString& text,
                     const std::function<bool(TMDIChild&)>& op, RecordWindow* other) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return false;
  TMDIChild* om = other && other != window ? other->Model() : nullptr;
  // The states are taken before op runs, so the undo command puts back exactly what op changed.
  TMDIChild::TEditAllapot before = m->Allapot();
  TMDIChild::TEditAllapot otherBefore;
  if (om) otherBefore = om->Allapot();
  // A false op leaves no undo step and no EditDone.
  if (!op(*m)) return false;
  m->EditDone();
  // The command holds both states; the other window takes part only when it differs from the
  // target.
  window->UndoStack()->push(new EditCommand(text, window, std::move(before), om ? other : nullptr,
                                            std::move(otherBefore)));
  // The window a curve left has lost the history of how it came to be as it is.
  if (om) other->UndoStack()->clear();
  ActionListUpdate();
  return true;
}

RecordWindow* TMainForm::WindowOfArea(const CurveArea* area) const {
  // A linear search through the open windows; null when the area's window has closed.
  for (RecordWindow* w : RecordWindows())
    if (w->Curves() == area) return w;
  return nullptr;
}

void TMainForm::CurveDropped(RecordWindow* target, TZirGraph* strip, QPoint globalPos,
                             RecordWindow* source, TZirGraph* from, int curveIx) {
  TMDIChild* tm = target ? target->Model() : nullptr;
  TMDIChild* sm = source ? source->Model() : nullptr;
  // A loaded model in each window and both strips are needed, otherwise the drop is ignored.
  if (!tm || !sm || !strip || !from) return;
  // The strips may have gone meanwhile.
  const auto has = [](const TMDIChild& m, const TZirGraph* g) {
    for (const auto& own : m.ZirGraphs())
      if (own.get() == g) return true;
    return false;
  };
  // The curve index is checked against the source strip as it is now.
  if (!has(*tm, strip) || !has(*sm, from) || curveIx >= from->CurveCount()) return;
  // A drop onto its own strip is refused with a message.
  if (strip == from) {
    ShowMessage(MessageKind::Error, tr("Source is identical with destination."));
    return;
  }
  QMenu menu(this);
  QAction* move = menu.addAction(tr("Move Here"));
  QAction* combine = menu.addAction(tr("Combine Curves"));
  QAction* chosen = menu.exec(globalPos);
  // The undo step is recorded on the target together with the source's state. Closing the menu
  // without a choice changes nothing.
  if (chosen == move) {
    Edit(
        target, tr("Move Here"),
        [&](TMDIChild& m) { return m.MoveHere(*sm, from, curveIx, strip, EditedQuestion()); },
        source);
  } else if (chosen == combine) {
    Edit(
        target, tr("Combine Curves"),
        [&](TMDIChild& m) { return m.CombineCurves(*sm, from, curveIx, strip, EditedQuestion()); },
        source);
  }
}

void TMainForm::RebuildTopCurveMenu() {
  QMenu* menu = commands_->Menu(TCommandId::TopCurveAction);
  menu->clear();
  RecordWindow* w = ActiveRecordWindow();
  TMDIChild* m = w ? w->Model() : nullptr;
  const TZirGraph* g =
      m && m->AktSelected() >= 0 ? m->ZirGraphs()[m->AktSelected()].get() : nullptr;
  // Without a selected strip the menu stays empty.
  if (!g) return;
  // At most the first three curves are offered.
  for (int k = 0; k < g->CurveCount() && k < 3; ++k) {
    const TZirCurve& c = *g->ZirCurve(k);
    // A swatch of the curve's colour and its name; the top curve in bold.
    QPixmap swatch(14, 14);
    swatch.fill(ToQColor(c.Pen().Color));
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 13, 13);
    p.end();
    QAction* a = menu->addAction(QIcon(swatch), QString::fromStdString(c.Name()));
    // Bold only when there is more than one curve, so a single curve shows plain.
    if (k == 0 && g->CurveCount() > 1) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    // w and k are captured by value; the menu is cleared and rebuilt each time it opens.
    connect(a, &QAction::triggered, this, [this, w, k] {
      Edit(w, tr("Top Curve"), [k](TMDIChild& model) { return model.SetTopCurve(k); });
    });
  }
}

void TMainForm::SelSecondCurve(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  const int row = m->NamePopupRow();
  if (row >= 0) {
    // From the strip menu: the row at once when its strip begins with an analog curve (or
    // is the second strip already, which it leaves).
    const TZirGraph* g = row < m->RowCount() ? m->ZirGraphs()[row].get() : nullptr;
    // Any other row does nothing.
    if (g && (g->IsAnalog() || row == m->Kiv2Ix())) m->Kiv2Sel();
  } else if (selSecond_->Execute(m, this) && selSecond_->Model().SelSecondGraphIx() >= 0) {
    m->SetNamePopupRow(selSecond_->Model().SelSecondGraphIx());
    m->Kiv2Sel();
  }
  // The popup row is reset before returning on every path, so a later command does not see it.
  m->SetNamePopupRow(-1);
  ActionListUpdate();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == commands_->ToolBar()) {
    RecordWindow* w = ActiveRecordWindow();
    switch (event->type()) {
      case QEvent::DragEnter:
        // Only a curve dragged from a strip is accepted; other drags get the toolbar's default
        // handling.
        if (CurveArea::Dragged().Strip) {
          static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
          return true;
        }
        break;
      case QEvent::DragMove:
        // Not a place to drop: the strips scroll up while the curve is held here.
        if (w) w->Curves()->StartDragScroll(true);
        // Ignoring the move keeps the drop from being offered here, while the event is still
        // consumed.
        static_cast<QDragMoveEvent*>(event)->ignore();
        return true;
      case QEvent::DragLeave:
      case QEvent::Drop:
        if (w) w->Curves()->StopDragScroll();
        // A drop is consumed so that nothing lands on the toolbar; a leave is passed on.
        return event->type() == QEvent::Drop;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::SetfcTipus(TfcTipus mode) {
  // Passing the off mode switches the mode off. Any other argument only refreshes the checks and
  // cursors for the mode the object already has.
  if (mode == fcNincs && formatCopy_.Mode() != fcNincs) formatCopy_.Off();
  const bool on = formatCopy_.Mode() != fcNincs;
  Action(TCommandId::FormatCopyAction)->setChecked(on);
  // The brush over the name columns and the button, "not allowed" over the curves.
  const QCursor brush = FormatCopyCursor();
  for (RecordWindow* w : RecordWindows()) {
    if (on)
      w->Names()->setCursor(brush);
    else
      w->Names()->unsetCursor();
    w->Curves()->SetFormatCopy(on);
  }
  if (QWidget* button =
          commands_->ToolBar()->widgetForAction(Action(TCommandId::FormatCopyAction))) {
    if (on)
      button->setCursor(brush);
    else
      button->unsetCursor();
  }
}

// --- Saving records ------------------------------------------------------------------------

QStringList TMainForm::SaveAsFilters() {
  // One kind of file per filter, the COMTRADE data types each a filter of their own: the kind
  // is what the filter says, so that the list can change without moving a save to another
  // format.
  return DialogFilters({tr("Comtrade Files, BINARY (*.cfg)"), tr("Comtrade Files, ASCII (*.cfg)"),
                        tr("Comtrade Files, BINARY32 (*.cfg)"),
                        tr("Comtrade Files, FLOAT32 (*.cfg)"), tr("Combined Comtrade File (*.cff)"),
                        tr("Legacy Velmora Files (*.zav)"), tr("All Files (*.*)")});
}

bool TMainForm::SaveAsDataType(const QString& filter, TCmtdDataType& type) {
  // The type named in the caption ("..., FLOAT32 (*.cfg)"); a combined file is BINARY.
  for (TCmtdDataType t : {TCmtdDataType::Binary32, TCmtdDataType::Float32, TCmtdDataType::Binary,
                          TCmtdDataType::Ascii}) {
    // The caption must contain ", ", the type's name and " (". The combined-file and All Files
    // captions match none of these, so false is returned and the caller's type is left as it was.
    if (filter.contains(QStringLiteral(", ") + QLatin1String(CmtdDataTypeName(t)) +
                        QStringLiteral(" ("))) {
      type = t;
      return true;
    }
  }
  return false;
}

QString TMainForm::SaveAsName(const QString& chosen, const QString& filter) {
  // The filter's first pattern gives the extension ("*.cfg" -> ".cfg"); "All Files" keeps the
  // name as typed. A name that has the extension already (in any letter case) keeps it.
  QString ext;
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  if (open >= 0) {
    // The first space-separated token after the last "(", e.g. "*.cfg" for "(*.cfg *.CFG)". For
    // "(*)" it is "*)", which fails the test, so ext stays empty.
    const QString first = filter.mid(open + 1).section(QLatin1Char(' '), 0, 0);
    if (first.startsWith(QLatin1String("*.")) && first.size() > 2 &&
        !first.contains(QLatin1Char(')')))
      ext = first.mid(1).toLower();
  }
  const std::string name = chosen.toStdString();
  // The extension is compared ignoring ASCII case, so "A.CFG" under a .cfg filter is kept;
  // otherwise it is changed through ChangeFileExt.
  if (ext.isEmpty() || SameTextAscii(ExtractFileExt(name), ext.toStdString())) return chosen;
  return QString::fromStdString(ChangeFileExt(name, ext.toStdString()));
}

void TMainForm::FileSaveAs(RecordWindow* window) {
  TMDIChild* model = window->Model();
  if (!model) return;
  QFileDialog dialog(this, tr("Save Disturbance Record As"));
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList filters = SaveAsFilters();
  dialog.setNameFilters(filters);
  // The type chosen last (BINARY the first time).
  const QString last = QString::fromStdString(store_.ReadString(kSaveFilterKey).value_or(""));
  // A stored filter that is no longer in the list is ignored, so the first filter, BINARY, stays
  // selected.
  if (filters.contains(last)) dialog.selectNameFilter(last);
  dialog.setDirectory(QString::fromStdString(options_->Model().ZavPath()));
  dialog.selectFile(QFileInfo(QString::fromStdString(model->FajlNev())).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString filter = dialog.selectedNameFilter();
  const QString name = SaveAsName(dialog.selectedFiles().front(), filter);
  // Stored before the save runs, so the choice is kept even when the save fails or the replace
  // question is declined.
  store_.WriteString(kSaveFilterKey, filter.toStdString());
  TCmtdDataType type = TCmtdDataType::Binary;
  // saveAsType_ carries the type to SaveRecord, which clears it after reading it.
  if (SaveAsDataType(filter, type)) saveAsType_ = type;
  // The dialog asked about the name as typed; a name that got its extension only now is asked
  // about here.
  if (name != dialog.selectedFiles().front() && QFileInfo::exists(name) &&
      QMessageBox::question(this, tr("Save Disturbance Record As"),
                            FormatMessage(tr("%s already exists.\nDo you want to replace it?"),
                                          QDir::toNativeSeparators(name))) != QMessageBox::Yes)
    return;
  SaveRecord(window, name);
}

bool TMainForm::QuerySaveChanges(RecordWindow* window) {
  if (!window->HasUnsavedChanges()) return true;
  const QString file = QDir::toNativeSeparators(
      QFileInfo(QString::fromStdString(window->Model()->FajlNev())).fileName());
  QMessageBox box(QMessageBox::Warning, tr("Save"), FormatMessage(tr("Save changes to %s?"), file),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  const int answer = box.exec();
  // Cancel keeps the window; Save lets it close only when the save worked; Discard lets it close.
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::Save) return SaveRecord(window, std::nullopt).Saved;
  return true;
}

TSaveReport TMainForm::SaveRecord(RecordWindow* window, const std::optional<QString>& newName) {
  TSaveReport report;
  TMDIChild* model = window ? window->Model() : nullptr;
  if (!model) return report;
  QProgressDialog progress(tr("Saving the record..."), tr("Cancel"), 0, 1000, this);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(400);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  TSaveOptions options;
  options.Revision1999 = options_->Model().Revision1999();
  // Save As takes the type chosen in its dialog; Save keeps the record's own (BINARY for a
  // record that was no COMTRADE file).
  TCmtdDataType own = TCmtdDataType::Binary;
  if (newName && saveAsType_)
    options.DataType = *saveAsType_;
  else if (CmtdDataTypeFromName(model->DataType(), own))
    options.DataType = own;
  // Cleared whatever happens, so a later plain Save never uses a Save As type left over.
  saveAsType_.reset();
  // A combined file chosen in Save As is written as one.
  if (newName && newName->endsWith(QStringLiteral(".cff"), Qt::CaseInsensitive))
    options.Combined = true;
  // The writer calls at most a few times a second: the window stays alive, and no other
  // command reaches the record while the dialog is up.
  options.Progress = [&progress](double f) {
    progress.setValue(static_cast<int>(f * 1000));
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  options.Confirm = [this](const std::string& question) {
    return QMessageBox::question(this, tr("Save"), QString::fromStdString(question)) ==
           QMessageBox::Yes;
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    report = newName ? model->SaveAs(newName->toStdString(), options) : model->Save(options);
  } catch (const std::exception& e) {
    // The cursor and the dialog are put back before the error is shown, and the undo stack keeps
    // its state.
    QApplication::restoreOverrideCursor();
    progress.reset();
    ShowException(e);
    return report;
  }
  QApplication::restoreOverrideCursor();
  progress.reset();
  // Only a successful save marks the undo stack clean.
  if (report.Saved) window->UndoStack()->setClean();
  switch (report.Kind) {
    case TSaveReport::TKind::Information:
      ShowMessage(MessageKind::Information, QString::fromStdString(report.Text));
      break;
    case TSaveReport::TKind::Warning:
      ShowMessage(MessageKind::Warning, QString::fromStdString(report.Text));
      break;
    case TSaveReport::TKind::Error:
      ShowMessage(MessageKind::Error, QString::fromStdString(report.Text));
      break;
    case TSaveReport::TKind::None:
      break;
  }
  ActionListUpdate();
  return report;
}

void TMainForm::OpenChosenFile(const QString& name) {
  // Checked only for picked or dropped files; recent files and command-line records skip this
  // check.
  if (!CheckFileExtension(name.toStdString())) {
    ShowMessage(MessageKind::Error, tr("The file extension is incorrect!"));
    return;
  }
  OpenRecordFile(name);
}

void TMainForm::OpenRecentFile(const QString& name) {
  OpenRecordFile(name);
  lastOpenName_ = name;
  // The entry goes to the top even when the file could not be read.
  recent_.Add(name.toStdString());
}

void TMainForm::ParamStart(const QStringList& arguments) {
  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(a.toStdString());
  // The arguments are converted and parsed, then each record is handled in order.
  ParamStart(ParseCommandLine(args));
}

void TMainForm::ParamStart(const TCommandLine& line) {
  // Every record named opens in a window of its own; a name that is no file is said so.
  for (const TCommandLineRecord& record : line.Records) {
    const QString path = QString::fromStdString(record.Path);
    if (record.Exists)
      OpenRecordFile(path);
    else if (record.Folder)
      ShowMessage(MessageKind::Error, FormatMessage(tr("%s is a folder, not a record."),
                                                    QDir::toNativeSeparators(path)));
    else
      ShowMessage(MessageKind::Error, FormatMessage(tr("The file %s does not exist."), path));
  }
}

void TMainForm::RebuildRecentMenu() {
  QMenu* menu = commands_->Menu(TCommandId::FakeOpenRecentAction);
  if (!menu) return;
  menu->clear();
  for (const std::string& item : recent_.Items()) {
    QString name = QString::fromStdString(item);
    // Shown as they are: an "&" is no accelerator.
    QAction* a = menu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(a, &QAction::triggered, this, [this, name] { OpenRecentFile(name); });
  }
}

// --- Windows -------------------------------------------------------------------------------

void TMainForm::RebuildWindowMenu() {
  QMenu* menu = commands_->Menu(TCommandId::FakeWindowAction);
  // Only the entries added here carry the windowEntry property, so the menu's fixed commands stay.
  for (QAction* a : menu->actions())
    if (a->property("windowEntry").toBool()) delete a;
  const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
  if (subs.isEmpty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty("windowEntry", true);
  for (QMdiSubWindow* sub : subs) {
    QAction* a =
        menu->addAction(sub->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setProperty("windowEntry", true);
    a->setCheckable(true);
    // The active subwindow's entry is ticked.
    a->setChecked(sub == mdi_->currentSubWindow());
    connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
  }
}

void TMainForm::TileRecordWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (!sub->isMinimized()) subs << sub;
  if (subs.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(subs.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = subs[i];
    // Restored to normal first, so that the geometry set next takes effect.
    sub->showNormal();
    if (orientation == Qt::Horizontal) {
      // Wide windows one under the other.
      const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
      sub->setGeometry(0, top, area.width(), bottom - top);
    } else {
      const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
      sub->setGeometry(left, 0, right - left, area.height());
    }
  }
}

void TMainForm::ViewNames(bool visible) {
  for (RecordWindow* w : RecordWindows()) {
    w->Names()->setVisible(visible);
    // Only loaded models store the choice; a loading window takes it when its load finishes.
    if (TMDIChild* m = w->Model()) m->SetNevLathato(visible);
  }
}

bool TMainForm::CloseAllRecordWindows() {
  // One at a time, the active one first, letting each close finish; a window whose user
  // cancelled saving its changes stays, and so do the others.
  for (int guard = static_cast<int>(mdi_->subWindowList().size()); guard > 0; --guard) {
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    // With none active, the first window in the list is taken.
    if (!sub && !mdi_->subWindowList().isEmpty()) sub = mdi_->subWindowList().front();
    if (!sub) break;
    // A refused close, such as Cancel in the save question, stops the whole loop.
    if (!sub->close()) return false;
    // Lets the close finish and the next window become active before the next pass.
    QCoreApplication::processEvents();
  }
  // Succeeds only when every window actually went. The starting count bounds the loop, so a window
  // that does not leave the list cannot keep it going.
  return mdi_->subWindowList().isEmpty();
}

void TMainForm::FileExit() {
  if (CloseAllRecordWindows()) close();
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstTime_) return;
  // Only the first show does this work.
  firstTime_ = false;
  // The first show's work runs on a later turn of the event loop.
  if (!QMetaObject::invokeMethod(this, &TMainForm::FirstShow, Qt::QueuedConnection))
    throw ExceptionW("PostMessage (WM_FIRSTSHOW) failed");
}

void TMainForm::FirstShow() {
  BuildLanguageMenu();
  // The recent list is loaded only if it is not loaded already.
  if (!recent_.Loaded()) recent_.Load();
}

// --- Language --------------------------------------------------------------------------------

QString TMainForm::LocaleDir() {
  // A test or a packager may point elsewhere.
  const QString given = qEnvironmentVariable("TAVLON_LOCALE_DIR");
  if (!given.isEmpty()) return given;
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/locale");
  // A locale folder beside the program comes before the installed share folder; when neither
  // exists, the path beside the program is returned anyway.
  if (QFileInfo(beside).isDir()) return beside;
  const QString installed =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavlon/locale");
  return QFileInfo(installed).isDir() ? QDir(installed).canonicalPath() : beside;
}

namespace {
// Qt's texts from the same catalogue as the program's, once per application.
void InstallCatalogueTranslator() {
  QCoreApplication* app = QCoreApplication::instance();
  // A translator that is already a direct child of the application means one is installed, so no
  // second one is added.
  if (!app || app->findChild<CatalogueTranslator*>(QString(), Qt::FindDirectChildrenOnly)) return;
  QCoreApplication::installTranslator(new CatalogueTranslator(app));
}
}  // namespace

void TMainForm::RestoreLanguage() {
  InstallCatalogueTranslator();
  const std::string dir = LocaleDir().toStdString();
  SettingsUserStore store;
  // The stored choice, picked from the languages the locale folder offers.
  SetCurrentLanguage(dir, ChooseLanguage(store, AvailableLanguages(dir)));
}

bool TMainForm::StartLanguage(const QString& code) {
  const std::string dir = LocaleDir().toStdString();
  for (const std::string& c : AvailableLanguages(dir)) {
    // Codes are matched ignoring ASCII case; an unknown code returns false and changes nothing.
    if (!SameTextAscii(c, code.toStdString())) continue;
    // A catalogue that cannot be used is never stored: the next start would meet it again.
    if (!SetCurrentLanguage(dir, c)) {
      // When the switch fails, English is put back in force.
      SetCurrentLanguage(dir, "en");
      return false;
    }
    SettingsUserStore store;
    SaveLanguage(store);
    return true;
  }
  return false;
}

void TMainForm::BuildLanguageMenu() {
  if (languageMenuBuilt_) return;
  languageMenuBuilt_ = true;
  // The language in force is ticked from the start, also before any choice.
  if (newLanguage_.isEmpty()) newLanguage_ = QString::fromStdString(CurrentLanguage());
  QMenu* menu = commands_->Menu(TCommandId::FakeLanguageAction);
  const std::string dir = LocaleDir().toStdString();
  int n = 0;
  for (const std::string& code : AvailableLanguages(dir)) {
    ++n;
    const QString name = QString::fromStdString(LanguageName(dir, code));
    const QString hint = QString::fromStdString(code);
    // Each language gets an item in both the Language menu and the toolbar popup, named
    // LanguageItemN and PopupLangItemN with N counting from 1.
    for (auto [into, prefix] :
         {std::pair{menu, "LanguageItem"}, std::pair{languageMenu_, "PopupLangItem"}}) {
      if (!into) continue;
      QAction* a = into->addAction(name);
      a->setObjectName(QLatin1String(prefix) + QString::number(n));
      a->setToolTip(hint);
      a->setStatusTip(hint);
      a->setData(hint);
      a->setCheckable(true);
      // The check marks are the menus' business (CheckLanguageItems), not the click's.
      connect(a, &QAction::triggered, this, [this, a, hint] {
        // Undoes the toggle the click made, so a click on the language in force keeps its tick.
        a->setChecked(!a->isChecked());
        LanguageItemClick(hint);
      });
    }
  }
  CheckLanguageItems();
}

void TMainForm::CheckLanguageItems() {
  for (QMenu* m : {commands_->Menu(TCommandId::FakeLanguageAction), languageMenu_})
    if (m)
      for (QAction* a : m->actions())
        if (a->data().isValid()) a->setChecked(a->data().toString() == newLanguage_);
}

void TMainForm::LanguageItemClick(const QString& code) {
  // Picking the language already in force does nothing.
  if (code.toStdString() == CurrentLanguage()) return;
  newLanguage_ = code;
  CheckLanguageItems();
  // After the click has returned, as a posted message would.
  QMetaObject::invokeMethod(this, &TMainForm::SetLang, Qt::QueuedConnection);
}

void TMainForm::SetLang() {
  InstallCatalogueTranslator();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string before = CurrentLanguage();
  // Only a successful switch is stored. On failure the previous language is put back and the ticks
  // return to it.
  if (SetCurrentLanguage(LocaleDir().toStdString(), newLanguage_.toStdString())) {
    SaveLanguage(store_);
  } else {
    SetCurrentLanguage(LocaleDir().toStdString(), before);
    newLanguage_ = QString::fromStdString(before);
    CheckLanguageItems();
  }
  // Retranslates in either case, since the catalogue was changed, or changed and then put back.
  ReTranslate();
  QApplication::restoreOverrideCursor();
}

void TMainForm::ChannelRoles(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  std::vector<std::string> analog, digital;
  // Curve names are split by kind: curves of JelTip_valos go to the analog list, all others to the
  // digital one.
  for (int i = 0; i < m->ZirCurves().Count(); ++i) {
    const TZirCurve& c = m->ZirCurves().Items(i);
    (c.JelTip() == JelTip_valos ? analog : digital).push_back(c.Name());
  }
  const auto result = analysis_->Analysis(*m);
  // The dialog starts from the roles the analysis used, and it is told whether the record keeps
  // roles of its own.
  RolesDialog dialog(analog, digital, result->roles, !m->Roles().empty(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string roles = dialog.RoleText();
  // A role text that did not change leaves no undo step and no refresh.
  if (roles == m->Roles()) return;
  Edit(window, tr("Channel Roles"), [&roles](TMDIChild& model) {
    model.SetRoles(roles);
    return true;
  });
  RefreshAnalysis(window);
}

void TMainForm::RefreshAnalysis(RecordWindow* window) {
  if (!window) return;
  // The panel is redrawn only when it is shown and this window is the active one.
  if (analysis_->isVisible() && window == ActiveRecordWindow()) analysis_->ShowFor(window);
  // The R-X diagram reads the roles, the line and the current direction too.
  if (auto* rx = window->findChild<RxWindow*>(); rx && rx->isVisible()) rx->Refresh();
}

void TMainForm::LineParameters(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  std::optional<LineSetup> setup;
  if (!m->LineJson().empty()) {
    LineSetup read;
    // Line data that cannot be read opens empty; the panel says why.
    if (ReadLineSetup(m->LineJson(), read).empty()) setup = read;
  }
  QString kept;
  // The note on where the data are kept appears only when the record names a station; a blank name
  // leaves it empty.
  if (!QString::fromStdString(m->AllomasNev()).trimmed().isEmpty())
    kept = FormatMessage(
        tr("Kept with the record (when it is saved) and for the next records of station \"%s\", "
           "recorder \"%s\"."),
        QString::fromStdString(m->AllomasNev()).trimmed(),
        QString::fromStdString(m->DevID()).trimmed());
  LineDialog dialog(setup, m->ReverseCurrent(), TransformersText(*m, *analysis_->Analysis(*m)),
                    kept, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // When the dialog gives no setup, the text is empty, which clears the window's line.
  const std::string json = dialog.Setup() ? LineSetupText(*dialog.Setup()) : std::string();
  const bool reverse = dialog.ReverseCurrent();
  // The line and the direction change together as one undo step, and only when one of them
  // differs.
  if (json != m->LineJson() || reverse != m->ReverseCurrent())
    Edit(window, tr("Line Parameters"), [&](TMDIChild& model) {
      model.SetLineJson(json);
      model.SetReverseCurrent(reverse);
      return true;
    });
  // Stored for the station and recorder even when nothing changed, then the analysis is refreshed.
  KeepStationLine(*m, store_);
  RefreshAnalysis(window);
}

void TMainForm::OtherLineEnd(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  // Without line data the location cannot run, so no file is asked for.
  if (m->LineJson().empty()) {
    ShowMessage(MessageKind::Information,
                tr("The location with the other line end needs the line data: give them in "
                   "\"Line Parameters...\" first."));
    return;
  }
  QFileDialog dialog(this, tr("Other Line End"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(OpenDialogFilter());
  dialog.setDirectory(QFileInfo(QString::fromStdString(m->FajlNev())).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString message;
  const QPointer<RecordWindow> guard(window);
  const std::shared_ptr<OtherEnd> other =
      LoadOtherEnd(this, dialog.selectedFiles().front(), m->Settings(),
                   options_->Model().FolytOsszefuz(), store_, message);
  if (!other) {
    if (!message.isEmpty()) ShowMessage(MessageKind::Error, message);
    return;
  }
  // The window may have gone while the record was read.
  if (!guard || guard->Model() != m) return;
  // The other end is kept by the panel for this model; the dock is shown if it was hidden.
  analysis_->SetOtherEnd(m, other);
  if (!analysis_->isVisible()) {
    Action(TCommandId::FaultAnalysisAction)->setChecked(true);
    analysis_->show();
    resizeDocks({analysis_}, {200}, Qt::Vertical);
  }
  analysis_->ShowFor(window);
  analysis_->Tabs()->setCurrentIndex(1);
}

void TMainForm::OtherEndCurves(RecordWindow* window) {
  TMDIChild* m = window ? window->Model() : nullptr;
  if (!m) return;
  const std::shared_ptr<const OtherEnd> other = analysis_->OtherEndOf(m);
  if (!other) return;
  const AnalysisPanel::Located located = analysis_->Location(*m);
  // NaN comes back when neither the location nor the time stamps align the two ends.
  const double shift = OtherEndShift(*m, *other, located.result.get());
  if (!std::isfinite(shift)) {
    ShowMessage(MessageKind::Information,
                tr("The two records cannot be aligned: they have no time stamps and no fault "
                   "was located at both ends."));
    return;
  }
  const auto result = analysis_->Analysis(*m);
  // The curves go in as one undo step; when AddOtherEndCurves changes nothing, no step is left.
  Edit(window, tr("Show Other End's Curves"), [&](TMDIChild& model) {
    return AddOtherEndCurves(model, *other, shift, *result, EditedQuestion());
  });
  RefreshAnalysis(window);
}

RxWindow* TMainForm::ShowRxDiagram(RecordWindow* window) {
  if (!window || !window->Model()) return nullptr;
  // One diagram per record window: it is found among the window's children and made on first use,
  // and it reads the analysis through the panel.
  auto* rx = window->findChild<RxWindow*>();
  if (!rx)
    rx = new RxWindow(
        window, [panel = analysis_](const TMDIChild& model) { return panel->Analysis(model); },
        &store_);
  rx->ShowDiagram();
  return rx;
}

void TMainForm::BuildUndoActions() {
  // The group keeps the prefix ("Undo") it made the actions with: a new language needs new
  // actions, in the old ones' place.
  QMenu* edit = commands_->Menu(TCommandId::FakeEditAction);
  if (!edit) return;
  QAction* undo = undoGroup_->createUndoAction(this, tr("Undo"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undoGroup_->createRedoAction(this, tr("Redo"));
  redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
  // On a rebuild, the new actions take the old ones' place before the old ones are deleted. The
  // first time, they go above the menu's first item with a separator after them.
  if (undoAction_ && redoAction_) {
    edit->insertAction(undoAction_, undo);
    edit->insertAction(undoAction_, redo);
    delete undoAction_;
    delete redoAction_;
  } else {
    QAction* first = edit->actions().isEmpty() ? nullptr : edit->actions().front();
    edit->insertAction(first, undo);
    edit->insertAction(first, redo);
    edit->insertSeparator(first);
  }
  undoAction_ = undo;
  redoAction_ = redo;
}

void TMainForm::ReTranslate() {
  // The main window: its commands, menus and toolbar controls; the measuring lists keep their
  // positions.
  commands_->Retranslate();
  BuildUndoActions();
  markers_->RetranslateUi();
  // The dialogs, in the order of their creation.
  if (about_) about_->ReTranslate();
  for (QWidget* d : std::initializer_list<QWidget*>{allomasDlg_, dimDlg_, dimDlg_->RecDialog(),
                                                    eltDlg_, formatum_, kepzes_, kezdVegDlg_})
    RetranslateTree(d);
  // The options model retranslates its own texts before its dialog's widget tree.
  options_->Model().ReTranslate();
  RetranslateTree(options_);
  RetranslateTree(rogzIdo_);
  for (QWidget* d : std::initializer_list<QWidget*>{pageSetupDlg_, sorrend_, selSecond_, preview_})
    RetranslateTree(d);
  analysis_->ReTranslate();
  for (BatchSummaryWindow* b :
       findChildren<BatchSummaryWindow*>(QString(), Qt::FindDirectChildrenOnly))
    b->ReTranslate();
  // Every record window with its diagram, and the status line's read-outs.
  for (RecordWindow* w : RecordWindows()) w->ReTranslate();
  ShowMouseReadout(kNincsIdo, QString());
  ShowMarkerStatus();
  // The enabling rule runs last, after every text is new.
  ActionListUpdate();
}

QStringList TMainForm::MenuCaptions() const {
  QStringList lines;
  // Submenus are indented two spaces per level, and separators are skipped.
  std::function<void(const QMenu*, int)> walk = [&](const QMenu* m, int level) {
    for (const QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      lines << QString(level * 2, QLatin1Char(' ')) + a->text();
      if (a->menu()) walk(a->menu(), level + 1);
    }
  };
  // Top-level captions are not indented.
  for (const QAction* a : menuBar()->actions()) {
    lines << a->text();
    if (a->menu()) walk(a->menu(), 1);
  }
  return lines;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Closing the main window needs every record window gone; one refused save question keeps the
  // application open.
  if (CloseAllRecordWindows())
    event->accept();
  else
    event->ignore();
}

void TMainForm::wheelEvent(QWheelEvent* event) {
  // Wheel turns that reach the frame go no further.
  event->accept();
}

// --- Settings ------------------------------------------------------------------------------

void TMainForm::ApplySettingsToWindows() {
  // Built once from the options and given to every loaded window.
  const TRecordWindowSettings settings = RecordWindowSettingsFrom(options_->Model());
  for (RecordWindow* w : RecordWindows())
    if (TMDIChild* m = w->Model()) m->SetSettings(settings);
}

void TMainForm::BackColorChanged(TColor) {
  ApplySettingsToWindows();
  RefreshGraphs();
}

void TMainForm::RefreshCaptions() {
  ApplySettingsToWindows();
  for (RecordWindow* w : RecordWindows())
    if (TMDIChild* m = w->Model()) m->RefreshCaption();
}

void TMainForm::RefreshGraphs() {
  ApplySettingsToWindows();
  for (RecordWindow* w : RecordWindows()) {
    w->Curves()->viewport()->update();
    w->Names()->update();
  }
}

// Each model hides its constant curves and then calls SetCurves(false), before every window
// repaints.
void TMainForm::ConstantGraphsHide() {
  ApplySettingsToWindows();
  for (RecordWindow* w : RecordWindows()) {
    if (TMDIChild* m = w->Model()) {
      m->ConstantGraphsHide();
      m->SetCurves(false);
    }
  }
  RefreshGraphs();
}

}  // namespace tavlon::ui
