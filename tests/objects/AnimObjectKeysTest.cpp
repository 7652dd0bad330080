// The common keys of every object: names, defaults, how values are read,
// the order in which they are written, and the way back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectKeysSupport.h"
#include "objects/ObjectStateSupport.h"
#include "objects/ObjectText.h"
#include "objects/PictureObjects.h"
#include "objects/PictureObjectSupport.h"
#include "objects/TextObject.h"

namespace lumevra {
namespace {

using test::KeyMap;
using test::KeyText;

// Each row drives three tests: with the key absent it must come out as `def`; written alone as
// `written` it must read as `read`; and while it is written, every other row must stay at its own
// default.
struct CommonKeyCase {
  const char* key;
  ObjectKeyValue def;      // after loading a section without the key
  const char* written;     // a value written alone into the section
  ObjectKeyValue read;     // what that value gives
};

// Every common key. Written values use hex and signs where it shows a fault.
const std::vector<CommonKeyCase> kCommonKeys = {
    {"Width", int64_t{0}, "0x2A", int64_t{42}},
    {"Height", int64_t{0}, "-7", int64_t{-7}},
    {"Scaled", true, "0", true},  // always scaled, whatever the key says
    {"MoveAreaRectleft", int64_t{0}, "5", int64_t{5}},
    {"MoveAreaRecttop", int64_t{0}, "6", int64_t{6}},
    {"MoveAreaRectright", int64_t{0}, "700", int64_t{700}},
    {"MoveAreaRectbottom", int64_t{0}, "800", int64_t{800}},
    {"WidthSize", int64_t{100}, "50", int64_t{50}},
    {"HeightSize", int64_t{100}, "0", int64_t{0}},
    {"Speed", int64_t{10}, "55", int64_t{55}},
    {"InitialPos", int64_t{0}, "4", int64_t{0}},  // written only
    {"InitialDir", int64_t{0}, "8", int64_t{8}},
    {"PosLeftType", int64_t{0}, "5", int64_t{5}},
    {"PosTopType", int64_t{0}, "3", int64_t{3}},
    {"PosLeft", int64_t{100}, "-100", int64_t{-100}},
    {"PosTop", int64_t{100}, "2000", int64_t{2000}},
    {"ObjFacing", int64_t{1}, "0", int64_t{0}},
    {"Opacity", int64_t{10}, "3", int64_t{3}},
    {"DisplaySec", int64_t{0}, "5", int64_t{5}},
    {"DisplayDurationType", int64_t{0}, "2", int64_t{2}},
    {"DisplayDurationSec", int64_t{60}, "0x10", int64_t{16}},
    {"DIsplayDurationCycle", int64_t{10}, "3", int64_t{3}},
    {"Motion", int64_t{0}, "265", int64_t{9}},  // a byte field keeps the low 8 bits
    {"MotionSpeed", int64_t{10}, "3", int64_t{3}},
    {"MotionAreaType", int64_t{0}, "1", int64_t{1}},
    {"DirFlip", false, "-3", true},  // any non-zero value is true
    {"Redisplay", true, "0", false},
    {"RedisplayDelay", int64_t{30}, "2", int64_t{2}},
    {"RedisplayTimes", int64_t{0}, "4", int64_t{4}},
    {"ResetPos", true, "0", false},
    {"RestrictArea", true, "0", false},
    {"OffScreenOpt", std::string("TBLR"), "RL", std::string("LR")},
    {"AppearEffect", int64_t{0}, "1", int64_t{1}},
    {"AppearEffectDur", int64_t{2}, "7", int64_t{7}},
    {"DisappearEffect", int64_t{0}, "2", int64_t{2}},
    {"DisappearEffectDur", int64_t{2}, "9", int64_t{9}},
};

// One freshly constructed object of each of the three kinds, so the tests can check the shared
// keys on every kind. The vector owns the objects.
std::vector<std::unique_ptr<AnimObject>> OneOfEachKind() {
  std::vector<std::unique_ptr<AnimObject>> kinds;
  kinds.push_back(std::make_unique<GifObject>());
  kinds.push_back(std::make_unique<ImageObject>());
  kinds.push_back(std::make_unique<TextObject>());
  return kinds;
}

// These are the values straight from construction, before any loading, and some differ from what
// loading gives. Speed is 100 here but 10 after loading a section without it, and Scaled is false
// here but true after loading.
TEST(AnimObjectKeys, ConstructionValues) {
  TextObject o;
  EXPECT_EQ(o.CommonKeys().Speed, 100);
  EXPECT_EQ(o.MotionState().WanderRangeX, 500);
  EXPECT_EQ(o.MotionState().WanderRangeY, 1000);
  EXPECT_TRUE(o.Visible());
  EXPECT_FALSE(o.Running());
  EXPECT_FALSE(o.Displayed());
  EXPECT_EQ(o.DisplayStart(), 0);
  EXPECT_EQ(o.PosX(), 0.0);
  EXPECT_EQ(o.Index(), 0);
  EXPECT_FALSE(o.CommonKeys().Scaled);
  EXPECT_TRUE(o.SavedKeys().SectionNames().empty());
  EXPECT_TRUE(o.StoredKeys().Lines.empty());
}

// The section holds only ObjType, so every common key must come out at its default. KeyMap must
// list every key; otherwise the ASSERT stops checking that kind.
TEST(AnimObjectKeys, EveryCommonKeyHasItsDefault) {
  for (auto& object : OneOfEachKind()) {
    SCOPED_TRACE(std::string(object->ObjType()));
    object->LoadObjectFromText("[Obj0]\r\nObjType=" + std::string(object->ObjType()) + "\r\n");
    const auto keys = KeyMap(*object);
    for (const CommonKeyCase& c : kCommonKeys) {
      ASSERT_TRUE(keys.count(c.key)) << c.key;
      EXPECT_EQ(keys.at(c.key), c.def) << c.key << " is " << KeyText(keys.at(c.key));
    }
  }
}

// A fresh GifObject loads a section with only this row's key. That key must read as `c.read` and
// all the others keep their defaults, which catches a value landing in the wrong field. For
// example, Width=0x2A gives 42 while Height stays 0.
TEST(AnimObjectKeys, EachCommonKeyIsReadOnItsOwn) {
  for (const CommonKeyCase& c : kCommonKeys) {
    SCOPED_TRACE(c.key);
    GifObject o;
    o.LoadObjectFromText(std::string("[Obj0]\r\n") + c.key + "=" + c.written + "\r\n");
    const auto keys = KeyMap(o);
    EXPECT_EQ(keys.at(c.key), c.read) << KeyText(keys.at(c.key));
    for (const CommonKeyCase& other : kCommonKeys)
      if (std::string(other.key) != c.key) {
        EXPECT_EQ(keys.at(other.key), other.def) << other.key;
      }
  }
}

// Each junk value must leave the key at its default. That covers letters after digits, a bare 0x
// prefix, a fraction, a space after the sign, and numbers such as 0x123456789 or 99999999999 that
// are too large.
TEST(AnimObjectKeys, MalformedValuesTakeTheDefault) {
  const char* junk[] = {"abc", "", "12abc", "0x", "0x123456789", "99999999999", "1.5", "- 3"};
  for (const CommonKeyCase& c : kCommonKeys) {
    if (std::string(c.key) == "OffScreenOpt") continue;  // a string, any text is a value
    for (const char* value : junk) {
      TextObject o;
      o.LoadObjectFromText(std::string("[Obj0]\r\n") + c.key + "=" + value + "\r\n");
      EXPECT_EQ(KeyMap(o).at(c.key), c.def) << c.key << "=" << value;
    }
  }
}

// Width, Height, MoveAreaRect, InitialDir and the picture's TransparentColor and FileName have no
// default. A missing or malformed entry leaves whatever was set before. Here Width=wide and the
// empty InitialDir= are both malformed, and the other four are absent.
TEST(AnimObjectKeys, KeysWithoutDefaultKeepTheCurrentValue) {
  ImageObject o;
  test::SetCommonKey(o, &ObjectKeys::Width, 640);
  test::SetCommonKey(o, &ObjectKeys::Height, 480);
  test::SetCommonKey(o, &ObjectKeys::MoveAreaRect, Rect{1, 2, 3, 4});
  test::SetCommonKey(o, &ObjectKeys::InitialDir, 7);
  test::SetKey(o, &PictureKeys::TransparentColor, 0x00FF00);
  test::SetKey(o, &PictureKeys::FileName, "/nowhere/kept.bmp");
  o.LoadObjectFromText("[Obj0]\r\nWidth=wide\r\nInitialDir=\r\n");
  EXPECT_EQ(o.CommonKeys().Width, 640);
  EXPECT_EQ(o.CommonKeys().Height, 480);
  EXPECT_EQ(o.CommonKeys().MoveAreaRect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(o.CommonKeys().InitialDir, 7);
  EXPECT_EQ(o.StoredKeys().TransparentColor, 0x00FF00u);
  EXPECT_EQ(o.StoredKeys().FileName, "/nowhere/kept.bmp");
  // Keys that have a default do not keep what the object held.
  test::SetCommonKey(o, &ObjectKeys::Speed, 77);
  test::SetCommonKey(o, &ObjectKeys::Opacity, 3);
  o.LoadObjectFromText("[Obj0]\r\n");
  // 10 is the loading default of both Speed and Opacity; it is not any value set above.
  EXPECT_EQ(o.CommonKeys().Speed, 10);
  EXPECT_EQ(o.CommonKeys().Opacity, 10);
}

// The object reads only the section named by its index, and section and key names match in any
// case. So [obj4] with motion=3 is read, while Obj0's Motion=1 is ignored.
TEST(AnimObjectKeys, ReadsOnlyItsOwnSectionWithNamesInAnyCase) {
  const std::string text =
      "[Obj0]\r\nMotion=1\r\n"
      "[obj4]\r\nmotion=3\r\nOFFSCREENOPT=B\r\ndisplayDURATIONcycle=8\r\n";
  TextObject o;
  o.SetIndex(4);
  o.LoadObjectFromText(text);
  EXPECT_EQ(o.CommonKeys().Motion, 3);
  // OFFSCREENOPT=B sets the bottom edge alone, not all four.
  EXPECT_EQ(o.CommonKeys().OffScreenEdges, kEdgeBottom);
  EXPECT_EQ(o.CommonKeys().DisplayDurationCycle, 8);
  // The whole text is kept, not only the object's section.
  EXPECT_TRUE(o.SavedKeys().SectionExists("Obj0"));
}

// Only the upper-case letters T, B, L and R set edges; other characters are skipped and repeated
// letters count once. An empty value gives no edges, while a missing key gives all four.
TEST(AnimObjectKeys, OffScreenOptLetters) {
  struct Case {
    const char* line;  // nullptr: no key at all
    uint8_t edges;
  } cases[] = {
      {nullptr, kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight},
      {"OffScreenOpt=", 0},
      {"OffScreenOpt=LR", kEdgeLeft | kEdgeRight},
      {"OffScreenOpt=T", kEdgeTop},
      {"OffScreenOpt=RLBT", kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight},
      {"OffScreenOpt=xBxBx", kEdgeBottom},
      {"OffScreenOpt=tblr", 0},  // the letters are upper case
      {"OffScreenOpt=15", 0},
  };
  for (const Case& c : cases) {
    GifObject o;
    o.LoadObjectFromText(std::string("[Obj0]\r\n") + (c.line ? c.line : "") + "\r\n");
    EXPECT_EQ(o.CommonKeys().OffScreenEdges, c.edges) << (c.line ? c.line : "(missing)");
  }
  // The text form lists the letters in the fixed order T, B, L, R, whatever the order of the bits,
  // so kEdgeRight | kEdgeTop gives "TR". The loop below checks that all 16 four-bit masks survive
  // the trip to text and back.
  EXPECT_EQ(OffScreenEdgesText(0), "");
  EXPECT_EQ(OffScreenEdgesText(kEdgeRight | kEdgeTop), "TR");
  EXPECT_EQ(OffScreenEdgesText(kEdgeLeft | kEdgeBottom), "BL");
  EXPECT_EQ(OffScreenEdgesText(15), "TBLR");
  for (uint8_t edges = 0; edges < 16; ++edges)
    EXPECT_EQ(ParseOffScreenEdges(OffScreenEdgesText(edges)), edges);
}

// Each kind's own defaults after loading a section with only ObjType. The image's TransparentType
// is 1 here because there is no file name ending in .png.
TEST(AnimObjectKeys, KindKeyDefaults) {
  GifObject gif;
  gif.LoadObjectFromText("[Obj0]\r\nObjType=GIF\r\n");
  EXPECT_EQ(gif.StoredKeys().FileName, "");
  EXPECT_EQ(gif.StoredKeys().AnimSpeed, 10);
  EXPECT_TRUE(gif.StoredKeys().Transparent);
  EXPECT_EQ(gif.StoredKeys().TransparentType, 0);
  EXPECT_EQ(gif.StoredKeys().TransparentColor, 0u);
  EXPECT_FALSE(gif.StoredKeys().RefreshFrame);

  ImageObject img;
  img.LoadObjectFromText("[Obj0]\r\nObjType=IMG\r\n");
  EXPECT_TRUE(img.StoredKeys().Transparent);
  EXPECT_EQ(img.StoredKeys().TransparentType, 1);
  EXPECT_EQ(img.StoredKeys().TransparentColor, 0u);

  TextObject txt;
  txt.LoadObjectFromText("[Obj0]\r\nObjType=TXT\r\n");
  EXPECT_TRUE(txt.StoredKeys().Lines.empty());
  EXPECT_EQ(txt.StoredKeys().TextColor, 0xFFFFFFu);
  EXPECT_EQ(txt.StoredKeys().FontSize, 20);
  EXPECT_EQ(txt.StoredKeys().Position, 0);
  EXPECT_EQ(txt.StoredKeys().FontName, "Arial");
}

// TransparentType defaults to 0 only when the file name ends in .png, in any case and with either
// kind of path separator. The name sun.png.jpg, a bare "png" with no dot, and an empty name all
// give 1. An explicit TransparentType overrides the extension, as the last load shows with 2.
TEST(AnimObjectKeys, ImageTransparencyDefaultFollowsThePngExtension) {
  struct Case {
    const char* name;
    int type;
  } cases[] = {{"/p/sun.png", 0}, {"/p/SUN.PNG", 0}, {"/p/sun.Png", 0}, {"C:\\p\\sun.png", 0},
               {"/p/sun.bmp", 1}, {"/p/sun.png.jpg", 1}, {"/p/png", 1}, {"", 1}};
  for (const Case& c : cases) {
    ImageObject o;
    o.LoadObjectFromText(std::string("[Obj0]\r\nFilename=") + c.name + "\r\n");
    EXPECT_EQ(o.StoredKeys().TransparentType, c.type) << c.name;
  }
  ImageObject o;
  o.LoadObjectFromText("[Obj0]\r\nFilename=/p/sun.png\r\nTransparentType=2\r\n");
  EXPECT_EQ(o.StoredKeys().TransparentType, 2);
}

// The Text value is decoded, then split on CR LF, a lone LF or a lone CR. The trailing CR adds no
// empty line, and TextColor accepts hex like the common keys.
TEST(AnimObjectKeys, TextKeyIsDecodedAndSplitIntoLines) {
  TextObject o;
  o.LoadObjectFromText("[Obj0]\r\nText=" + EncodeObjectText("Snow\r\non the\nhills\r") +
                       "\r\nTextColor=0xFF\r\nFont=Tahoma\r\n");
  EXPECT_EQ(o.StoredKeys().Lines, (std::vector<std::string>{"Snow", "on the", "hills"}));
  EXPECT_EQ(o.StoredKeys().TextColor, 0xFFu);
  EXPECT_EQ(o.StoredKeys().FontName, "Tahoma");
  // A character outside the code alphabet ends the text there.
  o.LoadObjectFromText("[Obj0]\r\nText=" + EncodeObjectText("abc") + " " + EncodeObjectText("def") + "\r\n");
  // Only "abc" remains because the space stops the decoding before "def".
  EXPECT_EQ(o.StoredKeys().Lines, (std::vector<std::string>{"abc"}));
}

// A break at the very end adds no empty line, but every earlier break does. CR followed by LF
// counts as one break, while LF then CR counts as two, so "a\n\rb" gets an empty middle line. A
// NUL byte is kept as ordinary data.
TEST(AnimObjectKeys, SplitAndJoinLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},
      {"one\r\n", {"one"}},
      {"one\r\n\r\n", {"one", ""}},
      {"\r\n", {""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
    EXPECT_EQ(SplitTextLines(JoinTextLines(c.lines)), c.lines) << c.text;
  }
  // Joining ends every line with CR LF, the last one included, and splitting drops that final
  // break again.
  EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

}  // namespace
}  // namespace lumevra
