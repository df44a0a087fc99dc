#include "draw/NodeIterator.h"

#include <stdexcept>
#include <utility>

namespace KyvSoftware::RorodIdev {

namespace {

[[noreturn]] void ThrowBadAccess() { throw std::out_of_range("Incorrect iterator access"); }

// Children pushed so that the first one is visited next.
template <class T>
void PushFirstOnTop(std::vector<T*>& stack, T& node) {
  // Read through const: a walk is no write of the nodes it passes.
  const auto& kids = std::as_const(node).GetKids();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (*it) stack.push_back(it->get());
}

template <class T>
void PushLastOnTop(std::vector<T*>& stack, T& node) {
  for (const auto& kid : std::as_const(node).GetKids())
    if (kid) stack.push_back(kid.get());
}

}  // namespace

template <bool Reverse, class T>
CNodeIteratorPR<Reverse, T>::CNodeIteratorPR(T* start) : m_start(start) {
  if (start != nullptr) m_stack.push_back(start);
}

template <bool Reverse, class T>
T& CNodeIteratorPR<Reverse, T>::operator*() const {
  if (m_stack.empty()) ThrowBadAccess();
  return *m_stack.back();
}

template <bool Reverse, class T>
CNodeIteratorPR<Reverse, T>& CNodeIteratorPR<Reverse, T>::operator++() {
  if (m_stack.empty()) ThrowBadAccess();
  T* node = m_stack.back();
  m_stack.pop_back();
  if constexpr (Reverse)
    PushLastOnTop(m_stack, *node);
  else
    PushFirstOnTop(m_stack, *node);
  return *this;
}

template class CNodeIteratorPR<false, CNode>;
template class CNodeIteratorPR<false, const CNode>;
template class CNodeIteratorPR<true, CNode>;

CNodeIteratorPR<false, CNode> end(CNode& node) { return CNodeIteratorPR<false, CNode>(&node).end(); }

CNodeIterator::CNodeIterator(std::shared_ptr<CNode> node) : m_node(std::move(node)) { m_stack.push_back(m_node); }

const std::shared_ptr<CNode>& CNodeIterator::operator*() const {
  if (m_stack.empty()) ThrowBadAccess();
  return m_stack.back();
}

CNodeIterator& CNodeIterator::operator++() {
  if (m_stack.empty()) ThrowBadAccess();
  const std::shared_ptr<CNode> node = std::move(m_stack.back());
  m_stack.pop_back();
  if (node) {
    const CNode::Kids& kids = std::as_const(*node).GetKids();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) m_stack.push_back(*it);
  }
  return *this;
}

CNodeIterator CNodeIterator::end() const {
  CNodeIterator e(m_node);
  e.m_stack.clear();
  return e;
}

CNodeIterator end(std::shared_ptr<CNode> node) { return CNodeIterator(std::move(node)).end(); }

CNodeIteratorFiltered::CNodeIteratorFiltered(CNode* start, std::function<bool(CNode&)> pred)
    : m_start(start), m_pred(std::move(pred)) {
  if (start != nullptr) m_stack.push_back(start);
}

CNode& CNodeIteratorFiltered::operator*() const {
  if (m_stack.empty()) ThrowBadAccess();
  return *m_stack.back();
}

CNodeIteratorFiltered& CNodeIteratorFiltered::operator++() {
  if (m_stack.empty()) ThrowBadAccess();
  CNode* node = m_stack.back();
  m_stack.pop_back();
  if (m_pred(*node)) PushFirstOnTop(m_stack, *node);
  return *this;
}

CNodeIteratorFiltered CNodeIteratorFiltered::end() const {
  CNodeIteratorFiltered e(*this);
  e.m_stack.clear();
  return e;
}

}  // namespace KyvSoftware::RorodIdev
