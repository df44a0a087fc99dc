/*
 * Checks the link between a keyed model value and a control, and the helper that later takes such
 * links apart. A model change reaches the control through the write callback, and Edit carries a
 * control's value back through the transformer to the model. Control keeps a list of what it was
 * given, so the tests can count writes as well as compare the last one. In each test the control
 * is declared before its bindings and so outlives them, which the callback needs because it
 * captures the control's address.
 */
#include "core/Binding.h"

#include <gtest/gtest.h>

#include "core/MeasurementEditUnbinder.h"
#include "core/MmToInchTransformer.h"
#include "core/ValueTransformers.h"

namespace Runtime {
namespace binding_test {
namespace {

// A panel's record with one length, as a later panel binds it.
struct GridModel {
  // The accessors capture this, so a model must not be copied or moved once built. The second key
  // has no setter, which is what makes it refuse edits.
  GridModel() {
    keys.AddFloatKey("gridSize", [this] { return gridSize; }, [this](float mm) { gridSize = mm; });
    keys.AddFloatKey("readOnly", [] { return 5.0f; });
  }
  float gridSize = 10.0f;
  KeyedAccessors keys;
};

// What a control was last given.
struct Control {
  std::vector<Value> shown;
  Binding::WriteControl Writer() {
    return [this](const Value& value) { shown.push_back(value); };
  }
};

TEST(BindingTest, WritesTheControlWhenBoundAndOnEveryDidChangeOfItsKey) {
  GridModel model;
  Control control;
  Binding binding(model.keys, "gridSize", {}, control.Writer());
  EXPECT_EQ(control.shown, std::vector<Value>{Value(10.0)});
  model.keys.SetValueForKey("gridSize", Value(2.5));
  EXPECT_EQ(control.shown.back(), Value(2.5));
  model.keys.DidChangeValueForKey("realSize");
  // Still two writes, the one at binding and the one for 2.5: news of another key does not reach
  // this control.
  EXPECT_EQ(control.shown.size(), 2u);
  // A change made behind the model's back shows once it is announced.
  model.gridSize = 7.0f;
  model.keys.DidChangeValueForKey("gridSize");
  EXPECT_EQ(control.shown.back(), Value(7.0));
}

TEST(BindingTest, EditsGoBackThroughTheTransformerIntoTheModel) {
  GridModel model;
  Control control;
  Binding binding(model.keys, "gridSize", {std::make_shared<MmToInchTransformer_Hi>(), false}, control.Writer());
  // The division is done in float and then widened, as the model holds a float; 10.0 / 25.4 in
  // double would differ in the last digits and fail this exact comparison.
  EXPECT_EQ(control.shown.back(), Value(static_cast<double>(10.0f / 25.4f)));
  EXPECT_TRUE(binding.Edit(Value(1.0)));
  EXPECT_FLOAT_EQ(model.gridSize, 25.4f);
  // The edit comes back to the control by way of the model: 1 inch is stored as 25.4 mm, and 25.4
  // / 25.4 shows as 1 again.
  EXPECT_EQ(control.shown.back(), Value(1.0));
}

TEST(BindingTest, RefusedEditLeavesTheModelAndShowsItsValueAgain) {
  GridModel model;
  Control control;
  Binding text(model.keys, "gridSize", {}, control.Writer());
  EXPECT_FALSE(text.Edit(Value(std::string("wide"))));
  EXPECT_EQ(model.gridSize, 10.0f);
  // The second 10.0 is written by the refusal itself, so the control drops the text it could not
  // use.
  EXPECT_EQ(control.shown, (std::vector<Value>{Value(10.0), Value(10.0)}));

  Binding readOnly(model.keys, "readOnly", {}, control.Writer());
  EXPECT_FALSE(readOnly.Edit(Value(1.0)));
  // A transformer that cannot go back takes no edits.
  Binding shown(model.keys, "gridSize", {std::make_shared<KYVTransformerIs0>(), false}, control.Writer());
  EXPECT_FALSE(shown.Edit(Value(0.0)));
  EXPECT_EQ(model.gridSize, 10.0f);
  // A reverse that gives nothing is refused by a float key.
  Binding mm(model.keys, "gridSize", {std::make_shared<KyvMmToMmTransformer>(), false}, control.Writer());
  // 1e30 is well within the range of a float, about 3.4e38, so a plain conversion would have let
  // it through.
  EXPECT_FALSE(mm.Edit(Value(1e30)));
  EXPECT_EQ(model.gridSize, 10.0f);
}

TEST(BindingTest, KeptModelOutlivesTheObservationOfIt) {
  Control control;
  auto limits = std::make_shared<ValueDictionary>(std::map<std::string, Value>{{"minValue", Value(2.0)}});
  {
    Binding binding(*limits, "minValue", {}, control.Writer());
    binding.KeepAlive(limits);
    std::weak_ptr<ValueDictionary> weak = limits;
    limits.reset();
    // The test has given up its own reference, so the binding alone keeps the dictionary alive
    // here.
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(control.shown.back(), Value(2.0));
    weak.lock()->SetValueForKey("minValue", Value(3.0));
    EXPECT_EQ(control.shown.back(), Value(3.0));
  }
  // No use after free: the binding stopped observing before the dictionary went.
  EXPECT_EQ(control.shown.size(), 2u);
}

TEST(BindableTest, BindingANameAgainReplacesTheOldBinding) {
  GridModel first;
  GridModel second;
  Control control;
  auto bindable = std::make_shared<Bindable>();
  bindable->Bind("value", std::make_shared<Binding>(first.keys, "gridSize", BindingOptions{}, control.Writer()));
  bindable->Bind("value", std::make_shared<Binding>(second.keys, "gridSize", BindingOptions{}, control.Writer()));
  EXPECT_EQ(bindable->BindingNames(), std::vector<std::string>{"value"});
  // Counted after both binds, each of which writes once, so that only later writes make a
  // difference.
  const std::size_t writes = control.shown.size();
  first.keys.SetValueForKey("gridSize", Value(1.0));
  // The first model is still alive and announces its change, but the replaced binding no longer
  // listens.
  EXPECT_EQ(control.shown.size(), writes);
  second.keys.SetValueForKey("gridSize", Value(2.0));
  EXPECT_EQ(control.shown.size(), writes + 1);
  bindable->Unbind("value");
  EXPECT_EQ(bindable->BindingFor("value"), nullptr);
}

TEST(MeasurementEditUnbinderTest, RecordsNamesPerObjectAndUnbindsThemInOrder) {
  GridModel model;
  Control control;
  auto field = std::make_shared<Bindable>();
  auto stepper = std::make_shared<Bindable>();
  for (const char* name : {"value", "minValue", "maxValue"}) {
    field->Bind(name, std::make_shared<Binding>(model.keys, "gridSize", BindingOptions{}, control.Writer()));
    stepper->Bind(name, std::make_shared<Binding>(model.keys, "gridSize", BindingOptions{}, control.Writer()));
  }
  KyvMeasurementEditUnbinder unbinder;
  // The two objects are recorded in turn, yet each must keep its own names in the order they were
  // added.
  for (const char* name : {"value", "minValue", "maxValue"}) {
    unbinder.addBindWithBoundObject(field, name);
    unbinder.addBindWithBoundObject(stepper, name);
  }
  // Starts at a value the look-up cannot give for two objects, so the 1 below shows that it was
  // set: field was recorded first at 0, stepper next at 1.
  std::size_t index = 9;
  const std::vector<std::string>* names = unbinder.objectForKey(stepper.get(), &index);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(*names, (std::vector<std::string>{"value", "minValue", "maxValue"}));
  EXPECT_EQ(index, 1u);

  unbinder.unbindAllForBoundObject(field.get());
  EXPECT_TRUE(field->BindingNames().empty());
  EXPECT_EQ(stepper->BindingNames().size(), 3u);
  // Unbinding one object also forgets its record, while the stepper's three bindings stay.
  EXPECT_EQ(unbinder.objectForKey(field.get()), nullptr);
  unbinder.unbindAll();
  EXPECT_TRUE(stepper->BindingNames().empty());
  EXPECT_TRUE(unbinder.empty());
}

TEST(MeasurementEditUnbinderTest, PassesOverAControlThatIsGone) {
  GridModel model;
  Control control;
  auto field = std::make_shared<Bindable>();
  field->Bind("value", std::make_shared<Binding>(model.keys, "gridSize", BindingOptions{}, control.Writer()));
  KyvMeasurementEditUnbinder unbinder;
  unbinder.addBindWithBoundObject(field, "value");
  // Drops the test's reference while the record is still there. unbindAll then has no bindings to
  // remove but must still empty the record.
  field.reset();
  unbinder.unbindAll();
  EXPECT_TRUE(unbinder.empty());
}

}  // namespace
}  // namespace binding_test
}  // namespace Runtime
