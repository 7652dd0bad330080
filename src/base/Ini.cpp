/*
 * Holds INI text as a doubly linked list of lines stored in a vector and addressed by index, so
 * GetText gives back the loaded text byte for byte, with each line's own ending, and an edit
 * touches only the lines it changes. SetText splits the text and files headers and key lines into
 * sections, found case-insensitively by lowercased name. A section repeated in the text becomes
 * one section with several header lines, and the first line of a repeated key gives its value.
 * Writes rewrite the value on a key's first line or insert a line after the section's insertAfter
 * line. Removals unlink lines but keep their slots, so the indices held by sections and keys stay
 * valid.
 */
#include "base/Ini.h"

#include "base/FileReplace.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumevra {

namespace {

// Folds only A to Z, so case-blind matching here does not depend on the locale and leaves bytes
// above 127 untouched.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces, tabs and carriage returns count as blanks here.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Takes decimal, or 0x hex of up to eight digits, with an optional sign; anything else, including
// an empty or blank string, gives nullopt.
std::optional<int32_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The size test sends a bare "0x" to the decimal loop, where the 'x' fails it.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    // Negation wraps in 32 bits, and hex keeps the raw bit pattern: "-0x10" gives 0xFFFFFFF0,
    // which is -16, and "0xFFFFFFFF" gives -1.
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
  }
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Stopping just past 2^31 keeps v far from int64 overflow while still letting "-2147483648"
    // through; "2147483648" then fails at the range check.
    if (v > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool IsCommentLine(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line.front() == ';';
}

// Where a key's value sits on its line: after the '=' and the blanks that
// follow it, up to the blanks that end the line.
std::pair<size_t, size_t> ValueSpan(std::string_view line) {
  // The line must hold an '=', which is true of every key line. Blanks on both sides of the value
  // stay outside the span, so a rewrite keeps the line's spacing.
  size_t begin = line.find('=') + 1;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  size_t end = line.size();
  while (end > begin && IsBlank(line[end - 1])) --end;
  return {begin, end};
}

}  // namespace

// The default line end is CR LF, and it is kept for text that has no line break.
void Ini::Clear() {
  lines_.clear();
  first_ = last_ = kNone;
  lineEnd_ = LineEnd::CrLf;
  sections_.clear();
  sectionIndex_.clear();
}

void Ini::SetText(std::string_view text) {
  Clear();
  bool endSeen = false;
  uint32_t current = kNone;
  size_t pos = 0;
  while (pos < text.size()) {
    // CR LF, LF and a lone CR each end a line, as they always have here.
    size_t stop = text.find_first_of("\r\n", pos);
    LineEnd end = LineEnd::None;
    size_t next = text.size();
    if (stop == std::string_view::npos) {
      stop = text.size();
    } else if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') {
      end = LineEnd::CrLf;
      next = stop + 2;
    } else {
      end = text[stop] == '\n' ? LineEnd::Lf : LineEnd::Cr;
      next = stop + 1;
    }
    // The first line end seen becomes the one stamped on every line added later.
    if (!endSeen && end != LineEnd::None) {
      lineEnd_ = end;
      endSeen = true;
    }
    // InsertLine stamps lineEnd_, so the next line overwrites it with the real end, which is None
    // for a last line without a break.
    const uint32_t index = InsertLine(last_, std::string(text.substr(pos, stop - pos)));
    lines_[index].end = end;
    pos = next;

    const std::string_view line = Trim(lines_[index].text);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // A '[' line without ']' stays as text and opens no section, so the keys after it still join
      // the previous section.
      if (close == std::string_view::npos) continue;
      const std::string_view name = Trim(line.substr(1, close - 1));
      current = SectionIndex(name);
      // A header seen again adds its line to the existing section, and later keys merge into it.
      if (current == kNone) {
        current = AddSection(name, index);
      } else {
        sections_[current].headers.push_back(index);
      }
      lines_[index].kind = LineKind::Header;
      lines_[index].section = current;
      continue;
    }
    const size_t eq = line.find('=');
    // Key lines before any header are kept only as text, and no read can see them.
    if (eq == std::string_view::npos || current == kNone) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    AddKeyLine(current, key, Trim(line.substr(eq + 1)), index);
  }
}

std::string Ini::GetText() const {
  // The array is indexed by the LineEnd value, so its order must match that enum's order.
  static constexpr std::string_view kEnds[] = {"", "\n", "\r\n", "\r"};
  std::string out;
  for (uint32_t i = first_; i != kNone; i = lines_[i].next) {
    out += lines_[i].text;
    out += kEnds[static_cast<size_t>(lines_[i].end)];
  }
  return out;
}

bool Ini::LoadFromFile(const std::filesystem::path& file) {
  // Clearing first means a failed open leaves an empty Ini, not the old contents.
  Clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets failbit on the copy; only a broken read is an error.
  if (in.bad()) return false;
  SetText(buffer.str());
  return true;
}

