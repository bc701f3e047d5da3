#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine_object.h"
#include "platform/script_component.h"
#include "shared/colour.h"

namespace quillora {

// The kinds of value a published field can hold.
enum class FieldType {
  None,  // no value: an empty reference, or an Any field that holds nothing
  Bool,
  Int,  // std::int32_t
  Float,
  String,     // std::string
  Colour,     // RgbaColour
  Colour32,   // RgbaColour32
  Reference,  // Ref<T> to an engine object
  Any,        // a FieldValue: whatever it was last given (declared type only)
  // A kind no FieldValue carries (an event, an enumeration, a layer mask), declared type only: the field
  // is found by name, reads as no value and refuses every write.
  Other,
};

// The value a field holds now. A reference is read as Ref<EngineObject>; an empty or destroyed one reads
// as std::monostate, "no value".
using FieldValue = std::variant<std::monostate, bool, std::int32_t, float, std::string, RgbaColour,
                                RgbaColour32, Ref<EngineObject>>;

// The kind of value `value` holds (never FieldType::Any).
FieldType TypeOf(const FieldValue& value);
// "none", "bool", "int", "float", "string", "colour", "colour32", "reference", "any", "other".
std::string_view FieldTypeName(FieldType type);

// One public field of a component class, as published in its FieldTable: its name, the type it is
// declared with, and how to read and write it on a component of that class. Made by PublicField or
// ClassWideField below.
class ReflectedField {
 public:
  using Reader = FieldValue (*)(const ScriptComponent* owner);
  // False when the value's kind does not fit the field (or `owner` is not of the field's class).
  using Writer = bool (*)(ScriptComponent* owner, const FieldValue& value);

  ReflectedField(std::string name, FieldType declaredType, bool classWide, Reader reader, Writer writer,
                 std::string helpText = {})
      : name_(std::move(name)),
        helpText_(std::move(helpText)),
        declaredType_(declaredType),
        classWide_(classWide),
        reader_(reader),
        writer_(writer) {}

  const std::string& name() const { return name_; }
  // What the field shows the authors of the screens; may be empty.
  const std::string& helpText() const { return helpText_; }
  FieldType declaredType() const { return declaredType_; }
  // One value shared by every component of the class, rather than one per component.
  bool isClassWide() const { return classWide_; }

  // The value the field holds now on `component`. std::monostate when `component` is not of the class
  // that published the field.
  FieldValue Read(const ScriptComponent& component) const { return reader_(&component); }
  // Writes `value` into the field when its kind fits the declared type: exactly the same kind, any
  // kind for an Any field, and for a reference field an object of the referenced class or no value. A
  // class-wide field changes for the whole class. False, with nothing written, otherwise.
  bool Write(ScriptComponent& component, const FieldValue& value) const { return writer_(&component, value); }

 private:
  std::string name_;
  std::string helpText_;
  FieldType declaredType_;
  bool classWide_;
  Reader reader_;
  Writer writer_;
};

// The public fields of one component class, found by exact name (letter case counts). A class's table may
// extend the table of its base class; its own fields hide base fields of the same name. Built once per
// class; finding a field allocates nothing.
class FieldTable {
 public:
  FieldTable(std::initializer_list<ReflectedField> fields, const FieldTable* base = nullptr)
      : fields_(fields), base_(base) {}

  // The field named `name`, searching this class first and then its bases; null when there is none.
  const ReflectedField* Find(std::string_view name) const;
  // This class's own fields, in the order published (not those of the base).
  const std::vector<ReflectedField>& ownFields() const { return fields_; }
  const FieldTable* base() const { return base_; }

