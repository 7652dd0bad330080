/*
 * Owns a project's animated objects. It hands the list-wide error sink and manual-stepping mode to
 * every object, present ones and those that Add appends later. LoadObjects rebuilds the list from
 * INI text through the kind table. StepFor turns clock time into 5 ms StepAll calls, carrying any
 * remainder from one call to the next.
 */
#include "objects/ObjectList.h"

#include <stdexcept>
#include <utility>

#include "base/Ini.h"
#include "objects/ObjectKinds.h"

namespace lumevra {

ObjectList::ObjectList(std::filesystem::path sharedImagesFolder)
    : sharedImages_(std::move(sharedImagesFolder)) {}

ObjectList::~ObjectList() { Clear(); }

// A new object takes the list's current manual mode and error sink, so settings made before Add
// still apply to it.
AnimObject& ObjectList::Add(std::unique_ptr<AnimObject> object) {
  if (!object) throw std::invalid_argument("ObjectList::Add: no object");
  items_.push_back(std::move(object));
  AnimObject& added = *items_.back();
  added.SetIndex(static_cast<int32_t>(items_.size() - 1));
  added.SetManualStepping(manual_);
  added.SetErrorSink(errorSink_);
  return added;
}

void ObjectList::SetErrorSink(ErrorSink sink) {
  errorSink_ = std::move(sink);
  for (auto& item : items_) item->SetErrorSink(errorSink_);
}

void ObjectList::Clear() {
  for (auto& item : items_) item->Shutdown();
  for (auto& item : items_) item.reset();
  items_.clear();
}

AnimObject& ObjectList::Items(size_t index) { return *items_.at(index); }

const AnimObject& ObjectList::Items(size_t index) const { return *items_.at(index); }

void ObjectList::LoadObjects(const std::string& text) {
  Clear();
  const Ini sections(text);
  for (int32_t i = 0; i <= kLastObjectSection; ++i) {
    const ObjectKind* kind = FindObjectKind(sections.ReadString(ObjectSection(i), "ObjType"));
    if (!kind) continue;
    std::unique_ptr<AnimObject> object = kind->create(sharedImages_);
    // An object reads the section of its place in the list (a skipped
    // section shifts the later ones), and only that section: handing every
    // object the whole text made loading quadratic in the number of objects.
    AnimObject& added = Add(std::move(object));
    // Example: Obj0 GIF, Obj1 with no known ObjType, Obj2 IMG. The image object is made from
    // Obj2's type, but it gets Index 1 and reads Obj1's section.
    added.LoadObjectFromText(sections.SectionText(ObjectSection(added.Index())));
  }
}

void ObjectList::RepointPictures(
    const std::function<std::string(size_t index, const std::string& fileName)>& rename) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (std::string* file = items_[i]->PictureFile()) *file = rename(i, *file);
}

void ObjectList::SetManualStepping(bool manual) {
  manual_ = manual;
  for (auto& item : items_) item->SetManualStepping(manual);
}

// A pause is not remembered, unlike the sink and manual mode, so objects added afterwards are not
// paused by it.
void ObjectList::PauseWorkers(bool paused) {
  for (auto& item : items_) item->PauseWorker(paused);
}

void ObjectList::StepAll() {
  if (!manual_) return;
  for (auto& item : items_) item->StepNow();
}

void ObjectList::StepFor(ManualClock& clock, uint32_t ms) {
  uint32_t left = ms;
  // carryMs_ stays under one step, so the subtraction below never wraps. Example with carry 3 and
  // ms 9: step after 2 ms (left 7), step after 5 more (left 2), then the clock moves 2 and the
  // carry becomes 2. That makes 9 ms and two StepAll calls.
  while (carryMs_ + left >= kObjectStepMs) {
    const uint32_t toStep = kObjectStepMs - carryMs_;
    clock.Advance(toStep);
    left -= toStep;
    carryMs_ = 0;
    StepAll();
  }
  clock.Advance(left);
  carryMs_ += left;
}

// The lambda owns the folder path, and each call makes a new, empty list with a copy of it.
ProjectObjectsFactory MakeAnimObjectsFactory(std::filesystem::path sharedImagesFolder) {
  return [folder = std::move(sharedImagesFolder)]() -> std::unique_ptr<ProjectObjects> {
    return std::make_unique<ObjectList>(folder);
  };
}

}  // namespace lumevra
