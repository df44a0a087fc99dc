// Recordings of Bezier mouse actions played onto a new line and onto a closed edited one,
// then the line's hit and feedback lists made from whatever the playback left.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "draw/BezierCurveManager.h"

namespace {

using KyvSoftware::Tools::BezierTriple;
using KyvSoftware::Tools::CBezierCurveManager;

void Play(CBezierCurveManager& manager, const std::string& text) {
  try {
    manager.PlayRecording(text);
  } catch (const CBezierCurveManager::PlaybackError&) {
  } catch (const std::out_of_range&) {
  }
  (void)manager.IsClosed();
  (void)manager.GetHitStuff(5.5f);
  (void)manager.GetDrawThings(7);
  (void)manager.GetDrawPoints(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CBezierCurveManager created(CBezierCurveManager::EMode::Create);
  Play(created, text);
  const BezierTriple closed[] = {
      {{-5, 0}, {0, 0}, {5, 0}, 2}, {{100, 0}, {100, 0}, {100, 0}, 0}, {{50, 70}, {50, 80}, {50, 90}, 1},
      {{-5, 0}, {0, 0}, {5, 0}, 2}};
  CBezierCurveManager edited(closed, 4);
  Play(edited, text);
  return 0;
}
