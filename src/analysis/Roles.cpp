/*
 * Works out which channels of a recording carry the phase and residual voltages and currents, the
 * trip and the breaker position, and reads and writes such an assignment as text and JSON. Every
 * name is decoded from UTF-8, upper-cased and cut into words, with Cyrillic look-alikes turned
 * into Latin letters. ReadName pulls a quantity and a phase mark out of the words and leaves a
 * skeleton with the mark replaced by '#'. Classify joins that skeleton with the circuit into a
 * group. DetectRoles gathers channels of one group into a bay and takes the first bay holding all
 * three phases. The text, JSON and CheckRoles all use channel numbers counted from 1, while Roles
 * holds them counted from 0.
 */
#include "analysis/Roles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace tavlon::analysis {

namespace {

// The position of a name is its role: ParseRoles and FromJson turn the index found here straight
// into a Role, and RoleName indexes back by the role's value.
constexpr const char* kRoleNames[kRoleCount] = {"VA", "VB", "VC", "VN",   "IA",
                                                "IB", "IC", "IN", "TRIP", "CB"};

// Names are compared in upper case with Cyrillic letters that look like Latin ones turned into
// those, so that "Uа" typed with a Cyrillic "а" or "ТОК А" read like their Latin twins.
std::u32string Decode(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes follows from the lead byte's high bits, e.g. 0xD0 >> 5 == 6
    // gives 1. A stray continuation byte or a byte of 0xF8 or more gives -1.
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    // A bad lead byte, or a sequence cut off by the end of the text, becomes one '?' and only that
    // byte is consumed.
    if (extra < 0 || i + extra >= text.size()) {
      out += U'?';
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte (0x1F, 0x0F or 0x07). Example: D0 B0 gives (0x10 <<
    // 6) | 0x30 = 0x430.
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      // Each continuation byte must look like 10xxxxxx. If any does not, one '?' is written and
      // only the lead byte is skipped, so the next byte is read afresh.
      if ((d >> 6) != 2) ok = false;
      code = (code << 6) | (d & 0x3F);
    }
    out += ok ? code : U'?';
    i += ok ? extra + 1 : 1;
  }
  return out;
}

char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // Only Latin and Cyrillic are folded; every other code point passes unchanged. 0x430..0x44F maps
  // onto 0x410..0x42F.
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic а..я
  // 0x450..0x45F maps onto 0x400..0x40F, e.g. 0x451 becomes 0x401.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ..џ, with ё and і
  return c;
}

std::u32string UpperText(std::string_view text) {
  std::u32string s = Decode(text);
  for (char32_t& c : s) c = Upper(c);
  return s;
}

char32_t LatinTwin(char32_t c) {
  // Expects upper case, since only capital Cyrillic code points are listed. Used by Words, so
  // "ТОК" becomes the word "TOK", which QuantityWord knows.
  switch (c) {
    case 0x410:
      return U'A';
    case 0x412:
      return U'B';
    case 0x421:
      return U'C';
    case 0x415:
      return U'E';
    case 0x41E:
      return U'O';
    case 0x406:
      return U'I';
    case 0x422:
      return U'T';
    case 0x41A:
      return U'K';
    case 0x41C:
      return U'M';
    case 0x41D:
      return U'H';
    case 0x420:
      return U'P';
    case 0x425:
      return U'X';
    default:
      return c;
  }
}

bool Contains(const std::u32string& text, std::u32string_view part) {
  return text.find(part) != std::u32string::npos;
}

// Words of a name: runs of Latin letters and digits (after the Cyrillic twins are replaced);
// other Cyrillic letters stay inside words, everything else separates.
std::vector<std::string> Words(const std::u32string& upper) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (char32_t c : upper) {
    const char32_t t = LatinTwin(c);
    // Latin letters and digits stick together: "IA1" stays one word, while "I_A" and "I A" both
    // split into "I" and "A".
    if ((t >= U'A' && t <= U'Z') || (t >= U'0' && t <= U'9'))
      word += static_cast<char>(t);
    else if (t >= 0x400 && t <= 0x4FF)
      word += '~';  // a Cyrillic letter without a Latin twin: part of a word, never a mark
    else
      flush();
  }
  flush();
  return words;
}

