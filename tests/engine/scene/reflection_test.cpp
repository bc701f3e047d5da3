/*
 * Checks that a component's fields can be found, read and written by name at run time. Two
 * component classes publish static tables of their members, the derived one linking to its base's
 * table, and a third publishes nothing. The fixture tests get a descriptor from FindPublicField,
 * pass it the component to act on, and compare the outcome with the member itself. The class-wide
 * colour is static and outlives each test, so the fixture resets it before every one.
 */
#include "platform/reflection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/scene/engine.h"
#include "platform/image_texture.h"
#include "platform/scene_object.h"
#include "support/alloc_counter.h"

namespace quillora {
namespace {

class Swatch : public ScriptComponent, public ReflectedComponent {
 public:
  RgbaColour Tint;
  RgbaColour32 Tint32;
  bool Visible = true;
  std::int32_t Count = 3;
  float Width = 1.5f;
  std::string Label = "swatch";
  // Declared as Any, so the kind it reports changes with whatever was last stored in it; it starts
  // out holding no value.
  FieldValue Anything;
  Ref<ImageTexture> Texture;
  std::atomic<bool> Ready{false};  // written whole by another thread
  // Published through OtherField: the name can be found, but reads give no value and writes are
  // refused, even for an int.
  enum class Mode { Flat, Curved } mode = Mode::Flat;
  static inline RgbaColour Shared;

  RgbaColour tintPrivate;  // not published: a private field as far as the screens are concerned

  const FieldTable& publicFields() const override {
    // Built once, on the first call, and shared by all instances. The entries name members rather
    // than addresses, which is why Read and Write need the component passed in.
    static const FieldTable table{
        PublicField<&Swatch::Tint>("Tint", "The swatch's colour"),
        PublicField<&Swatch::Tint32>("Tint32"),
        PublicField<&Swatch::Visible>("Visible"),
        PublicField<&Swatch::Count>("Count"),
        PublicField<&Swatch::Width>("Width"),
        PublicField<&Swatch::Label>("Label"),
        PublicField<&Swatch::Anything>("Anything"),
        PublicField<&Swatch::Texture>("Texture"),
        PublicField<&Swatch::Ready>("Ready"),
        OtherField<&Swatch::mode>("mode", "How the swatch is drawn"),
        ClassWideField<&Swatch::Shared>("Shared"),
    };
    return table;
  }
};

// Adds a field and hides one of its base's.
class BigSwatch : public Swatch {
 public:
  RgbaColour Border;
  // A separate member from the base's int, which still exists in the object; only the type and
  // value tell which of the two a lookup reached.
  float Count = 9.0f;  // hides Swatch::Count

  // The qualified call to Swatch::publicFields bypasses virtual dispatch. An unqualified one would
  // come back into this function while its static table is still being initialised. Keeping a
  // pointer to the base table is sound because that table is static too.
  const FieldTable& publicFields() const override {
    static const FieldTable table{
        {PublicField<&BigSwatch::Border>("Border"), PublicField<&BigSwatch::Count>("Count")},
        &Swatch::publicFields()};
    return table;
  }
};

// Has a Tint member but does not derive from ReflectedComponent, so looking up that name must
// still find nothing.
class Unreflected : public ScriptComponent {
 public:
  RgbaColour Tint;
};

class ReflectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Swatch::Shared = {}; }

  // Members are initialised in declaration order, so the engine must stay first: the object is
  // made on its screen, and the components on that object.
  Engine engine;
  SceneObject& object = engine.screen().CreateObject("Swatches");
  Swatch& swatch = object.AddComponent<Swatch>();
  BigSwatch& big = object.AddComponent<BigSwatch>();
  Unreflected& plain = object.AddComponent<Unreflected>();
};