void Ini::SaveToFile(const std::filesystem::path& file) const { ReplaceFileContents(file, GetText()); }

// Names are lowercased for lookup, so [Config] and [CONFIG] are the same section.
uint32_t Ini::SectionIndex(std::string_view name) const {
  const auto it = sectionIndex_.find(Lower(name));
  return it == sectionIndex_.end() ? kNone : it->second;
}

const Ini::Section* Ini::FindSection(std::string_view name) const {
  const uint32_t index = SectionIndex(name);
  return index == kNone ? nullptr : &sections_[index];
}

uint32_t Ini::AddSection(std::string_view name, uint32_t header) {
  const auto index = static_cast<uint32_t>(sections_.size());
  Section& s = sections_.emplace_back();
  s.name = name;
  s.headers.push_back(header);
  // Starting at the header makes the first new key go directly under it.
  s.insertAfter = header;
  sectionIndex_[Lower(name)] = index;
  return index;
}

void Ini::AddKeyLine(uint32_t section, std::string_view key, std::string_view value, uint32_t line) {
  Section& s = sections_[section];
  // The first line of a key gives its value, as every reader of these files
  // expects; a repeat is only kept as text.
  const auto [it, added] = s.index.try_emplace(Lower(key), static_cast<uint32_t>(s.keys.size()));
  if (added) s.keys.push_back(Key{std::string(key), std::string(value), {}, false});
  s.keys[it->second].lines.push_back(line);
  lines_[line].kind = LineKind::Entry;
  lines_[line].section = section;
  lines_[line].key = it->second;
  // Later new keys go after this line, which keeps a section's keys together.
  s.insertAfter = line;
}

// Passing kNone as `after` puts the new line at the front of the list.
uint32_t Ini::InsertLine(uint32_t after, std::string text) {
  const auto index = static_cast<uint32_t>(lines_.size());
  Line& line = lines_.emplace_back();
  line.text = std::move(text);
  line.end = lineEnd_;
  line.prev = after;
  if (after == kNone) {
    line.next = first_;
    first_ = index;
  } else {
    // A last line without a line end would run into the new one.
    if (lines_[after].end == LineEnd::None) lines_[after].end = lineEnd_;
    line.next = lines_[after].next;
    lines_[after].next = index;
  }
  if (line.next == kNone) {
    last_ = index;
  } else {
    lines_[line.next].prev = index;
  }
  return index;
}

void Ini::RemoveLine(uint32_t index) {
  Line& line = lines_[index];
  (line.prev == kNone ? first_ : lines_[line.prev].next) = line.next;
  (line.next == kNone ? last_ : lines_[line.next].prev) = line.prev;
  // The slot stays (other lines refer to theirs by index) but holds nothing.
  line = Line{};
  // GetText never reaches an unlinked line; the kind marks its slot as empty.
  line.kind = LineKind::Removed;
}

bool Ini::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool Ini::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key).has_value();
}

std::vector<std::string> Ini::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_)
    if (!s.removed) names.push_back(s.name);
  return names;
}

std::vector<std::string> Ini::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->keys)
      if (!k.removed) keys.push_back(k.name);
  return keys;
}

// Rebuilt from the stored keys with CR LF, not from the lines, so comments and repeated key lines
// are left out.
std::string Ini::SectionText(std::string_view section) const {
  std::string text;
  const Section* s = FindSection(section);
  if (s == nullptr) return text;
  text += "[" + s->name + "]\r\n";
  for (const Key& k : s->keys)
    if (!k.removed) text += k.name + "=" + k.value + "\r\n";
  return text;
}

namespace {
// Per thread, so an observer installed on one thread sees only that thread's reads.
thread_local IniReadObserver* readObserver = nullptr;
}  // namespace

// Returns the previous observer so that the caller can put it back when done.
IniReadObserver* ObserveIniReads(IniReadObserver* observer) {
  IniReadObserver* previous = readObserver;
  readObserver = observer;
  return previous;
}

std::optional<std::string> Ini::Find(std::string_view section, std::string_view key) const {
  // Every lookup is reported, including those for keys or sections that do not exist.
  if (readObserver) readObserver->KeyRead(section, key);
  if (const Section* s = FindSection(section)) {
    const auto it = s->index.find(Lower(key));
    if (it != s->index.end()) return s->keys[it->second].value;
  }
  return std::nullopt;
}

std::string Ini::ReadString(std::string_view section, std::string_view key,
                            std::string_view def) const {
  auto v = Find(section, key);
  return v ? *v : std::string(def);
}

int32_t Ini::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Find(section, key);
  if (!v) return def;
  // A value that does not parse gives the default, just as a missing key does.
  return ParseInteger(*v).value_or(def);
}

