#pragma once
// The zoom model as the toolbar's controls bind to it: "zoomPercentage" (a number, set by
// the slider, which fires the model's change function) and "zoomPercentageText" (read
// only). The control that sets the percentage is not written back while it sets it, so a
// dragged slider stays where the pointer holds it.
#include <memory>
#include <string>

#include "core/Binding.h"
#include "core/Zoom.h"
#include "fundamentals/NotificationCentre.h"

class ZoomBindingModel : public Runtime::KeyValueCoding {
 public:
  explicit ZoomBindingModel(std::shared_ptr<Zoom> zoom);
  ~ZoomBindingModel() override;

  Runtime::Value ValueForKey(const std::string& key) const override;
  bool SetValueForKey(const std::string& key, const Runtime::Value& value) override;

 private:
  std::shared_ptr<Zoom> m_zoom;
  bool m_setting = false;
  KyvSoftware::CNotifierBucket m_observers;
};
