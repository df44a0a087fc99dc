#pragma once
// Independent pieces of one piece of work, run on the cores this process may use. The
// caller takes part in its own work and waits for all of it, so work given from inside a
// piece runs as well; the stop request current on the caller's thread is current in every
// piece. Pieces after a failed one may be left out, but every piece before it runs, so the
// failure thrown is the one of the lowest piece: the same as a loop in order would throw.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>

namespace KyvSoftware {

class WorkPool {
 public:
  // threads counts the caller's: one runs every piece on the caller, in order.
  explicit WorkPool(unsigned threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  unsigned Threads() const;

  // Runs piece(i) for every i below count and returns once all have ended.
  void ForEach(std::size_t count, const std::function<void(std::size_t)>& piece);

  // The process's pool, of as many threads as cores this process may run on.
  static WorkPool& Shared();
  // Makes the process's pool one of threads threads (0: as many as cores); only while no
  // work runs on it. For comparing one core with several.
  static void SetSharedThreads(unsigned threads);
  // The cores this process may run on.
  static unsigned CoresAvailable();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The process's pool of threads threads while this lives, then of as many as cores again;
// only while no work runs on it.
class SharedThreadsScope {
 public:
  explicit SharedThreadsScope(unsigned threads) { WorkPool::SetSharedThreads(threads); }
  ~SharedThreadsScope() { WorkPool::SetSharedThreads(0); }
  SharedThreadsScope(const SharedThreadsScope&) = delete;
  SharedThreadsScope& operator=(const SharedThreadsScope&) = delete;
};

// Runs piece(i) for every i below count on the process's pool.
void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& piece);

// Runs piece(i) for every i below count on the process's pool, the pieces of the greatest
// weight(i) begun first (equal weights in index order), so that no long piece is begun
// last while the other cores run out of work. A failure thrown is that of the lowest i.
void ForEachOnCoresLargestFirst(std::size_t count, const std::function<std::uint64_t(std::size_t)>& weight,
                                const std::function<void(std::size_t)>& piece);

// Runs piece(from, to) for [0, count) cut into stretches of stretch items (the last
// shorter) on the process's pool.
void ForEachStretchOnCores(std::size_t count, std::size_t stretch,
                           const std::function<void(std::size_t, std::size_t)>& piece);

// Lets go of the values (owners of much memory each) a stretch at a time on the process's
// pool, where the calling thread alone would free them one after another; values ends empty.
template <class T>
void LetGoOnCores(std::vector<T>& values, std::size_t stretch) {
  ForEachStretchOnCores(values.size(), stretch, [&values](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) values[i] = T{};
  });
  values.clear();
}

}  // namespace KyvSoftware
