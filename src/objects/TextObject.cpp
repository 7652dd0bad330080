/*
 * Reads and writes a text object's own keys and resets its alpha when it is prepared. Loading
 * splits the decoded "Text" into lines, and saving joins them back with CR LF before encoding. The
 * two directions can differ: "a\nb" loads as two lines and saves as "a\r\nb\r\n".
 */
#include "objects/TextObject.h"

#include "objects/ObjectText.h"

namespace lumevra {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // A CR directly followed by LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b",
    // while "a\n\r" gives "a" and "".
    const size_t breakLength = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    text.remove_prefix(end + breakLength);
  }
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

TextObject::~TextObject() { Shutdown(); }

void TextObject::Prepare() {
  textAlpha_ = 255;
  // Prepare overwrites the stored common Opacity with 10 on every call, so the base Prepare always
  // sees the same value.
  EditCommonKeys().Opacity = 10;
  AnimObject::Prepare();
}

void TextObject::ApplyAlpha(uint8_t alpha) { textAlpha_ = alpha; }

void TextObject::LoadObjectFromText(std::string_view text) {
  KeyText().SetText(text);
  // The object's own keys are read first; LoadFromText then takes the common keys from the same
  // text.
  const std::string s = Section();
  keys_.Lines = SplitTextLines(DecodeObjectText(KeyText().ReadString(s, "Text")));
  keys_.TextColor = static_cast<uint32_t>(KeyText().ReadInteger(s, "TextColor", 0xFFFFFF));
  keys_.FontSize = KeyText().ReadInteger(s, "FontSize", 20);
  keys_.Position = KeyText().ReadInteger(s, "Position", 0);
  keys_.FontName = KeyText().ReadString(s, "Font", "Arial");
  LoadFromText(text);
}

std::string TextObject::SaveToText() {
  // The base writes the common keys into KeyText; the text keys are added to it, and the whole
  // text is returned.
  AnimObject::SaveToText();
  const std::string s = Section();
  KeyText().WriteString(s, "ObjType", ObjType());
  KeyText().WriteString(s, "Text", EncodeObjectText(JoinTextLines(keys_.Lines)));
  // A colour above 0x7FFFFFFF is written as a negative integer; DescribeKeys keeps it unsigned.
  KeyText().WriteInteger(s, "TextColor", static_cast<int32_t>(keys_.TextColor));
  KeyText().WriteInteger(s, "FontSize", keys_.FontSize);
  KeyText().WriteInteger(s, "Position", keys_.Position);
  KeyText().WriteString(s, "Font", keys_.FontName);
  return KeyText().GetText();
}

ObjectKeyList TextObject::DescribeKeys() const {
  ObjectKeyList out = AnimObject::DescribeKeys();
  out.emplace_back("Text", ObjectKeyValue(JoinTextLines(keys_.Lines)));
  out.emplace_back("TextColor", ObjectKeyValue(int64_t{keys_.TextColor}));
  out.emplace_back("FontSize", ObjectKeyValue(int64_t{keys_.FontSize}));
  out.emplace_back("Position", ObjectKeyValue(int64_t{keys_.Position}));
  out.emplace_back("Font", ObjectKeyValue(keys_.FontName));
  return out;
}

}  // namespace lumevra