bool StartsWith(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
bool OneOf(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// A phase mark: A/B/C, R/S/T, L1..L3, 1..3, with an optional trailing N/E/G for a phase-to-
// earth voltage. Returns 0..2, 3 for a residual or neutral mark, 4 for a line-to-line pair, -1
// for anything else.
int PhaseMark(std::string_view s) {
  // The order of the checks matters. Residual marks come first, so "N" and "0" are never phases,
  // and pairs come before single letters. Only then is a trailing N/E/G/0 stripped, e.g. "AN"
  // gives 0 and "L2E" gives 1.
  if (s.empty()) return -1;
  if (OneOf(s, {"N", "E", "G", "0", "O", "NEUTRAL", "NEUT", "RES", "RESIDUAL", "GND", "EARTH",
                "GROUND", "SUM", "ZERO", "NE", "EN", "NG"}))
    return 3;
  if (OneOf(s, {"AB", "BC", "CA", "BA", "CB", "AC", "RS", "ST", "TR", "12", "23", "31", "L1L2",
                "L2L3", "L3L1", "L12", "L23", "L31"}))
    return 4;
  auto letter = [](std::string_view p) -> int {
    if (p == "A" || p == "R" || p == "1" || p == "L1") return 0;
    if (p == "B" || p == "S" || p == "2" || p == "L2") return 1;
    if (p == "C" || p == "T" || p == "3" || p == "L3") return 2;
    return -1;
  };
  if (int p = letter(s); p >= 0) return p;
  const char last = s.back();
  if (s.size() >= 2 && (last == 'N' || last == 'E' || last == 'G' || last == '0'))
    return letter(s.substr(0, s.size() - 1));
  return -1;
}

struct Mark {
  Quantity quantity = Quantity::Unknown;
  int phase = -1;
  std::string bay;  // digits after a phase letter: "IA1" is phase A of bay 1
};

// A word that is a quantity and a phase at once: IA, IL1, UAN, VN, 3I0, IA1, ...
bool CompoundMark(const std::string& w, Mark& mark) {
  std::string_view rest = w;
  Quantity q = Quantity::Unknown;
  // "3I"/"3U"/"3V" are tried before the bare letter; "3I0" would otherwise never be read as a
  // current.
  if (StartsWith(rest, "3I"))
    q = Quantity::Current, rest.remove_prefix(2);
  else if (StartsWith(rest, "3U") || StartsWith(rest, "3V"))
    q = Quantity::Voltage, rest.remove_prefix(2);
  else if (StartsWith(rest, "I"))
    q = Quantity::Current, rest.remove_prefix(1);
  else if (StartsWith(rest, "U") || StartsWith(rest, "V"))
    q = Quantity::Voltage, rest.remove_prefix(1);
  else
    return false;
  if (rest.empty()) return false;
  // After a leading 3 only a residual "0" or "O" is accepted, so "3IA" is not a mark.
  if (w[0] == '3' && rest != "0" && rest != "O") return false;
  // Only whole marks count: "IRES" is a residual current, "INPUT" no current at all.
  int p = PhaseMark(rest);
  std::string bay;
  if (p < 0) {
    // A phase letter followed by a bay number.
    size_t digits = rest.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(rest[digits - 1]))) --digits;
    // Exactly one leading letter before the trailing digits: "IA1" leaves rest "A1", digits == 1,
    // so the phase is A and the bay is "1". "IL11" leaves "L11" and fails, because "L" is no phase
    // on its own.
    if (digits == 1 && digits < rest.size() && std::isalpha(static_cast<unsigned char>(rest[0]))) {
      p = PhaseMark(rest.substr(0, 1));
      bay = std::string(rest.substr(1));
    }
  }
  if (p < 0) return false;
  mark = {q, p, bay};
  return true;
}

