#pragma once
// A window document without a window: the drawing and its tab states, answering no action
// of its own, for the tab states' tests.
#include <string>

#include "core/DocumentCore.h"

class TestWindowDocument : public DocumentCore {
 public:
  TestWindowDocument() { Init(); }
  ~TestWindowDocument() override { Teardown(); }

 protected:
  bool BaseRespondsToAction(const std::string&) const override { return false; }
  void BasePerformAction(const std::string&, void*) override {}
  void BaseUpdateChangeCount(int) override {}
};
