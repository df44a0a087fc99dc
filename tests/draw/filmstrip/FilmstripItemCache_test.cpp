#include "draw/filmstrip/FilmstripItemCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "draw/RandomDrawingEdits.h"
#include "draw/Root.h"
#include "draw/filmstrip/FilmstripItemEnumerator.h"
#include "draw/render/RenderTestSupport.h"

namespace filmstrip_item_cache_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

FilmstripPicture Picture(std::uint32_t colour) { return std::make_shared<const CColourMap32bit>(1, 1, colour); }

// A group one time in four (kept in groups), else a filled rectangle, of a change id below
// changeIds.
std::shared_ptr<CNode> RandomNode(std::mt19937& random, std::vector<std::shared_ptr<CGroup>>& groups, int i,
                                  std::uint32_t changeIds) {
  std::shared_ptr<CNode> node;
  if (random() % 4 == 0) {
    auto group = std::make_shared<CGroup>();
    groups.push_back(group);
    node = group;
  } else {
    node = RenderTest::FilledRect(0, 0, 1 + static_cast<float>(i % 3), 1);
  }
  node->SetChangeID(static_cast<std::int32_t>(random() % changeIds));
  return node;
}

}  // namespace

TEST(FilmstripItemCache, KeyIsTypeUuidAndChangeId) {
  const auto cache = MakeFilmstripItemCache();
  CGroup group;
  KyvSoftware::UUID uuid;
  for (int i = 0; i < 16; ++i) uuid.bytes[i] = static_cast<std::uint8_t>(i * 17);
  group.SetUuid(uuid);
  group.SetChangeID(7);
  EXPECT_EQ(cache->MakeCacheKey(&group), "Group;33221100554477668899aabbccddeeff;7");
  group.SetChangeID(-1);
  EXPECT_EQ(cache->MakeCacheKey(&group), "Group;33221100554477668899aabbccddeeff;4294967295");
  const auto path = RenderTest::FilledRect(0, 0, 1, 1);
  EXPECT_EQ(cache->MakeCacheKey(path.get()).substr(0, 13), "KyvCurvePath;");
}

TEST(FilmstripItemCache, InsertKeepsTheFirstPicture) {
  const auto cache = MakeFilmstripItemCache();
  EXPECT_FALSE(cache->find("a").has_value());
  const FilmstripPicture first = Picture(1);
  cache->insert("a", first);
  cache->insert("a", Picture(2));
  const auto found = cache->find("a");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->first, "a");
  EXPECT_EQ(found->second, first);
  EXPECT_FALSE(cache->find("b").has_value());
}

TEST(FilmstripItemCache, StripKeepsOnlyEntriesOfUnchangedNodes) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  auto inside = RenderTest::FilledRect(0, 0, 1, 1);
  auto outside = RenderTest::FilledRect(0, 0, 2, 2);
  group->ChildAdd(inside);
  root.ChildAdd(group);
  root.ChildAdd(outside);

  const auto cache = MakeFilmstripItemCache();
  const std::string groupKey = cache->MakeCacheKey(group.get());
  const std::string insideKey = cache->MakeCacheKey(inside.get());
  const std::string outsideKey = cache->MakeCacheKey(outside.get());
  cache->insert(groupKey, Picture(1));
  cache->insert(insideKey, Picture(2));
  cache->insert(outsideKey, Picture(3));
  cache->insert(cache->MakeCacheKey(&root), Picture(4));  // the root is never walked

  outside->SetChangeID(outside->GetChangeID() + 1);
  cache->StripRedundantCacheItems(&root);
  EXPECT_TRUE(cache->find(groupKey).has_value());
  EXPECT_TRUE(cache->find(insideKey).has_value());
  EXPECT_FALSE(cache->find(outsideKey).has_value());
  EXPECT_FALSE(cache->find(cache->MakeCacheKey(&root)).has_value());

  // Another drawing keeps none of them.
  CRoot other;
  other.ChildAdd(RenderTest::FilledRect(0, 0, 1, 1));
  cache->StripRedundantCacheItems(&other);
  EXPECT_FALSE(cache->find(groupKey).has_value());
  EXPECT_FALSE(cache->find(insideKey).has_value());
}

// Only a key a node's own key equals to the letter survives a strip: keys of other forms,
// or naming a live node in another spelling, go.
TEST(FilmstripItemCache, StripKeepsOnlyKeysThatAreALiveNodesOwn) {
  CRoot root;
  auto path = RenderTest::FilledRect(0, 0, 1, 1);
  KyvSoftware::UUID uuid;
  for (int i = 0; i < 16; ++i) uuid.bytes[i] = static_cast<std::uint8_t>(i * 17);
  path->SetUuid(uuid);
  path->SetChangeID(7);
  root.ChildAdd(path);
  const auto cache = MakeFilmstripItemCache();
  const std::string own = cache->MakeCacheKey(path.get());
  ASSERT_EQ(own, "KyvCurvePath;33221100554477668899aabbccddeeff;7");
  const std::string others[] = {"KyvCurvePath;33221100554477668899AABBCCDDEEFF;7",
                                "KyvCurvePath;33221100554477668899aabbccddeeff;07",
                                "KyvCurvePath;33221100554477668899aabbccddeeff;+7",
                                "KyvCurvePath;33221100554477668899aabbccddeeff;",
                                "KyvCurvePath;33221100554477668899aabbccddeeff;4294967303",
                                "Group;33221100554477668899aabbccddeeff;7",
                                ";33221100554477668899aabbccddeeff;7",
                                "33221100554477668899aabbccddeeff;7",
                                "a"};
  cache->insert(own, Picture(1));
  for (const std::string& key : others) cache->insert(key, Picture(2));
  cache->StripRedundantCacheItems(&root);
  EXPECT_TRUE(cache->find(own).has_value());
  for (const std::string& key : others) EXPECT_FALSE(cache->find(key).has_value()) << key;
}