Quantity QuantityWord(const std::string& w) {
  // Only whole words match: "CURRENTS" is not a quantity word.
  if (OneOf(w, {"I", "CURRENT", "CURR", "AMP", "AMPS", "AMPERE", "STROM", "TOK", "TOKA"}))
    return Quantity::Current;
  if (OneOf(w, {"U", "V", "VOLTAGE", "VOLT", "VOLTS", "SPANNUNG"})) return Quantity::Voltage;
  return Quantity::Unknown;
}

Quantity QuantityFromUnit(std::string_view unit) {
  const std::u32string u = UpperText(unit);
  // Blanks are dropped, so "k V" reads as "KV". Upper-casing makes "mA" and "MA" the same unit,
  // both currents. The Cyrillic forms are listed separately because UpperText does not turn them
  // into Latin.
  std::u32string t;
  for (char32_t c : u)
    if (c != U' ') t += c;
  if (t.empty()) return Quantity::Unknown;
  static const std::u32string volts[] = {U"V", U"KV", U"MV", U"VOLT", U"VOLTS", U"В", U"КВ", U"МВ"};
  static const std::u32string amps[] = {U"A", U"KA", U"MA", U"AMP", U"AMPS", U"А", U"КА", U"МА"};
  for (const auto& v : volts)
    if (t == v) return Quantity::Voltage;
  for (const auto& a : amps)
    if (t == a) return Quantity::Current;
  return Quantity::Unknown;
}

struct NameFacts {
  Mark mark;             // quantity and phase as far as the name tells
  std::string skeleton;  // the words with the phase mark taken out
};

NameFacts ReadName(std::string_view name) {
  const std::u32string upper = UpperText(name);
  NameFacts facts;
  Quantity keyword = Quantity::Unknown;
  // These are substring searches on the decoded text, not on words. The voltage check runs second,
  // so a name holding both keywords counts as a voltage.
  if (Contains(upper, U"ТОК") || Contains(upper, U"电流")) keyword = Quantity::Current;
  if (Contains(upper, U"НАПР") || Contains(upper, U"电压")) keyword = Quantity::Voltage;
  const bool residualWord =
      Contains(upper, U"零序") || Contains(upper, U"НУЛ") || Contains(upper, U"中性");

  const std::vector<std::string> words = Words(upper);
  int marked = -1;
  for (size_t i = 0; i < words.size() && marked < 0; ++i)
    if (CompoundMark(words[i], facts.mark)) marked = static_cast<int>(i);
  if (marked < 0) {
    Quantity q = keyword;
    int quantityAt = -1;
    for (size_t i = 0; i < words.size(); ++i)
      if (Quantity w = QuantityWord(words[i]); w != Quantity::Unknown) {
        if (q == Quantity::Unknown) q = w;
        if (quantityAt < 0) quantityAt = static_cast<int>(i);
      }
    facts.mark.quantity = q;
    // A mark right after the quantity or after "PHASE" wins; then a letter mark anywhere;
    // bare digits are bay numbers more often than phases.
    for (size_t i = 0; i + 1 < words.size() && marked < 0; ++i) {
      const bool lead = static_cast<int>(i) == quantityAt ||
                        OneOf(words[i], {"PHASE", "PH", "PHAS", "FAZA"}) ||
                        StartsWith(words[i], "~A~");  // ФАЗА, ФАЗЫ
      if (lead && PhaseMark(words[i + 1]) >= 0 && PhaseMark(words[i + 1]) != 4)
        marked = static_cast<int>(i + 1);
    }
    for (size_t i = 0; i < words.size() && marked < 0; ++i) {
      const int p = PhaseMark(words[i]);
      const bool digit = std::isdigit(static_cast<unsigned char>(words[i][0]));
      if (p >= 0 && p <= 2 && !digit) marked = static_cast<int>(i);
    }
    if (marked >= 0) facts.mark.phase = PhaseMark(words[marked]);
    if (facts.mark.phase < 0 && residualWord) facts.mark.phase = 3;
    // Only residual marks longer than one letter count here, such as "RES" or "NEUTRAL". A lone
    // "N", "E", "G", "0" or "O" is too common in names.
    if (facts.mark.phase < 0)
      for (const std::string& w : words)
        if (PhaseMark(w) == 3 && w.size() > 1) facts.mark.phase = 3;
  }
  if (residualWord && facts.mark.phase < 0) facts.mark.phase = 3;
  // The marked word turns into "#" plus its bay. So "IA LINE1" and "IB LINE1" share the skeleton
  // "# LINE1", while "IA1" and "IA2" give "#1" and "#2" and land in different bays.
  for (size_t i = 0; i < words.size(); ++i) {
    if (!facts.skeleton.empty()) facts.skeleton += ' ';
    facts.skeleton += static_cast<int>(i) == marked ? "#" + facts.mark.bay : words[i];
  }
  return facts;
}

