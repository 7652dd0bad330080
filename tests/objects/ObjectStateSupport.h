// Setting one stored key or one motion generator of an object before a
// test steps it: the object takes a whole record, the test changes a field.
#pragma once

#include "objects/AnimObject.h"

namespace lumevra::test {

template <class Value, class Member>
void SetCommonKey(AnimObject& object, Member ObjectKeys::*key, Value value) {
  ObjectKeys keys = object.CommonKeys();
  keys.*key = static_cast<Member>(value);
  object.SetCommonKeys(keys);
}

template <class Value, class Member>
void SetMotion(AnimObject& object, Member ObjectMotionState::*field, Value value) {
  ObjectMotionState state = object.MotionState();
  state.*field = static_cast<Member>(value);
  object.SetMotionState(state);
}

}  // namespace lumevra::test
