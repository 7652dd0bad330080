// Helpers shared by the object tests: keys as a map, and an object whose
// every key-backed field differs from its default.
#pragma once

#include <map>
#include <string>

#include "objects/AnimObject.h"
#include "objects/ObjectStateSupport.h"

namespace lumevra::test {

// Builds a name-to-value map from DescribeKeys so two objects can be compared key by key
// regardless of the described order; emplace keeps the first value if a name is described twice.
inline std::map<std::string, ObjectKeyValue> KeyMap(const AnimObject& object) {
  std::map<std::string, ObjectKeyValue> map;
  for (const auto& [name, value] : object.DescribeKeys()) map.emplace(name, value);
  return map;
}

// Renders one value for a failure message: integers and doubles through std::to_string, bools as
// true/false, and anything else read as a std::string and quoted, which std::get rejects with
// std::bad_variant_access if the value holds some other alternative.
inline std::string KeyText(const ObjectKeyValue& value) {
  if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return '"' + std::get<std::string>(value) + '"';
}

// Not one of these is a default, so a key that is not read back shows.
inline void SetCommonFields(AnimObject& o) {
  // Each call copies the whole common record, changes one field and sets the record back, so the
  // calls can come in any order without undoing each other.
  test::SetCommonKey(o, &ObjectKeys::Width, 321);
  test::SetCommonKey(o, &ObjectKeys::Height, 123);
  test::SetCommonKey(o, &ObjectKeys::Scaled, false);
  test::SetCommonKey(o, &ObjectKeys::MoveAreaRect, Rect{11, 12, 813, 614});
  test::SetCommonKey(o, &ObjectKeys::WidthSize, 75);
  test::SetCommonKey(o, &ObjectKeys::HeightSize, 150);
  test::SetCommonKey(o, &ObjectKeys::Speed, 55);
  test::SetCommonKey(o, &ObjectKeys::InitialPos, 3);
  test::SetCommonKey(o, &ObjectKeys::InitialDir, 6);
  test::SetCommonKey(o, &ObjectKeys::PosLeftType, 4);
  test::SetCommonKey(o, &ObjectKeys::PosTopType, 5);
  test::SetCommonKey(o, &ObjectKeys::PosLeft, -40);
  test::SetCommonKey(o, &ObjectKeys::PosTop, 900);
  test::SetCommonKey(o, &ObjectKeys::ObjFacing, 0);
  test::SetCommonKey(o, &ObjectKeys::Opacity, 7);
  test::SetCommonKey(o, &ObjectKeys::DisplaySec, 3);
  test::SetCommonKey(o, &ObjectKeys::DisplayDurationType, 2);
  test::SetCommonKey(o, &ObjectKeys::DisplayDurationSec, 9);
  test::SetCommonKey(o, &ObjectKeys::DisplayDurationCycle, 4);
  test::SetCommonKey(o, &ObjectKeys::Motion, 7);
  test::SetCommonKey(o, &ObjectKeys::MotionSpeed, 25);
  test::SetCommonKey(o, &ObjectKeys::MotionAreaType, 1);
  test::SetCommonKey(o, &ObjectKeys::DirFlip, true);
  test::SetCommonKey(o, &ObjectKeys::Redisplay, false);
  test::SetCommonKey(o, &ObjectKeys::RedisplayDelay, 12);
  test::SetCommonKey(o, &ObjectKeys::RedisplayTimes, 5);
  test::SetCommonKey(o, &ObjectKeys::ResetPos, false);
  test::SetCommonKey(o, &ObjectKeys::RestrictArea, false);
  // Two edge flags combined; the saved text writes this pair as "OffScreenOpt=BR".
  test::SetCommonKey(o, &ObjectKeys::OffScreenEdges, kEdgeBottom | kEdgeRight);
  test::SetCommonKey(o, &ObjectKeys::AppearEffect, 1);
  test::SetCommonKey(o, &ObjectKeys::AppearEffectDur, 4);
  test::SetCommonKey(o, &ObjectKeys::DisappearEffect, 1);
  test::SetCommonKey(o, &ObjectKeys::DisappearEffectDur, 6);
  // "Left" = Round(60 * 2 - 20 / 2) = 110, "Top" = Round(41 * 0.5) = 20 (half to even).
  o.SetPosX(60);
  o.SetPosY(41);
  o.SetScale(2, 0.5);
  // A width of 20 gives the half-width of 10 that "Left" subtracts; the height of 0 plays no part
  // in "Top".
  o.SetPictureSize(20, 0);
}

}  // namespace lumevra::test