int FieldPhase(std::string_view field) {
  std::string joined;
  // Words are joined without separators, so "Phase A", "PH-A" and "ph a" all become "PHASEA"
  // before the prefix is cut.
  for (const std::string& w : Words(UpperText(field))) joined += w;
  // "PHASE" is tried before "PH". A prefix is cut only when something follows it, and an empty
  // field gives -1.
  for (std::string_view prefix : {"PHASE", "PH"})
    if (StartsWith(joined, prefix) && joined.size() > prefix.size()) {
      joined.erase(0, prefix.size());
      break;
    }
  return PhaseMark(joined);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ChannelList(const std::vector<int>& positions) {
  std::string s;
  // Positions are shown counted from 1.
  for (int p : positions) s += (s.empty() ? "" : ", ") + std::to_string(p + 1);
  return s;
}

}  // namespace

const char* RoleName(Role role) {
  return kRoleNames[static_cast<int>(role)];
}

bool IsAnalog(Role role) {
  return static_cast<int>(role) < kAnalogRoleCount;
}

Role PhaseVoltage(int phase) {
  // Phases count up from VA in the role order of kRoleNames. PhaseCurrent does the same from IA.
  return static_cast<Role>(static_cast<int>(Role::VA) + phase);
}

Role PhaseCurrent(int phase) {
  return static_cast<Role>(static_cast<int>(Role::IA) + phase);
}

bool Roles::HasCurrents() const {
  return (*this)[Role::IA] && (*this)[Role::IB] && (*this)[Role::IC];
}

ChannelKind Classify(const AnalogInput& channel) {
  ChannelKind kind;
  const NameFacts facts = ReadName(channel.name);
  // A recognised unit outranks the name, and a recognised phase field outranks the name's phase.
  kind.quantity = QuantityFromUnit(channel.unit);
  if (kind.quantity == Quantity::Unknown) kind.quantity = facts.mark.quantity;
  int phase = FieldPhase(channel.phase);
  if (phase < 0) phase = facts.mark.phase;
  // A line-to-line channel keeps phase -1, so DetectRoles never puts it into a bay.
  kind.lineToLine = phase == 4;
  kind.phase = phase == 4 ? -1 : phase;
  // Example: circuit "Line1" with name "IA" gives the group "line1|#".
  kind.group = Lower(channel.circuit) + "|" + facts.skeleton;
  return kind;
}

bool IsTripName(std::string_view name) {
  const std::u32string upper = UpperText(name);
  if (Contains(upper, U"跳闸")) return true;
  std::string joined;
  // Words are joined with a blank on each side so " NO " and " TRP " match only whole words.
  // "TRIP" matches anywhere, e.g. in "TRIPPED".
  for (const std::string& w : Words(upper)) joined += ' ' + w;
  joined += ' ';
  // The blocking words are checked before the trip words, so "TRIP BLOCK" is not a trip. The
  // Chinese term above returns before this check.
  for (const char* no : {"BLOCK", "BLK", "INHIB", " NO ", " NOT "})
    if (joined.find(no) != std::string::npos) return false;
  for (const char* yes : {"TRIP", " TRP ", " AUSL", "DECLENCH"})
    if (joined.find(yes) != std::string::npos) return true;
  return false;
}

