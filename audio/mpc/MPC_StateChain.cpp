/*
 * Works out decoder states on demand over a growing list of nodes guarded by one mutex. StateAt
 * claims an open run, follows it with the mutex released, and stores its steps; Resolve then joins
 * finished runs to the state before them, in node order. A run finished early stays unjoined until
 * those before it are done.
 */
#include "audio/mpc/MPC_StateChain.h"

#include <exception>

// The root counts as followed and resolved, so node 1 has a state to build on and index 0 is never
// an open run.
MPC_StateChain::MPC_StateChain(const MPC_ScaleState& start) {
  Node root;
  root.Before = Run::Followed;
  root.Resolved = true;
  root.State = start;
  Nodes.push_back(root);
}

int MPC_StateChain::Add(const Frame& frame) {
  std::lock_guard<std::mutex> guard(Lock);
  Node node;
  node.Where = frame;
  Nodes.push_back(node);
  return static_cast<int>(Nodes.size() - 1);
}

int MPC_StateChain::LastNode() const {
  std::lock_guard<std::mutex> guard(Lock);
  return static_cast<int>(Nodes.size() - 1);
}

MPC_StateChain::Frame MPC_StateChain::At(int node) const {
  std::lock_guard<std::mutex> guard(Lock);
  return Nodes.at(static_cast<size_t>(node)).Where;
}

// The caller must hold Lock. Nodes below FirstUnresolved are all resolved, and the loop stops at
// the first run not yet followed.
void MPC_StateChain::Resolve() {
  while (FirstUnresolved < Nodes.size() && Nodes[FirstUnresolved].Before == Run::Followed) {
    Node& node = Nodes[FirstUnresolved];
    node.State = node.Steps.From(Nodes[FirstUnresolved - 1].State);
    node.Resolved = true;
    ++FirstUnresolved;
  }
}

bool MPC_StateChain::StateAt(int node, const Follower& follow, MPC_ScaleState& state) {
  std::unique_lock<std::mutex> guard(Lock);
  if (node < 0 || static_cast<size_t>(node) >= Nodes.size()) return false;
  const auto at = static_cast<size_t>(node);
  for (;;) {
    if (Nodes[at].Resolved) {
      state = Nodes[at].State;
      return true;
    }
    // The latest run on the way that no thread has taken is followed here; with none left,
    // the ones taken are waited for.
    size_t open = 0;
    for (size_t k = at; k >= FirstUnresolved; --k) {
      if (Nodes[k].Before == Run::Failed) return false;
      if (Nodes[k].Before == Run::Open) {
        open = k;
        break;
      }
    }
    if (open == 0) {
      Changed.wait(guard);
      continue;
    }
    // Marked before the mutex is released, so that no other thread takes the same run.
    Nodes[open].Before = Run::Following;
    const Frame from = Nodes[open - 1].Where;
    const Frame to = Nodes[open].Where;
    guard.unlock();
    MPC_ScaleSteps steps;
    bool followed = false;
    std::exception_ptr thrown;
    try {
      followed = follow(from, to, steps);
    } catch (...) {
      thrown = std::current_exception();  // the run fails for the waiting threads too
    }
    guard.lock();
    Nodes[open].Before = followed ? Run::Followed : Run::Failed;
    if (followed) Nodes[open].Steps = steps;
    Resolve();
    // Failure is announced too: waiting threads look again and return false on finding the failed
    // run.
    Changed.notify_all();
    if (thrown) std::rethrow_exception(thrown);
  }
}