// A strip keeps exactly the entries whose key is the key of a node the walk meets, over
// drawings whose nodes share UUIDs across kinds and change ids, with keys of nodes gone,
// changed or never there, and texts of other forms.
TEST(FilmstripItemCache, StripKeepsExactlyTheKeysOfTheNodesMet) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    CRoot root;
    std::vector<std::shared_ptr<CNode>> nodes;
    std::vector<std::shared_ptr<CGroup>> groups;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      const std::shared_ptr<CNode> node = RandomNode(random, groups, i, 4);
      // Some nodes take the UUID of one made before.
      if (!nodes.empty() && random() % 3 == 0) node->SetUuid(nodes[random() % nodes.size()]->GetUuid());
      if (!groups.empty() && groups.back() != node && random() % 2 == 0) {
        groups[random() % groups.size()]->ChildAdd(node);
      } else {
        root.ChildAdd(node);
      }
      nodes.push_back(node);
    }
    const auto cache = MakeFilmstripItemCache();
    std::vector<std::string> keys;
    for (const auto& node : nodes) {
      keys.push_back(cache->MakeCacheKey(node.get()));
      // The same node after a change, of another kind, and gone.
      CGroup other;
      other.SetUuid(node->GetUuid());
      other.SetChangeID(node->GetChangeID() + static_cast<std::int32_t>(random() % 2));
      keys.push_back(cache->MakeCacheKey(&other));
      keys.push_back(cache->MakeCacheKey(RenderTest::FilledRect(0, 0, 1, 1).get()));
    }
    keys.push_back(cache->MakeCacheKey(&root));
    keys.push_back("not a key");
    for (std::size_t i = 0; i < keys.size(); ++i) cache->insert(keys[i], Picture(static_cast<std::uint32_t>(i)));
    // Some nodes change or leave before the strip.
    for (const auto& node : nodes) {
      if (random() % 5 == 0) node->SetChangeID(node->GetChangeID() + 1);
    }
    if (!root.GetKids().empty() && random() % 2 == 0) root.GetKids().pop_front();

    std::set<std::string> met;
    FilmstripItemEnumerator walk = MakeFilmstripItemEnumerator(&root);
    for (FilmstripEnumItem item = walk(); item.node != nullptr; item = walk()) met.insert(cache->MakeCacheKey(item.node));
    cache->StripRedundantCacheItems(&root);
    for (const std::string& key : keys) EXPECT_EQ(cache->find(key).has_value(), met.count(key) != 0) << key;
  }
}

