#pragma once
// The tool delegate a printed page lends its draw context: no view, no input, no cursor;
// only the scale at which the page is drawn.
#include "document/canvas/Tool.h"

class PrintToolDelegate final : public KyvSoftware::Tools::IToolDelegate {
 public:
  using ModifierFlags = KyvSoftware::Tools::ModifierFlags;
  using KeysState = KyvSoftware::Tools::KeysState;
  using PointF = KyvSoftware::CommonTypes::PointF;
  using RectF = KyvSoftware::CommonTypes::RectF;
  template <class T>
  using optional = KyvSoftware::optional<T>;

  // Page points per drawing unit.
  explicit PrintToolDelegate(float zoomScale) : m_zoomScale(zoomScale) {}

  optional<ModifierFlags> GetModifierFlags() override { return {}; }
  optional<ModifierFlags> GetModifierFlagsFromNSEvent(void*) override { return {}; }
  optional<KeysState> GetKeysState() override { return {}; }
  PointF ConvertDocToView(PointF point) override { return point; }
  PointF ConvertViewToDoc(PointF point) override { return point; }
  float GetZoomScale() override { return m_zoomScale; }
  float GetDpiScale() override { return 1.0f; }
  void InvalidateView(optional<RectF>) override {}
  optional<RestoreCursorFn> SetCursorTemporary(const std::string&) override { return RestoreCursorFn([] {}); }
  void SetCursorPermanent(const std::string&) override {}
  void* GetNSView() override { return nullptr; }
  optional<float> GestureRotationValue() override { return {}; }
  bool GetKeyDown(KyvSoftware::Tools::KeyFlag) override { return false; }
  void PopActionTool() override {}
  void PopActionToolIfEqualTo(std::string) override {}

 private:
  float m_zoomScale;
};