bool IsBreakerName(std::string_view name) {
  const std::u32string upper = UpperText(name);
  // These substrings are searched in the upper-cased text before any look-alike replacement, so
  // they are written in Cyrillic and Chinese.
  for (const char32_t* w :
       {U"断路器", U"开关", U"合位", U"分位", U"跳位", U"ВЫКЛ", U"РПВ", U"РПО", U"ПОЛОЖ"})
    if (Contains(upper, w)) return true;
  for (const std::string& w : Words(upper)) {
    if (OneOf(w, {"CB", "BRK", "BKR", "BREAKER", "CBPOS", "QF", "Q0", "LS", "52", "52A", "52B",
                  "CIRCUITBREAKER", "POLE", "POLES"}))
      return true;
    // Any word starting with "CB" of at most four characters counts, e.g. "CB1" or "CBA".
    if (StartsWith(w, "BREAKER") || (StartsWith(w, "CB") && w.size() <= 4)) return true;
  }
  return false;
}

BreakerPolarity PolarityFromName(std::string_view name) {
  const std::u32string upper = UpperText(name);
  const std::vector<std::string> words = Words(upper);
  for (size_t i = 0; i < words.size(); ++i) {
    // Auxiliary contact letters are checked first: 52a is high while closed and 52b is high while
    // open, whether written as one word or two.
    if (words[i] == "52A" || (words[i] == "52" && i + 1 < words.size() && words[i + 1] == "A"))
      return BreakerPolarity::ClosedHigh;
    if (words[i] == "52B" || (words[i] == "52" && i + 1 < words.size() && words[i + 1] == "B"))
      return BreakerPolarity::OpenHigh;
  }
  for (const std::string& w : words) {
    // The first open or closed word in name order decides.
    if (OneOf(w, {"OPEN", "OPENED", "OFF", "AUS", "TRIPPED"})) return BreakerPolarity::OpenHigh;
    if (OneOf(w, {"CLOSED", "CLOSE", "ON", "EIN", "CLSD"})) return BreakerPolarity::ClosedHigh;
  }
  // The open substrings are tested before the closed ones.
  if (Contains(upper, U"分位") || Contains(upper, U"跳位") || Contains(upper, U"ОТКЛ") ||
      Contains(upper, U"РПО"))
    return BreakerPolarity::OpenHigh;
  if (Contains(upper, U"合位") || Contains(upper, U"ВКЛ") || Contains(upper, U"РПВ"))
    return BreakerPolarity::ClosedHigh;
  return BreakerPolarity::Unknown;
}

