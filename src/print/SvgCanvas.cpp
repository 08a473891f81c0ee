/*
 * Turns canvas calls into the text of an SVG document: body_ collects elements in drawing order,
 * defs_ collects one clip path per IntersectClip, and Document wraps both in a white page.
 * Consecutive LineTo segments drawn with the same pen, each starting where the last ended, are
 * gathered into one path element. Flush writes that path out before any other element, before any
 * change of clip and before Document. Translation, clip and pen live in a state that Save pushes
 * and Restore pops, and every element goes into a group for the clip current when it was drawn,
 * with one group open at a time.
 */
#include "print/SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavlon {

namespace {

// The canvas colour keeps red in its low byte and blue in its third byte, so 0x0000FF gives
// "#FF0000".
std::string Colour(TCanvasColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(c & 0xFF),
                static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
  return buf;
}

// Six significant digits: 12.5 gives "12.5", 1234567 gives "1.23457e+06".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The length of the UTF-8 sequence at s[i], 0 when it is not one.
size_t SequenceLength(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // A stray continuation byte, or a lead byte of 0xF8 or above, gives 0.
  size_t n = c < 0x80             ? 1
             : (c & 0xE0) == 0xC0 ? 2
             : (c & 0xF0) == 0xE0 ? 3
             : (c & 0xF8) == 0xF0 ? 4
                                  : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3Fu);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 a two-byte form needs), surrogates
  // and values beyond 0x10FFFF.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string SvgText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    // A bad byte is replaced on its own, so decoding picks up again at the next byte.
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // the replacement character
      ++i;
      continue;
    }
    const char c = text[i];
    if (n == 1) {
      const auto u = static_cast<unsigned char>(c);
      // XML 1.0 forbids most control characters, so each of them becomes a blank.
      if (u < 0x20 || u == 0x7F)
        out += ' ';
      else if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else if (c == '"')
        out += "&quot;";
      else
        out += c;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

// Sizes of at least 1 keep the viewBox from being empty.
SvgCanvas::SvgCanvas(int width, int height, std::array<SvgFont, 3> fonts, Measure measure)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      fonts_(std::move(fonts)),
      measure_(std::move(measure)) {}

const SvgFont& SvgCanvas::Font() const {
  switch (state_.font) {
    case TCanvasFont::ValueBox:
      return fonts_[1];
    case TCanvasFont::Bold:
      return fonts_[2];
    default:
      return fonts_[0];
  }
}

void SvgCanvas::Flush() {
  if (path_.empty()) return;
  body_ += "<path d=\"" + path_ + "\" fill=\"none\" stroke=\"" + Colour(pathPen_.Color) +
           "\" stroke-width=\"" + std::to_string(std::max(1, pathPen_.Width)) +
           "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
  // A dotted pen draws dashes as long as the width with gaps twice as long: width 2 gives "2,4". A
  // width of 0 counts as 1.
  if (pathPen_.Style == TPenStyle::Dot) {
    const int w = std::max(1, pathPen_.Width);
    body_ += " stroke-dasharray=\"" + std::to_string(w) + "," + std::to_string(2 * w) + "\"";
  }
  body_ += "/>\n";
  path_.clear();
}

void SvgCanvas::EnterClip() {
  if (openClip_ == state_.clipId) return;
  Flush();
  // A clipId of -1 means no clip, so no group is opened for it.
  if (openClip_ >= 0) body_ += "</g>\n";
  openClip_ = state_.clipId;
  if (openClip_ >= 0) body_ += "<g clip-path=\"url(#c" + std::to_string(openClip_) + ")\">\n";
}

void SvgCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void SvgCanvas::LineTo(int x, int y) {
  // Points are stored in current coordinates and written in page coordinates. A segment of zero
  // length only moves the pen.
  const int fx = x_ + state_.dx, fy = y_ + state_.dy;
  const int tx = x + state_.dx, ty = y + state_.dy;
  x_ = x;
  y_ = y;
  if (fx == tx && fy == ty) return;
  if (openClip_ != state_.clipId) EnterClip();
  // From the origin, LineTo(10,0) then LineTo(10,10) with one pen give the single path "M0 0 L10 0
  // L10 10".
  if (!path_.empty() && (!(pathPen_ == state_.pen) || pathX_ != fx || pathY_ != fy)) Flush();
  if (path_.empty()) {
    pathPen_ = state_.pen;
    path_ = "M" + std::to_string(fx) + " " + std::to_string(fy);
  }
  path_ += " L" + std::to_string(tx) + " " + std::to_string(ty);
  pathX_ = tx;
  pathY_ = ty;
}

void SvgCanvas::FillRect(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  // EnterClip puts any pending path into the old clip's group, and Flush writes a path still
  // pending in this clip, so the path comes out ahead of the rectangle.
  EnterClip();
  Flush();
  body_ += "<rect x=\"" + std::to_string(left + state_.dx) + "\" y=\"" +
           std::to_string(top + state_.dy) + "\" width=\"" + std::to_string(right - left) +
           "\" height=\"" + std::to_string(bottom - top) + "\" fill=\"" + Colour(state_.brush) +
           "\"/>\n";
}

void SvgCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FillRect(left, top, right, bottom);
  // Right and bottom are exclusive, so the outline runs through the last row and column that were
  // filled.
  Frame(left, top, right - 1, bottom - 1);
}

