// tavlon-icon: writes the program's icon as PNG files of the desktop's sizes, drawn by the
// same code as the window icon. Usage: tavlon-icon OUTDIR (writes OUTDIR/NxN/apps/NAME.png).
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "ui/CommandActions.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavlon-icon OUTDIR NAME\n");
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString dir =
        QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (!QDir().mkpath(dir)) return 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 20.0, size / 20.0);
    tavlon::ui::DrawApplicationIcon(p);
    p.end();
    if (!image.save(dir + QLatin1Char('/') + QString::fromLocal8Bit(argv[2]) +
                    QStringLiteral(".png")))
      return 1;
  }
  return 0;
}