Roles DetectRoles(const RecordInput& record, std::vector<std::string>* notes) {
  auto note = [&](const std::string& text) {
    if (notes) notes->push_back(text);
  };
  Roles roles;
  std::vector<ChannelKind> kinds;
  // kinds[i] describes record.analog[i], so every index below is an analog channel position.
  for (const AnalogInput& a : record.analog) kinds.push_back(Classify(a));

  // Bays in order of their first channel; each bay keeps the first channel of every phase.
  struct Bay {
    std::string group;
    // Slots 0..2 hold the phases and slot 3 holds the residual, each as an analog position or -1.
    std::array<int, 4> channel{-1, -1, -1, -1};
    int Phases() const { return (channel[0] >= 0) + (channel[1] >= 0) + (channel[2] >= 0); }
  };
  auto bays = [&](Quantity q) {
    std::vector<Bay> list;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const ChannelKind& k = kinds[i];
      // Channels without a phase are skipped, and so are line-to-line channels, which Classify
      // gave phase -1.
      if (k.quantity != q || k.phase < 0) continue;
      auto it =
          std::find_if(list.begin(), list.end(), [&](const Bay& b) { return b.group == k.group; });
      if (it == list.end()) {
        list.push_back({k.group});
        it = list.end() - 1;
      }
      // A repeated phase within a group keeps its first channel.
      if (it->channel[k.phase] < 0) it->channel[k.phase] = static_cast<int>(i);
    }
    return list;
  };
  // A residual channel belongs to the chosen bay when it shares its group; otherwise the first
  // one that no other complete bay claims.
  auto residual = [&](const std::vector<Bay>& list, const Bay* chosen) -> int {
    if (chosen && chosen->channel[3] >= 0) return chosen->channel[3];
    for (const Bay& b : list)
      if (b.channel[3] >= 0 && (b.Phases() == 0 || &b == chosen)) return b.channel[3];
    return -1;
  };
  auto choose = [&](Quantity q, const char* what, Role first, Role rest) {
    const std::vector<Bay> list = bays(q);
    std::vector<const Bay*> complete;
    for (const Bay& b : list)
      if (b.Phases() == 3) complete.push_back(&b);
    // Bays follow the order of their first channel, so the earliest complete set wins.
    const Bay* chosen = complete.empty() ? nullptr : complete.front();
    if (complete.size() > 1) {
      std::vector<int> used(chosen->channel.begin(), chosen->channel.begin() + 3);
      note(std::to_string(complete.size()) + " complete " + what + " sets found; using the " +
           "first (channels " + ChannelList(used) + ")");
    }
    std::array<int, 3> phase{-1, -1, -1};
    if (chosen) {
      std::copy(chosen->channel.begin(), chosen->channel.begin() + 3, phase.begin());
    } else {
      // No bay holds all three: take the first channel of each phase wherever it is.
      for (const Bay& b : list)
        for (int p = 0; p < 3; ++p)
          if (phase[p] < 0) phase[p] = b.channel[p];
      // The note is written only when all three phases were gathered from different bays.
      if (std::count(phase.begin(), phase.end(), -1) == 0)
        note(std::string("the ") + what + " channels come from different groups of names");
    }
    const int found = 3 - static_cast<int>(std::count(phase.begin(), phase.end(), -1));
    // A voltage set may be partial. Example: VA and VB only gives found = 2, which is usable and
    // noted. Two currents alone are refused.
    const bool usable = found == 3 || (q == Quantity::Voltage && found > 0);
    if (found > 0 && !usable)
      note(std::string("only ") + std::to_string(found) + " of the three phase " + what +
           "s found: a current set needs all three");
    if (usable) {
      if (found < 3)
        note(std::string("only ") + std::to_string(found) + " phase " + what +
             (found == 1 ? " found" : "s found"));
      for (int p = 0; p < 3; ++p)
        if (phase[p] >= 0) roles[static_cast<Role>(static_cast<int>(first) + p)] = phase[p];
    }
    // The residual is set even when the phase channels were not usable.
    if (const int r = residual(list, chosen); r >= 0) roles[rest] = r;
  };
  choose(Quantity::Voltage, "voltage", Role::VA, Role::VN);
  choose(Quantity::Current, "current", Role::IA, Role::IN);

  // The trip: a general one before a per-phase one. The breaker: the first position channel.
  int trip = -1, tripPhase = -1, breaker = -1;
  for (size_t i = 0; i < record.digital.size(); ++i) {
    const std::string& name = record.digital[i].name;
    if (IsTripName(name)) {
      bool perPhase = false;
      // Any phase, residual or pair mark makes the trip per-phase, e.g. "TRIP A".
      for (const std::string& w : Words(UpperText(name))) perPhase |= PhaseMark(w) >= 0;
      if (!perPhase && trip < 0) trip = static_cast<int>(i);
      if (perPhase && tripPhase < 0) tripPhase = static_cast<int>(i);
    } else if (breaker < 0 && IsBreakerName(name)) {
      breaker = static_cast<int>(i);
    }
  }
  // Without a general trip, the first per-phase trip is used.
  if (trip < 0) trip = tripPhase;
  if (trip >= 0) roles[Role::TRIP] = trip;
  if (breaker >= 0) {
    roles[Role::CB] = breaker;
    roles.breaker = PolarityFromName(record.digital[breaker].name);
  }
  return roles;
}

