// The main window (TMainForm): the multiple-document frame of the program. It owns the menus
// and the toolbar built from the command table, the settings file and the settings dialog,
// the recent-files list and the per-user store; it opens records by their extension into
// record windows, runs the enabling rule whenever the program is idle, and routes every
// command to the active record window or to a dialog.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "print/PageSetup.h"
#include "print/Plotwell.h"
#include "print/RecordPrint.h"
#include "recordwindow/CurveClipboard.h"
#include "recordwindow/FormatCopy.h"
#include "recordwindow/MDIChild.h"
#include "recordwindow/RecordSave.h"
#include "session/Summary.h"
#include "shell/Commands.h"
#include "shell/OptionsDlg.h"
#include "shell/RecentFiles.h"
#include "shell/RecordOpening.h"
#include "support/KxIniFile.h"
#include "ui/SettingsUserStore.h"

class QAction;
class QProgressDialog;
class QLabel;
class QMdiArea;
class QPrinter;
class QMdiSubWindow;
class QUndoGroup;

namespace tavlon::ui {

class CurveArea;
class FormatumDialog;
class KepzesDialog;
class RogzIdoDialog;
class SelSecondDialog;
class SorrendDialog;

class AboutBox;
class AnalysisPanel;
class BatchSummaryRun;
class BatchSummaryWindow;
class CommandActions;
class MarkerControls;
class OptionsDialog;
class PageSetupDialog;
class PrintPreviewDialog;
class RecordWindow;
class RxWindow;
class EltDialog;
class AllomasNevDialog;
class KezdVegIdoDialog;
class DimDialog;

class TMainForm : public QMainWindow, private TOptionsHost {
  Q_OBJECT

