/*
 * Builds one dialog that is used twice: first as a start-up splash, then as the Help > About box.
 * ShowSplash gives the window splash flags, installs an application-wide event filter and shows
 * it. showEvent then starts the splash timer, and the timer, the filter or Execute calls
 * CloseSplash, which restores dialog flags, shows OK and emits SplashClosed. Any later show starts
 * the play timer that sets the credits scrolling, and hideEvent stops them. splashShowing_ and
 * splashDone_ carry the state these steps share.
 */
#include "ui/AboutBox.h"

#include "ui/Retranslate.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/AboutCredits.h"
#include "ui/ListRollerView.h"

namespace tavlon::ui {

namespace {

constexpr int kSplashMs = 1000;
constexpr int kPlayDelayMs = 1000;

// Key, mouse-button and wheel events count; mouse moves and all other events leave the splash up.
bool ClosesSplash(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

AboutBox::AboutBox(const QString& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("About"));
  // v is kept in version_ so that ReTranslate can rebuild the label and the credits' version line
  // from the same text.
  const std::string v = FourPartVersion(version.toStdString());

  version_ = QString::fromStdString(v);
  auto* name = new QLabel(QStringLiteral("Tavlon"), this);
  ExcludeFromTranslation(name);
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  name->setFont(big);
  // ReTranslate rebuilds this text from version_ with the translated prefix.
  auto* versionLabel = versionLabel_ =
      new QLabel(tr("Version:") + QLatin1Char(' ') + QString::fromStdString(v), this);
  ExcludeFromTranslation(versionLabel);

  // The credits sit in a sunken frame of their own.
  auto* creditsFrame = new QFrame(this);
  creditsFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* creditsLayout = new QVBoxLayout(creditsFrame);
  creditsLayout->setContentsMargins(1, 1, 1, 1);
  credits_ = new ListRollerView(creditsFrame);
  credits_->setFixedSize(300, 150);
  creditsLayout->addWidget(credits_);
  TListRollerW& roller = credits_->Roller();
  roller.SetInterval(30);
  roller.SetLineSpacing(1);
  // The credits start still; only playTimer_, started by a non-splash show, sets them playing.
  roller.SetPlay(false);
  roller.SetLines(CreditsLines(v));
  connect(credits_, &ListRollerView::Clicked, this, &AboutBox::ToggleCreditsPause);

  ok_ = new QPushButton(tr("OK"), this);
  ok_->setDefault(true);
  // OK stays hidden while the box is a splash; CloseSplash shows it.
  ok_->setVisible(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  // The dialog takes its layout's size and cannot be resized, so adjustSize in Execute gives its
  // final size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(name, 0, Qt::AlignHCenter);
  layout->addWidget(versionLabel, 0, Qt::AlignHCenter);
  layout->addSpacing(8);
  layout->addWidget(creditsFrame, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  layout->addLayout(buttons);

  // Both timers are single-shot: each show starts at most one splash close or one start of
  // scrolling.
  splashTimer_.setSingleShot(true);
  splashTimer_.setInterval(kSplashMs);
  connect(&splashTimer_, &QTimer::timeout, this, &AboutBox::CloseSplash);
  playTimer_.setSingleShot(true);
  playTimer_.setInterval(kPlayDelayMs);
  connect(&playTimer_, &QTimer::timeout, this, [this] { credits_->Roller().SetPlay(true); });
}

void AboutBox::ReTranslate() {
  RetranslateTree(this);
  versionLabel_->setText(tr("Version:") + QLatin1Char(' ') + version_);
  // The scrolling credits hold the version line too: it follows without the scroll restarting.
  credits_->Roller().SetLine(kCreditsVersionLine,
                             CreditsLines(version_.toStdString())[kCreditsVersionLine]);
  credits_->update();
}

void AboutBox::ShowSplash() {
  // The flags are set before show(), because changing window flags hides a visible widget.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  splashShowing_ = true;
  // Any key or mouse-button event of the program closes the splash, whichever widget gets it.
  qApp->installEventFilter(this);
  show();
}

void AboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // During the splash only the close timer runs, so the credits do not scroll under the splash.
  if (splashShowing_)
    splashTimer_.start();
  else
    playTimer_.start();
}

void AboutBox::hideEvent(QHideEvent* event) {
  // Closing the box stops the credits and rewinds them.
  playTimer_.stop();
  credits_->Roller().SetPlay(false);
  // Drops the busy cursor that a pause may have left.
  credits_->unsetCursor();
  QDialog::hideEvent(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  // The event is not swallowed here: CloseSplash runs and the base filter's answer is returned.
  if (splashShowing_ && ClosesSplash(event->type())) CloseSplash();
  return QDialog::eventFilter(watched, event);
}

void AboutBox::CloseSplash() {
  // The timer, the filter and Execute can each get here; only the first call acts.
  if (!splashShowing_) return;
  splashShowing_ = false;
  splashTimer_.stop();
  qApp->removeEventFilter(this);
  // Hidden first; the new flags keep it hidden until Execute shows it modally.
  hide();
  // From now on an ordinary box: a title bar with its close button, OK, not on top.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  ok_->setVisible(true);
  splashDone_ = true;
  emit SplashClosed();
}

void AboutBox::Execute(QWidget* centreOn) {
  if (splashShowing_) CloseSplash();
  if (centreOn) {
    // adjustSize first so that width() and height() are current. For example, a 300×250 box
    // centred on a window whose frame centre is (500, 400) moves to (350, 275).
    adjustSize();
    move(centreOn->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  exec();
}

void AboutBox::ToggleCreditsPause() {
  TListRollerW& roller = credits_->Roller();
  // Clicks do nothing while the credits are not playing, for example in the second before
  // playTimer_ fires.
  if (!roller.Play()) return;
  roller.SetPause(!roller.Pause());
  // The busy cursor marks the paused state; hideEvent clears it.
  if (roller.Pause())
    credits_->setCursor(Qt::BusyCursor);
  else
    credits_->unsetCursor();
}

}  // namespace tavlon::ui
