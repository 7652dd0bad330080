#include "ObjectJson.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "Json.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "objects/ObjectList.h"
#include "objects/TextObject.h"

namespace lumevra {

namespace {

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

void WriteObject(const AnimObject& o, size_t index, std::ostream& out) {
  out << "{\"Index\": " << index << ", \"ObjType\": " << JsonString(std::string(o.ObjType()));
  // A kind with a text also lists it line by line, as it draws it.
  const std::string* text = nullptr;
  const ObjectKeyList keys = o.DescribeKeys();
  for (const auto& [key, value] : keys) {
    out << ", " << JsonString(AnsiToUtf8(key)) << ": ";
    WriteValue(value, out);
    if (SameText(key, "Text")) text = std::get_if<std::string>(&value);
  }
  if (const std::string* file = o.PictureFile())
    out << ", \"FileName\": " << JsonString(AnsiToUtf8(*file));
  if (text) {
    const std::vector<std::string> lines = SplitTextLines(*text);
    out << ", \"Lines\": [";
    for (size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(AnsiToUtf8(lines[i]));
    out << "]";
  }
  out << "}";
}

}  // namespace

void WriteObjectsJson(const ObjectList* objects, std::ostream& out) {
  out << "[";
  if (objects)
    for (size_t i = 0; i < objects->Count(); ++i) {
      out << (i ? ", " : "");
      WriteObject(objects->Items(i), i, out);
    }
  out << "]";
}

}  // namespace lumevra