TEST_F(ReflectionTest, FindsPublishedFieldsByExactNameWithTheirDeclaredTypes) {
  struct Case {
    const char* name;
    FieldType type;
    bool classWide;
  };
  const Case cases[] = {
      {"Tint", FieldType::Colour, false},  {"Tint32", FieldType::Colour32, false},
      {"Visible", FieldType::Bool, false}, {"Count", FieldType::Int, false},
      {"Width", FieldType::Float, false},  {"Label", FieldType::String, false},
      {"Anything", FieldType::Any, false}, {"Texture", FieldType::Reference, false},
      {"Ready", FieldType::Bool, false},   {"mode", FieldType::Other, false},
      {"Shared", FieldType::Colour, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ReflectedField* field = FindPublicField(swatch, k.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->name(), k.name);
    EXPECT_EQ(field->declaredType(), k.type);
    EXPECT_EQ(field->isClassWide(), k.classWide);
  }
  EXPECT_EQ(FindPublicField(swatch, "Tint")->helpText(), "The swatch's colour");
  // Near misses in turn: wrong case, a trailing space, an empty name, a member left out of the
  // table, and a field that only the derived class publishes.
  for (const char* missing : {"tint", "TINT", "Tint ", "", "tintPrivate", "Border"}) {
    EXPECT_EQ(FindPublicField(swatch, missing), nullptr) << missing;
  }
  EXPECT_EQ(FindPublicField(plain, "Tint"), nullptr) << "a class that publishes nothing has no fields";
}

TEST_F(ReflectionTest, ReadsTheCurrentValueOfEachKind) {
  // This shared pointer is the sole owner. The field only refers to the texture, so resetting the
  // pointer below destroys the object while the field still names it.
  auto texture = std::make_shared<ImageTexture>(2, 2, "t");
  swatch.Tint = {0.1f, 0.2f, 0.3f, 0.4f};
  swatch.Tint32 = {1, 2, 3, 4};
  swatch.Texture = texture.get();
  swatch.Anything = RgbaColour::Grey();

  // Looks the field up afresh on each call and does not check for null, so it may only be given
  // published names. The std::get calls below also check the kind, since they throw when the
  // variant holds another type.
  auto read = [&](const char* name) { return FindPublicField(swatch, name)->Read(swatch); };
  EXPECT_EQ(std::get<RgbaColour>(read("Tint")), (RgbaColour{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(std::get<RgbaColour32>(read("Tint32")), (RgbaColour32{1, 2, 3, 4}));
  EXPECT_EQ(std::get<bool>(read("Visible")), true);
  EXPECT_EQ(std::get<std::int32_t>(read("Count")), 3);
  EXPECT_EQ(std::get<float>(read("Width")), 1.5f);
  EXPECT_EQ(std::get<std::string>(read("Label")), "swatch");
  // A reference comes back typed as the common base EngineObject, whatever class the field was
  // declared with.
  EXPECT_EQ(std::get<Ref<EngineObject>>(read("Texture")).get(), texture.get());
  swatch.Ready = true;
  EXPECT_EQ(std::get<bool>(read("Ready")), true);
  EXPECT_EQ(TypeOf(read("mode")), FieldType::None) << "a kind no value carries reads as no value";
  // The type of what an Any field holds now, not its declared type, tells whether it is a colour.
  EXPECT_EQ(TypeOf(read("Anything")), FieldType::Colour);
  swatch.Anything = std::string("text");
  EXPECT_EQ(TypeOf(read("Anything")), FieldType::String);
  swatch.Anything = std::monostate{};
  EXPECT_EQ(TypeOf(read("Anything")), FieldType::None);

  texture.reset();
  EXPECT_EQ(TypeOf(read("Texture")), FieldType::None) << "a destroyed object is no value";
}

TEST_F(ReflectionTest, WritesOnlyValuesOfTheFieldsKind) {
  const RgbaColour red{1.0f, 0.0f, 0.0f, 1.0f};
  struct Case {
    const char* field;
    FieldValue value;
    bool written;
  };
  // The rows run in order on one swatch, so their effects add up: Tint is already red when the
  // Colour32 row is refused, and has to stay red. Width refuses the int 2 but takes 2.0f, so
  // numbers are not converted either.
  const Case cases[] = {
      {"Tint", red, true},
      {"Tint32", red, false},  // no conversion between the two colour kinds
      {"Tint", RgbaColour32{255, 0, 0, 255}, false},
      {"Visible", red, false},
      {"Width", std::int32_t{2}, false},
      {"Width", 2.0f, true},
      {"Label", std::string("new"), true},
      {"Anything", red, true},
      {"Texture", red, false},
      {"Ready", true, true},
      {"Ready", red, false},
      {"mode", red, false},
      {"mode", std::int32_t{1}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    const ReflectedField* field = FindPublicField(swatch, k.field);
    const FieldValue before = field->Read(swatch);
    EXPECT_EQ(field->Write(swatch, k.value), k.written);
    EXPECT_EQ(field->Read(swatch), k.written ? k.value : before);
  }
  // Looks at the members directly, so that a Read and a Write that were wrong in the same way
  // could not hide each other.
  EXPECT_EQ(swatch.Tint, red);
  EXPECT_EQ(swatch.Tint32, RgbaColour32{});
  EXPECT_EQ(std::get<RgbaColour>(swatch.Anything), red);
  EXPECT_TRUE(swatch.Ready.load());
  EXPECT_EQ(swatch.mode, Swatch::Mode::Flat);
}

TEST_F(ReflectionTest, ReferenceFieldsTakeObjectsOfTheirClassOrNothing) {
  const ReflectedField& field = *FindPublicField(swatch, "Texture");
  ImageTexture texture(1, 1);
  // A component converts to Ref<EngineObject>, so this compiles; the refusal has to come from
  // checking the object's class at run time.
  EXPECT_FALSE(field.Write(swatch, Ref<EngineObject>(&plain))) << "a component is no texture";
  EXPECT_FALSE(IsAlive(swatch.Texture));
  EXPECT_TRUE(field.Write(swatch, Ref<EngineObject>(&texture)));
  EXPECT_EQ(swatch.Texture.get(), &texture);
  // Writing no value is how a reference field is cleared.
  EXPECT_TRUE(field.Write(swatch, std::monostate{}));
  EXPECT_FALSE(IsAlive(swatch.Texture));
}

TEST_F(ReflectionTest, ClassWideFieldsChangeForEveryComponentOfTheClass) {
  SceneObject& other = engine.screen().CreateObject("Other");
  Swatch& second = other.AddComponent<Swatch>();
  const RgbaColour blue{0.0f, 0.0f, 1.0f, 1.0f};
  ASSERT_TRUE(FindPublicField(swatch, "Shared")->Write(swatch, blue));
  EXPECT_EQ(Swatch::Shared, blue);
  EXPECT_EQ(std::get<RgbaColour>(FindPublicField(second, "Shared")->Read(second)), blue);
}

TEST_F(ReflectionTest, TheRunTimeClassDecidesWhichFieldsAreFound) {
  // Seen only as ScriptComponent, so the lookup cannot rely on the static type to reach the
  // derived table.
  const ScriptComponent& asBase = big;
  const ReflectedField* count = FindPublicField(asBase, "Count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->declaredType(), FieldType::Float) << "the derived field hides the base's";
  EXPECT_EQ(std::get<float>(count->Read(big)), 9.0f);
  ASSERT_NE(FindPublicField(asBase, "Border"), nullptr);

  // Base fields work on the derived component.
  const RgbaColour green{0.0f, 1.0f, 0.0f, 1.0f};
  ASSERT_TRUE(FindPublicField(big, "Tint")->Write(big, green));
  EXPECT_EQ(big.Tint, green);
  // The other component on the same object keeps its default colour, as a write reaches only the
  // component it is given.
  EXPECT_EQ(swatch.Tint, RgbaColour{});

  // A field used on a component of another class reads nothing and writes nothing.
  const ReflectedField& border = *FindPublicField(big, "Border");
  EXPECT_EQ(TypeOf(border.Read(swatch)), FieldType::None);
  EXPECT_FALSE(border.Write(plain, green));
}

TEST_F(ReflectionTest, FindingReadingAndWritingAColourAllocateNothing) {
  const RgbaColour colour{0.25f, 0.5f, 0.75f, 1.0f};
  // The static tables are built on first use, so this must come before the counter starts.
  FindPublicField(big, "Tint");  // builds the tables
  testing::AllocationCounter counter;
  // Whatever allocates inside this loop is counted, so nothing that builds strings or containers
  // belongs here.
  for (int i = 0; i < 10; ++i) {
    const ReflectedField* field = FindPublicField(big, "Tint");
    ASSERT_NE(field, nullptr);
    const FieldValue now = field->Read(big);
    ASSERT_EQ(TypeOf(now), FieldType::Colour);
    ASSERT_TRUE(field->Write(big, colour));
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(big.Tint, colour);
}

TEST(FieldTypeNameTest, NamesEveryKind) {
  EXPECT_EQ(FieldTypeName(FieldType::Colour), "colour");
  EXPECT_EQ(FieldTypeName(FieldType::Colour32), "colour32");
  EXPECT_EQ(FieldTypeName(TypeOf(FieldValue{std::int32_t{1}})), "int");
  EXPECT_EQ(FieldTypeName(TypeOf(FieldValue{})), "none");
  EXPECT_EQ(FieldTypeName(FieldType::Other), "other");
}

}  // namespace
}  // namespace quillora
