// tavlon-cli: batch access to records without the GUI.
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>

#include "app/CliCommands.h"
#include "app/CliDrawCommand.h"
#include "app/HugePages.h"
#include "support/FormatSettings.h"
#include "support/Version.h"

namespace {

// Printed to stderr whenever no command matches, and it is the program's only help. Beyond the
// commands it gives the grammar of --calc and --derive, how channel identifiers count (record
// channels, then --calc, then --derive curves), and that what a record keeps from its window fills
// in options that are not given. Any option added to a command's parser should be listed here as
// well.
constexpr const char* kUsage =
    "usage: tavlon-cli --version     print the version\n"
    "       tavlon-cli info RECORD    print the record's header as JSON\n"
    "       tavlon-cli info RECORD --inf\n"
    "                                 the same with the window state the record opens with\n"
    "       tavlon-cli info RECORD [--template FILE.inf] [--units FILE.dim]\n"
    "                                 the same with \"window\": the strips after the template\n"
    "                                 and the units file\n"
    "       tavlon-cli csv RECORD [--calc TEXT]... [--derive TEXT]... [--template FILE.inf]\n"
    "                                 [--units FILE.dim] [--line R1,X1,R0,X0,LEN]\n"
    "                                 [--reverse-current]\n"
    "                                 print the record's samples as CSV (with a template or\n"
    "                                 units file: the window's curves, strip by strip)\n"
    "       tavlon-cli measure RECORD --type TYPE --channel N [--second M] [--left MS] [--right "
    "MS]\n"
    "                                 [--calc TEXT]... [--derive TEXT]...\n"
    "                                 [--line R1,X1,R0,X0,LEN] [--reverse-current]\n"
    "                                 one measurement at the markers; TYPE is value, rms, p, q,\n"
    "                                 s, r, x, z, fft1, fft2, fft3, fft5 or fft7\n"
    "       tavlon-cli render RECORD OUT.png [--width W] [--height H] [--zoom IX] [--from MS]\n"
    "                                 [--left MS] [--right MS] [--type TYPE] [--type2 TYPE]\n"
    "                                 [--select ROW] [--second ROW] [--repeat N] [--calc TEXT]...\n"
    "                                 [--derive TEXT]... [--line R1,X1,R0,X0,LEN]\n"
    "                                 [--reverse-current]\n"
    "                                 [--template FILE.inf] [--units FILE.dim] [--fit]\n"
    "                                 draw the record window's view, with its markers and\n"
    "                                 their value boxes, into a PNG (ROW counts from 1)\n"
    "       tavlon-cli print RECORD OUT.pdf [--zoom IX] [--left MS] [--right MS]\n"
    "                                 [--type TYPE] [--type2 TYPE] [--margins H,V]\n"
    "                                 [--no-names] [--names-every-page]\n"
    "                                 [--range whole|visible|fit-width] [--max-pages N]\n"
    "                                 print the record as the Print command does into a\n"
    "                                 landscape A4 PDF (margins in mm, 0-40; refused above\n"
    "                                 N pages, 500 unless given); the range: the window's\n"
    "                                 whole time range (default), the view the record opens\n"
    "                                 with (its side file's, else its start) at the zoom,\n"
    "                                 or the whole range scaled to one page width\n"
    "       tavlon-cli phasor RECORD --left MS [--right MS] [--phases NAME1,NAME2,NAME3]\n"
    "                                 the phasors of the analog channels in the last line\n"
    "                                 period before --right (default: --left plus one\n"
    "                                 period), angles from --left, and the sequence\n"
    "                                 components of three of them (default: the first three)\n"
    "       tavlon-cli convert IN OUT [--rev 1999|2013] [--type ASCII|BINARY|BINARY32|FLOAT32]\n"
    "                                 [--cff] [--template FILE.inf] [--units FILE.dim]\n"
    "                                 open IN with its INF side file and save it as OUT\n"
    "                                 (IN: .cfg, .cff or .zav; OUT: .cfg for COMTRADE with a\n"
    "                                 data file of the type, BINARY unless given, .cff or\n"
    "                                 --cff for one combined file of revision 2013, .zav for\n"
    "                                 the legacy format)\n"
    "       tavlon-cli analyze RECORD [--roles "
    "\"VA=1,VB=2,VC=3,IA=4,IB=5,IC=6,IN=7,TRIP=D1,CB=D2\"]\n"
    "                                 [--nominal-frequency] [--half-cycle]\n"
    "                                 the automatic fault analysis as JSON: frequency, channel\n"
    "                                 roles, and each fault event (inception, clearing, type,\n"
    "                                 currents, voltages, trip and breaker times)\n"
    "       tavlon-cli locate RECORD [--line R1,X1,R0,X0,LEN] [--line-name NAME] [--miles]\n"
    "                                 [--total] [--secondary-ohms] [--other-end RECORD]\n"
    "                                 [--roles TEXT] [--other-roles TEXT] [--reverse-current]\n"
    "                                 [--other-reverse-current] [--local-source R1,X1,R0,X0]\n"
    "                                 [--remote-source R1,X1,R0,X0]\n"
    "                                 the distance of each fault event as JSON: reactance,\n"
    "                                 Takagi and modified Takagi from this end, double-ended\n"
    "                                 with the other end's record; line data in ohm/km and km\n"
    "                                 (--miles: per mile and miles, --total: the whole line's\n"
    "                                 ohms), primary unless --secondary-ohms; the sources\n"
    "                                 behind either end give the modified Takagi method its\n"
    "                                 correction angle; without --line the line the record\n"
    "                                 keeps (set in its window)\n"
    "       tavlon-cli summary PATH... [--recursive] [--out FILE.csv|FILE.jsonl] [--jobs N]\n"
    "                                 [--roles TEXT] [--line R1,X1,R0,X0,LEN] [--priority]\n"
    "                                 one row per record and fault event of every record the\n"
    "                                 files and folders hold, as CSV (or JSON lines), on N\n"
    "                                 threads; status 1 when a record could not be read\n"
    "       tavlon-cli report RECORD OUT.pdf [--roles TEXT] [--line R1,X1,R0,X0,LEN]\n"
    "                                 [--other-end RECORD] [--reverse-current]\n"
    "                                 [--zones FILE] [--cycles N] [--lang CODE]\n"
    "                                 the fault report as a PDF: header, events, phasors,\n"
    "                                 with --line each located fault's R-X diagram (with the\n"
    "                                 relay zones of FILE), and the strips of the role\n"
    "                                 channels around each fault\n"
    "--calc \"TYPE,ID1,ID2,A,B,C\" adds a calculated curve after the record's channels (csv\n"
    "columns, measure channel numbers and strips follow them): TYPE 1-4 is C*((A*x1) op\n"
    "(B*x2)) with op + - * /, 5 is x1*A, 6 is x1+A; ID1 and ID2 are channel identifiers.\n"
    "--derive \"KIND:CHANNELS[:PARAM]\" adds a curve of a quantity over a sliding window of one\n"
    "cycle (of the frequency the markers measure with), after the --calc curves (the first\n"
    "cycle is empty); the channels are identifiers as for --calc, comma-separated. KIND with\n"
    "one channel: rms, mag (fundamental), thd, freq, rocof (Hz/s), h and hpct (CH:ORDER, 0-50,\n"
    "0 the mean; hpct in % of the fundamental), angle (CH:REFERENCE, degrees); three channels:\n"
    "seq0, seq1, seq2, seq0angle, seq2angle (against the positive sequence), unb\n"
    "(negative/positive, %); a voltage and a current: p, q, s, pf; three voltages and three\n"
    "currents: p3, q3, s3, pf3; three voltages, three currents and optionally the residual\n"
    "current (3I0, else their sum): r, x, z of a loop (VA,VB,VC,IA,IB,IC[,IN]:LOOP, LOOP one\n"
    "of AG, BG, CG, AB, BC, CA; ohms as the channels give them; the earth loops need --line,\n"
    "ohm/km and km, for kL = (Z0 - Z1)/(3 Z1)). Magnitudes are RMS, Q is positive for a\n"
    "lagging current; currents count from the bus into the line (--reverse-current turns\n"
    "them round for P, Q and the loops); h:4:2 is the 2nd harmonic of channel 4.\n"
    "RECORD is a .CFG or .CFF file; a .DAT or .INF name opens the .CFG beside it. What a record\n"
    "keeps from its window (channel roles, line data, a reversed current direction) counts\n"
    "where the options do not give it.\n"
    "--template applies a format template as Open Template File does; --units applies the\n"
    "rules of a units file as Change Units does.\n";

}  // namespace

