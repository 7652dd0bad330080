// Building the object list from the objects text, and what the project
// does with it through its interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "objects/ObjectList.h"
#include "objects/ObjectText.h"
#include "objects/PictureObjects.h"
#include "objects/TextObject.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace lumevra {
namespace {

// Builds one "[ObjN]" section with CRLF line ends and an ObjType line; the extra keys are appended
// as given, so each must carry its own CRLF.
std::string Section(int i, const std::string& type, const std::string& keys = {}) {
  return "[Obj" + std::to_string(i) + "]\r\nObjType=" + type + "\r\n" + keys;
}

// Collects the kinds in list order so a whole list can be checked in one comparison.
std::vector<std::string> Types(const ObjectList& list) {
  std::vector<std::string> types;
  for (size_t i = 0; i < list.Count(); ++i) types.emplace_back(list.Items(i).ObjType());
  return types;
}

// Section i sets Motion to i + 1, so a Motion of i + 1 on object i shows that each object read its
// own section and not a neighbour's.
TEST(ObjectList, ObjectsInSectionOrderEachReadingItsOwnSection) {
  ObjectList list;
  list.LoadObjects(Section(0, "GIF", "AnimSpeed=3\r\nMotion=1\r\n") +
                   Section(1, "IMG", "Motion=2\r\n") +
                   Section(2, "TXT", "Motion=3\r\nFontSize=40\r\n"));
  ASSERT_EQ(Types(list), (std::vector<std::string>{"GIF", "IMG", "TXT"}));
  for (size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Items(i).Index(), static_cast<int32_t>(i));
    EXPECT_EQ(list.Items(i).CommonKeys().Motion, i + 1);
  }
  EXPECT_EQ(dynamic_cast<GifObject&>(list.Items(0)).StoredKeys().AnimSpeed, 3);
  EXPECT_EQ(dynamic_cast<TextObject&>(list.Items(2)).StoredKeys().FontSize, 40);
}

// Obj1 comes first in the text, yet the GIF of Obj0 is object 0: the list follows section numbers,
// not text position.
TEST(ObjectList, SectionsOutOfOrderInTheTextStillGoByNumber) {
  ObjectList list;
  list.LoadObjects(Section(1, "TXT") + Section(0, "GIF"));
  EXPECT_EQ(Types(list), (std::vector<std::string>{"GIF", "TXT"}));
}

// The values of 10 are what a GIF holds when its section gives neither key, which shows that
// section Obj2 was never read.
TEST(ObjectList, AGapShiftsTheLaterObjectsToTheFollowingSection) {
  // Obj1 is missing: the GIF of Obj2 becomes object 1 and reads section Obj1,
  // which does not exist, so its own keys are not seen.
  ObjectList list;
  list.LoadObjects(Section(0, "TXT", "FontSize=5\r\n") + Section(2, "GIF", "AnimSpeed=7\r\nOpacity=3\r\n"));
  ASSERT_EQ(Types(list), (std::vector<std::string>{"TXT", "GIF"}));
  auto& gif = dynamic_cast<GifObject&>(list.Items(1));
  EXPECT_EQ(gif.Index(), 1);
  EXPECT_EQ(gif.StoredKeys().AnimSpeed, 10);
  EXPECT_EQ(gif.CommonKeys().Opacity, 10);
}

// "BMP" is an unknown kind and Obj3 has no ObjType, so neither makes an object, leaving GIF, IMG
// and TXT as objects 0, 1 and 2.
TEST(ObjectList, UnknownAndMissingTypesGiveNoObject) {
  ObjectList list;
  list.LoadObjects(Section(0, "GIF") + Section(1, "BMP", "Opacity=4\r\n") + Section(2, "IMG") +
                   "[Obj3]\r\nOpacity=6\r\n" + Section(4, "TXT"));
  ASSERT_EQ(Types(list), (std::vector<std::string>{"GIF", "IMG", "TXT"}));
  // The image is object 1 and takes the keys of the skipped section Obj1.
  EXPECT_EQ(list.Items(1).CommonKeys().Opacity, 4);
  // The text object is object 2 and reads section Obj2, the IMG section, which sets no Opacity, so
  // it keeps 10.
  EXPECT_EQ(list.Items(2).CommonKeys().Opacity, 10);
}

