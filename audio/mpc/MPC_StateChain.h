#pragma once
// The decoder states at the frames where a walk of a FILE marked tracks, worked out after
// the walk by the cutters that take the marks up. The walk only finds the frames; each run
// of frames between two marks is followed once (MPC_ScaleSteps), by whichever thread first
// needs a state past it, and the states are joined in order from the stream's start. A
// thread follows the runs it needs that no other has taken and waits for the others, which
// are being followed by threads that wait only for earlier runs, so every wait ends.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "audio/mpc/MPC_Frame.h"
#include "audio/mpc/MPC_ScaleSteps.h"

class MPC_StateChain {
public:
  // A frame of the stream: the bit where its length field begins and the counted frames
  // before it. Node 0 is the stream's start (FrameAt -1), before its first frame.
  struct Frame {
    int64_t FrameAt = -1;
    int64_t FramesBefore = 0;
  };
  // Follows the frames from one node's frame up to the next one's into steps; false when
  // they cannot be read as the walk read them, or a stop was asked for.
  using Follower = std::function<bool(const Frame& from, const Frame& to, MPC_ScaleSteps& steps)>;

  explicit MPC_StateChain(const MPC_ScaleState& start);

  // A node at a frame the walk reached, after every node added before; its number.
  int Add(const Frame& frame);
  // The decoder state before node's frame, following runs with `follow` on this thread as
  // needed; false when a run on the way could not be followed.
  bool StateAt(int node, const Follower& follow, MPC_ScaleState& state);
  // The last node added.
  int LastNode() const;
  Frame At(int node) const;

private:
  enum class Run { Open, Following, Followed, Failed };
  struct Node {
    Frame Where;
    Run Before = Run::Open;  // the run from the node before to this one
    MPC_ScaleSteps Steps;    // that run's, once followed
    bool Resolved = false;
    MPC_ScaleState State;  // before this node's frame, once resolved
  };
  // States of the nodes whose runs are followed, in order from the last one resolved.
  void Resolve();

  mutable std::mutex Lock;
  std::condition_variable Changed;
  std::deque<Node> Nodes;
  size_t FirstUnresolved = 1;
};
