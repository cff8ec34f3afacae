/*
 * Turns the HTML text of a balloon tip into coloured text runs. ParseBalloonMarkup scans the bytes
 * left to right and keeps a stack of colours: each font tag pushes one and each closing tag pops
 * one, so text always takes the top colour. Plain text goes to RunBuilder, which collapses white
 * space, while decoded entities go through uncollapsed. RunBuilder joins consecutive pieces of one
 * colour into a single run. FindAttribute and ParseColor read a font tag's colour, and a colour
 * that cannot be read leaves the enclosing colour in force.
 */
#include "runtime/balloon_markup.h"

#include <cctype>
#include <cstring>

namespace rt {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A colour value of a font tag: #RRGGBB, #RGB or one of the sixteen HTML colour names.
bool ParseColor(const std::string& value, uint32_t& color) {
  static const struct {
    const char* name;
    uint32_t rgb;
  } kNames[] = {{"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080},  {"white", 0xFFFFFF},
                {"maroon", 0x800000}, {"red", 0xFF0000},   {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
                {"green", 0x008000}, {"lime", 0x00FF00},   {"olive", 0x808000},  {"yellow", 0xFFFF00},
                {"navy", 0x000080},  {"blue", 0x0000FF},   {"teal", 0x008080},   {"aqua", 0x00FFFF}};
  const std::string v = Lower(value);
  for (const auto& entry : kNames) {
    if (v == entry.name) {
      color = entry.rgb;
      return true;
    }
  }
  // Names are matched first, so only "#RGB" (4 bytes) or "#RRGGBB" (7 bytes) get this far.
  if (v.size() != 4 && v.size() != 7) return false;
  if (v[0] != '#') return false;
  uint32_t rgb = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // v is already lower case, so only 'a' to 'f' need handling. For example, "#f0a" gives 0xF,
    // 0xFF, 0xFF0, 0xFF00, 0xFF00A and then 0xFF00AA.
    const uint32_t digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10;
    rgb = rgb * 16 + digit;
    if (v.size() == 4) rgb = rgb * 16 + digit;  // #RGB doubles each digit
  }
  color = rgb;
  return true;
}

// The value of attribute `name` inside a tag's body ("font color=red size=2"), if present.
bool FindAttribute(const std::string& body, const char* name, std::string& value) {
  size_t i = 0;
  while (i < body.size() && !IsSpace(body[i])) ++i;  // skip the tag name
  while (i < body.size()) {
    while (i < body.size() && IsSpace(body[i])) ++i;
    const size_t nameStart = i;
    while (i < body.size() && !IsSpace(body[i]) && body[i] != '=') ++i;
    const std::string attribute = Lower(body.substr(nameStart, i - nameStart));
    while (i < body.size() && IsSpace(body[i])) ++i;
    std::string attributeValue;
    if (i < body.size() && body[i] == '=') {
      ++i;
      while (i < body.size() && IsSpace(body[i])) ++i;
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        const char quote = body[i++];
        const size_t end = body.find(quote, i);
        // A quote with no closing quote takes the rest of the body as the value.
        attributeValue = body.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? body.size() : end + 1;
      } else {
        const size_t valueStart = i;
        while (i < body.size() && !IsSpace(body[i])) ++i;
        attributeValue = body.substr(valueStart, i - valueStart);
      }
    }
    // The first attribute with this name wins. The name is compared with the lower-cased
    // attribute, so the caller must pass it in lower case.
    if (attribute == name) {
      value = attributeValue;
      return true;
    }
    if (attribute.empty() && i < body.size()) ++i;  // a stray '=' or quote: step over it
  }
  return false;
}

// started_ keeps leading white space out. pendingSpace_ holds back a space until the next visible
// character, so trailing white space is dropped: "  a \n b " becomes "a b".
class RunBuilder {
 public:
  void Add(const std::string& text, uint32_t color) {
    for (char c : text) {
      if (IsSpace(c)) {
        pendingSpace_ = true;
        continue;
      }
      if (pendingSpace_ && started_) Append(" ", color);
      pendingSpace_ = false;
      started_ = true;
      Append(std::string(1, c), color);
    }
  }
  // A decoded entity: never collapsed (so &nbsp; keeps its place).
  void AddLiteral(const std::string& text, uint32_t color) {
    if (pendingSpace_ && started_) Append(" ", color);
    pendingSpace_ = false;
    started_ = true;
    Append(text, color);
  }
  // Moves the runs out, so this is called once, after all text has been added.
  std::vector<MarkupRun> Take() { return std::move(runs_); }

 private:
  void Append(const std::string& text, uint32_t color) {
    // A new run opens only when the colour changes. Text is appended to it at once, so no run is
    // left empty.
    if (runs_.empty() || runs_.back().color != color) runs_.push_back({std::string(), color});
    runs_.back().text += text;
  }
  std::vector<MarkupRun> runs_;
  bool pendingSpace_ = false;
  bool started_ = false;
};

}  // namespace

std::vector<MarkupRun> ParseBalloonMarkup(const std::string& html, uint32_t bodyColor) {
  static const struct {
    const char* name;
    const char* text;
  } kEntities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", " "}};
  // The bottom entry is the body colour. The size check on "/font" means it is never popped, so
  // colors.back() is always valid.
  std::vector<uint32_t> colors{bodyColor};
  RunBuilder builder;
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const size_t end = html.find('>', i + 1);
      if (end == std::string::npos) {  // an unclosed tag is plain text
        builder.Add(html.substr(i), colors.back());
        break;
      }
      const std::string body = html.substr(i + 1, end - i - 1);
      const std::string lower = Lower(body);
      // The tag must be exactly "font" or "font" followed by white space, so "fonts" is dropped
      // like any other tag.
      if (lower.compare(0, 4, "font") == 0 && (lower.size() == 4 || IsSpace(lower[4]))) {
        uint32_t color = colors.back();
        std::string value;
        // If the colour cannot be read, color keeps the inherited value.
        if (FindAttribute(body, "color", value)) ParseColor(value, color);
        // A colour is pushed even when there is no colour attribute, so every "</font>" pops the
        // entry of its own tag.
        colors.push_back(color);
      } else if (lower == "/font" && colors.size() > 1) {
        colors.pop_back();
      }
      i = end + 1;
    } else if (c == '&') {
      bool decoded = false;
      for (const auto& entity : kEntities) {
        const size_t length = std::strlen(entity.name);
        // Entities match in any case. Near the end of the text, substr returns fewer bytes and the
        // comparison simply fails.
        if (Lower(html.substr(i, length)) == entity.name) {
          builder.AddLiteral(entity.text, colors.back());
          i += length;
          decoded = true;
          break;
        }
      }
      if (!decoded) {
        // An '&' that starts no known entity is kept as a literal '&'.
        builder.AddLiteral("&", colors.back());
        ++i;
      }
    } else {
      size_t end = i;
      while (end < html.size() && html[end] != '<' && html[end] != '&') ++end;
      builder.Add(html.substr(i, end - i), colors.back());
      i = end;
    }
  }
  return builder.Take();
}

}  // namespace rt