std::string ParseRoles(std::string_view raw, Roles& out) {
  // Blanks around '=' belong to the item, not between items.
  std::string compact;
  // Example: "IA = 4, IB=5" becomes "IA=4,IB=5". Blanks not next to an '=' stay and separate
  // items.
  for (size_t i = 0; i < raw.size(); ++i) {
    const bool blank = raw[i] == ' ' || raw[i] == '\t';
    if (blank) {
      size_t j = i;
      while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t')) ++j;
      const bool nextToEq =
          (j < raw.size() && raw[j] == '=') || (!compact.empty() && compact.back() == '=');
      if (nextToEq) {
        i = j - 1;
        continue;
      }
    }
    compact += raw[i];
  }
  const std::string_view text = compact;
  Roles roles;
  std::array<bool, kRoleCount> seen{};
  bool any = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of(",; \t\n", pos);
    const std::string_view item = text.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    // Repeated separators give empty items, which are skipped.
    if (item.empty()) continue;
    any = true;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos)
      return "role item '" + std::string(item) + "' has no '=' (write e.g. IA=4)";
    std::string key(item.substr(0, eq));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string value(item.substr(eq + 1));
    const auto it = std::find_if(std::begin(kRoleNames), std::end(kRoleNames),
                                 [&](const char* n) { return key == n; });
    if (it == std::end(kRoleNames))
      return "unknown role '" + std::string(item.substr(0, eq)) +
             "' (roles: VA VB VC VN IA IB IC IN TRIP CB)";
    const Role role = static_cast<Role>(it - std::begin(kRoleNames));
    // A duplicate is refused even when one of the two values is "-".
    if (seen[static_cast<int>(role)]) return "role " + key + " is given twice";
    seen[static_cast<int>(role)] = true;

    if (role == Role::CB) {
      // Example: "CB=d3:Open" leaves the value "d3" and sets OpenHigh. The word after ':' is read
      // in any case.
      const size_t colon = value.find(':');
      if (colon != std::string::npos) {
        const std::string meaning = Lower(value.substr(colon + 1));
        value.erase(colon);
        if (meaning == "open")
          roles.breaker = BreakerPolarity::OpenHigh;
        else if (meaning == "closed")
          roles.breaker = BreakerPolarity::ClosedHigh;
        else
          return "CB=" + value + ":" + meaning + ": after ':' write 'open' or 'closed'";
      }
    }
    // "-" or "none" leaves the role unset. A polarity given with it is dropped at the end, because
    // CB stays unset.
    if (value == "-" || Lower(value) == "none") continue;
    // Analog roles take an optional 'A' before the number, while digital roles require 'D'.
    const bool digital = !value.empty() && (value[0] == 'D' || value[0] == 'd');
    const bool analogMark = !value.empty() && (value[0] == 'A' || value[0] == 'a');
    if (IsAnalog(role) && digital)
      return key + "=" + value + ": " + key + " needs an analog channel number such as 4";
    if (!IsAnalog(role) && !digital)
      return key + "=" + value + ": " + key + " needs a digital channel such as D1";
    const std::string_view digits = std::string_view(value).substr(digital || analogMark ? 1 : 0);
    int number = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars accepts a minus sign, so "-3" parses and is refused just below. A "+" or trailing
    // text is refused here.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
      return key + "=" + value + ": a channel number is expected after '" + key + "='";
    if (number < 1) return key + "=" + value + ": channel numbers start at 1";
    // Stored counted from 0: "IA=4" sets position 3.
    roles[role] = number - 1;
  }
  if (!any) return "no roles given";
  if (!roles[Role::CB]) roles.breaker = BreakerPolarity::Unknown;
  // On any error return, out is left as it was.
  out = roles;
  return {};
}

