/*
 * Relays the zoom model's announcements to bound controls and turns their writes into model
 * changes. Both observers ask one filter, whose answer depends on whether a control's write is
 * under way. Without a model, reads are empty and writes are refused.
 */
#include "core/ZoomBindingModel.h"

namespace {

constexpr const char* kPercentage = "zoomPercentage";
constexpr const char* kText = "zoomPercentageText";

bool Passed(const std::string& key, bool setting) {
  // While a control sets 50, the percentage is held back but the text "50%" still passes, so a
  // label can follow the slider.
  if (key == kPercentage) return !setting;
  return key == kText;
}

}  // namespace

ZoomBindingModel::ZoomBindingModel(std::shared_ptr<Zoom> zoom) : m_zoom(std::move(zoom)) {
  if (!m_zoom) return;
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (Passed(key, m_setting)) WillChangeValueForKey(key);
      },
      m_zoom->WillChange());
  m_observers.AddObserver(
      [this](const std::string& key) {
        if (Passed(key, m_setting)) DidChangeValueForKey(key);
      },
      m_zoom->DidChange());
}

ZoomBindingModel::~ZoomBindingModel() = default;

Runtime::Value ZoomBindingModel::ValueForKey(const std::string& key) const {
  if (!m_zoom) return {};
  if (key == kPercentage) return static_cast<double>(m_zoom->zoomPercentage());
  if (key == kText) return m_zoom->zoomPercentageText();
  return {};
}

bool ZoomBindingModel::SetValueForKey(const std::string& key, const Runtime::Value& value) {
  const double* number = Runtime::NumberOf(value);
  if (!m_zoom || key != kPercentage || number == nullptr) return false;
  struct Setting {
    bool& flag;
    bool previous;
    // The previous value is restored, so a nested write does not lift the filter early.
    explicit Setting(bool& f) : flag(f), previous(f) { flag = true; }
    ~Setting() { flag = previous; }
  } setting(m_setting);
  m_zoom->setZoomPercentage(Runtime::NumberAsFloat(*number));
  return true;
}
