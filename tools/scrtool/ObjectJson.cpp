/*
 * Serialises an object list as one JSON array, one JSON object per item. Each item carries its
 * Index and ObjType, then every key its DescribeKeys() reports, then FileName when it has a
 * picture file, then Lines for text objects. Every ANSI string, key or value, goes through
 * AnsiToUtf8 before it is quoted.
 */
#include "ObjectJson.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "Json.h"
#include "base/AnsiText.h"
#include "objects/ObjectList.h"
#include "objects/TextObject.h"

namespace lumevra {

namespace {

// The variant's held type picks the JSON form. Doubles use 17 significant digits so they read back
// to the same value, and NaN or infinity become null because JSON has no literal for them.
void WriteValue(const ObjectKeyValue& v, std::ostream& out) {
  if (const auto* i = std::get_if<int64_t>(&v)) out << *i;
  else if (const auto* b = std::get_if<bool>(&v)) out << (*b ? "true" : "false");
  else if (const auto* d = std::get_if<double>(&v)) {
    if (std::isfinite(*d)) {
      std::ostringstream s;
      s.precision(17);
      s << *d;
      out << s.str();
    } else {
      out << "null";
    }
  } else {
    out << JsonString(AnsiToUtf8(std::get<std::string>(v)));
  }
}

// Keys are written in DescribeKeys() order after Index and ObjType, so a described key with one of
// those names would appear twice in the JSON object.
void WriteObject(const AnimObject& o, std::ostream& out) {
  out << "{\"Index\": " << o.Index() << ", \"ObjType\": " << JsonString(std::string(o.ObjType()));
  for (const auto& [key, value] : o.DescribeKeys()) {
    out << ", " << JsonString(AnsiToUtf8(key)) << ": ";
    WriteValue(value, out);
  }
  if (const std::string* file = o.PictureFile())
    out << ", \"FileName\": " << JsonString(AnsiToUtf8(*file));
  // Only text objects get a Lines array, found by dynamic_cast. Other objects have no Lines member
  // at all rather than an empty one.
  if (const auto* text = dynamic_cast<const TextObject*>(&o)) {
    out << ", \"Lines\": [";
    for (size_t i = 0; i < text->StoredKeys().Lines.size(); ++i)
      out << (i ? ", " : "") << JsonString(AnsiToUtf8(text->StoredKeys().Lines[i]));
    out << "]";
  }
  out << "}";
}

}  // namespace

// A null list gives "[]", as does an empty one, so callers may pass whatever Objects() returned.
void WriteObjectsJson(const ObjectList* objects, std::ostream& out) {
  out << "[";
  if (objects)
    for (size_t i = 0; i < objects->Count(); ++i) {
      out << (i ? ", " : "");
      WriteObject(objects->Items(i), out);
    }
  out << "]";
}

}  // namespace lumevra