bool Ini::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer reads as true; text such as "yes" does not parse and so gives the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void Ini::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Line breaks would split the entry into two; they cannot be stored in one value.
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';

  uint32_t s = SectionIndex(section);
  if (s == kNone) {
    // Sections built here are kept apart by a blank line, as they always were.
    if (last_ != kNone && !Trim(lines_[last_].text).empty()) InsertLine(last_, std::string());
    // A blank line follows the new header and new keys go between the two, so the blank keeps
    // separating the section from whatever comes next.
    const uint32_t header = InsertLine(last_, "[" + std::string(section) + "]");
    InsertLine(header, std::string());
    s = AddSection(section, header);
    lines_[header].kind = LineKind::Header;
    lines_[header].section = s;
  }

  Section& sec = sections_[s];
  const auto it = sec.index.find(Lower(key));
  if (it != sec.index.end()) {
    Key& k = sec.keys[it->second];
    // Only the first line of the key is rewritten, inside its value span: "Speed = 100  " set to
    // 50 becomes "Speed = 50  ". Repeated lines stay as text.
    std::string& line = lines_[k.lines.front()].text;
    const auto [begin, end] = ValueSpan(line);
    line.replace(begin, end - begin, clean);
    k.value = std::move(clean);
    return;
  }
  // The new key goes after the section's last key line, or after its header when it has none.
  const uint32_t line = InsertLine(sec.insertAfter, std::string(key) + "=" + clean);
  AddKeyLine(s, key, clean, line);
}

void Ini::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void Ini::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void Ini::DeleteKey(std::string_view section, std::string_view key) {
  const uint32_t s = SectionIndex(section);
  if (s == kNone) return;
  Section& sec = sections_[s];
  const auto it = sec.index.find(Lower(key));
  if (it == sec.index.end()) return;
  const uint32_t k = it->second;
  // New keys went after the line going away: they now go after the last
  // line still standing (a key line of another key, or the first header).
  while (lines_[sec.insertAfter].kind == LineKind::Entry && lines_[sec.insertAfter].section == s &&
         lines_[sec.insertAfter].key == k) {
    // Walks back to the nearest key line of this section, stopping at the first header; the outer
    // loop runs again when the line it finds belongs to the same repeated key.
    uint32_t before = lines_[sec.insertAfter].prev;
    while (before != sec.headers.front() &&
           !(lines_[before].kind == LineKind::Entry && lines_[before].section == s))
      before = lines_[before].prev;
    sec.insertAfter = before;
  }
  // Every line of the key goes, repeats included. Dropping the index entry means a later write
  // adds a fresh key at the section's end.
  for (uint32_t line : sec.keys[k].lines) RemoveLine(line);
  sec.keys[k] = Key{};
  sec.keys[k].removed = true;
  sec.index.erase(it);
}

void Ini::EraseSection(std::string_view section) {
  const uint32_t s = SectionIndex(section);
  if (s == kNone) return;
  std::vector<uint32_t> doomed;
  // Each header's block runs from that header up to the next header or the end of the text.
  for (uint32_t header : sections_[s].headers) {
    const size_t blockStart = doomed.size();
    uint32_t i = header;
    do {
      doomed.push_back(i);
      i = lines_[i].next;
    } while (i != kNone && lines_[i].kind != LineKind::Header);
    // Comments right above the next section's header belong to that section.
    if (i == kNone || lines_[i].section == s) continue;
    while (doomed.size() > blockStart + 1 && IsCommentLine(lines_[doomed.back()].text)) doomed.pop_back();
  }
  for (uint32_t line : doomed) RemoveLine(line);
  // Freeing the name lets a later write create a new section with that name, with a new index, at
  // the end of the text.
  sectionIndex_.erase(Lower(sections_[s].name));
  sections_[s] = Section{};
  sections_[s].removed = true;
}

// Splits on commas and on runs of blanks, where a blank is any byte at or below space. Quoted
// items may hold commas, and "" stands for one quote. Traces: "a,,b" gives a, empty, b; "a b"
// gives a, b; "a," gives a and an empty item; empty text gives no items.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (p < n && isSpace(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      size_t start = p;
      while (p < n && !isSpace(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && isSpace(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // A trailing comma stands for one more empty item; without this push the loop would end and
      // lose it.
      if (p + 1 == n) items.emplace_back();
      do {
        ++p;
      } while (p < n && isSpace(text[p]));
    }
  }
  return items;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    const std::string& s = items[i];
    // Empty items and items holding blanks, control bytes, commas or quotes are quoted, with
    // quotes doubled, so SplitCommaText returns them unchanged: {"a b", ""} joins to "a b","" with
    // both items in quotes.
    bool quote = s.empty();
    for (char c : s) quote = quote || static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace lumevra