int SvgCanvas::TextWidth(const std::string& text) {
  if (measure_) return measure_(state_.font, text).Width;
  // Without a measure: an average glyph of a proportional font, counted in characters.
  size_t chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  // Only lead bytes are counted, so each character counts once: 10 characters of a 12 px normal
  // font give ceil(67.2) = 68.
  return static_cast<int>(std::ceil(chars * Font().pixelSize * (Font().bold ? 0.62 : 0.56)));
}

int SvgCanvas::TextHeight(const std::string& text) {
  if (measure_) return measure_(state_.font, text).Height;
  return static_cast<int>(std::ceil(Font().pixelSize * 1.2));
}

void SvgCanvas::Text(int x, int y, const std::string& text, bool centred) {
  EnterClip();
  Flush();
  const SvgFont& f = Font();
  // The y the canvas gets is the text's top, and the baseline lies one ascent below it.
  body_ += "<text x=\"" + std::to_string(x + state_.dx) + "\" y=\"" +
           Num(y + state_.dy + f.ascent) + "\" font-family=\"" + SvgText(f.family) +
           "\" font-size=\"" + Num(f.pixelSize) + "px\"";
  if (f.bold) body_ += " font-weight=\"bold\"";
  if (centred) body_ += " text-anchor=\"middle\"";
  body_ += " fill=\"" + Colour(state_.fontColor) + "\" xml:space=\"preserve\">" + SvgText(text) +
           "</text>\n";
}

void SvgCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  // The brush fills the text's box first, as an opaque text on a painter would; Text alone leaves
  // the background as it is.
  FillRect(x, y, x + TextWidth(text), y + TextHeight(text));
  Text(x, y, text, false);
}

void SvgCanvas::TextOutClipped(int left, int top, int right, int bottom, int x, int y,
                               const std::string& text) {
  if (right <= left || bottom <= top) return;
  Save();
  IntersectClip(left, top, right, bottom);
  TextOut(x, y, text);
  Restore();
}

void SvgCanvas::TextRect(int left, int top, int right, int bottom, const std::string& text) {
  if (text.empty()) return;
  // Centred across by the middle anchor and down by putting its top half the spare height below
  // `top`; no background is drawn.
  Text((left + right) / 2, (top + bottom - TextHeight(text)) / 2, text, true);
}

void SvgCanvas::Save() {
  saved_.push_back(state_);
}

void SvgCanvas::Restore() {
  if (saved_.empty()) return;
  // The pen position stays where it is, in page terms, as on a painter.
  const int px = x_ + state_.dx, py = y_ + state_.dy;
  state_ = saved_.back();
  saved_.pop_back();
  x_ = px - state_.dx;
  y_ = py - state_.dy;
}

void SvgCanvas::Translate(int dx, int dy) {
  state_.dx += dx;
  state_.dy += dy;
  // The pen is moved against the shift so that its page position stays the same.
  x_ -= dx;
  y_ -= dy;
}

void SvgCanvas::IntersectClip(int left, int top, int right, int bottom) {
  Rect r{left + state_.dx, top + state_.dy, std::max(left, right) + state_.dx,
         std::max(top, bottom) + state_.dy};
  if (state_.clip) {
    r.left = std::max(r.left, state_.clip->left);
    r.top = std::max(r.top, state_.clip->top);
    // An empty intersection is clamped to zero width or height rather than a negative one.
    r.right = std::max(r.left, std::min(r.right, state_.clip->right));
    r.bottom = std::max(r.top, std::min(r.bottom, state_.clip->bottom));
  }
  state_.clip = r;
  // Each call makes a new clip path, even for a rectangle already used.
  state_.clipId = clips_++;
  defs_ += "<clipPath id=\"c" + std::to_string(state_.clipId) + "\"><rect x=\"" +
           std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) + "\" width=\"" +
           std::to_string(r.right - r.left) + "\" height=\"" + std::to_string(r.bottom - r.top) +
           "\"/></clipPath>\n";
}

std::string SvgCanvas::Document() {
  Flush();
  // Closes the group left open; the white rectangle comes before the body so everything is drawn
  // over it.
  std::string tail = openClip_ >= 0 ? "</g>\n" : "";
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  if (!defs_.empty()) doc += "<defs>\n" + defs_ + "</defs>\n";
  doc += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#FFFFFF\"/>\n";
  doc += body_ + tail + "</svg>\n";
  return doc;
}

}  // namespace tavlon
