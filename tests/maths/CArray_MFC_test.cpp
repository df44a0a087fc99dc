/*
 * Checks that an array wrapper and the std::vector inside it stay one and the same data: what is
 * written through the pointer or the index operator shows up in vec, and bad positions throw
 * without changing the contents.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "maths/CArray_MFC.h"

namespace c_array_mfc_test {

using KyvSoftware::CArray_MFC;

TEST(CArray_MFC, VectorIsFirstMemberAndDataWritesThroughIt) {
  CArray_MFC<double> a;
  EXPECT_EQ(static_cast<void*>(&a), static_cast<void*>(&a.vec));
  a.SetSize(3);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[2], 0.0);  // grown elements start at zero
  double* p = a.data();
  p[0] = 1.5;
  p[2] = -2.0;
  EXPECT_EQ(a.vec, (std::vector<double>{1.5, 0.0, -2.0}));
  a.SetSize(2);
  EXPECT_EQ(a.vec, (std::vector<double>{1.5, 0.0}));
}

TEST(CArray_MFC, IndexListOperations) {
  CArray_MFC<int> list;
  list.push_back(4);
  list.push_back(7);
  list.insert(0, 1);
  list.insert(3, 9);  // at the end
  list.insert(2, 5);
  EXPECT_EQ(list.vec, (std::vector<int>{1, 4, 5, 7, 9}));
  list.erase(0);
  list.erase(3);
  list[1] = 6;
  EXPECT_EQ(list.vec, (std::vector<int>{4, 6, 7}));
  const CArray_MFC<int>& view = list;
  EXPECT_EQ(view[2], 7);
  EXPECT_EQ(view.data()[0], 4);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

// With one element, insert accepts positions up to 1, the end, while erase stops at 0, so 2 and 1
// are the first positions they refuse.
TEST(CArray_MFC, IndexPastTheEndThrows) {
  CArray_MFC<int> list;
  list.push_back(1);
  EXPECT_THROW(list.insert(2, 0), std::out_of_range);
  EXPECT_THROW(list.erase(1), std::out_of_range);
  EXPECT_EQ(list.vec, (std::vector<int>{1}));
}

}  // namespace c_array_mfc_test