// Each load replaces the list, so the count is checked after every type on its own.
TEST(ObjectList, TypeNamesAreExact) {
  ObjectList list;
  for (const char* type : {"gif", "Img", "txt", "GIFs", "TEXT", "G IF", ""}) {
    list.LoadObjects(Section(0, type));
    EXPECT_EQ(list.Count(), 0u) << type;
  }
  // Blanks around the value are not part of it.
  list.LoadObjects("[Obj0]\r\nObjType = TXT \r\n");
  // The spaces around " TXT " are trimmed, so the value matches exactly and one object is made.
  EXPECT_EQ(list.Count(), 1u);
}

// Sections Obj0 to Obj101 are written, 102 in all, yet only the first 101 load; FontSize i + 1
// ties each object to its own section.
TEST(ObjectList, AtMostSectionsObj0ToObj100) {
  std::string text;
  for (int i = 0; i <= 101; ++i) text += Section(i, "TXT", "FontSize=" + std::to_string(i + 1) + "\r\n");
  ObjectList list;
  list.LoadObjects(text);
  ASSERT_EQ(list.Count(), 101u);
  for (size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Items(i).Index(), static_cast<int32_t>(i));
    EXPECT_EQ(dynamic_cast<TextObject&>(list.Items(i)).StoredKeys().FontSize, static_cast<int32_t>(i + 1));
  }
  // A section past the limit is never looked at, even alone.
  list.LoadObjects(Section(101, "TXT") + Section(1000000, "GIF"));
  // A count of 0 also shows that this load dropped the 101 objects of the previous one.
  EXPECT_EQ(list.Count(), 0u);
}

// The second load discards both GIFs, and empty text leaves an empty list.
TEST(ObjectList, LoadingReplacesTheList) {
  ObjectList list;
  list.LoadObjects(Section(0, "GIF") + Section(1, "GIF"));
  list.LoadObjects(Section(0, "TXT"));
  EXPECT_EQ(Types(list), (std::vector<std::string>{"TXT"}));
  list.LoadObjects("");
  EXPECT_EQ(list.Count(), 0u);
}

// Text of 4096 zero bytes holds no section header, so no object is made.
TEST(ObjectList, GarbageGivesAnEmptyOrPartialList) {
  ObjectList list;
  list.LoadObjects(std::string(4096, '\0'));
  EXPECT_EQ(list.Count(), 0u);
  // An unclosed header starts no section; "[Obj1]]" is section Obj1.
  list.LoadObjects("[Obj0\r\nObjType=GIF\r\n=\r\n[]\r\n[Obj1]]\r\nObjType=TXT\r\n");
  // "[Obj0" never closes, so its ObjType=GIF belongs to no section; only the TXT of "[Obj1]]" is
  // made, and it becomes object 0.
  EXPECT_EQ(Types(list), std::vector<std::string>{"TXT"});
  // A sound first section, then noise.
  list.LoadObjects(Section(0, "TXT", "Text=" + std::string(100000, '\xFF') + "\r\n") + "\x01\x02[Obj1\xFF");
  ASSERT_EQ(list.Count(), 1u);
  // The 0xFF bytes of the text value yield no lines.
  EXPECT_TRUE(dynamic_cast<TextObject&>(list.Items(0)).StoredKeys().Lines.empty());

  // The fixed seed makes the 200 random texts of 60 pieces the same on every run; only the headers
  // "[Obj0]" and "[Obj1]" occur, so at most two objects can be made, and their indexes must still
  // run from 0 without gaps.
  std::mt19937 random(7);
  const std::string pieces[] = {"[Obj0]", "[Obj1]", "ObjType=", "GIF", "TXT", "IMG", "\r\n", "\n", "=",
                                "Motion", "0x", "-", "Text=", "zz", "\xFF", std::string(1, '\0')};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int n = 0; n < 60; ++n) text += pieces[random() % std::size(pieces)];
    list.LoadObjects(text);
    EXPECT_LE(list.Count(), 2u);
    for (size_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Index(), static_cast<int32_t>(i));
  }
}

// Records when each object is freed.
class ProbeObject final : public AnimObject {
public:
  // Keeps a reference to the test's vector, which must outlive every probe.
  ProbeObject(int id, std::vector<int>& freed) : id_(id), freed_(freed) {}
  // Appends its id when freed, so the vector's order is the order of destruction.
  ~ProbeObject() override { freed_.push_back(id_); }
  std::string_view ObjType() const override { return "TXT"; }
  void LoadObjectFromText(std::string_view text) override { LoadFromText(text); }
  void DrawOnto(Bitmap32&, const ObjectFrame&, FontRaster*) override {}

private:
  int id_;
  std::vector<int>& freed_;
};

