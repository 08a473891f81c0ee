// tavlon-draw: the drawing commands of tavlon-cli (render, print, report), which need the GUI
// toolkit; tavlon-cli starts it with its own arguments.
#include <clocale>
#include <iostream>
#include <string>

#include "app/CliCommands.h"
#include "app/CliRender.h"
#include "app/HugePages.h"
#include "support/FormatSettings.h"

int main(int argc, char** argv) {
  tavlon::app::StartWithHugePages(argc, argv);
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");
  if (argc >= 4 && std::string(argv[1]) == "render")
    return tavlon::cli::RunRender(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 4 && std::string(argv[1]) == "print")
    return tavlon::cli::RunPrint(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 4 && std::string(argv[1]) == "report")
    return tavlon::cli::RunReport(argc - 2, argv + 2, std::cout, std::cerr);
  std::cerr << "usage: tavlon-cli render RECORD OUT.png [options]\n"
               "       tavlon-cli print RECORD OUT.pdf [options]\n"
               "       tavlon-cli report RECORD OUT.pdf [options]\n";
  return 2;
}
