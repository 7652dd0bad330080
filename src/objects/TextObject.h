// TextObject: lines of text drawn by the engine at one of nine places on
// the frame. The "Text" key holds the whole text encoded (ObjectText.h);
// decoded, it is split into lines at CR LF, LF or CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/AnimObject.h"

namespace lumevra {

// Lines of a text: split at CR LF, LF or CR; a break at the very end starts
// no further line, so "" gives no lines and "a\r\n" gives one.
std::vector<std::string> SplitTextLines(std::string_view text);
// The inverse: every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// The keys a text object stores besides the common ones.
struct TextKeys {
  std::vector<std::string> Lines;  // "Text", decoded: 8-bit text, one entry per line
  std::string FontName;            // "Font"
  int32_t Position = 0;            // "Position": where the lines stand (PlaceTextLines)
  int32_t FontSize = 0;            // "FontSize"
  uint32_t TextColor = 0;          // "TextColor": a Windows colour value, red in bits 0-7
};

class TextObject final : public AnimObject {
public:
  TextObject() = default;
  ~TextObject() override;

  std::string_view ObjType() const override { return "TXT"; }
  // Drawn at its own place on the frame (see TextObjectDraw) at the
  // published alpha; the published place is unused.
  void DrawOnto(Bitmap32& frame, const ObjectFrame& shown, FontRaster* fonts) override;
  std::string SaveToText() override;
  void LoadObjectFromText(std::string_view text) override;
  // "Text" is given decoded, as JoinTextLines of Lines.
  ObjectKeyList DescribeKeys() const override;

  // Text always starts fully opaque, whatever "Opacity" says.
  void Prepare() override;
  void ApplyAlpha(uint8_t alpha) override;

  const TextKeys& StoredKeys() const { return keys_; }
  // New keys, given before the object starts.
  void SetStoredKeys(TextKeys keys) { keys_ = std::move(keys); }
  // The alpha the fades last handed to the text.
  int32_t TextAlpha() const { return textAlpha_; }

private:
  TextKeys keys_;
  Relaxed<int32_t> textAlpha_;  // changed by the fades while frames draw
};

}  // namespace lumevra
