#pragma once

#include "platform/engine_object.h"
#include "platform/plain_text_label.h"
#include "platform/reflection.h"
#include "platform/script_component.h"

// Joins the lines of a plain text label into one by removing every line break.
class RemoveNewlines : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  quillora::Ref<quillora::PlainTextLabel> legacyText;

  void RemoveThem();

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;
};
