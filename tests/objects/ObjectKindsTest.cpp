// The table of object kinds: each row makes an object of its own stored
// type, names a group of the settings table, and is found as the runtime
// matches "ObjType" (exactly, letter case included).
#include <gtest/gtest.h>

#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "package/SettingsTable.h"

namespace lumevra {
namespace {

TEST(ObjectKinds, EachRowMakesItsKind) {
  ASSERT_FALSE(ObjectKinds().empty());
  for (const ObjectKind& kind : ObjectKinds()) {
    const std::unique_ptr<AnimObject> object = kind.create({});
    ASSERT_NE(object, nullptr) << kind.storedType;
    EXPECT_EQ(object->ObjType(), kind.storedType);
    EXPECT_EQ(FindObjectKind(kind.storedType), &kind);
    EXPECT_FALSE(SettingsOf(kind.settingsGroup).empty()) << kind.storedType << ": its keys are not described";
    // A kind that shows a picture names its file with a described file key.
    bool fileKey = false;
    for (const SettingDescription* s : SettingsOf(kind.settingsGroup)) fileKey |= s->type == SettingType::File;
    EXPECT_EQ(fileKey, kind.checkPicture != nullptr) << kind.storedType;
    EXPECT_EQ(object->PictureFile() != nullptr, fileKey) << kind.storedType;
  }
}

TEST(ObjectKinds, StoredTypesMatchExactly) {
  EXPECT_EQ(ObjectKindNames(), "GIF, IMG or TXT");
  for (const char* type : {"gif", "Img", " TXT", "", "BMP"}) EXPECT_EQ(FindObjectKind(type), nullptr) << type;
  ObjectList list;
  list.LoadObjects("[Obj0]\r\nObjType=txt\r\n[Obj1]\r\nObjType=TXT\r\n[Obj2]\r\nObjType=IMG\r\n");
  ASSERT_EQ(list.Count(), 2u);  // "txt" makes none
  EXPECT_EQ(list.Items(0).ObjType(), "TXT");
  EXPECT_EQ(list.Items(1).ObjType(), "IMG");
}

}  // namespace
}  // namespace lumevra
