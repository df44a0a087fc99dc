#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fundamentals/EdoObjNames.h"

namespace edo_obj_names_test {

using namespace KyvSoftware::Localization;
using ShapeListObjects::ObjectTypes;

TEST(EdoObjNames, NamesSampledTypes) {
  struct Case {
    // Kept as an int so that the table can also hold numbers outside the named types; the cast
    // happens only at the call.
    int type;
    std::string marked;
    std::string plain;
  };
  // 21 and 45 share one plain name, but only 45 carries a mark. 26 to 28 are named by a single
  // dot.
  const std::vector<Case> cases = {
      {0, "No Object", "No Object"},
      {3, "Runnin&g Stitch", "Running Stitch"},
      {5, "&Triple Stitch", "Triple Stitch"},
      {9, "Color", "Color"},
      {21, "QuiltStipple Fill", "QuiltStipple Fill"},
      {26, ".", "."},
      {27, ".", "."},
      {28, ".", "."},
      {30, "Area", "Area"},
      {33, "Cross&hatch Fill", "Crosshatch Fill"},
      {36, "*** OneObjComposite ***", "*** OneObjComposite ***"},
      {39, "Double with &Zigzag Return", "Double with Zigzag Return"},
      {40, "Multi&Wave Fill", "MultiWave Fill"},
      {43, "Appliqu\xC3\xA9 Piece", "Appliqu\xC3\xA9 Piece"},
      {44, "Group", "Group"},
      {45, "&QuiltStipple Fill", "QuiltStipple Fill"},
      {49, "&Contour Fill", "Contour Fill"},
      {-1, "???", "???"},
      {50, "???", "???"},
      {1000, "???", "???"},
  };
  const auto names = MakeEdoObjNames_OS();
  ASSERT_NE(names, nullptr);
  for (const Case& c : cases) {
    const ObjectTypes type = static_cast<ObjectTypes>(c.type);
    EXPECT_EQ(names->GetNameUtf8(type, false, false), c.marked) << "type " << c.type;
    EXPECT_EQ(names->GetNameUtf8(type, false, true), c.plain) << "type " << c.type;
    EXPECT_EQ(names->GetNameUtf8(type, true, true), c.plain + " Appliqu\xC3\xA9")
        << "type " << c.type;
  }
}

TEST(EdoObjNames, SuffixAndMarksTogether) {
  const auto names = MakeEdoObjNames_English();
  EXPECT_EQ(names->GetNameUtf8(static_cast<ObjectTypes>(30), true, false), "Area Appliqu\xC3\xA9");
  EXPECT_EQ(names->GetNameUtf8(static_cast<ObjectTypes>(13), true, false),
            "Satin &Area Appliqu\xC3\xA9");
  // The suffix is added to the fallback text as well.
  EXPECT_EQ(names->GetNameUtf8(static_cast<ObjectTypes>(50), true, false), "??? Appliqu\xC3\xA9");
}

TEST(EdoObjNames, EveryTypeHasANameAndFirstUseIsThreadSafe) {
  // Sized before the threads start: each thread writes through a reference to its own list, and
  // growing the outer vector later would invalidate it.
  std::vector<std::vector<std::string>> seen(4);
  std::vector<std::thread> threads;
  for (auto& list : seen) {
    threads.emplace_back([&list] {
      const auto names = MakeEdoObjNames_OS();
      for (int t = 0; t < 50; ++t) {
        list.push_back(names->GetNameUtf8(static_cast<ObjectTypes>(t), false, false));
      }
    });
  }
  // Joining first makes the lists complete and visible to this thread before they are compared.
  for (auto& th : threads) th.join();
  for (const auto& list : seen) {
    EXPECT_EQ(list, seen[0]);
    for (const std::string& name : list) {
      EXPECT_FALSE(name.empty());
      EXPECT_NE(name, "???");
    }
  }
}

}  // namespace edo_obj_names_test
