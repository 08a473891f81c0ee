// tavlon-cli: batch access to records without the GUI.
#include <clocale>
#include <cstring>
#include <iostream>
#include <string>

#include "app/CliCommands.h"
#include "app/CliDrawCommand.h"
#include "support/FormatSettings.h"
#include "support/Version.h"

namespace {

constexpr const char* kUsage =
    "usage: tavlon-cli --version     print the version\n"
    "       tavlon-cli info RECORD    print the record's header as JSON\n"
    "       tavlon-cli info RECORD --inf\n"
    "                                 the same with the window state the record opens with\n"
    "       tavlon-cli info RECORD [--template FILE.inf] [--units FILE.dim]\n"
    "                                 the same with \"window\": the strips after the template\n"
    "                                 and the units file\n"
    "       tavlon-cli csv RECORD [--calc TEXT]... [--template FILE.inf] [--units FILE.dim]\n"
    "                                 print the record's samples as CSV (with a template or\n"
    "                                 units file: the window's curves, strip by strip)\n"
    "       tavlon-cli measure RECORD --type TYPE --channel N [--second M] [--left MS] [--right "
    "MS]\n"
    "                                 one measurement at the markers; TYPE is value, rms, p, q,\n"
    "                                 s, r, x, z, fft1, fft2, fft3, fft5 or fft7\n"
    "       tavlon-cli render RECORD OUT.png [--width W] [--height H] [--zoom IX] [--from MS]\n"
    "                                 [--left MS] [--right MS] [--type TYPE] [--type2 TYPE]\n"
    "                                 [--select ROW] [--second ROW] [--repeat N] [--calc TEXT]...\n"
    "                                 [--template FILE.inf] [--units FILE.dim] [--fit]\n"
    "                                 draw the record window's view, with its markers and\n"
    "                                 their value boxes, into a PNG (ROW counts from 1)\n"
    "       tavlon-cli print RECORD OUT.pdf [--zoom IX] [--left MS] [--right MS]\n"
    "                                 [--margins H,V] [--no-names]\n"
    "                                 print the record as the Print command does into a\n"
    "                                 landscape A4 PDF (margins in mm, 0-40)\n"
    "       tavlon-cli phasor RECORD --left MS [--right MS] [--phases NAME1,NAME2,NAME3]\n"
    "                                 the phasors of the analog channels in the last line\n"
    "                                 period before --right (default: --left plus one\n"
    "                                 period), angles from --left, and the sequence\n"
    "                                 components of three of them (default: the first three)\n"
    "       tavlon-cli convert IN OUT [--rev 1999|2013] [--template FILE.inf] [--units FILE.dim]\n"
    "                                 open IN with its INF side file and save it as OUT\n"
    "                                 (IN: .cfg, .cff or .zav; OUT: .cfg for COMTRADE with an\n"
    "                                 ASCII data file, .zav for the legacy format)\n"
    "--calc \"TYPE,ID1,ID2,A,B,C\" adds a calculated curve after the record's channels (csv\n"
    "columns, measure channel numbers and strips follow them): TYPE 1-4 is C*((A*x1) op\n"
    "(B*x2)) with op + - * /, 5 is x1*A, 6 is x1+A; ID1 and ID2 are channel identifiers.\n"
    "RECORD is a .CFG or .CFF file; a .DAT or .INF name opens the .CFG beside it.\n"
    "--template applies a format template as Open Template File does; --units applies the\n"
    "rules of a units file as Change Units does.\n";

}  // namespace

int main(int argc, char** argv) {
  // The user's conventions for what is shown; record files always use "." whatever the locale.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "tavlon-cli " << tavlon::kTavlonVersion << '\n';
    return 0;
  }
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");
  if (argc >= 4 && (std::string(argv[1]) == "render" || std::string(argv[1]) == "print"))
    return tavlon::cli::RunDrawCommand(argc, argv, std::cerr);
  if (argc >= 2 && std::string(argv[1]) == "convert")
    return tavlon::cli::RunConvert(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "phasor")
    return tavlon::cli::RunPhasor(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "csv")
    return tavlon::cli::RunCsv(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "measure")
    return tavlon::cli::RunMeasure(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "info")
    return tavlon::cli::RunInfo(argc - 2, argv + 2, std::cout, std::cerr);
  std::cerr << kUsage;
  return 2;
}