// One cache stripped after each of many random edits keeps exactly what a strip of the
// whole drawing keeps: the entries kept so far whose key a node the walk meets still has.
// The edits reach nodes nested in groups, swap UUIDs, move nodes between groups and the
// top, remove, reorder and replace the root's children, put a node at the top twice and
// give a node a new matrix or name alone.
TEST(FilmstripItemCache, StripsAfterEditsKeepWhatAStripOfTheWholeDrawingKeeps) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    CRoot root;
    std::vector<std::shared_ptr<CNode>> nodes;
    std::vector<std::shared_ptr<CGroup>> groups;
    const auto make = [&](int i) {
      const std::shared_ptr<CNode> node = RandomNode(random, groups, i, 3);
      if (!nodes.empty() && random() % 4 == 0) node->SetUuid(nodes[random() % nodes.size()]->GetUuid());
      nodes.push_back(node);
      return node;
    };
    const auto place = [&](const std::shared_ptr<CNode>& node) {
      if (!groups.empty() && random() % 3 == 0) {
        CGroup& group = *groups[random() % groups.size()];
        if (&group != node.get() && node->GetParent() == nullptr) {
          group.ChildAdd(node);
          return;
        }
      }
      root.ChildAdd(node);
    };
    const int count = 1 + static_cast<int>(random() % 50);
    for (int i = 0; i < count; ++i) place(make(i));
    const auto cache = MakeFilmstripItemCache();
    std::set<std::string> expected;  // what a cache stripped by the whole walk holds
    std::set<std::string> asked;
    const auto insertSome = [&] {
      for (const auto& node : nodes) {
        if (random() % 3 == 0) continue;
        const std::string key = cache->MakeCacheKey(node.get());
        cache->insert(key, Picture(1));
        expected.insert(key);
        asked.insert(key);
      }
      cache->insert("not a key", Picture(2));
      expected.insert("not a key");
      asked.insert("not a key");
    };
    insertSome();
    for (int step = 0; step < 14; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
      const int edits = 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits && !nodes.empty(); ++e) {
        CNode& node = *nodes[random() % nodes.size()];
        switch (random() % 10) {
          case 0: node.SetChangeID(node.GetChangeID() + 1); break;
          case 1: node.SetUuid(nodes[random() % nodes.size()]->GetUuid()); break;
          case 2: CNode::IncrementChangeIDDeep(node, random() % 2 == 0); break;
          case 3:
            if (!root.GetKids().empty()) root.GetKids().pop_front();
            break;
          case 4: root.GetKids().reverse(); break;
          case 5: place(make(step)); break;
          case 6:
            // A node out of its group to the top, or the first top child into a group.
            if (CNode* parent = node.GetParent(); parent != nullptr && parent != &root) {
              for (const auto& shared : nodes)
                if (shared.get() == &node) {
                  static_cast<CGroup*>(parent)->ChildRemove(&node);
                  root.ChildAdd(shared);
                  break;
                }
            }
            break;
          case 7:
            if (!root.GetKids().empty()) root.GetKids().push_back(root.GetKids().front());
            break;
          case 8: node.SetMatrix(CMatrix3x3::MakeTranslation(1, 2)); break;
          default: CNode::ResetObjIDsChangeIDsDeep(node); break;
        }
      }
      if (random() % 2 == 0) insertSome();
      std::set<std::string> met;
      FilmstripItemEnumerator walk = MakeFilmstripItemEnumerator(&root);
      for (FilmstripEnumItem item = walk(); item.node != nullptr; item = walk())
        met.insert(cache->MakeCacheKey(item.node));
      cache->StripRedundantCacheItems(&root);
      std::set<std::string> kept;
      for (const std::string& key : expected)
        if (met.count(key) != 0) kept.insert(key);
      expected = std::move(kept);
      for (const std::string& key : asked) ASSERT_EQ(cache->find(key).has_value(), expected.count(key) != 0) << key;
    }
  }
}

TEST(FilmstripItemCache, RootWithoutChildrenEmptiesTheCache) {
  CRoot root;
  auto path = RenderTest::FilledRect(0, 0, 1, 1);
  root.ChildAdd(path);
  const auto cache = MakeFilmstripItemCache();
  const std::string key = cache->MakeCacheKey(path.get());
  std::weak_ptr<const CColourMap32bit> watch;
  {
    const FilmstripPicture picture = Picture(1);
    watch = picture;
    cache->insert(key, picture);
  }
  cache->StripRedundantCacheItems(&root);
  EXPECT_FALSE(watch.expired());
  root.ChildRemove(path.get());
  cache->StripRedundantCacheItems(&root);
  EXPECT_FALSE(cache->find(key).has_value());
  EXPECT_TRUE(watch.expired());  // released with its entry
}

// Random edits of every kind a window makes, one to a few between strips, each strip
// after thumbnails of some nodes were made: the cache keeps exactly the entries whose key a
// node of the drawing has.
TEST(FilmstripItemCache, StripsAfterEditsOfAWindowKeepTheKeysOfTheNodesMet) {
  std::mt19937 random(29);
  for (int drawing = 0; drawing < 30; ++drawing) {
    CRoot root;
    random_drawing_edits::FillRandomly(root, random, 1 + static_cast<int>(random() % 120));
    random_drawing_edits::HeldCurves held;
    const auto cache = MakeFilmstripItemCache();
    std::set<std::string> asked;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("drawing " + std::to_string(drawing) + ", step " + std::to_string(step));
      const int edits = step % 9 == 8 ? 0 : 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits; ++e) {
        random_drawing_edits::RandomEdit(root, random, held);
        // The change ids raised, as the document does for what an edit wrote, of a node
        // at any depth.
        std::vector<std::shared_ptr<CNode>> nodes;
        for (const std::shared_ptr<CNode>& kid : std::as_const(root).GetKids()) nodes.push_back(kid);
        for (std::size_t i = 0; i < nodes.size(); ++i)
          if (!nodes[i]->IsPathNode())
            for (const std::shared_ptr<CNode>& kid : std::as_const(*nodes[i]).GetKids()) nodes.push_back(kid);
        if (!nodes.empty() && random() % 2 == 0)
          CNode::IncrementChangeIDDeep(*nodes[random() % nodes.size()], random() % 2 == 0);
      }
      std::set<std::string> met;
      FilmstripItemEnumerator walk = MakeFilmstripItemEnumerator(&root);
      for (FilmstripEnumItem item = walk(); item.node != nullptr; item = walk()) {
        const std::string key = cache->MakeCacheKey(item.node);
        met.insert(key);
        if (random() % 3 != 0) {
          cache->insert(key, Picture(1));
          asked.insert(key);
        }
      }
      cache->StripRedundantCacheItems(&root);
      for (const std::string& key : asked) ASSERT_EQ(cache->find(key).has_value(), met.count(key) != 0) << key;
    }
  }
}

}  // namespace filmstrip_item_cache_test
