/*
 * Finds a component's public fields by name and tells which kind of value a FieldValue holds.
 * FindPublicField gets the component's table, and FieldTable::Find searches that table and then
 * its bases; both report a miss as a null pointer.
 */
#include "platform/reflection.h"

namespace quillora {

// std::visit picks the overload for the held alternative. Any and Other are never results.
FieldType TypeOf(const FieldValue& value) {
  struct Visitor {
    FieldType operator()(std::monostate) const { return FieldType::None; }
    FieldType operator()(bool) const { return FieldType::Bool; }
    FieldType operator()(std::int32_t) const { return FieldType::Int; }
    FieldType operator()(float) const { return FieldType::Float; }
    FieldType operator()(const std::string&) const { return FieldType::String; }
    FieldType operator()(const RgbaColour&) const { return FieldType::Colour; }
    FieldType operator()(const RgbaColour32&) const { return FieldType::Colour32; }
    // A reference that has died since it was stored holds no object any more.
    FieldType operator()(const Ref<EngineObject>& ref) const {
      return ref ? FieldType::Reference : FieldType::None;
    }
  };
  return std::visit(Visitor{}, value);
}

std::string_view FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::None:
      return "none";
    case FieldType::Bool:
      return "bool";
    case FieldType::Int:
      return "int";
    case FieldType::Float:
      return "float";
    case FieldType::String:
      return "string";
    case FieldType::Colour:
      return "colour";
    case FieldType::Colour32:
      return "colour32";
    case FieldType::Reference:
      return "reference";
    case FieldType::Any:
      return "any";
    case FieldType::Other:
      return "other";
  }
  // Reached only when type holds a number that matches no case above.
  return "none";
}

const ReflectedField* FieldTable::Find(std::string_view name) const {
  // The nearest table wins: a name present both here and in a base gives the entry here. The
  // result points into fields_, not to a copy.
  for (const FieldTable* table = this; table != nullptr; table = table->base_) {
    for (const ReflectedField& field : table->fields_) {
      if (field.name() == name) return &field;
    }
  }
  return nullptr;
}

const ReflectedField* FindPublicField(const ScriptComponent& component, std::string_view name) {
  // A component that is not a ReflectedComponent gets the same null answer as an unknown name.
  const auto* reflected = dynamic_cast<const ReflectedComponent*>(&component);
  if (reflected == nullptr) return nullptr;
  return reflected->publicFields().Find(name);
}

}  // namespace quillora