 private:
  std::vector<ReflectedField> fields_;
  const FieldTable* base_;
};

// Components that publish public fields implement this beside ScriptComponent, returning one table per
// class (a function-local static is the usual way):
//
//   class Swatch : public ScriptComponent, public ReflectedComponent {
//    public:
//     RgbaColour Tint;
//     static inline RgbaColour Shared;
//     const FieldTable& publicFields() const override {
//       static const FieldTable table{PublicField<&Swatch::Tint>("Tint"),
//                                     ClassWideField<&Swatch::Shared>("Shared")};
//       return table;
//     }
//   };
//
// A component that does not implement it publishes no fields. A derived class that adds fields returns
// its own table with the base table as `base`.
class ReflectedComponent {
 public:
  virtual ~ReflectedComponent() = default;
  virtual const FieldTable& publicFields() const = 0;
};

// The public field named `name` (exactly) on the run-time class of `component`; null when the class
// publishes no field of that name, or none at all. To colour a field only while it holds a colour:
//   if (f != nullptr && TypeOf(f->Read(c)) == FieldType::Colour) f->Write(c, colour);
const ReflectedField* FindPublicField(const ScriptComponent& component, std::string_view name);

// --- Making fields ----------------------------------------------------------------------------------

namespace reflection_detail {

template <class T>
struct RefTarget {
  static constexpr bool kIsRef = false;
};
template <class T>
struct RefTarget<Ref<T>> {
  static constexpr bool kIsRef = true;
  using Type = T;
};

template <class T>
constexpr FieldType TypeOfDeclared() {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::atomic<bool>>) {
    return FieldType::Bool;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return FieldType::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    return FieldType::Float;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return FieldType::String;
  } else if constexpr (std::is_same_v<T, RgbaColour>) {
    return FieldType::Colour;
  } else if constexpr (std::is_same_v<T, RgbaColour32>) {
    return FieldType::Colour32;
  } else if constexpr (std::is_same_v<T, FieldValue>) {
    return FieldType::Any;
  } else if constexpr (RefTarget<T>::kIsRef) {
    static_assert(std::is_base_of_v<EngineObject, typename RefTarget<T>::Type>);
    return FieldType::Reference;
  } else {
    static_assert(sizeof(T) == 0,
                  "a published field is bool, std::atomic<bool>, std::int32_t, float, std::string, "
                  "RgbaColour, RgbaColour32, FieldValue or Ref<T>; publish any other kind with OtherField");
    return FieldType::None;
  }
}

template <class T>
FieldValue ToValue(const T& field) {
  if constexpr (std::is_same_v<T, std::atomic<bool>>) {
    return field.load();
  } else if constexpr (RefTarget<T>::kIsRef) {
    if (!field) return std::monostate{};
    return Ref<EngineObject>(field.get());
  } else {
    return FieldValue(field);
  }
}

template <class T>
bool Assign(T& field, const FieldValue& value) {
  if constexpr (std::is_same_v<T, FieldValue>) {
    field = value;
    return true;
  } else if constexpr (std::is_same_v<T, std::atomic<bool>>) {
    const bool* flag = std::get_if<bool>(&value);
    if (flag == nullptr) return false;
    field.store(*flag);
    return true;
  } else if constexpr (RefTarget<T>::kIsRef) {
    using Target = typename RefTarget<T>::Type;
    if (std::holds_alternative<std::monostate>(value)) {
      field = nullptr;
      return true;
    }
    const auto* object = std::get_if<Ref<EngineObject>>(&value);
    if (object == nullptr) return false;
    if (!*object) {
      field = nullptr;
      return true;
    }
    auto* target = dynamic_cast<Target*>(object->get());
    if (target == nullptr) return false;
    field = target;
    return true;
  } else {
    const T* same = std::get_if<T>(&value);
    if (same == nullptr) return false;
    field = *same;
    return true;
  }
}

template <auto Member>
struct MemberTraits;
template <class Class, class T, T Class::*Member>
struct MemberTraits<Member> {
  using Owner = Class;
  using Type = T;
};

}  // namespace reflection_detail

// A field of each component: `Member` is a pointer to a data member (&Swatch::Tint).
template <auto Member>
ReflectedField PublicField(std::string name, std::string helpText = {}) {
  using Traits = reflection_detail::MemberTraits<Member>;
  using Owner = typename Traits::Owner;
  using T = typename Traits::Type;
  static_assert(std::is_polymorphic_v<Owner>, "fields are published by component classes");
  return ReflectedField(
      std::move(name), reflection_detail::TypeOfDeclared<T>(), false,
      [](const ScriptComponent* owner) -> FieldValue {
        const auto* self = dynamic_cast<const Owner*>(owner);
        if (self == nullptr) return std::monostate{};
        return reflection_detail::ToValue(self->*Member);
      },
      [](ScriptComponent* owner, const FieldValue& value) {
        auto* self = dynamic_cast<Owner*>(owner);
        return self != nullptr && reflection_detail::Assign(self->*Member, value);
      },
      std::move(helpText));
}

// A field of each component whose kind no FieldValue carries (FieldType::Other): it is found by name, and
// nothing reads or writes it through reflection.
template <auto Member>
ReflectedField OtherField(std::string name, std::string helpText = {}) {
  using Owner = typename reflection_detail::MemberTraits<Member>::Owner;
  static_assert(std::is_polymorphic_v<Owner>, "fields are published by component classes");
  return ReflectedField(
      std::move(name), FieldType::Other, false,
      [](const ScriptComponent*) -> FieldValue { return std::monostate{}; },
      [](ScriptComponent*, const FieldValue&) { return false; }, std::move(helpText));
}

// A field shared by the whole class: `Variable` is a pointer to a static data member (&Swatch::Shared).
template <auto Variable>
requires std::is_pointer_v<decltype(Variable)> ReflectedField ClassWideField(std::string name,
                                                                             std::string helpText = {}) {
  using T = std::remove_pointer_t<decltype(Variable)>;
  return ReflectedField(
      std::move(name), reflection_detail::TypeOfDeclared<T>(), true,
      [](const ScriptComponent*) -> FieldValue { return reflection_detail::ToValue(*Variable); },
      [](ScriptComponent*, const FieldValue& value) { return reflection_detail::Assign(*Variable, value); },
      std::move(helpText));
}

}  // namespace quillora