 public:
  // about: the About box shown as the splash at start-up (may be null).
  explicit TMainForm(AboutBox* about = nullptr, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Chooses and activates the interface language before any window exists: the stored
  // "Language" when its catalogue is there, else English (stored back); Qt's texts follow the
  // same catalogue.
  static void RestoreLanguage();
  // The folder of the catalogues: "locale" beside the program (an installed program's in
  // share/tavlon/locale).
  static QString LocaleDir();
  // Puts an available language in force and stores it (the command line's --lang); false for
  // a code without a catalogue.
  static bool StartLanguage(const QString& code);

  // The two language menus (built once, at the first show); a language chosen from them goes
  // into force after the click has returned, and every window is translated again.
  void BuildLanguageMenu();
  QMenu* LanguageMenu() const { return languageMenu_; }
  void LanguageItemClick(const QString& code);
  const QString& NewLanguage() const { return newLanguage_; }
  void ReTranslate();
  // The menu bar's captions, every level, indented by two blanks a level.
  QStringList MenuCaptions() const;

  // OpenRecordFile: opens the file by its extension in a new record window, which reads it
  // in the background; RecordLoaded tells the end. Null when the extension opens nothing.
  RecordWindow* OpenRecordFile(const QString& name);
  // The Open command after the dialog: the extension check, then OpenRecordFile.
  void OpenChosenFile(const QString& name);
  // A recent-files entry: opened, offered next by the Open dialog, moved to the top.
  void OpenRecentFile(const QString& name);
  // The command line: opens its first argument when that names an existing file.
  void ParamStart(const QStringList& arguments);
  void ParamStart(const TCommandLine& line);

  // Save (no name) or Save As (a name) on a record window, with a progress dialog while the
  // rows are written and the result box afterwards.
  TSaveReport SaveRecord(RecordWindow* window, const std::optional<QString>& newName);
  // Before a window with unsaved changes closes: Save, Discard or Cancel. False keeps it open.
  bool QuerySaveChanges(RecordWindow* window);
  // The Save As dialog's filters, and the name saved for the name typed under a filter.
  static QStringList SaveAsFilters();
  static QString SaveAsName(const QString& chosen, const QString& filter);
  // The COMTRADE data type a Save As filter names; false for the other filters.
  static bool SaveAsDataType(const QString& filter, TCmtdDataType& type);

  // The copy mode of "Copy Curve Format" (its button, menu check and cursors follow it).
  TfcTipus fcTipus() const { return formatCopy_.Mode(); }
  void SetfcTipus(TfcTipus mode);
  const TFormatCopyMode& FormatCopy() const { return formatCopy_; }
  KepzesDialog* NewCurveDialog() const { return kepzes_; }
  SorrendDialog* SortDialog() const { return sorrend_; }
  RogzIdoDialog* RecordInfoDialog() const { return rogzIdo_; }
  SelSecondDialog* SecondCurveDialog() const { return selSecond_; }
  TCurveClipboard& Clipboard() { return clipboard_; }
  QUndoGroup* UndoGroup() const { return undoGroup_; }
  // Runs an editing command on a record window and keeps it on the window's undo stack
  // (`other`: a window a curve comes from). False when the command did nothing.
  bool Edit(RecordWindow* window, const QString& text, const std::function<bool(TMDIChild&)>& op,
            RecordWindow* other = nullptr);
  // A curve dropped on a strip of a window: the drop menu, then Move Here or Combine Curves.
  void CurveDropped(RecordWindow* target, TZirGraph* strip, QPoint globalPos, RecordWindow* source,
                    TZirGraph* from, int curveIx);
  // The question before an original record is changed.
  TMDIChild::TMegerosit EditedQuestion();
  FormatumDialog* FormatDialog() const { return formatum_; }

  // Evaluates the enabling rule at once.
  void ActionListUpdate();
  // The status line's fields: time and value under the mouse, the markers' times and their
  // interval (empty while there is none).
  QLabel* StatusMouse() const { return statusMouse_; }
  QLabel* StatusValue() const { return statusValue_; }
  QLabel* StatusLeft() const { return statusLeft_; }
  QLabel* StatusRight() const { return statusRight_; }
  QLabel* StatusSpan() const { return statusSpan_; }
  // The status line: the warnings of the active record's reading.
  void ShowRecordWarnings(RecordWindow* active);
  TEnableSnapshot Snapshot() const;

  RecordWindow* ActiveRecordWindow() const;
  QMdiArea* MdiArea() const { return mdi_; }
  QAction* Action(TCommandId id) const;
  CommandActions* Commands() const { return commands_; }
  MarkerControls* Markers() const { return markers_; }
  TRecentFiles& RecentFiles() { return recent_; }
  OptionsDialog* Options() const { return options_; }
  TKxIniFile& IniFile() { return *iniFile_; }
  const std::string& AppDataDir() const { return appDataDir_; }
  const QString& LastOpenName() const { return lastOpenName_; }

  // The texts of the two marker read-out fields, and the check states of "View Channel Names"
  // and "Two Values On Markers".
  QString MPoz() const;
  QString MKul() const;
  bool ViewNames() const;
  bool KetMeres() const;

  // --- Printing ---
  // The page setup of printing, read from the per-user store at start-up.
  const TSetPageForm& PageSetup() const { return pageSetup_; }
  PageSetupDialog* PageSetupDlg() const { return pageSetupDlg_; }
  PrintPreviewDialog* Preview() const { return preview_; }
  // The printer of the print dialog; it keeps the dialog's choices between prints.
  QPrinter& Printer() { return *printer_; }
  // Prints the pages first..last of the window on Printer() (what Print does after its dialog).
  // False when nothing was printed (the message was shown).
  bool PrintPages(RecordWindow* window, int first, int last);
  // What the printed header shows of the marker read-outs and measuring types.
  TPrintHeaderTexts PrintHeaderTexts() const;
  // True while a print job runs.
  bool NyomtFolyamatban() const { return nyomtFolyamatban_; }
  // Plotwell, found once at start-up (TDataModule1); the way it is started.
  const TDataModule1& DataModule1() const { return *dataModule_; }
  void SetProcessStarter(TProcessStarter start) { processStarter_ = std::move(start); }

  // --- Record settings, units and templates ---
  EltDialog* ShiftDialog() const { return eltDlg_; }
  AllomasNevDialog* StationDialog() const { return allomasDlg_; }
  KezdVegIdoDialog* WindowParamsDialog() const { return kezdVegDlg_; }
  DimDialog* UnitsDialog() const { return dimDlg_; }
  // "Shift Curve", "Station Name", "Parameters" on a record window.
  void RogzIdoEltolas(RecordWindow* window);
  void SetAllomas(RecordWindow* window);
  void AblakPozEltolas(RecordWindow* window);
  // Open / Save Template File after their file dialogs; the messages are shown.
  bool OpenTemplate(RecordWindow* window, const QString& name);
  bool SaveTemplate(RecordWindow* window, const QString& name);

  // Exit: every record window closes, without a question, then the main window.
  void FileExit();

  // --- Fault report and batch summary ---
  // "Fault Report..." after its dialog: the report of the window's record as it holds it now,
  // on the paper of the page setup, with a progress dialog that can cancel it; where it went
  // is said in the status line, a failure in a message box. True when it was written.
  bool WriteFaultReport(RecordWindow* window, const QString& pdf);
  // The curves the "Over time" page of the New Curve dialog chose, computed with a progress
  // dialog that can cancel and put after the selected strip as one step to undo. False when
  // none was added (cancelled, or a curve could not be made: a message says why).
  bool NewDerivedCurves(RecordWindow* window);
  // The name the dialog offers: the record's with ".pdf", beside it.
  static QString FaultReportName(const QString& recordFile);
  // The window's R-X diagram, made when first asked for and shown up to date.
  RxWindow* ShowRxDiagram(RecordWindow* window);
  // "Batch Summary..." after its questions: the records the paths name summarised on worker
  // threads under a progress dialog that counts them and can cancel; the window of the rows
  // follows (BatchSummaryShown), nothing after a cancel. Null while another summary runs.
  BatchSummaryRun* StartBatchSummary(const QStringList& paths, bool recursive);
  // A summary row double-clicked: its record opened (or its window brought forward) and, for
  // a row of an event, the markers on the event's inception and one cycle later.
  void OpenSummaryRow(const SummaryRow& row);
  // A message of a command's outcome in the status line for a while; the record's warnings
  // come back after it.
  void ShowStatus(const QString& text);

 signals:
  // A record window finished reading its file (ok) or failed and was closed.
  void RecordLoaded(const QString& fileName, bool ok);
  // A batch summary finished and its rows are shown.
  void BatchSummaryShown(BatchSummaryWindow* window);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // TOptionsHost: what a confirmed settings dialog asks of the open record windows.
  void BackColorChanged(TColor color) override;
  void RefreshCaptions() override;
  void RefreshGraphs() override;
  void ConstantGraphsHide() override;

  void RunCommand(TCommandId id);
  void FileOpen();
  void FormatCopyCommand(RecordWindow* window);
  void RebuildTopCurveMenu();
  // The phasor diagram follows the markers of its window: hidden without both, shown again
  // with both while "Vector Diagram" is checked and it was not closed by hand.
  void DiagramFollows(RecordWindow* window);
  void SelSecondCurve(RecordWindow* window);
  RecordWindow* WindowOfArea(const CurveArea* area) const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FormatCopyRelease(RecordWindow* window, int row);
  TFormatCopySettings FormatCopySettings() const;
  // part 0: the record itself; n: its n-th continuation file in a window of its own.
  RecordWindow* OpenRecord(const QString& file, int part);
  void FileSaveAs(RecordWindow* window);
  void FilePageSetting();
  void FilePrint(RecordWindow* window);
  void FilePrintPreview(RecordWindow* window);
  void FaultReportCommand(RecordWindow* window);
  void BatchSummaryCommand();
  // The paper of the page setup on the printer.
  void ApplyPaper();
  void PrintWithPlotwell(RecordWindow* window);
  void OpenTemplateCommand(RecordWindow* window);
  void CheckLanguageItems();
  void BuildStatusReadout();
  void ShowMouseReadout(double ms, const QString& value);
  void ShowMarkerStatus();
  void SetLang();
  void SaveTemplateCommand(RecordWindow* window);
  void ChangeUnits(RecordWindow* window);
  void FirstShow();
  void RebuildRecentMenu();
  void RebuildWindowMenu();
  void BuildUndoActions();
  // The Channel Roles dialog for a window's record; the roles it gives are the record's.
  void ChannelRoles(RecordWindow* window);
  // The Line Parameters dialog: the line and current direction it gives are the record's (an
  // undoable change) and are kept for the record's station and recorder.
  void LineParameters(RecordWindow* window);
  // "Other Line End...": the other end's record, chosen, read and located with this one.
  void OtherLineEnd(RecordWindow* window);
  // The other end's curves in the window on its time base (an undoable edit).
  void OtherEndCurves(RecordWindow* window);
  void RefreshAnalysis(RecordWindow* window);
  // False when a window stayed open (its user cancelled saving its changes).
  bool CloseAllRecordWindows();
  void TileRecordWindows(Qt::Orientation orientation);
  void ViewNames(bool visible);
  RecordWindow* NewRecordWindow(const QString& caption);
  QList<RecordWindow*> RecordWindows() const;
  void ApplySettingsToWindows();

  QPointer<AboutBox> about_;
  std::string appDataDir_;
  std::unique_ptr<TKxIniFile> iniFile_;
  SettingsUserStore store_;
  TRecentFiles recent_;
  QMdiArea* mdi_ = nullptr;
  CommandActions* commands_ = nullptr;
  MarkerControls* markers_ = nullptr;
  QPointer<RecordWindow> markersWindow_;
  OptionsDialog* options_ = nullptr;
  KepzesDialog* kepzes_ = nullptr;
  FormatumDialog* formatum_ = nullptr;
  TFormatCopyMode formatCopy_;
  SorrendDialog* sorrend_ = nullptr;
  RogzIdoDialog* rogzIdo_ = nullptr;
  SelSecondDialog* selSecond_ = nullptr;
  QUndoGroup* undoGroup_ = nullptr;
  AnalysisPanel* analysis_ = nullptr;
  // The data type of the Save As in progress, for the save it starts.
  std::optional<TCmtdDataType> saveAsType_;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  TCurveClipboard clipboard_;
  TSetPageForm pageSetup_;
  PageSetupDialog* pageSetupDlg_ = nullptr;
  PrintPreviewDialog* preview_ = nullptr;
  EltDialog* eltDlg_ = nullptr;
  AllomasNevDialog* allomasDlg_ = nullptr;
  KezdVegIdoDialog* kezdVegDlg_ = nullptr;
  DimDialog* dimDlg_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QLabel* statusMouse_ = nullptr;
  QLabel* statusValue_ = nullptr;
  QLabel* statusLeft_ = nullptr;
  QLabel* statusRight_ = nullptr;
  QLabel* statusSpan_ = nullptr;
  bool languageMenuBuilt_ = false;
  QString newLanguage_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<TDataModule1> dataModule_;
  TProcessStarter processStarter_ = StartProgramDetached;
  bool nyomtFolyamatban_ = false;
  QString lastOpenName_;
  // The warnings the status line shows now (a command's message may stand in their place).
  QString shownWarnings_;
  QPointer<BatchSummaryRun> batchRun_;
  bool firstTime_ = true;
  bool updating_ = false;
};

}  // namespace tavlon::ui
