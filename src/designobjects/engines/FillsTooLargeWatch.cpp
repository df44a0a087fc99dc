/*
 * A per-thread current counter is swapped out on construction and put back on destruction, so
 * watches and adoptions must end in reverse order on their own thread.
 */
#include "designobjects/engines/FillsTooLargeWatch.h"

#include <utility>

namespace ShapeListObjects {

namespace {

thread_local FillsTooLargeWatch::Sink t_current;

}  // namespace

FillsTooLargeWatch::FillsTooLargeWatch()
    : m_sink(std::make_shared<std::atomic<std::uint32_t>>(0)), m_previous(std::move(t_current)) {
  t_current = m_sink;
}

FillsTooLargeWatch::~FillsTooLargeWatch() {
  // Counts added to the sink after this point never reach the outer watch.
  if (m_previous) *m_previous += m_sink->load();
  t_current = std::move(m_previous);
}

FillsTooLargeWatch::Sink FillsTooLargeWatch::Current() { return t_current; }

FillsTooLargeWatch::Adopt::Adopt(Sink sink) : m_previous(std::move(t_current)) { t_current = std::move(sink); }

FillsTooLargeWatch::Adopt::~Adopt() { t_current = std::move(m_previous); }

void NoteFillTooLarge() {
  if (t_current) ++*t_current;
}

}  // namespace ShapeListObjects
