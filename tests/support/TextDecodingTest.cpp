// The encoding of record texts: UTF-16 by its mark, UTF-8 when valid, else the legacy code page
// detected over the text (Chinese, Cyrillic, Western and Central European), else the fallback.
#include "support/TextDecoding.h"

#include <gtest/gtest.h>

#include "support/TextFileCodec.h"

#include <string>
#include <vector>

using namespace tavlon;

namespace {

// A record header around the names, as recorders write them.
std::string Header(const std::string& station, const std::vector<std::string>& names) {
  std::string h = station + ",REC-7,1999\r\n" + std::to_string(names.size()) + "," +
                  std::to_string(names.size()) + "A,0D\r\n";
  for (size_t i = 0; i < names.size(); ++i)
    h += std::to_string(i + 1) + "," + names[i] + ",A,,kV,0.01,0,0,-32767,32767,1,1,P\r\n";
  return h + "50\r\n1\r\n1000,100\r\n01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.100000\r\n";
}

class Fallback {
 public:
  explicit Fallback(TCodePage cp) : old_(LegacyCodePage()) { SetLegacyCodePage(cp); }
  ~Fallback() { SetLegacyCodePage(old_); }

 private:
  TCodePage old_;
};

}  // namespace

TEST(TextDecoding, LegacyCodePagesAreRecognisedOverTheHeader) {
  struct Case {
    const char* what;
    std::string station;
    std::vector<std::string> names;
    TCodePage page;
  };
  const std::vector<Case> cases = {
      {"Russian",
       "ПС Северная 110 кВ",
       {"Напряжение фазы А", "Ток фазы Б", "Отключение"},
       TCodePage::Windows1251},
      {"Russian, short", "ПС Южная", {"Ua", "Ib", "Откл"}, TCodePage::Windows1251},
      {"Ukrainian", "ПС Київ", {"Напруга", "Струм", "Вимкнення"}, TCodePage::Windows1251},
      {"Chinese", "北京变电站", {"A相电压", "B相电流", "断路器跳闸"}, TCodePage::Gb18030},
      {"Chinese, short", "变电站", {"Ua", "Ib", "跳闸"}, TCodePage::Gb18030},
      {"French",
       "Poste électrique de Genève",
       {"Tension phase", "Courant à", "Déclenchement"},
       TCodePage::Windows1252},
      {"Spanish",
       "Subestación Señal",
       {"Tensión", "Corriente", "Protección"},
       TCodePage::Windows1252},
      {"Hungarian",
       "Győr alállomás",
       {"Feszültség L1", "Áram L2", "Kioldás ötödik"},
       TCodePage::Windows1250},
      {"Polish",
       "Stacja Łódź Północ",
       {"Napięcie fazy", "Prąd fazy", "Wyłączenie"},
       TCodePage::Windows1250},
      {"Czech",
       "Rozvodna Třinec",
       {"Napětí fáze", "Proud fáze", "Vypnutí vypínače"},
       TCodePage::Windows1250},
  };
  for (const Case& c : cases) {
    const std::string utf8 = Header(c.station, c.names);
    const std::string bytes = EncodeTo(utf8, c.page);
    ASSERT_NE(bytes, utf8) << c.what;
    TCodePage used;
    EXPECT_EQ(DecodeText(bytes, &used), utf8) << c.what;
    EXPECT_EQ(CodePageName(used), std::string(CodePageName(c.page))) << c.what;
  }
}

TEST(TextDecoding, LettersBothLatinPagesShareNeedNoDecision) {
  // German umlauts are the same bytes in both Latin pages: either reading is right.
  const std::string utf8 = Header("Umspannwerk Zürich Süd", {"Spannung", "Strom Öl", "Auslösung"});
  for (const TCodePage fallback :
       {TCodePage::Windows1250, TCodePage::Windows1252, TCodePage::Windows1251}) {
    const Fallback f(fallback);
    EXPECT_EQ(DecodeText(EncodeTo(utf8, TCodePage::Windows1252)), utf8) << CodePageName(fallback);
  }
}

TEST(TextDecoding, UndecidedTextTakesTheFallback) {
  // Two bytes with no words around them: nothing to go by.
  const std::string bytes = "\xB0,\xB1";
  for (const TCodePage fallback : kLegacyCodePages) {
    const Fallback f(fallback);
    TCodePage used;
    DecodeText(bytes, &used);
    EXPECT_EQ(used, fallback) << CodePageName(fallback);
  }
}

TEST(TextDecoding, Utf16WithAMarkAndUtf8) {
  const std::string utf8 = "Station Ωmega,1,1999\r\nПС\r\n";
  TCodePage used;
  EXPECT_EQ(DecodeText("\xFF\xFE" + EncodeTo(utf8, TCodePage::Utf16LE), &used), utf8);
  EXPECT_EQ(used, TCodePage::Utf16LE);
  EXPECT_EQ(DecodeText("\xFE\xFF" + EncodeTo(utf8, TCodePage::Utf16BE), &used), utf8);
  EXPECT_EQ(used, TCodePage::Utf16BE);
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" + utf8, &used), utf8);
  EXPECT_EQ(used, TCodePage::Utf8);
  TCodePage named;
  EXPECT_TRUE(CodePageFromName("CP1251", named));
  EXPECT_EQ(named, TCodePage::Windows1251);
  EXPECT_TRUE(CodePageFromName("gbk", named));
  EXPECT_EQ(named, TCodePage::Gb18030);
  EXPECT_FALSE(CodePageFromName("latin-9", named));
}

TEST(TextDecoding, FoldedNamesAreEqualExactlyWhenTheNamesAreTheSame) {
  // Names of sections and keys are looked up by their folded form: it must tell the same pairs
  // apart that the comparison does, letters of every alphabet it folds and bytes that are no
  // UTF-8 included.
  struct Case {
    std::string a, b;
  };
  const Case cases[] = {
      {"KX ZCh12", "kx zch12"},
      {"KX ZCh12", "KX ZCh1"},
      {"M\xC3\xA9r\xC3\xA9s", "M\xC3\x89R\xC3\x89S"},  // Mérés, MÉRÉS
      {"\xC5\x90r", "\xC5\x91R"},                      // Őr, őR
      {"\xCE\xA9mega", "\xCF\x89MEGA"},                // Ωmega, ωMEGA
      {"\xD0\x9F\xD0\xA1", "\xD0\xBF\xD1\x81"},        // ПС, пс
      {"\xD0\x81", "\xD1\x91"},                        // Ё, ё
      {"\xC3\x9F", "ss"},                              // ß is no "ss"
      {"a\xC1"
       "b",
       "A\xC1"
       "B"},  // a lone legacy byte
      {"a\xC1"
       "b",
       "a\xE1"
       "b"},
      {"a\xC3", "A\xC3"},
      {"", ""},
      {"x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(FoldTextCase(c.a) == FoldTextCase(c.b), SameTextNoCase(c.a, c.b));
  }
  EXPECT_EQ(FoldTextCase("KX Sample \xC3\x89"), "kx sample \xC3\xA9");
  // The pairs the comparison takes as the same really are among the cases.
  EXPECT_TRUE(SameTextNoCase("\xD0\x81", "\xD1\x91"));
  EXPECT_FALSE(
      SameTextNoCase("a\xC1"
                     "b",
                     "a\xE1"
                     "b"));
}