// Add overwrites the index of 99 with the object's place in the list and returns a reference to
// the stored object.
TEST(ObjectList, AddSetsTheIndexAndClearFreesInListOrder) {
  std::vector<int> freed;
  {
    ObjectList list;
    for (int id : {10, 11, 12}) {
      auto object = std::make_unique<ProbeObject>(id, freed);
      object->SetIndex(99);
      AnimObject& added = list.Add(std::move(object));
      EXPECT_EQ(added.Index(), static_cast<int32_t>(list.Count() - 1));
    }
    // A null object is refused with std::invalid_argument and leaves the list at three, and Items
    // past the end throws std::out_of_range.
    EXPECT_THROW(list.Add(nullptr), std::invalid_argument);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_THROW(list.Items(3), std::out_of_range);
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(list.Count(), 0u);
    // After Clear the indexes start again from 0, so the second object added is index 1.
    list.Add(std::make_unique<ProbeObject>(20, freed));
    list.Add(std::make_unique<ProbeObject>(21, freed));
    EXPECT_EQ(list.Items(1).Index(), 1);
  }
  // The list's end frees what it still holds.
  EXPECT_EQ(freed, (std::vector<int>{10, 11, 12, 20, 21}));
}

// The callback gets the index and current name of each picture object only, and its return becomes
// the new FileName: "/a/sun.PNG" keeps ".PNG" through rfind('.') and becomes "/tmp/x/obj2.PNG";
// the text object is neither asked nor changed.
TEST(ObjectList, RepointPicturesSkipsTextObjects) {
  ObjectList list;
  list.LoadObjects(Section(0, "GIF", "Filename=/a/bird.gif\r\n") +
                   Section(1, "TXT", "Text=" + EncodeObjectText("hello") + "\r\n") +
                   Section(2, "IMG", "Filename=/a/sun.PNG\r\n"));
  std::vector<size_t> asked;
  list.RepointPictures([&](size_t index, const std::string& fileName) {
    asked.push_back(index);
    return "/tmp/x/obj" + std::to_string(index) + fileName.substr(fileName.rfind('.'));
  });
  EXPECT_EQ(asked, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(dynamic_cast<GifObject&>(list.Items(0)).StoredKeys().FileName, "/tmp/x/obj0.gif");
  EXPECT_EQ(dynamic_cast<ImageObject&>(list.Items(2)).StoredKeys().FileName, "/tmp/x/obj2.PNG");
  EXPECT_EQ(dynamic_cast<TextObject&>(list.Items(1)).StoredKeys().Lines, std::vector<std::string>{"hello"});
}

// Here the image's stored name loses its "/missing" folder and is placed in the shared folder
// under the same file name, and each call of the factory gives a new list.
TEST(ObjectList, FactoryGivesListsWithTheSharedFolder) {
  const std::filesystem::path folder = "/shared/images";
  ProjectObjectsFactory factory = MakeAnimObjectsFactory(folder);
  std::unique_ptr<ProjectObjects> objects = factory();
  ASSERT_NE(objects, nullptr);
  objects->LoadObjects(Section(0, "IMG", "Filename=/missing/sun.png\r\n"));
  EXPECT_EQ(objects->Count(), 1u);
  auto& list = dynamic_cast<ObjectList&>(*objects);
  EXPECT_EQ(list.SharedImagesFolder(), folder);
  EXPECT_EQ(dynamic_cast<ImageObject&>(list.Items(0)).StoredKeys().FileName, (folder / "sun.png").string());
  objects->Clear();
  EXPECT_EQ(objects->Count(), 0u);
  EXPECT_NE(factory().get(), objects.get());
}

#ifdef __linux__
// Counts entries of /proc/self/task, one for each thread of the process on Linux.
size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// 101 sections, with the kind cycling GIF, IMG, TXT by i % 3, so every kind is loaded without any
// thread being added.
TEST(ObjectList, BuildingTheListStartsNoThread) {
  const size_t before = ThreadCount();
  std::string text;
  for (int i = 0; i <= 100; ++i) text += Section(i, i % 3 == 0 ? "GIF" : i % 3 == 1 ? "IMG" : "TXT");
  ObjectList list;
  list.LoadObjects(text);
  EXPECT_EQ(list.Count(), 101u);
  EXPECT_EQ(ThreadCount(), before);
}
#endif

}  // namespace
}  // namespace lumevra
