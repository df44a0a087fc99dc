/*
 * Exercises the options object of MakeSaveInformation as a store of typed values under text keys.
 * A getter answers whether the key holds a value of its type and hands that value out through a
 * reference, so callers can preset a default. The flag given at creation decides whether each
 * value set is also written to stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "stitchformats/SaveInformation.h"

namespace save_information_test {

using namespace KyvSoftware::StitchFormats;

TEST(SaveInformation, TypedValuesByKey) {
  const auto options = MakeSaveInformation(false);
  options->SetI("PESSaveVersion", 6);
  options->SetB("PESSaveRotate90", true);
  options->SetF("Scale", 0.5f);
  options->SetS("Filename", "design");

  int version = -1;
  bool rotate = false;
  float scale = 0;
  std::string name;
  EXPECT_TRUE(options->GetIntParameter("PESSaveVersion", version));
  EXPECT_EQ(version, 6);
  EXPECT_TRUE(options->GetBoolParameter("PESSaveRotate90", rotate));
  EXPECT_TRUE(rotate);
  EXPECT_TRUE(options->GetFloatParameter("Scale", scale));
  EXPECT_EQ(scale, 0.5f);
  EXPECT_TRUE(options->GetStringParameter("Filename", name));
  EXPECT_EQ(name, "design");

  // Absent keys and keys of another type leave the value untouched.
  int untouched = 42;
  EXPECT_FALSE(options->GetIntParameter("PESSaveHoopID", untouched));
  EXPECT_FALSE(options->GetIntParameter("Filename", untouched));
  // A null key is answered like an absent one.
  EXPECT_FALSE(options->GetIntParameter(nullptr, untouched));
  EXPECT_EQ(untouched, 42);

  options->SetS("PESSaveVersion", "ten");  // set again: the new type holds
  EXPECT_FALSE(options->GetIntParameter("PESSaveVersion", version));
  EXPECT_TRUE(options->GetStringParameter("PESSaveVersion", name));
  EXPECT_EQ(name, "ten");
}

TEST(SaveInformation, TracedOnlyWhenAsked) {
  // Capturing has to start before the values are set, since only output from then on is returned.
  // GoogleTest allows one stderr capture at a time, so this one is ended before the next begins.
  testing::internal::CaptureStderr();
  MakeSaveInformation(false)->SetI("Quiet", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Quiet"), std::string::npos);

  testing::internal::CaptureStderr();
  const auto options = MakeSaveInformation(true);
  options->SetI("PESSaveHoopWidth", 130);
  options->SetS("Filename", "a.pes");
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("PESSaveHoopWidth = 130"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Filename = \"a.pes\""), std::string::npos) << trace;
}

}  // namespace save_information_test
