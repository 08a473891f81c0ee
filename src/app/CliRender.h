// tavlon-cli render: the record window's view drawn into a PNG through the window's own
// drawing code, without a display.
#pragma once

#include <QGuiApplication>

#include <iosfwd>
#include <memory>
#include <string>

#include "recordwindow/MDIChild.h"

namespace tavlon::cli {

// The GUI application that text and fonts need, on the offscreen platform when there is no
// display; null when the process has one already (a test).
std::unique_ptr<QGuiApplication> EnsureGuiApplication();

// A record window over `record`, with the user's settings, its views sized for a picture of
// width x height pixels (the names column included); null with the reader's message.
std::unique_ptr<TMDIChild> OpenForDrawing(const std::string& record, int width, int height,
                                          std::string& message);

// argv holds RECORD, OUT.png and the options after "render".
int RunRender(int argc, char** argv, std::ostream& out, std::ostream& err);

// argv holds RECORD, OUT.pdf and the options after "print".
int RunPrint(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tavlon::cli