// Dispatches on argv[1]; each command runs with argc - 2 and argv + 2, so its argv[0] is the
// record, the input or the first path. The minimum counts differ by command: convert needs only
// the command word and reports missing arguments itself; the others need at least one argument
// after it; the drawing commands need a record and an output file.
int main(int argc, char** argv) {
  // The user's conventions for what is shown; record files always use "." whatever the locale.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "tavlon-cli " << tavlon::kTavlonVersion << '\n';
    return 0;
  }
  // Commands that read whole records run with the allocator on huge pages.
  tavlon::app::StartWithHugePages(argc, argv);
  // Adopting the environment's locale first lets LoadFormatSettingsFromSystem read the user's
  // conventions. LC_NUMERIC then goes back to "C", so number conversions in the C library use ".";
  // under a decimal-comma locale, strtod would otherwise read "1.5" as 1.
  std::setlocale(LC_ALL, "");
  tavlon::LoadFormatSettingsFromSystem();
  std::setlocale(LC_NUMERIC, "C");
  // The drawing commands are handed the whole argv, command word included, because tavlon-draw
  // replaces this process and receives the same arguments. With fewer than four arguments they
  // fall through to the usage text.
  if (argc >= 4 && (std::string(argv[1]) == "render" || std::string(argv[1]) == "print" ||
                    std::string(argv[1]) == "report"))
    return tavlon::cli::RunDrawCommand(argc, argv, std::cerr);
  // convert is accepted with no further arguments so that RunConvert can report what is missing.
  if (argc >= 2 && std::string(argv[1]) == "convert")
    return tavlon::cli::RunConvert(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "phasor")
    return tavlon::cli::RunPhasor(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "csv")
    return tavlon::cli::RunCsv(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "measure")
    return tavlon::cli::RunMeasure(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "analyze")
    return tavlon::cli::RunAnalyze(argc - 2, argv + 2, std::cout, std::cerr);
  if (argc >= 3 && std::string(argv[1]) == "locate")
    return tavlon::cli::RunLocate(argc - 2, argv + 2, std::cout, std::cerr);
  // isatty returns 1 only when stderr is a terminal; summary is told whether it is.
  if (argc >= 3 && std::string(argv[1]) == "summary")
    return tavlon::cli::RunSummary(argc - 2, argv + 2, std::cout, std::cerr,
                                   ::isatty(STDERR_FILENO) == 1);
  if (argc >= 3 && std::string(argv[1]) == "info")
    return tavlon::cli::RunInfo(argc - 2, argv + 2, std::cout, std::cerr);
  // Unknown commands, and known ones with too few arguments, end here.
  std::cerr << kUsage;
  // Status 2 matches the usage errors the commands return themselves.
  return 2;
}
