// The main window's marker controls and the work of its marker commands: the two
// measuring-type selectors and the two read-out fields on the toolbar, and the operations of
// Left/Right Marker, the keyboard steps, the position entries, Time Interval In Milliseconds and
// Two Values On Markers on the active record window. The commands themselves, their enabling
// and their check marks belong to the main window's command table.
#pragma once

#include <QObject>
#include <QPointer>

#include <map>

#include "curves/Measurements.h"
#include "shell/Commands.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace tavlon::ui {

class RecordWindow;

class MarkerControls : public QObject {
  Q_OBJECT

 public:
  // window: the main window; the controls and the dialogs belong to it.
  explicit MarkerControls(QWidget* window);

  QComboBox* MeresCmb() const { return meresCmb_; }
  QComboBox* MeresCmb2() const { return meresCmb2_; }
  QLineEdit* MPozTxt() const { return mPozTxt_; }
  QLineEdit* MKulTxt() const { return mKulTxt_; }
  // The controls by their toolbar positions.
  std::map<int, QWidget*> ToolbarControls() const;

  // The active record window (null: none).
  void SetWindow(RecordWindow* window);
  // After the enabling rule: the controls' states, the selectors of a newly active window
  // and the read-out texts. ketMeres: the main window's "Two Values On Markers".
  void Apply(const TEnabling& enabling, bool ketMeres);

  // The marker states the toggle commands show: left marker, right marker, interval in ms.
  struct Toggles {
    bool Bal = false;
    bool Jobb = false;
    bool IdoTartInMs = false;
  };
  Toggles ActiveToggles() const;

  // The commands' work on the active window.
  void ToggleBalMarker();
  void ToggleJobbMarker();
  void StepMarker(bool bal, bool balra);
  void EnterBalMarkerPos();
  void EnterJobbMarkerPos();
  void ToggleIdoTartInMs();
  void SetKetMeres(bool checked);

  // Main-window properties MPoz and MKul: the read-out fields' texts.
  QString MPoz() const;
  QString MKul() const;
  // The measuring type shown by a selector (0: MeresCmb, else MeresCmb2); -1 for none.
  int GetMeresTipus(int ix) const;
  void SetMeresTipus(int ix, int value);
  QString GetMeresTipusStr(int ix) const;

  // Refills the selectors with the translated texts, keeping each one's position.
  void RetranslateUi();

 signals:
  // A command or a control changed the active window: the main window runs its rule.
  void Changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(QComboBox* box, bool titleCase);
  void MeresChosen(int ix, int position);
  void EnterMarkerPos(bool bal);

  QWidget* window_ = nullptr;
  QPointer<RecordWindow> active_;
  // The window whose selectors and two-value state were taken over when it became active.
  QPointer<RecordWindow> bound_;
  QComboBox* meresCmb_ = nullptr;
  QComboBox* meresCmb2_ = nullptr;
  QLineEdit* mPozTxt_ = nullptr;
  QLineEdit* mKulTxt_ = nullptr;
};

}  // namespace tavlon::ui