std::string ToText(const Roles& roles) {
  std::string text;
  for (int r = 0; r < kRoleCount; ++r) {
    if (!roles.channel[r]) continue;
    if (!text.empty()) text += ',';
    text += kRoleNames[r];
    text += '=';
    // Writes what ParseRoles reads back, e.g. "IA=4,TRIP=D2,CB=D3:open".
    if (!IsAnalog(static_cast<Role>(r))) text += 'D';
    text += std::to_string(*roles.channel[r] + 1);
    if (static_cast<Role>(r) == Role::CB && roles.breaker != BreakerPolarity::Unknown)
      text += roles.breaker == BreakerPolarity::OpenHigh ? ":open" : ":closed";
  }
  return text;
}

std::string CheckRoles(const Roles& roles, const RecordInput& record) {
  // Only analog positions are checked for sharing, so one digital channel may serve both TRIP and
  // CB.
  std::map<int, int> used;  // analog position -> role
  for (int r = 0; r < kRoleCount; ++r) {
    if (!roles.channel[r]) continue;
    const int c = *roles.channel[r];
    const bool analog = IsAnalog(static_cast<Role>(r));
    const size_t count = analog ? record.analog.size() : record.digital.size();
    // The message gives the number counted from 1, as the user wrote it.
    if (c < 0 || static_cast<size_t>(c) >= count)
      return std::string(kRoleNames[r]) + "=" + (analog ? "" : "D") + std::to_string(c + 1) +
             ": the record has " + std::to_string(count) + (analog ? " analog" : " digital") +
             " channel" + (count == 1 ? "" : "s");
    if (!analog) continue;
    // The first role given a channel is kept in the map, so the message names both roles.
    if (auto [it, fresh] = used.emplace(c, r); !fresh)
      return "channel " + std::to_string(c + 1) + " is given for both " + kRoleNames[it->second] +
             " and " + kRoleNames[r];
  }
  return {};
}

nlohmann::json ToJson(const Roles& roles) {
  nlohmann::json j = nlohmann::json::object();
  for (int r = 0; r < kRoleCount; ++r)
    if (roles.channel[r]) j[kRoleNames[r]] = *roles.channel[r] + 1;
  if (roles[Role::CB] && roles.breaker != BreakerPolarity::Unknown)
    j["CB_HIGH"] = roles.breaker == BreakerPolarity::OpenHigh ? "open" : "closed";
  return j;
}

std::string FromJson(const nlohmann::json& json, Roles& out) {
  if (!json.is_object()) return "roles must be a JSON object such as {\"IA\": 4}";
  Roles roles;
  for (const auto& item : json.items()) {
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    if (key == "CB_HIGH") {
      if (value == "open")
        roles.breaker = BreakerPolarity::OpenHigh;
      else if (value == "closed")
        roles.breaker = BreakerPolarity::ClosedHigh;
      else
        return "CB_HIGH must be \"open\" or \"closed\"";
      continue;
    }
    const auto it = std::find_if(std::begin(kRoleNames), std::end(kRoleNames),
                                 [&](const char* n) { return key == n; });
    if (it == std::end(kRoleNames)) return "unknown role '" + key + "'";
    // A null value leaves the role unset.
    if (value.is_null()) continue;
    // Only integers of at least 1 are accepted; fractions and strings are refused.
    if (!value.is_number_integer() || value.get<long long>() < 1)
      return "role " + key + " needs a channel number from 1";
    // Stored counted from 0, as in ParseRoles.
    roles.channel[it - std::begin(kRoleNames)] = static_cast<int>(value.get<long long>() - 1);
  }
  // On any error return, out is left as it was.
  out = roles;
  return {};
}

}  // namespace tavlon::analysis
