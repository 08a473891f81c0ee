// The main window's marker controls, kept together so that a main window can host them: the
// marker commands (toggles, keyboard steps, position entries, the interval unit, "Two Values
// On Markers"), the two measuring-type selectors and the two read-out fields. They act on the
// active record window and show its marker read-out.
#pragma once

#include <QObject>
#include <QPointer>

#include "curves/Measurements.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolBar;
class QWidget;

namespace tavlon::ui {

class RecordWindow;

class MarkerControls : public QObject {
  Q_OBJECT

 public:
  // window: the main window; dialogs and the controls belong to it.
  explicit MarkerControls(QWidget* window);

  QAction* BMarkerAction() const { return bMarker_; }
  QAction* JMarkerAction() const { return jMarker_; }
  QAction* MarkerLToLeftAction() const { return lToLeft_; }
  QAction* MarkerLToRightAction() const { return lToRight_; }
  QAction* MarkerRToLeftAction() const { return rToLeft_; }
  QAction* MarkerRToRightAction() const { return rToRight_; }
  QAction* BMPozAction() const { return bmPoz_; }
  QAction* JMPozAction() const { return jmPoz_; }
  QAction* IdoTartAction() const { return idoTart_; }
  QAction* TwoValueAction() const { return twoValue_; }
  QComboBox* MeresCmb() const { return meresCmb_; }
  QComboBox* MeresCmb2() const { return meresCmb2_; }
  QLineEdit* MPozTxt() const { return mPozTxt_; }
  QLineEdit* MKulTxt() const { return mKulTxt_; }

  // The Value menu's entries, the toolbar's buttons and controls in their order.
  void AddToValueMenu(QMenu* menu) const;
  void AddToToolBar(QToolBar* bar) const;

  // The active record window (null: none); its markers drive the controls from now on.
  void SetWindow(RecordWindow* window);
  // The enabling rule of the marker commands and controls, the toggle states and the
  // read-out texts, from the active window.
  void UpdateState();

  // Main-window properties MPoz and MKul: the read-out fields' texts.
  QString MPoz() const;
  QString MKul() const;
  bool KetMeres() const;
  // The measuring type shown by a selector (0: MeresCmb, else MeresCmb2); -1 for none.
  int GetMeresTipus(int ix) const;

  // The position entry of the left or right marker of the active window.
  void EnterBalMarkerPos();
  void EnterJobbMarkerPos();

  // Refills the selectors with the translated texts, keeping each one's position.
  void RetranslateUi();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* NewAction(const char* caption, const QKeySequence& shortcut, bool checkable);
  void Fill(QComboBox* box, bool titleCase);
  void MeresChosen(int ix, int position);
  void EnterMarkerPos(bool bal);
  void StepMarker(bool bal, bool balra);

  QWidget* window_ = nullptr;
  QPointer<RecordWindow> active_;
  // The window whose selectors and two-value state were taken over when it became active.
  QPointer<RecordWindow> bound_;
  QAction* bMarker_ = nullptr;
  QAction* jMarker_ = nullptr;
  QAction* lToLeft_ = nullptr;
  QAction* lToRight_ = nullptr;
  QAction* rToLeft_ = nullptr;
  QAction* rToRight_ = nullptr;
  QAction* bmPoz_ = nullptr;
  QAction* jmPoz_ = nullptr;
  QAction* idoTart_ = nullptr;
  QAction* twoValue_ = nullptr;
  QComboBox* meresCmb_ = nullptr;
  QComboBox* meresCmb2_ = nullptr;
  QLineEdit* mPozTxt_ = nullptr;
  QLineEdit* mKulTxt_ = nullptr;
};

}  // namespace tavlon::ui
