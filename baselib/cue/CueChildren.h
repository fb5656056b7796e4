#pragma once
// The owned child arrays of the cue-sheet tree (a sheet's FILEs, a FILE's tracks, a
// track's indexes): each child knows its parent through a link member.
#include <memory>
#include <new>
#include <vector>

// Appends a child made from args and links it to parent; null when memory runs out.
template <class Child, class Parent, class... A>
Child* AppendChild(std::vector<std::unique_ptr<Child>>& children, Parent* parent, Parent* Child::*link,
                   const A&... args) {
  try {
    auto child = std::make_unique<Child>(args...);
    (*child).*link = parent;
    children.push_back(std::move(child));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return children.back().get();
}

// Takes entry i out; the caller gets it through `taken` unless deleteIt. False for a bad i.
template <class Child, class Parent>
bool RemoveChild(std::vector<std::unique_ptr<Child>>& children, Parent* Child::*link, int i, bool deleteIt,
                 std::unique_ptr<Child>* taken) {
  if (i < 0 || i >= static_cast<int>(children.size())) return false;
  std::unique_ptr<Child> child = std::move(children[i]);
  children.erase(children.begin() + i);
  if (!deleteIt && taken) {
    (*child).*link = nullptr;
    *taken = std::move(child);
  }
  return true;
}

// Position of child, -1 when absent.
template <class Child>
int IndexOfChild(const std::vector<std::unique_ptr<Child>>& children, const Child* child) {
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].get() == child) return static_cast<int>(i);
  return -1;
}

// True when i names an entry of the array.
template <class Child>
bool HasChildAt(const std::vector<std::unique_ptr<Child>>& children, int i) {
  return i >= 0 && i < static_cast<int>(children.size());
}

// The entry at i, null outside the array. A read-only array gives read-only children, so
// that a sheet held as const cannot be changed through its FILEs, tracks or indexes.
template <class Child>
const Child* ChildAt(const std::vector<std::unique_ptr<Child>>& children, int i) {
  return HasChildAt(children, i) ? children[i].get() : nullptr;
}
template <class Child>
Child* ChildAt(std::vector<std::unique_ptr<Child>>& children, int i) {
  return HasChildAt(children, i) ? children[i].get() : nullptr;
}
