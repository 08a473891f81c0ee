// tavlon-cli convert: the data type, revision and combined file chosen on the command line, the
// name that implies a combined file, and the arguments it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliCommands.h"
#include "common/CliFixture.h"
#include "common/TempDir.h"
#include "recgen/RecordGenerator.h"
#include "support/FileNames.h"
#include "support/TextFileCodec.h"
#include "support/TextHelpers.h"

using namespace tavlon;
using tavlon::test::TempDir;

namespace {

// The command reads the user's settings: keep them inside a scratch home.
class CliConvert : public tavlon::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    ASSERT_EQ(gen::WriteRecord(gen::SimplePlan(gen::DataType::Float32, 2, 1, 1000, 0.05),
                               dir_.File("in.cfg")),
              "");
  }
  Result Convert(std::vector<std::string> args) { return Run(cli::RunConvert, std::move(args)); }

  // The header lines of a written record: its file's, or a combined file's first section.
  std::vector<std::string> Header(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    std::vector<std::string> lines;
    for (std::string_view l : SplitLines(bytes)) {
      if (l.find("file type: CFG") != std::string_view::npos) continue;
      if (l.find("--- file type:") != std::string_view::npos) break;
      lines.emplace_back(l);
    }
    return lines;
  }

  TempDir dir_;
};

}  // namespace

TEST_F(CliConvert, TypeRevisionAndCombinedFile) {
  const struct {
    std::vector<std::string> options;
    const char* out;      // the name given
    const char* written;  // the file that holds the header
    const char* revision;
    const char* type;
  } cases[] = {
      {{}, "a.cfg", "a.cfg", "1999", "BINARY"},
      {{"--type", "ASCII"}, "b.cfg", "b.cfg", "1999", "ASCII"},
      {{"--type", "binary32", "--rev", "2013"}, "c.cfg", "c.cfg", "2013", "BINARY32"},
      {{"--type", "FLOAT32", "--rev", "1999"}, "d.cfg", "d.cfg", "1999", "FLOAT32"},
      {{"--cff"}, "e.cfg", "e.cff", "2013", "BINARY"},
      {{"--type", "FLOAT32"}, "f.cff", "f.cff", "2013", "FLOAT32"},
      {{"--rev", "2013", "--type", "ASCII"}, "g.CFF", "g.CFF", "2013", "ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> args = {dir_.File("in.cfg"), dir_.File(c.out)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Convert(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir_.File(c.written) + " file saved successfully.\n");
    const std::vector<std::string> header = Header(dir_.File(c.written));
    ASSERT_GT(header.size(), 2u);
    EXPECT_EQ(SorFelbont(header[0], ',', 0).back(), c.revision);
    bool typeFound = false;
    for (const std::string& l : header) typeFound = typeFound || l == c.type;
    EXPECT_TRUE(typeFound);
    const bool combined = SameTextAscii(ExtractFileExt(c.written), ".CFF");
    EXPECT_EQ(FileExists(ChangeFileExt(dir_.File(c.written), ".dat")), !combined);
  }
}

TEST_F(CliConvert, RefusedArguments) {
  const struct {
    std::vector<std::string> options;
    const char* out;
    const char* message;
  } cases[] = {
      {{"--type", "FLOAT64"}, "x.cfg", "unknown or incomplete option --type"},
      {{"--type"}, "x.cfg", "unknown or incomplete option --type"},
      {{"--cff", "--rev", "1999"}, "x.cfg", "a combined file (.cff) is of revision 2013"},
      {{"--rev", "1999"}, "x.cff", "a combined file (.cff) is of revision 2013"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {dir_.File("in.cfg"), dir_.File(c.out)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Convert(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir_.File("x.cfg")));
    EXPECT_FALSE(FileExists(dir_.File("x.cff")));
  }
}

// A target header that is a symbolic link: the record it points to gets the new header, data
// and side file together; nothing is written beside the link but the link itself.
TEST_F(CliConvert, ALinkedTargetKeepsTheRecordsFilesTogether) {
  TempDir other;
  ASSERT_EQ(gen::WriteRecord(gen::SimplePlan(gen::DataType::Ascii, 1, 0, 1000, 0.2),
                             other.File("real.cfg")),
            "");
  const std::string link = dir_.File("link.cfg");
  std::filesystem::create_symlink(other.File("real.cfg"), link);
  const Result r = Convert({dir_.File("in.cfg"), link, "--type", "BINARY"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("link.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("link.inf")));
  // The linked record reads whole: its header and data file are the new record's.
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunInfo(other.File("real.cfg"), false, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"BINARY\""), std::string::npos) << out.str();
}
