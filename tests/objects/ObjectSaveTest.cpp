// Writing an object's keys: the exact text, and loading it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/ObjectKeysSupport.h"
#include "objects/ObjectText.h"
#include "objects/PictureObjects.h"
#include "objects/PictureObjectSupport.h"
#include "objects/TextObject.h"

namespace lumevra {
namespace {

using test::KeyMap;
using test::KeyText;
using test::SetCommonFields;

// The common part every sample writes after its header, from SetCommonFields: keys in a fixed
// order, bools as 0 and 1, the move area split into four keys, and key names spelled exactly as
// written, letter case included.
const char* const kCommonText =
    "Left=110\r\nTop=20\r\nWidth=321\r\nHeight=123\r\nScaled=0\r\n"
    "MoveAreaRectleft=11\r\nMoveAreaRecttop=12\r\nMoveAreaRectright=813\r\nMoveAreaRectbottom=614\r\n"
    "WidthSize=75\r\nHeightSize=150\r\nSpeed=55\r\nInitialPos=3\r\nInitialDir=6\r\n"
    "PosLeftType=4\r\nPosTopType=5\r\nPosLeft=-40\r\nPosTop=900\r\nObjFacing=0\r\nOpacity=7\r\n"
    "DisplaySec=3\r\nDisplayDurationType=2\r\nDisplayDurationSec=9\r\nDIsplayDurationCycle=4\r\n"
    "Motion=7\r\nMotionSpeed=25\r\nMotionAreaType=1\r\nDirFlip=1\r\nRedisplay=0\r\n"
    "RedisplayDelay=12\r\nRedisplayTimes=5\r\nResetPos=0\r\nRestrictArea=0\r\nOffScreenOpt=BR\r\n"
    "AppearEffect=1\r\nAppearEffectDur=4\r\nDisappearEffect=1\r\nDisappearEffectDur=6\r\n";

// A GIF whose picture keys also differ from their defaults; TransparentColor 0xFF is written as
// 255.
std::unique_ptr<GifObject> SampleGif() {
  auto o = std::make_unique<GifObject>();
  SetCommonFields(*o);
  test::SetKey(*o, &PictureKeys::FileName, "C:\\pictures\\bird.gif");
  test::SetKey(*o, &PictureKeys::AnimSpeed, 12);
  test::SetKey(*o, &PictureKeys::Transparent, false);
  test::SetKey(*o, &PictureKeys::TransparentType, 2);
  test::SetKey(*o, &PictureKeys::TransparentColor, 0xFF);
  test::SetKey(*o, &PictureKeys::RefreshFrame, true);
  return o;
}

// 0x80000005 is 2147483653 unsigned; minus 2^32 it is written as -2147483643.
std::unique_ptr<ImageObject> SampleImg() {
  auto o = std::make_unique<ImageObject>();
  SetCommonFields(*o);
  test::SetKey(*o, &PictureKeys::FileName, "/pictures/sun.png");
  test::SetKey(*o, &PictureKeys::Transparent, false);
  test::SetKey(*o, &PictureKeys::TransparentType, 1);             // not the PNG default
  test::SetKey(*o, &PictureKeys::TransparentColor, 0x80000005u);  // a system colour: negative as a 32-bit integer
  return o;
}

// The fields given in order are the lines, font, position, size and colour, saved as Font=Tahoma,
// Position=8, FontSize=32 and TextColor=16744448 (0x00FF8000); the blank middle line and the bytes
// above 0x7F test that lines pass through as they are.
std::unique_ptr<TextObject> SampleText() {
  auto o = std::make_unique<TextObject>();
  SetCommonFields(*o);
  o->SetStoredKeys(TextKeys{{"Happy", "", "new year \xE9t\xE9"}, "Tahoma", 8, 32, 0x00FF8000});
  return o;
}

// Index 2 gives the header "[Obj2]"; the kind's own keys follow ObjType, and a blank line ends the
// section.
TEST(ObjectSave, GifKeysInOrder) {
  auto o = SampleGif();
  o->SetIndex(2);
  EXPECT_EQ(o->SaveToText(), std::string("[Obj2]\r\n") + kCommonText +
                                 "ObjType=GIF\r\nFilename=C:\\pictures\\bird.gif\r\nAnimSpeed=12\r\n"
                                 "Transparent=0\r\nTransparentType=2\r\nTransparentColor=255\r\n"
                                 "RefreshFrame=1\r\n\r\n");
}

TEST(ObjectSave, ImageKeysInOrder) {
  auto o = SampleImg();
  EXPECT_EQ(o->SaveToText(), std::string("[Obj0]\r\n") + kCommonText +
                                 "ObjType=IMG\r\nFilename=/pictures/sun.png\r\nTransparent=0\r\n"
                                 "TransparentType=1\r\nTransparentColor=-2147483643\r\n\r\n");
}

// The lines are joined with CRLF after every line, the last one included, and the whole is encoded
// by EncodeObjectText into one "Text" value.
TEST(ObjectSave, TextKeysInOrder) {
  auto o = SampleText();
  o->SetIndex(100);
  EXPECT_EQ(o->SaveToText(), std::string("[Obj100]\r\n") + kCommonText + "ObjType=TXT\r\nText=" +
                                 EncodeObjectText("Happy\r\n\r\nnew year \xE9t\xE9\r\n") +
                                 "\r\nTextColor=16744448\r\nFontSize=32\r\nPosition=8\r\nFont=Tahoma\r\n\r\n");
}

// SaveToText rebuilds the saved keys from the fields: only section Obj0 remains, and the stray key
// and the other section are gone.
TEST(ObjectSave, SavingReplacesWhateverKeysHeld) {
  TextObject o;
  o.LoadObjectFromText("[Obj0]\r\nStray=1\r\n[Other]\r\nA=1\r\n");
  const std::string text = o.SaveToText();
  EXPECT_EQ(o.SavedKeys().SectionNames(), std::vector<std::string>{"Obj0"});
  EXPECT_EQ(text.find("Stray"), std::string::npos);
}

// SaveToText is called for its effect on SavedKeys; with the index left at 0 the keys are in
// section Obj0, and apart from Left, Top and ObjType, which DescribeKeys does not list, the
// described names must match the written ones in order.
TEST(ObjectSave, DescribedKeysFollowTheWrittenOrder) {
  std::vector<std::unique_ptr<AnimObject>> objects;
  objects.push_back(SampleGif());
  objects.push_back(SampleImg());
  objects.push_back(SampleText());
  for (auto& o : objects) {
    o->SaveToText();
    std::vector<std::string> written = o->SavedKeys().SectionKeys("Obj0");
    std::erase_if(written, [](const std::string& k) { return k == "Left" || k == "Top" || k == "ObjType"; });
    std::vector<std::string> described;
    for (const auto& [name, value] : o->DescribeKeys()) described.push_back(name);
    EXPECT_EQ(described, written) << o->ObjType();
  }
}

// Saving then loading gives back every key but the written-only "InitialPos"
// and "Scaled" (always true); each of them differs from its default, so a
// key that is not read back shows.
void ExpectRoundTrip(AnimObject& original, AnimObject& copy) {
  // Both objects take index 5 so the copy reads the very section "[Obj5]" that the original
  // writes.
  original.SetIndex(5);
  copy.SetIndex(5);
  copy.LoadObjectFromText(original.SaveToText());
  auto before = KeyMap(original), after = KeyMap(copy);
  // Whatever was saved (InitialPos 3, Scaled 0), the copy reads back InitialPos 0 and Scaled true.
  EXPECT_EQ(after.at("InitialPos"), ObjectKeyValue(int64_t{0}));
  EXPECT_EQ(after.at("Scaled"), ObjectKeyValue(true));
  before.erase("InitialPos");
  before.erase("Scaled");
  after.erase("InitialPos");
  after.erase("Scaled");
  // The size check catches a key the copy describes but the original does not.
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [key, value] : before) EXPECT_EQ(after.at(key), value) << key << ": " << KeyText(value);
}

// Every key that is read back differs from its default in the sample.
void ExpectNoDefaultsLeft(const AnimObject& loaded, AnimObject& fresh) {
  // Loading empty text leaves every key at its default.
  fresh.LoadObjectFromText("");
  const auto defaults = KeyMap(fresh);
  for (const auto& [key, value] : KeyMap(loaded)) {
    if (key != "InitialPos" && key != "Scaled") {
      EXPECT_NE(value, defaults.at(key)) << key;
    }
  }
}

TEST(ObjectSave, RoundTripGif) {
  auto original = SampleGif();
  GifObject copy;
  ExpectRoundTrip(*original, copy);
  GifObject fresh;
  ExpectNoDefaultsLeft(copy, fresh);
}

TEST(ObjectSave, RoundTripImage) {
  auto original = SampleImg();
  ImageObject copy;
  ExpectRoundTrip(*original, copy);
  // The negative written form is read back into the same unsigned value.
  EXPECT_EQ(copy.StoredKeys().TransparentColor, 0x80000005u);
}

TEST(ObjectSave, RoundTripText) {
  auto original = SampleText();
  TextObject copy;
  ExpectRoundTrip(*original, copy);
  EXPECT_EQ(copy.StoredKeys().Lines, original->StoredKeys().Lines);
  TextObject fresh;
  ExpectNoDefaultsLeft(copy, fresh);
}

// No lines, one blank line and two blank lines must each come back with the same number of lines.
TEST(ObjectSave, RoundTripOfEmptyAndBlankText) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, std::vector<std::string>{""}, std::vector<std::string>{"", ""}}) {
    TextObject original, copy;
    TextKeys keys;
    keys.Lines = lines;
    original.SetStoredKeys(keys);
    copy.LoadObjectFromText(original.SaveToText());
    EXPECT_EQ(copy.StoredKeys().Lines, lines) << lines.size();
  }
}

}  // namespace
}  // namespace lumevra
